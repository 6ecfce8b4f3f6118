#pragma once

#include <QStringList>
#include <QTextStream>

namespace vv::app {

struct CliOptions {
    QString databaseUrl;  // empty = the default database
    QString command;      // empty = start the window application
    QStringList args;     // the command's own arguments
    bool help = false;
    QString adminPasswordFile;
};

// Parses the global options; returns false with a message on a usage error.
bool parseCommandLine(const QStringList& arguments, CliOptions& out, QString& error);
QString usageText();

// Runs a headless command; returns the process exit code. Errors are one line on err.
int runCommand(const CliOptions& options, QTextStream& out, QTextStream& err);

}  // namespace vv::app
