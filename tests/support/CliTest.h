#pragma once

#include "TestDb.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace vv::test {

// What a headless command printed and returned.
struct CliRun {
    int code = -1;
    QString out, err;
};

// Runs a command line (the program name left out) in this process the way the program's main
// does: a line that does not parse is reported as main reports it, with exit code 2.
CliRun runCli(const QStringList& args);
// The same with "--database URL COMMAND" in front of args.
CliRun runCli(const QString& url, const QString& command, const QStringList& args = {});

// Passes when text is exactly one non-empty line ending in a line break: every failure of a
// headless command must look like that.
::testing::AssertionResult isOneLine(const QString& text);

// A database a headless command can open by its address: a file set up with the schema for
// SQLite (an in-memory database is private to its connection), the test's own database for
// PostgreSQL. db() is the test's connection to it.
class CliTest : public BackendTest {
protected:
    void SetUp() override;
    void TearDown() override;

    Connection& db() { return file_ ? *file_ : conn(); }
    const QString& url() const { return url_; }
    // A file in the test's own folder.
    QString path(const QString& name) const { return dir_.filePath(name); }
    CliRun run(const QString& command, const QStringList& args = {}) const {
        return runCli(url_, command, args);
    }

private:
    QTemporaryDir dir_;
    QString url_;
    std::unique_ptr<Connection> file_;
};

}  // namespace vv::test
