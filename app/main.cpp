/*
 * Entry point: it parses the command line, prints usage or exits with 2 on a parse error, starts
 * the GUI when no command is named, and otherwise runs the command headless.
 */
#include "Cli.h"
#include "GuiMain.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QTextStream out(stdout);
    QTextStream err(stderr);
    vv::app::CliOptions options;
    QString error;
    if (!vv::app::parseCommandLine(arguments, options, error)) {
        err << QStringLiteral("vavavarori: ") << error << Qt::endl;
        return 2;
    }
    if (options.help) {
        out << vv::app::usageText();
        return 0;
    }
    if (options.command.isEmpty())
        return vv::app::runGui(argc, argv, options);

    // A QCoreApplication is created only on the command path, after the GUI branch has already
    // returned.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vavavarori"));
    return vv::app::runCommand(options, out, err);
}
