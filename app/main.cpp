#include "Cli.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <memory>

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
    if (!options.command.isEmpty()) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("vavavarori"));
        return vv::app::runCommand(options, out, err);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vavavarori"));
    err << QStringLiteral("vavavarori: 窗口程序尚未包含在本版本中；请使用 --help 查看命令") << Qt::endl;
    return 1;
}
