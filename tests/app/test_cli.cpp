#include "Cli.h"
#include "CliTest.h"
#include "GuiMain.h"
#include "db/Connection.h"
#include "hostapp/Login.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace vv::app;
using vv::test::CliRun;
using vv::test::isOneLine;
using vv::test::runCli;

namespace {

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
        const CliRun r = runCli(args);
        EXPECT_NE(r.code, 0) << args.join(' ').toStdString();
        EXPECT_TRUE(isOneLine(r.err)) << args.join(' ').toStdString();
    }
}

TEST(Cli, InitCreatesThenReportsCurrentAndDemoAddsPersons) {
    QTemporaryDir dir;
    const QString url = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("hr.db"));
    CliRun r = runCli(url, QStringLiteral("init"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("已创建"))) << r.out.toStdString();
    r = runCli(url, QStringLiteral("init"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("已是当前"))) << r.out.toStdString();

    r = runCli(url, QStringLiteral("demo"), {QStringLiteral("--persons"), QStringLiteral("25")});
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
    CliRun r = runCli(none, QStringLiteral("init"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("尚未设置"))) << r.out.toStdString();

    const QString fromFile = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("b.db"));
    r = runCli({QStringLiteral("--database"), fromFile, QStringLiteral("--admin-password-file"),
                good, QStringLiteral("init")});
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
    r = runCli({QStringLiteral("--database"), refused, QStringLiteral("--admin-password-file"),
                empty, QStringLiteral("init")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(isOneLine(r.err));

    qputenv("VAVAVARORI_ADMIN_PASSWORD", "Env-pass-1");
    const QString fromEnv = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("d.db"));
    r = runCli(fromEnv, QStringLiteral("init"));
    qunsetenv("VAVAVARORI_ADMIN_PASSWORD");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    auto conn = vv::Connection::open(fromEnv);
    EXPECT_TRUE(
        vv::hostapp::authenticate(*conn, QStringLiteral("admin"), QStringLiteral("Env-pass-1")));
}

