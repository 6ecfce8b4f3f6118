/*
 * Runs the reminders command: it reads the date and operator from the arguments, checks that the
 * operator exists, then builds a reminder environment from the connection, the operator's rights
 * and the organisation's unit helpers. Each start-up check the operator may run is computed in
 * turn, and its caption and rows go into one buffer. Nothing reaches out until every list is done.
 * The organisation object needs a dialog service, so a NoDialogs lives alongside it for the whole
 * run.
 */
#include "ReminderCommand.h"

#include "app/HeadlessOperator.h"
#include "app/NoDialogs.h"

#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "host/Dialogs.h"
#include "host/UnitInstitution.h"
#include "hostapp/Organisation.h"
#include "hostapp/Popedom.h"
#include "hub/Persondatamodule.h"
#include "reminders/ReminderQueries.h"
#include "reminders/ReminderRules.h"

#include <QRegularExpression>
#include <algorithm>

namespace vv::app {

namespace {

// The furthest the start-up lists look ahead of their day.
constexpr int kLookAheadDays = 7;

}  // namespace

int runReminders(Connection& conn, const QStringList& args, QTextStream& out, QTextStream& err) {
    QDate date;
    int operatorId = 0;
    // Each flag takes the next argument as its value. A flag given last, with no value, or any
    // other word falls to the invalid-argument branch, so `reminders --date` fails with a usage
    // error. A repeated flag keeps its last value.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--date") && hasValue) {
            const QString text = args.at(++i);
            static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
            date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
            // The pattern and the validity check reject different things. "2024-2-5" fails the
            // 4-2-2 shape, and "2024-02-30" has the shape but is not a date.
            if (!iso.match(text).hasMatch() || !date.isValid()) {
                err << QStringLiteral("vavavarori: 无效的日期：%1（应为 YYYY-MM-DD）").arg(text)
                    << Qt::endl;
                return kExitUsage;
            }
            // The lists look a week ahead; every day they touch is a date the databases hold.
            if (date.addDays(kLookAheadDays).year() > 9999) {
                // The upper bound in the message is derived the same way as the test: 9999-12-31
                // minus 7 days gives 9999-12-24, the latest date accepted. The next day,
                // 9999-12-25, plus 7 reaches 10000-01-01 and is rejected.
                err << QStringLiteral("vavavarori: 日期超出范围：%1（应在 0001-01-01 至 %2 之间）")
                           .arg(text, QDate(9999, 12, 31)
                                          .addDays(-kLookAheadDays)
                                          .toString(QStringLiteral("yyyy-MM-dd")))
                    << Qt::endl;
                return kExitUsage;
            }
        } else if (a == QLatin1String("--operator") && hasValue) {
            QString error;
            const std::optional<int> id = parseOperatorId(args.at(++i), error);
            if (!id) {
                err << QStringLiteral("vavavarori: ") << error << Qt::endl;
                return kExitUsage;
            }
            operatorId = *id;
        } else {
            err << QStringLiteral("vavavarori: reminders 命令的参数无效：%1").arg(a) << Qt::endl;
            return kExitUsage;
        }
    }
    // This also runs for the default operator 0, so an unknown operator fails before any list is
    // computed.
    if (const QString unknown = unknownOperatorError(conn, operatorId); !unknown.isEmpty()) {
        err << QStringLiteral("vavavarori: ") << unknown << Qt::endl;
        return kExitFailure;
    }
    // The server's clock is used only when no --date was given, because `date` stays invalid
    // without one.
    if (!date.isValid())
        date = vv::GetSysDatetime(conn).date();

    NoDialogs dialogs;
    // The lambdas below capture `org` by reference, so `queries` and `env` must not be used after
    // this function returns.
    auto org = hostapp::UnitInstitution(conn, dialogs);
    reminders::ReminderEnv env;
    env.conn = &conn;
    env.operatorId = operatorId;
    env.rights = hostapp::PopedomClass(conn, operatorId);
    env.unitCondition = [&org](const QStringList& units) {
        return hub::UnitListCondition(*org, units);
    };
    env.unitName = [&org](const QString& code) { return org->GetUnitName(code); };
    reminders::TReminderQueries queries(env);

    // Written out only once every list is whole: a failure prints nothing but its line.
    QString result;
    QTextStream text(&result);
    // The lists come in the order of reminderInfos(), which sets the section order of the output.
    for (const reminders::ReminderInfo& info : reminders::reminderInfos()) {
        // A list the operator may not open is not his to see.
        if (!operatorMayRun(conn, operatorId,
                            reminders::functionCode(QString::fromLatin1(info.command))))
            continue;
        // The check fills the query's rows for that kind. rowTexts then reads them back as one
        // list of column texts per person.
        queries.runStartupCheck(info.kind, date);
        QList<QStringList> rows = queries.rowTexts(info.kind);
        // Rows in person order, the same on every database.
        std::stable_sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
            // The first column is compared as an integer, and a text that is not a number counts
            // as 0. Rows with equal keys keep the order the query gave, because the sort is
            // stable.
            return a.value(0).toLongLong() < b.value(0).toLongLong();
        });
        // The caption is written even when a list has no rows, so every permitted section appears.
        text << QString::fromUtf8(info.caption) << '\n';
        for (const QStringList& r : rows)
            text << r.join(QLatin1Char('\t')) << '\n';
    }
    text.flush();
    // The local stream was flushed above, so `result` holds all the text before it goes to out in
    // one write.
    out << result;
    out.flush();
    return 0;
}

}  // namespace vv::app
