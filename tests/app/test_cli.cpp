#include "Cli.h"
#include "db/Connection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vv::app;

namespace {

struct CliRun {
    int code = -1;
    QString out, err;
};

CliRun run(const QStringList& args) {
    CliRun r;
    CliOptions options;
    QString error;
    QStringList argv{QStringLiteral("vavavarori")};
    argv << args;
    if (!parseCommandLine(argv, options, error)) {
        r.code = 2;
        r.err = error;
        return r;
    }
    QTextStream out(&r.out), err(&r.err);
    r.code = runCommand(options, out, err);
    return r;
}

TEST(Cli, BadInputIsOneLineAndNonZero) {
    QTemporaryDir dir;
    const QString notDb = dir.filePath(QStringLiteral("x.txt"));
    {
        QFile f(notDb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("hello, this is not a database file at all, but long enough to look like one....");
    }
    const QStringList cases[] = {
        {QStringLiteral("--database"), QStringLiteral("nosuch://x"), QStringLiteral("init")},
        {QStringLiteral("--database"), QStringLiteral("postgresql://nobody@127.0.0.1:1/x"), QStringLiteral("init")},
        {QStringLiteral("--database"), QStringLiteral("sqlite:") + notDb, QStringLiteral("init")},
        {QStringLiteral("--database"), QStringLiteral("sqlite::memory:"), QStringLiteral("frobnicate")},
        {QStringLiteral("--database"), QStringLiteral("sqlite::memory:"), QStringLiteral("demo")},
        {QStringLiteral("--database"), QStringLiteral("sqlite::memory:"), QStringLiteral("demo"),
         QStringLiteral("--persons"), QStringLiteral("many")},
        {QStringLiteral("--nope")},
    };
    for (const QStringList& args : cases) {
        const CliRun r = run(args);
        EXPECT_NE(r.code, 0) << args.join(' ').toStdString();
        EXPECT_EQ(r.err.trimmed().count(QLatin1Char('\n')), 0) << r.err.toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << args.join(' ').toStdString();
    }
}

TEST(Cli, InitCreatesThenReportsCurrentAndDemoAddsPersons) {
    QTemporaryDir dir;
    const QString url = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("hr.db"));
    CliRun r = run({QStringLiteral("--database"), url, QStringLiteral("init")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("已创建"))) << r.out.toStdString();
    r = run({QStringLiteral("--database"), url, QStringLiteral("init")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("已是当前"))) << r.out.toStdString();

    r = run({QStringLiteral("--database"), url, QStringLiteral("demo"), QStringLiteral("--persons"),
             QStringLiteral("25")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    auto conn = vv::Connection::open(url);
    EXPECT_EQ(conn->scalar(QStringLiteral("select count(*) from jc_employee")).toInt(), 25);
}

}  // namespace
