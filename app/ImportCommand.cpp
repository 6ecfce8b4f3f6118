/*
 * Runs a stored import configuration, or takes a committed import back, without a window.
 * runImport parses its options, requires an existing configuration file and an operator holding
 * the data-import right, and loads the file into a ZomarImport. It then opens the report file,
 * runs the import with a per-row callback that builds the CSV text in memory, and commits the
 * report only after the run succeeds. runImportUndo takes a batch number and the same operator
 * check before calling undoImport. Both print their counts on out and give 0, 1 for a failure or 2
 * for a usage error.
 */
#include "ImportCommand.h"

#include "app/HeadlessOperator.h"
#include "app/NoDialogs.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "host/ActionList.h"
#include "host/Dialogs.h"
#include "host/UnitInstitution.h"
#include "hostapp/Organisation.h"
#include "import/core/ImportJournal.h"
#include "import/core/ZdiSetup.h"
#include "import/core/ZomarDataImportSave.h"
#include "import/core/ZomarImport.h"
#include "util/FileErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

namespace vv::app {

namespace {

// Quotes a field only when it holds a comma, quote or line break, doubling any inner quotes.
// Example: a"b becomes "a""b", while plain text is returned unchanged.
QString csvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The operator a command acts for, checked as the window's command is: known to the database
// and holding the data import command (the window's undo is a button of the same window).
// Returns 0 when the operator may go on, else the exit code after one line.
int checkOperator(Connection& conn, int operatorId, QTextStream& err) {
    if (const QString unknown = unknownOperatorError(conn, operatorId); !unknown.isEmpty()) {
        err << QStringLiteral("vavavarori: ") << unknown << Qt::endl;
        return kExitFailure;
    }
    // Both import and import-undo check this one rights key, the data-import menu item's.
    const QString key = host::TActionList::rightsKey(QStringLiteral("mmVavavaRorir"),
                                                     QStringLiteral("actImportPersonsData"));
    if (!operatorMayRun(conn, operatorId, key)) {
        err << QStringLiteral("vavavarori: 操作员 %1 没有数据导入的权限").arg(operatorId)
            << Qt::endl;
        return kExitFailure;
    }
    return 0;
}

// `--operator ID` at args[i]; false after one line when the value is of the wrong form.
bool takeOperator(const QStringList& args, int& i, int& operatorId, QTextStream& err) {
    QString error;
    // The caller ensures a value follows. ++i moves past that value so the caller's loop continues
    // after it.
    const std::optional<int> id = parseOperatorId(args.at(++i), error);
    if (!id) {
        err << QStringLiteral("vavavarori: ") << error << Qt::endl;
        return false;
    }
    operatorId = *id;
    return true;
}

}  // namespace

int runImport(Connection& conn, const QStringList& args, QTextStream& out, QTextStream& err) {
    QString config, report;
    bool dryRun = false;
    int operatorId = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // An option without a following value falls through to the invalid-argument line, so
        // "--config" as the last word gives 2.
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--operator") && hasValue) {
            if (!takeOperator(args, i, operatorId, err))
                return kExitUsage;
        } else if (a == QLatin1String("--config") && hasValue) {
            config = args.at(++i);
        } else if (a == QLatin1String("--report") && hasValue) {
            report = args.at(++i);
        } else if (a == QLatin1String("--dry-run")) {
            dryRun = true;
        } else {
            err << QStringLiteral("vavavarori: import 命令的参数无效：%1").arg(a) << Qt::endl;
            return 2;
        }
    }
    if (config.isEmpty()) {
        err << QStringLiteral("vavavarori: import 命令需要 --config 导入配置文件(*.zdi)")
            << Qt::endl;
        return 2;
    }
    // The file is checked before the operator, so a missing configuration gives 1 even for an
    // unknown operator.
    if (!QFileInfo::exists(config)) {
        err << QStringLiteral("vavavarori: 导入配置文件不存在：%1").arg(config) << Qt::endl;
        return 1;
    }
    if (const int refused = checkOperator(conn, operatorId, err))
        return refused;

    NoDialogs dialogs;
    auto units = hostapp::UnitInstitution(conn, dialogs);
    import::ZomarImport imp(&conn, units.get());
    try {
        import::TZomarDataImportSave(&imp).LoadFromFile(config);
    } catch (const import::ZdiError& e) {
        err << QStringLiteral("vavavarori: ") << e.message().simplified() << Qt::endl;
        return 1;
    }
    // The completed-step count must reach 7; otherwise the configuration is refused with exit 1
    // before any value map is built or any row is read.
    if (imp.config().completedSteps() < 7) {
        err << QStringLiteral(
                   "vavavarori: 导入配置文件没有设置完整（缺少原始数据与本系统数据的对应关系）")
            << Qt::endl;
        return 1;
    }

    // The report file is opened first: an import is not run when its report cannot be kept.
    QString reportText;
    // QSaveFile replaces the target only on commit. Every early return below leaves an existing
    // report file as it was.
    std::unique_ptr<QSaveFile> reportFile;
    if (!report.isEmpty()) {
        reportFile = std::make_unique<QSaveFile>(report);
        if (!reportFile->open(QIODevice::WriteOnly)) {
            err << QStringLiteral("vavavarori: 无法写入报告文件 %1：%2")
                       .arg(report, fileErrorReason(*reportFile, FileAccess::Write))
                << Qt::endl;
            return 1;
        }
        reportText = QStringLiteral("行,处理,列,原值,新值\n");
    }
    // The report is read by the operator as the window's dry run is: actions in words and
    // columns by their captions, not the table's column names.
    QHash<QString, QString> captions;
    // Captions are needed only for the report. Lookups upper-case the change's column name; a
    // column without a caption, or one not found, is shown by its own name.
    if (reportFile) {
        for (const import::TargetColumn& c :
             import::targetColumns(conn, imp.config().DestTableName))
            captions.insert(c.name, c.caption.trimmed().isEmpty() ? c.name : c.caption);
    }
    import::ZomarImport::Options options;
    options.dryRun = dryRun;
    options.operatorId = operatorId;
    if (reportFile) {
        // Runs once per source row during imp.run and appends to reportText through a reference. A
        // row without changes gives one line with three empty fields. A row with n changed columns
        // gives n lines repeating its row number and action; for example, row 5 updating two
        // columns yields two lines starting "5,".
        options.report = [&reportText, &captions](const import::ZdiRowReport& row) {
            const QString head = QString::number(row.row) + QLatin1Char(',') +
                                 csvField(import::reportActionText(row.action)) + QLatin1Char(',');
            if (row.changes.isEmpty())
                reportText += head + QStringLiteral(",,\n");
            for (const auto& c : row.changes)
                reportText += head + csvField(captions.value(c.column.toUpper(), c.column)) +
                              QLatin1Char(',') + csvField(import::reportValueText(c.oldValue)) +
                              QLatin1Char(',') + csvField(import::reportValueText(c.newValue)) +
                              QLatin1Char('\n');
        };
    }
    import::ImportResult r;
    try {
        // Only a DbError is turned into the rolled-back message here; other exceptions propagate
        // to runCommand, which also exits 1.
        imp.buildValueMaps();
        r = imp.run(options);
    } catch (const DbError& e) {
        err << QStringLiteral("vavavarori: 导入失败，本次导入的数据已全部撤销：")
            << e.message().simplified() << Qt::endl;
        return 1;
    }
    if (reportFile) {
        const QByteArray bytes = reportText.toUtf8();
        // The whole report is written in one piece after the run. A short write or a failed commit
        // gives exit 1.
        if (reportFile->write(bytes) != bytes.size() || !reportFile->commit()) {
            err << QStringLiteral("vavavarori: 无法写入报告文件 %1：%2")
                       .arg(report, fileErrorReason(*reportFile, FileAccess::Write))
                << Qt::endl;
            return 1;
        }
    }
    out << QStringLiteral("read=%1 inserted=%2 updated=%3 skipped=%4")
               .arg(r.read)
               .arg(r.inserted)
               .arg(r.updated)
               .arg(r.skipped);
    // The batch number is what import-undo takes.
    if (imp.lastBatch() > 0)
        out << QStringLiteral(" batch=%1").arg(imp.lastBatch());
    out << Qt::endl;
    return 0;
}