// A bad password file stops init and demo before a database exists; demo on a new database
// sets the password as init does; the database and a new data folder are the owner's alone.
TEST(Cli, NewDatabasesAreTheOwnersAndGetTheAdministrator) {
    QTemporaryDir dir;
    qunsetenv("VAVAVARORI_ADMIN_PASSWORD");
    const QString db = dir.filePath(QStringLiteral("hr.db"));
    const QString url = QStringLiteral("sqlite:") + db;
    const QString missingFile = dir.filePath(QStringLiteral("no-such-file"));
    QFile emptyFile(dir.filePath(QStringLiteral("empty")));
    ASSERT_TRUE(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.close();
    for (const QString& command : {QStringLiteral("init"), QStringLiteral("demo")}) {
        for (const QString& file : {missingFile, dir.path(), emptyFile.fileName()}) {
            QStringList args{QStringLiteral("--database"), url,
                             QStringLiteral("--admin-password-file"), file, command};
            if (command == QLatin1String("demo"))
                args << QStringLiteral("--persons") << QStringLiteral("1");
            const CliRun r = runCli(args);
            EXPECT_EQ(r.code, 1) << command.toStdString() << " " << file.toStdString();
            EXPECT_TRUE(isOneLine(r.err));
            EXPECT_FALSE(QFileInfo::exists(db))
                << command.toStdString() << " " << file.toStdString();
        }
    }

    QFile password(dir.filePath(QStringLiteral("pw")));
    ASSERT_TRUE(password.open(QIODevice::WriteOnly));
    password.write("Demo-pass-1\n");
    password.close();
    const CliRun r =
        runCli({QStringLiteral("--database"), url, QStringLiteral("--admin-password-file"),
                password.fileName(), QStringLiteral("demo"), QStringLiteral("--persons"),
                QStringLiteral("2")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    {
        auto conn = vv::Connection::open(url);
        EXPECT_TRUE(vv::hostapp::authenticate(*conn, QStringLiteral("admin"),
                                              QStringLiteral("Demo-pass-1")));
        // SQLite's write-ahead log takes the database file's mode.
        EXPECT_TRUE(QFileInfo::exists(db + QStringLiteral("-wal")));
        EXPECT_EQ(QFileInfo(db + QStringLiteral("-wal")).permissions() & 0x0077, 0);
    }
    EXPECT_EQ(QFileInfo(db).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    // The default database in a data folder that does not exist yet.
    const QString data = dir.filePath(QStringLiteral("new/data"));
    qputenv("VAVAVARORI_DATA_DIR", data.toLocal8Bit());
    const CliRun init = runCli({QStringLiteral("init")});
    qunsetenv("VAVAVARORI_DATA_DIR");
    ASSERT_EQ(init.code, 0) << init.err.toStdString();
    EXPECT_EQ(
        QFileInfo(data).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
        QFile::Permissions());
    EXPECT_EQ(QFileInfo(data + QStringLiteral("/vavavarori.db")).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
}

// A damaged file is reported as damaged, not as current: a table's tree (found only by a
// check) and pages in the middle of the file.
TEST(Cli, InitSaysWhenTheDatabaseIsDamaged) {
    QTemporaryDir dir;
    for (const bool tableTree : {true, false}) {
        const QString db =
            dir.filePath(tableTree ? QStringLiteral("a.db") : QStringLiteral("b.db"));
        const QString url = QStringLiteral("sqlite:") + db;
        ASSERT_EQ(runCli(url, QStringLiteral("init")).code, 0);
        qint64 offset = 0;
        {
            auto conn = vv::Connection::open(url);
            const qint64 pageSize = conn->scalar(QStringLiteral("pragma page_size")).toLongLong();
            const qint64 root =
                conn->scalar(QStringLiteral("select rootpage from sqlite_master where name = "
                                            "'DA_DATADICTIONARY'"))
                    .toLongLong();
            ASSERT_GT(root, 1);
            offset = tableTree ? (root - 1) * pageSize : QFileInfo(db).size() / 2;
        }
        {
            QFile f(db);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_GT(f.size(), 64 * 1024);
            f.seek(offset);
            f.write(QByteArray(tableTree ? 2048 : 16 * 1024, '\x5a'));
        }
        const CliRun r = runCli(url, QStringLiteral("init"));
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("已损坏"))) << r.err.toStdString();
        EXPECT_TRUE(isOneLine(r.err));
        EXPECT_FALSE(r.out.contains(QStringLiteral("当前结构版本"))) << r.out.toStdString();
    }
}

// An address that cannot be used is shown without the password typed into it.
TEST(Cli, MalformedAddressesAreNotEchoedWithTheirPassword) {
    const QString urls[] = {
        QStringLiteral("postgresql://hr:Pa55word@/personnel"),
        QStringLiteral("postgresql://hr:Pa55word@db host/personnel"),
        QStringLiteral("postgres://hr:Pa55word@dbhost:5432"),
        QStringLiteral("postgresql://hr@dbhost/personnel?password=Pa55word"),
        QStringLiteral("mysql://hr:Pa55word@dbhost/personnel"),
        QStringLiteral("postgresql://hr:Pa55@word@dbhost/personnel"),
    };
    for (const QString& url : urls) {
        const CliRun r = runCli(url, QStringLiteral("init"));
        EXPECT_NE(r.code, 0) << url.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Pa55"))) << r.err.toStdString();
    }
}

// Runs a command as a user who may not write what the test made read-only: root may write
// anything, so a root test process runs it in a child that has become "nobody". The exit
// status carries the command's code, plus 16 when the error was not exactly one line.
int runUnprivileged(const QStringList& args) {
    const auto attempt = [&] {
        const CliRun r = runCli(args);
        return r.code + (isOneLine(r.err) ? 0 : 16);
    };
    if (geteuid() != 0)
        return attempt();
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(99);
        _exit(attempt());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// A database its user may only read - the file, or the folder SQLite writes its lock and log
// files into - is refused in one line; nothing appears beside it and it stays as it was.
TEST(Cli, ReadOnlyDatabaseIsRefusedWithoutLeavingFiles) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString db = folder + QStringLiteral("/hr.db");
    const QString url = QStringLiteral("sqlite:") + db;
    ASSERT_EQ(runCli(url, QStringLiteral("init")).code, 0);
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::Permissions(0x7555)));
    QFile dbFile(db);
    ASSERT_TRUE(dbFile.open(QIODevice::ReadOnly));
    const QByteArray before = dbFile.readAll();
    dbFile.close();

    struct Case {
        QFile::Permissions file, folder;
    };
    const Case cases[] = {
        {QFile::Permissions(0x4444), QFile::Permissions(0x7777)},  // read-only file
        {QFile::Permissions(0x6666), QFile::Permissions(0x5555)},  // read-only folder
    };
    const QStringList commands[] = {
        {QStringLiteral("reminders"), QStringLiteral("--date"), QStringLiteral("2026-12-12")},
        {QStringLiteral("init")},
        {QStringLiteral("import-undo"), QStringLiteral("1")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QFile::setPermissions(db, c.file));
        ASSERT_TRUE(QFile::setPermissions(folder, c.folder));
        for (const QStringList& command : commands) {
            const int code =
                runUnprivileged(QStringList{QStringLiteral("--database"), url} + command);
            EXPECT_EQ(code, 1) << command.join(' ').toStdString();
            EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("hr.db")})
                << command.join(' ').toStdString();
        }
    }
    QFile::setPermissions(folder, QFile::Permissions(0x7700));
    QFile::setPermissions(db, QFile::Permissions(0x6600));
    ASSERT_TRUE(dbFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(dbFile.readAll(), before);
}

// Started without a display, the window program says so in one line before it opens or
// creates a database; Qt itself would abort the process.
TEST(Cli, WindowProgramWithoutADisplayStopsBeforeTheDatabase) {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("hr.db"));
    CliOptions options;
    QString error;
    ASSERT_TRUE(parseCommandLine({QStringLiteral("vavavarori"), QStringLiteral("--database"),
                                  QStringLiteral("sqlite:") + db},
                                 options, error));
    const char* const names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    QList<QByteArray> saved;
    for (const char* name : names) {
        saved << qgetenv(name);
        qunsetenv(name);
    }
    int argc = 1;
    char name[] = "vavavarori";
    char* argv[] = {name, nullptr};
    const int code = runGui(argc, argv, options);
    for (int i = 0; i < 3; ++i) {
        if (!saved.at(i).isNull())
            qputenv(names[i], saved.at(i));
    }
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(QFileInfo::exists(db));
}

}  // namespace
