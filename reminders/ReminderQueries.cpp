/*
 * Holds the three reminder datasets and the probation result table on one connection, and runs
 * them through the rules in ReminderRules. The open and build methods fill a list for given units
 * and bounds, and runStartupCheck picks the day's bounds. refresh reruns the last statement, and
 * rowTexts turns a list into one text per column. The probation condition and due date are kept so
 * that refresh can rebuild that list, which is filtered row by row in code rather than by its
 * statement.
 */
#include "reminders/ReminderQueries.h"

#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "reminders/ClientTable.h"
#include "util/DateSerial.h"

namespace vv::reminders {

// env_ is declared before the datasets, so *env_.conn already refers to the moved-in connection
// when they are made. All four sets are children of this object.
TReminderQueries::TReminderQueries(ReminderEnv env, QObject* parent)
    : QObject(parent),
      env_(std::move(env)),
      born_(new Dataset(*env_.conn, this)),
      leave_(new Dataset(*env_.conn, this)),
      tryOut_(new Dataset(*env_.conn, this)),
      tryOutResult_(new TClientTable(this)) {
    born_->setObjectName(QStringLiteral("aqBornInSomeDays"));
    leave_->setObjectName(QStringLiteral("aqFutrueLeaveOffice"));
    tryOut_->setObjectName(QStringLiteral("aqTryOutRemind"));
    tryOutResult_->setObjectName(QStringLiteral("cdsTryOutRemind"));
    // Until a reminder sets its statement the birthday query finds nobody.
    born_->setSql(QStringLiteral(
        "select EmpID,Name,ORGANIZATION,JOBID, ADDRESS,EMAIL,TELEPHONE, MOBILEPHONE,Birthday,"
        "jc_personstate.PERSONSTATE from jc_employee,jc_personstate where 1=2"));
    born_->setKeyFields({QStringLiteral("EMPID")});
    leave_->setKeyFields({QStringLiteral("EMPID")});
    tryOut_->setKeyFields({QStringLiteral("EMPID")});
    const UnitNameFn unitName = env_.unitName;
    // The lookup value is the name of the code, cut to 100 characters, and a null code stays null.
    // Only the birthday list gets these lookup columns.
    auto name = [unitName](const QVariant& code) {
        return code.isNull() ? QVariant() : QVariant(unitName(code.toString()).left(100));
    };
    born_->addLookupField(QStringLiteral("LOOKUP_ORGANIZATION"), QStringLiteral("ORGANIZATION"),
                          name);
    born_->addLookupField(QStringLiteral("LOOKUP_JOBID"), QStringLiteral("JOBID"), name);
}

TReminderQueries::~TReminderQueries() = default;

QStringList TReminderQueries::unitsFor(ReminderKind kind) const {
    // The rights key comes from the reminder's command name, so each reminder has its own unit
    // list. An empty list comes back as {"0"}.
    return operatorUnitList(*env_.rights, env_.operatorId,
                            functionCode(QString::fromLatin1(reminderInfo(kind).command)));
}

QString TReminderQueries::personCondition(const QStringList& units) const {
    return operatorPersonCondition(env_.unitCondition(units), env_.operatorId);
}

int TReminderQueries::openBirthdays(const QStringList& units, const QDate& begin,
                                    const QDate& end) {
    openBirthdayList(*born_, personCondition(units), begin, end);
    return born_->recordCount();
}

int TReminderQueries::openRetirements(const QStringList& units, const QDate& baseDate) {
    // retirement_ keeps the ages and limits of this run, which can be read afterwards through
    // retirement().
    openRetirementList(*leave_, retirement_, personCondition(units),
                       DateSerial::fromDate(baseDate));
    return leave_->recordCount();
}

int TReminderQueries::buildProbations(const QStringList& units, const QDate& dueDate) {
    probationCondition_ = personCondition(units);
    probationDue_ = DateSerial::fromDate(dueDate);
    return buildProbationList(*tryOut_, *tryOutResult_, probationCondition_, probationDue_,
                              env_.unitName);
}

bool TReminderQueries::refresh(ReminderKind kind) {
    switch (kind) {
        case ReminderKind::Birthdays:
        case ReminderKind::Retirements: {
            Dataset& ds = kind == ReminderKind::Birthdays ? *born_ : *leave_;
            // A set that was never opened has no statement worth rerunning. Closing and opening
            // again keeps the last SQL and parameters, so the bounds are those of the previous
            // run.
            if (!ds.isOpen())
                return false;
            ds.close();
            ds.open();
            return true;
        }
        case ReminderKind::Probations:
            // The result is filtered in code: rebuilt from its query.
            if (probationCondition_.isEmpty())
                return false;
            buildProbationList(*tryOut_, *tryOutResult_, probationCondition_, probationDue_,
                               env_.unitName);
            return true;
    }
    return false;
}

int TReminderQueries::runStartupCheck(ReminderKind kind, const QDate& today) {
    const QStringList units = unitsFor(kind);
    switch (kind) {
        case ReminderKind::Birthdays:
            // Example: today 28 December gives birthdays from 28 December to 4 January, a window
            // that crosses the year's end.
            return openBirthdays(units, today, today.addDays(7));
        case ReminderKind::Retirements:
            return openRetirements(units, today);
        case ReminderKind::Probations:
            return buildProbations(units, today.addDays(7));
    }
    return 0;
}

QList<QStringList> TReminderQueries::rowTexts(ReminderKind kind) {
    QList<QStringList> rows;
    const QList<ListColumn> columns = listColumns(kind);
    if (kind == ReminderKind::Probations) {
        const TClientTable& t = *tryOutResult_;
        if (!t.isActive())
            return rows;
        for (int r = 0; r < t.recordCount(); ++r) {
            QStringList texts;
            for (const ListColumn& c : columns) {
                const int f = t.fieldIndex(c.field);
                // A column whose field is missing from the result shows as empty text.
                // AddFieldDefs gives no columns at all when the query found nobody.
                texts << (f < 0 ? QString()
                                : displayText(t.valueAt(r, f), t.fieldDefs().at(f).type));
            }
            rows << texts;
        }
        return rows;
    }
    Dataset& ds = kind == ReminderKind::Birthdays ? *born_ : *leave_;
    if (!ds.isOpen())
        return rows;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList texts;
        for (const ListColumn& c : columns) {
            const int f = ds.fieldIndex(c.field);
            texts << (f < 0 ? QString() : displayText(ds.valueAt(r, f), ds.fieldType(f)));
        }
        rows << texts;
    }
    return rows;
}

}  // namespace vv::reminders