// Arguments come in any order, and the first positive integer is the batch. Example: "12 --force"
// gives batch 12 with force, while "0", "abc" or a second number such as "12 13" give 2. The value
// after "--operator" is consumed by takeOperator and never read as a batch.
int runImportUndo(Connection& conn, const QStringList& args, QTextStream& out, QTextStream& err) {
    int batch = 0;
    bool force = false;
    int operatorId = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        bool ok = false;
        const int n = a.toInt(&ok);
        if (a == QLatin1String("--force")) {
            force = true;
        } else if (a == QLatin1String("--operator") && i + 1 < args.size()) {
            if (!takeOperator(args, i, operatorId, err))
                return kExitUsage;
        } else if (ok && n > 0 && batch == 0) {
            batch = n;
        } else {
            err << QStringLiteral("vavavarori: import-undo 命令的参数无效：%1").arg(a) << Qt::endl;
            return 2;
        }
    }
    if (batch == 0) {
        err << QStringLiteral("vavavarori: import-undo 命令需要导入批次号") << Qt::endl;
        return 2;
    }
    if (const int refused = checkOperator(conn, operatorId, err))
        return refused;
    import::UndoResult r;
    try {
        r = import::undoImport(conn, batch, force);
    } catch (const DbError& e) {
        err << QStringLiteral("vavavarori: 撤销导入失败：") << e.message().simplified() << Qt::endl;
        return 1;
    }
    // Each row left alone because it changed after the import is listed on its own line before the
    // summary.
    for (const QString& label : r.changed)
        out << QStringLiteral("导入后已修改，未撤销：%1").arg(label) << '\n';
    // changed is the number of labels listed above, so it is 0 when nothing was held back.
    out << QStringLiteral("undone=%1 changed=%2").arg(r.undone).arg(r.changed.size()) << Qt::endl;
    return 0;
}

}  // namespace vv::app
