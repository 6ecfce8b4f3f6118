/*
 * Turns the command line into CliOptions and runs the headless commands against a database.
 * parseCommandLine reads only the global options before the command word and hands the rest to the
 * command untouched. runCommand checks the command name first. For reminders, roster, import and
 * import-undo it opens an existing database, requires the current schema and dispatches to the
 * command's own module. For init and demo it checks their arguments and the password file, then
 * opens the database (creating it if needed), brings it to the current schema and sets up the
 * administrator. Each failure is one line on err, with exit code 2 for a usage error and 1 for
 * anything else.
 */
#include "Cli.h"

#include "AppPaths.h"
#include "ImportCommand.h"
#include "ReminderCommand.h"
#include "RosterCommand.h"
#include "db/Connection.h"
#include "db/Integrity.h"
#include "hostapp/Operators.h"
#include "schema/Setup.h"
#include "seed/Seed.h"
#include "util/ErrorText.h"

#include <QDir>
#include <QFileInfo>

namespace vv::app {

// The commands listed here are the same six that runCommand accepts; the text is printed as it
// stands.
QString usageText() {
    return QStringLiteral(
        "用法: vavavarori [--database URL] [--admin-password-file FILE] [命令 [参数]]\n"
        "\n"
        "不带命令时启动窗口程序；默认数据库为用户数据文件夹中的 SQLite 文件，\n"
        "第一次启动时自动创建并填入基础数据和示例单位。\n"
        "\n"
        "数据库地址 URL:\n"
        "  sqlite:文件路径                     SQLite 数据库文件\n"
        "  sqlite::memory:                     内存数据库（仅用于试验）\n"
        "  postgresql://用户@主机:端口/数据库  PostgreSQL 服务器；密码取自环境变量\n"
        "                                      PGPASSWORD 或 pgpass 文件\n"
        "\n"
        "命令:\n"
        "  init                 创建数据库，或把旧版本的数据库升级到当前结构\n"
        "  demo --persons N     创建（或升级）数据库并加入 N 个生成的人员\n"
        "  reminders [--date YYYY-MM-DD] [--operator ID]\n"
        "                       打印该日（默认为服务器的今天）启动时的三项提醒：近期生日、\n"
        "                       近期退休、近期试用转正；按操作员 ID（默认 0）的机构权限，\n"
        "                       每人一行，各列以制表符分隔\n"
        "  roster 文件.ZPF --out 输出文件 [--operator ID] [--date YYYY-MM-DD]\n"
        "                       按花名册文件查询人员，写入 .csv/.txt、.htm、.xml 或 .xlsx\n"
        "                       文件（按扩展名）；按操作员 ID（默认 0）的机构权限，年龄按\n"
        "                       该日（默认为服务器的今天）计算\n"
        "  import --config 文件.zdi [--dry-run] [--report 文件.csv] [--operator ID]\n"
        "                       按导入配置文件导入数据（一个事务），打印一行\n"
        "                       read=读入 inserted=新增 updated=更新 skipped=跳过；\n"
        "                       --dry-run 只试导入，数据库不变；--report 写出每行的处理；\n"
        "                       以操作员 ID（默认 0）的名义，需有数据导入的权限\n"
        "  import-undo 批次号 [--force] [--operator ID]\n"
        "                       撤销一次导入；导入后又被修改的行列出并保留，--force 时也撤销\n"
        "  --help               显示本说明\n");
}

// arguments[0] is the program name and is skipped. Global options count only before the command
// word; everything after it, dashes included, goes to args for the command to parse. Example:
// "--database sqlite:a.db roster f.ZPF --out x.csv" gives databaseUrl "sqlite:a.db", command
// "roster" and args ["f.ZPF", "--out", "x.csv"].
bool parseCommandLine(const QStringList& arguments, CliOptions& out, QString& error) {
    out = CliOptions{};
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // Takes the next argument as the option's value, even one that starts with "-", and moves
        // i past it; at the end of the list it sets the error instead.
        auto value = [&](QString& target) {
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("选项 %1 缺少参数").arg(a);
                return false;
            }
            target = arguments.at(++i);
            return true;
        };
        // Tested first so that words after the command, even "--help", belong to the command and
        // not to the global options.
        if (!out.command.isEmpty()) {
            out.args << a;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out.help = true;
        } else if (a == QLatin1String("--database")) {
            if (!value(out.databaseUrl))
                return false;
        } else if (a.startsWith(QLatin1String("--database="))) {
            // 11 is the length of "--database=", so "--database=sqlite:x" gives "sqlite:x".
            out.databaseUrl = a.mid(11);
        } else if (a == QLatin1String("--admin-password-file")) {
            if (!value(out.adminPasswordFile))
                return false;
        } else if (a.startsWith(QLatin1String("-"))) {
            error = QStringLiteral("未知的选项：%1").arg(a);
            return false;
        } else {
            out.command = a;
        }
    }
    // No command and no help is still a valid line: it means the window start.
    return true;
}

