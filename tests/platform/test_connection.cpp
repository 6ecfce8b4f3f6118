#include "TestDb.h"
#include "db/Connection.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>

using namespace vv;
using vv::test::Backend;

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
        QStringLiteral("sqlite:") + junk.fileName(),  // not a database
        QStringLiteral("sqlite:") + dir.path(),       // a folder
        QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("no/such/dir/x.db")),
        QStringLiteral("postgresql://nobody@127.0.0.1:1/none"),  // nothing listens there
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

class SessionSettings : public vv::test::BackendTest {
protected:
    bool wantSchema() const override { return false; }
};

// A backslash in a literal is an ordinary character and a bound value arrives unchanged,
// also when the server's default says otherwise for this database.
TEST_P(SessionSettings, BackslashesAreOrdinaryWhateverTheServerDefault) {
    std::unique_ptr<Connection> other;
    Connection* c = &conn();
    if (GetParam() == Backend::Postgres) {
        const QString name = conn().scalar(QStringLiteral("select current_database()")).toString();
        conn().exec(
            QStringLiteral("alter database %1 set standard_conforming_strings = off").arg(name));
        conn().exec(QStringLiteral("alter database %1 set client_encoding = 'LATIN1'").arg(name));
        other = db().openAnother();
        c = other.get();
        EXPECT_EQ(c->scalar(QStringLiteral("show standard_conforming_strings")).toString(),
                  QStringLiteral("on"));
    }
    c->exec(QStringLiteral("create table BS (T varchar(20))"));
    const QString withBackslash = QStringLiteral("路径 C:\\temp\\x");
    c->exec(QStringLiteral("insert into BS values (?)"), {withBackslash});
    c->exec(QStringLiteral("insert into BS values (?)"), {QStringLiteral("plain")});
    EXPECT_EQ(
        c->scalar(QStringLiteral("select T from BS where T like ?"), {QStringLiteral("%temp%")})
            .toString(),
        withBackslash);
    // A containment condition as the search writes it, with its escape character.
    EXPECT_EQ(c->scalar(QStringLiteral("select count(*) from BS where T like '%\\\\%' escape '\\'"))
                  .toInt(),
              1);
    EXPECT_EQ(c->scalar(QStringLiteral("select count(*) from BS where T = 'plain'")).toInt(), 1);
}

VV_INSTANTIATE_BACKENDS(SessionSettings);

}  // namespace
