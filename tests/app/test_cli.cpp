#include "Cli.h"
#include "db/Connection.h"
#include "hostapp/Login.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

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
        {QStringLiteral("--database"), QStringLiteral("postgresql://nobody@127.0.0.1:1/x"),
         QStringLiteral("init")},
        {QStringLiteral("--database"), QStringLiteral("sqlite:") + notDb, QStringLiteral("init")},
        {QStringLiteral("--database"), QStringLiteral("sqlite::memory:"),
         QStringLiteral("frobnicate")},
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

// A headless init sets the administrator's password from the named file (first line) or the
// environment, refuses an empty one, and leaves it to the first window start otherwise.
TEST(Cli, InitSetsTheAdministratorPasswordHeadless) {
    QTemporaryDir dir;
    const auto writeFile = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    const QString good = writeFile(QStringLiteral("pw"), "S3cret-pass\nignored\n");
    const QString empty = writeFile(QStringLiteral("empty"), "\n");
    qunsetenv("VAVAVARORI_ADMIN_PASSWORD");

    const QString none = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("a.db"));
    CliRun r = run({QStringLiteral("--database"), none, QStringLiteral("init")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("尚未设置"))) << r.out.toStdString();

    const QString fromFile = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("b.db"));
    r = run({QStringLiteral("--database"), fromFile, QStringLiteral("--admin-password-file"), good,
             QStringLiteral("init")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    {
        auto conn = vv::Connection::open(fromFile);
        EXPECT_TRUE(vv::hostapp::authenticate(*conn, QStringLiteral("admin"),
                                              QStringLiteral("S3cret-pass")));
        EXPECT_FALSE(
            vv::hostapp::authenticate(*conn, QStringLiteral("admin"), QStringLiteral("ignored")));
    }
    EXPECT_FALSE(r.out.contains(QStringLiteral("S3cret")));

    const QString refused = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("c.db"));
    r = run({QStringLiteral("--database"), refused, QStringLiteral("--admin-password-file"), empty,
             QStringLiteral("init")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed().count(QLatin1Char('\n')), 0) << r.err.toStdString();

    qputenv("VAVAVARORI_ADMIN_PASSWORD", "Env-pass-1");
    const QString fromEnv = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("d.db"));
    r = run({QStringLiteral("--database"), fromEnv, QStringLiteral("init")});
    qunsetenv("VAVAVARORI_ADMIN_PASSWORD");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    auto conn = vv::Connection::open(fromEnv);
    EXPECT_TRUE(
        vv::hostapp::authenticate(*conn, QStringLiteral("admin"), QStringLiteral("Env-pass-1")));
}

}  // namespace