namespace {

// The administrator's password of a new database, headless: from the named file or the
// environment; with neither, the first window start asks for it.
int setupAdministrator(Connection& conn, const QString& passwordFile, QTextStream& out,
                       QTextStream& err) {
    // Nothing to do when the administrator already has a password.
    if (!hostapp::Operators::administratorNeedsPassword(conn))
        return 0;
    // With neither source of a password this is not a failure: the message goes to out and the
    // exit code stays 0.
    if (passwordFile.isEmpty() && qEnvironmentVariableIsEmpty("VAVAVARORI_ADMIN_PASSWORD")) {
        out << QStringLiteral("管理员（admin）的密码尚未设置：第一次启动窗口程序时将要求设置")
            << Qt::endl;
        return 0;
    }
    QString error;
    if (!hostapp::Operators::ensureAdministrator(conn, passwordFile, error)) {
        err << QStringLiteral("vavavarori: ") << error.simplified() << Qt::endl;
        return 1;
    }
    out << QStringLiteral("已设置管理员（admin）的密码") << Qt::endl;
    return 0;
}

// The integrity check runs before initializeDatabase. A DbError raised by the check itself counts
// as damage too, and its message is reported in place of the check's result.
int runInit(Connection& conn, const QString& passwordFile, QTextStream& out, QTextStream& err) {
    // A damaged file would otherwise be reported current, or fail later in a window.
    QString damage;
    try {
        damage = integrityProblem(conn);
    } catch (const DbError& e) {
        damage = e.message().simplified();
    }
    if (!damage.isEmpty()) {
        err << QStringLiteral("vavavarori: 数据库 %1 已损坏，请从备份恢复（完整性检查：%2）")
                   .arg(conn.url().toString(), damage)
            << Qt::endl;
        return 1;
    }
    // The result yields one of three lines: a new database, an upgrade from an older version, or
    // no change.
    const schema::UpgradeResult r = initializeDatabase(conn);
    if (r.created)
        out << QStringLiteral("已创建数据库 %1（结构版本 %2）")
                   .arg(conn.url().toString())
                   .arg(r.toVersion)
            << Qt::endl;
    else if (r.fromVersion < r.toVersion)
        out << QStringLiteral("已把数据库从结构版本 %1 升级到 %2")
                   .arg(r.fromVersion)
                   .arg(r.toVersion)
            << Qt::endl;
    else
        out << QStringLiteral("数据库已是当前结构版本 %1").arg(r.toVersion) << Qt::endl;
    // After a successful init, the exit code is whatever the administrator setup returns.
    return setupAdministrator(conn, passwordFile, out, err);
}

// The number of persons "demo" was asked for, or -1 after a usage error was written.
int demoPersons(const QStringList& args, QTextStream& err) {
    // Only "--persons N" pairs are accepted, and a later pair overrides an earlier one.
    // "--persons" as the last word, any other word, or no arguments at all give the usage line.
    // "--persons -3" parses but is negative, so it is refused after the loop.
    int persons = -1;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--persons") && i + 1 < args.size()) {
            bool ok = false;
            persons = args.at(++i).toInt(&ok);
            if (!ok)
                persons = -1;
        } else {
            err << QStringLiteral("vavavarori: demo 命令的参数无效：%1").arg(args.at(i))
                << Qt::endl;
            return -1;
        }
    }
    if (persons < 0)
        err << QStringLiteral("vavavarori: demo 命令需要 --persons N（N 为非负整数）") << Qt::endl;
    return persons;
}

int runDemo(Connection& conn, int persons, const QString& passwordFile, QTextStream& out,
            QTextStream& err) {
    // Creates or upgrades the schema first so that the seeding has its tables; the version result
    // is not needed here.
    initializeDatabase(conn);
    // A new database gets its administrator as "init" gives it one.
    if (const int code = setupAdministrator(conn, passwordFile, out, err))
        return code;
    int lastShown = -1;
    // The fixed seed makes every run generate the same persons. Progress is printed on err
    // whenever the tenth of the percentage changes, so out keeps only the final line. Example:
    // with total 300, done 30 gives 10% and a line; done 31 to 59 stay in the same tenth and print
    // nothing. A total of 0 counts as 100%.
    seed::seedDemo(conn, persons, 20261212u, [&](int done, int total) {
        const int percent = total > 0 ? done * 100 / total : 100;
        if (percent / 10 != lastShown) {
            lastShown = percent / 10;
            err << QStringLiteral("已生成 %1/%2 人").arg(done).arg(total) << Qt::endl;
        }
    });
    out << QStringLiteral("已在 %1 中生成 %2 个人员").arg(conn.url().toString()).arg(persons)
        << Qt::endl;
    return 0;
}

