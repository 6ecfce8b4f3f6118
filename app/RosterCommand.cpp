/*
 * Runs the roster command. The arguments are parsed by the same routine rosterUsageError uses,
 * then the operator must exist and hold the right to print rosters. The operator's units for that
 * right become an organisation restriction, and the stored roster file is loaded and turned into a
 * query. Text output is streamed straight from the query by writeRosterText. HTML, XML and
 * workbook output open a Dataset, wrap it in a RosterModel and hand its export source to the
 * matching saver. Roster and export errors are caught and each is reported as a single line on
 * err.
 */
#include "RosterCommand.h"

#include "app/HeadlessOperator.h"
#include "app/NoDialogs.h"
#include "app/RosterModel.h"
#include "app/RosterText.h"

#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "host/ActionList.h"
#include "host/Dialogs.h"
#include "host/GridExport.h"
#include "host/Popedom.h"
#include "host/UnitInstitution.h"
#include "hostapp/GridExport.h"
#include "hostapp/Organisation.h"
#include "hostapp/Popedom.h"
#include "reports/roster/RosterCondition.h"
#include "reports/roster/RosterFile.h"
#include "reports/roster/RosterQuery.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vv::app {

namespace {

enum class Output { Text, Html, Xml, Xlsx };

// The suffix is compared case-insensitively, so "list.CSV" gives Text. A path without a suffix, or
// with any other suffix, gives no kind.
std::optional<Output> outputOf(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("csv") || ext == QLatin1String("txt"))
        return Output::Text;
    if (ext == QLatin1String("htm") || ext == QLatin1String("html"))
        return Output::Html;
    if (ext == QLatin1String("xml"))
        return Output::Xml;
    if (ext == QLatin1String("xlsx"))
        return Output::Xlsx;
    return std::nullopt;
}

// The arguments are kept as their texts. The operator and the date are validated in parse but
// converted only where they are used.
struct Args {
    QString roster, out, operatorText, dateText;
};

// The arguments, or the usage error.
std::optional<Args> parse(const QStringList& args, QString& error) {
    Args a;
    // The first argument without a leading dash is the roster file. A second such word, an unknown
    // flag, or a flag with no value after it is an error.
    for (int i = 0; i < args.size(); ++i) {
        const QString& s = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (s == QLatin1String("--out") && hasValue)
            a.out = args.at(++i);
        else if (s == QLatin1String("--operator") && hasValue)
            a.operatorText = args.at(++i);
        else if (s == QLatin1String("--date") && hasValue)
            a.dateText = args.at(++i);
        else if (!s.startsWith(QLatin1Char('-')) && a.roster.isEmpty())
            a.roster = s;
        else {
            error = QStringLiteral("roster 命令的参数无效：%1").arg(s);
            return std::nullopt;
        }
    }
    if (a.roster.isEmpty() || a.out.isEmpty()) {
        error = QStringLiteral("roster 命令需要花名册文件和 --out 输出文件");
        return std::nullopt;
    }
    if (!outputOf(a.out)) {
        error =
            QStringLiteral("不支持的输出文件类型：%1（可用 .csv、.txt、.htm、.html、.xml、.xlsx）")
                .arg(QFileInfo(a.out).fileName());
        return std::nullopt;
    }
    // parseOperatorId writes its own message into `error` when it rejects the text.
    if (!a.operatorText.isEmpty() && !parseOperatorId(a.operatorText, error))
        return std::nullopt;
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!a.dateText.isEmpty() &&
        (!iso.match(a.dateText).hasMatch() ||
         !QDate::fromString(a.dateText, QStringLiteral("yyyy-MM-dd")).isValid())) {
        error = QStringLiteral("无效的日期：%1（应为 YYYY-MM-DD）").arg(a.dateText);
        return std::nullopt;
    }
    return a;
}

}  // namespace

// parse leaves `error` untouched on success, so an empty string means the arguments are
// acceptable.
QString rosterUsageError(const QStringList& args) {
    QString error;
    parse(args, error);
    return error;
}

