#include "db/Connection.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

using namespace vv;

namespace {

std::unique_ptr<Connection> openFile(const QString& path) {
    return Connection::open(QStringLiteral("sqlite:") + path);
}

TEST(Connection, OpenFailuresGiveOneClearLine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile junk(dir.filePath(QStringLiteral("junk.db")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();

    const QString cases[] = {
        QStringLiteral("sqlite:") + junk.fileName(),                    // not a database
        QStringLiteral("sqlite:") + dir.path(),                          // a folder
        QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("no/such/dir/x.db")),
        QStringLiteral("postgresql://nobody@127.0.0.1:1/none"),          // nothing listens there
        QStringLiteral("oracle://x"),
    };
    for (const QString& url : cases) {
        try {
            Connection::open(url);
            ADD_FAILURE() << "opened " << url.toStdString();
        } catch (const DbError& e) {
            EXPECT_FALSE(e.message().trimmed().isEmpty());
            EXPECT_FALSE(e.message().simplified().isEmpty());
        }
    }
}

// What was committed is on disk even when the program dies right after; what was not
// committed is gone.
TEST(ConnectionDeathTest, CommittedRowsSurviveACrash) {
    // The child must write to this test's file: fork it rather than re-run the test.
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("crash.db"));
    {
        auto c = openFile(path);
        c->exec(QStringLiteral("create table T (ID integer primary key, NAME varchar(10))"));
    }
    EXPECT_EXIT(
        {
            auto c = openFile(path);
            {
                Transaction tx(*c);
                c->exec(QStringLiteral("insert into T values (1, 'kept')"));
                tx.commit();
            }
            Transaction open(*c);
            c->exec(QStringLiteral("insert into T values (2, 'lost')"));
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    auto c = openFile(path);
    EXPECT_EQ(c->scalar(QStringLiteral("select count(*) from T")).toInt(), 1);
    EXPECT_EQ(c->scalar(QStringLiteral("select NAME from T")).toString(), QStringLiteral("kept"));
}

}  // namespace
