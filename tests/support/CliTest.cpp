/*
 * Runs the program's command line inside the test process and prepares a database that a separate
 * connection can reach by its URL. runCli puts a program name in front of the arguments before
 * parsing, reports a line that does not parse with code 2, and otherwise lets runCommand write
 * into the result's strings through text streams. For SQLite CliTest creates a schema-initialised
 * file in the test's temporary folder.
 */
#include "CliTest.h"

#include "Cli.h"
#include "schema/Setup.h"

#include <QTextStream>

namespace vv::test {

CliRun runCli(const QStringList& args) {
    CliRun r;
    app::CliOptions options;
    QString error;
    if (!app::parseCommandLine(QStringList{QStringLiteral("vavavarori")} + args, options, error)) {
        r.code = 2;
        r.err = QStringLiteral("vavavarori: ") + error + QLatin1Char('\n');
        return r;
    }
    QTextStream out(&r.out), err(&r.err);
    r.code = app::runCommand(options, out, err);
    return r;
}

CliRun runCli(const QString& url, const QString& command, const QStringList& args) {
    return runCli(QStringList{QStringLiteral("--database"), url, command} + args);
}

::testing::AssertionResult isOneLine(const QString& text) {
    // One newline, at the end, with something other than whitespace before it: "bad\n" passes,
    // while "\n", "a\nb\n" and "a" fail.
    if (!text.trimmed().isEmpty() && text.endsWith(QLatin1Char('\n')) &&
        text.count(QLatin1Char('\n')) == 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not one line: \"" << text.toStdString() << '"';
}

void CliTest::SetUp() {
    BackendTest::SetUp();
    // The PostgreSQL run reuses the fixture's own database through its connection's URL and leaves
    // file_ empty, so db() falls back to conn().
    if (GetParam() == Backend::Sqlite) {
        url_ = QStringLiteral("sqlite:") + dir_.filePath(QStringLiteral("hr.db"));
        file_ = Connection::open(url_);
        initializeDatabase(*file_);
    } else {
        url_ = conn().url().toString();
    }
}

void CliTest::TearDown() {
    // The file connection is closed before the base fixture drops its own database.
    file_.reset();
    BackendTest::TearDown();
}

}  // namespace vv::test