// A command that only reads works on a database "init" has brought to this version.
bool schemaIsCurrent(Connection& conn, QTextStream& err) {
    // A stored version of 0 means no schema at all. The three messages separate a missing
    // database, one older than this program, and one newer.
    const int stored = schema::storedVersion(conn);
    const int current = schema::currentVersion();
    if (stored == current)
        return true;
    const QString where = conn.url().toString();
    if (stored == 0)
        err << QStringLiteral(
                   "vavavarori: 数据库 %1 还没有建立，请先运行：vavavarori --database %1 init")
                   .arg(where);
    else if (stored < current)
        err << QStringLiteral(
                   "vavavarori: 数据库 %1 的结构版本 %2 较旧，请先运行：vavavarori "
                   "--database %1 init")
                   .arg(where)
                   .arg(stored);
    else
        err << QStringLiteral(
                   "vavavarori: 数据库 %1 的结构版本 %2 比本程序的 %3 新，请使用新版本的程序")
                   .arg(where)
                   .arg(stored)
                   .arg(current);
    err << Qt::endl;
    return false;
}

}  // namespace

int runCommand(const CliOptions& options, QTextStream& out, QTextStream& err) {
    // An empty --database selects the default SQLite file in the data directory.
    const QString url = options.databaseUrl.isEmpty() ? defaultDatabaseUrl() : options.databaseUrl;
    try {
        // An unknown command is refused with exit 2 before any database is opened.
        if (options.command != QLatin1String("init") && options.command != QLatin1String("demo") &&
            options.command != QLatin1String("reminders") &&
            options.command != QLatin1String("roster") &&
            options.command != QLatin1String("import") &&
            options.command != QLatin1String("import-undo")) {
            err << QStringLiteral("vavavarori: 未知的命令：%1（见 --help）").arg(options.command)
                << Qt::endl;
            return 2;
        }
        const bool roster = options.command == QLatin1String("roster");
        // The roster's arguments are checked before any database is opened, so a bad roster line
        // gives 2 without touching a file.
        if (roster) {
            const QString usage = rosterUsageError(options.args);
            if (!usage.isEmpty()) {
                err << QStringLiteral("vavavarori: ") << usage << Qt::endl;
                return 2;
            }
        }
        if (roster || options.command == QLatin1String("reminders") ||
            options.command == QLatin1String("import") ||
            options.command == QLatin1String("import-undo")) {
            // None creates a database: an address that names none is an error, not a new file.
            const DbUrl where = DbUrl::parse(url);
            // Only a SQLite file is checked for existence; the in-memory database and PostgreSQL
            // addresses skip the check.
            if (where.kind == DbUrl::Kind::Sqlite && !where.isMemory() &&
                !QFileInfo::exists(where.path)) {
                err << QStringLiteral("vavavarori: 数据库文件不存在：%1").arg(where.path)
                    << Qt::endl;
                return 1;
            }
            auto conn = Connection::open(where);
            // These commands never upgrade: any schema version other than the current one gives
            // exit 1, with the hint written by schemaIsCurrent.
            if (!schemaIsCurrent(*conn, err))
                return 1;
            if (options.command == QLatin1String("import"))
                return runImport(*conn, options.args, out, err);
            if (options.command == QLatin1String("import-undo"))
                return runImportUndo(*conn, options.args, out, err);
            return roster ? runRoster(*conn, options.args, out, err)
                          : runReminders(*conn, options.args, out, err);
        }
        const bool init = options.command == QLatin1String("init");
        if (init && !options.args.isEmpty()) {
            err << QStringLiteral("vavavarori: init 命令不带参数") << Qt::endl;
            return 2;
        }
        // init passes 0 so that it gets through the same persons check as demo.
        const int persons = init ? 0 : demoPersons(options.args, err);
        if (persons < 0)
            return 2;
        // A password file that cannot serve is found out before anything is created.
        QString error;
        // Checked before the database is opened, so a password file that cannot be used leaves no
        // new database behind.
        if (!options.adminPasswordFile.isEmpty() &&
            !hostapp::Operators::passwordFileUsable(options.adminPasswordFile, error)) {
            err << QStringLiteral("vavavarori: ") << error.simplified() << Qt::endl;
            return 1;
        }
        auto conn = Connection::open(url);
        if (init)
            return runInit(*conn, options.adminPasswordFile, out, err);
        return runDemo(*conn, persons, options.adminPasswordFile, out, err);
    } catch (const std::exception& e) {
        err << QStringLiteral("vavavarori: ") << ErrorText(e).simplified() << Qt::endl;
        return 1;
    }
}

}  // namespace vv::app