int runRoster(Connection& conn, const QStringList& args, QTextStream& out, QTextStream& err) {
    QString error;
    const std::optional<Args> a = parse(args, error);
    if (!a) {
        err << QStringLiteral("vavavarori: ") << error << Qt::endl;
        return kExitUsage;
    }
    // parse has already accepted a non-empty operator text through parseOperatorId before it is
    // converted here.
    const int operatorId = a->operatorText.isEmpty() ? 0 : a->operatorText.toInt();
    if (const QString unknown = unknownOperatorError(conn, operatorId); !unknown.isEmpty()) {
        err << QStringLiteral("vavavarori: ") << unknown << Qt::endl;
        return kExitFailure;
    }
    // The window's command and its unit rights; the administrator holds every command.
    const QString key = host::TActionList::rightsKey(QStringLiteral("mmVavavaRorir"),
                                                     QStringLiteral("actPrintRoat"));
    // The same rights key is used for the permission check and for the unit list below.
    if (!operatorMayRun(conn, operatorId, key)) {
        err << QStringLiteral("vavavarori: 操作员 %1 没有打印花名册的权限").arg(operatorId)
            << Qt::endl;
        return kExitFailure;
    }
    QStringList units;
    hostapp::PopedomClass(conn, operatorId)->GetOperatUnitList(operatorId, key, units);
    // An empty unit list is replaced by the single code "0", so the restriction is never built
    // from no units.
    if (units.isEmpty())
        units << QStringLiteral("0");

    try {
        // No design means the file is missing or empty. A design with no selected items is refused
        // separately below.
        const std::optional<reports::RosterDesign> design = reports::loadRosterFile(a->roster);
        if (!design) {
            err << QStringLiteral("vavavarori: 花名册文件不存在或是空的：%1").arg(a->roster)
                << Qt::endl;
            return kExitFailure;
        }
        if (design->selected.isEmpty()) {
            err << QStringLiteral("vavavarori: 花名册文件中没有选择数据项目：%1").arg(a->roster)
                << Qt::endl;
            return kExitFailure;
        }
        NoDialogs dialogs;
        // `org` holds `dialogs` for the rest of the try block, and the restriction lambda uses
        // `org` only while organisationRestriction runs.
        auto org = hostapp::UnitInstitution(conn, dialogs);
        const QString restriction =
            reports::organisationRestriction(units, [&org](const QStringList& list) {
                QStringList all;
                org->GetSubUnit(list, all, true, false, true);
                return all;
            });
        // rosterQueryFor works from the design and the restriction. Per the header, a roster whose
        // SQL does not pass raises RosterError, which is caught below.
        const reports::RosterQuery query = reports::rosterQueryFor(conn, *design, restriction);
        const QDate day = a->dateText.isEmpty()
                              ? vv::GetSysDatetime(conn).date()
                              : QDate::fromString(a->dateText, QStringLiteral("yyyy-MM-dd"));

        // Text is written as the query gives its rows; the other kinds from the preview's
        // dataset.
        if (*outputOf(a->out) == Output::Text) {
            // The streamed writer returns its own row count, because no Dataset is opened on this
            // path.
            const int rows = writeRosterText(conn, query, day, a->out);
            out << QStringLiteral("已把花名册的 %1 行写入 %2").arg(rows).arg(a->out) << Qt::endl;
            return 0;
        }
        // The steps run in order: setSql, then prepareRosterDataset, then open. The preparation
        // has to happen before the dataset is opened.
        Dataset ds(conn);
        ds.setSql(query.sql());
        reports::prepareRosterDataset(ds, query, day);
        ds.open();
        // The model and the export source read the open dataset, so `ds` must outlive them.
        const RosterModel model(conn, ds);
        const host::GridExportSource source = model.source(query, design->title);
        switch (*outputOf(a->out)) {
            // Text output has already returned above, so this case only completes the switch.
            case Output::Text:
                break;
            case Output::Html:
                hostapp::SaveToHTML(source, a->out);
                break;
            case Output::Xml:
                hostapp::SaveToXML(source, a->out);
                break;
            case Output::Xlsx:
                hostapp::SaveToExcel(source, a->out);
                break;
        }
        out << QStringLiteral("已把花名册的 %1 行写入 %2").arg(ds.recordCount()).arg(a->out)
            << Qt::endl;
        return 0;
    } catch (const reports::RosterError& e) {
        // simplified() folds line breaks and repeated spaces, so a multi-line error message still
        // prints as one line.
        err << QStringLiteral("vavavarori: ") << e.message().simplified() << Qt::endl;
        return kExitFailure;
    } catch (const host::GridExportError& e) {
        err << QStringLiteral("vavavarori: ") << e.message().simplified() << Qt::endl;
        return kExitFailure;
    }
}

}  // namespace vv::app
