/*
 * Holds the rules for qualification and probation-exam rows. Both kinds fill a new row with only a
 * key and the person, and neither builds a history text. Qualification rows can push their
 * technical qualification into the person's JC_EMPLOYEE row through UpdateEmployee, which
 * CanUpdateEmployee guards. Exam rows are refused until their pass field is filled.
 */
#include "career/CompetenceRules.h"

#include "common/ReferenceNames.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"

namespace vv::career {

namespace {

// A new row: a key of the table (asked for only when the row has none) and the person of
// the window.
template <class NextKey>
void fillKeyAndPerson(Dataset& row, const Dataset& person, NextKey nextKey) {
    // nextKey is called only when ID is null, so no key is taken for a row that already has one.
    if (row.field(QStringLiteral("ID")).isNull())
        row.field(QStringLiteral("ID")).setValue(nextKey());
    if (row.field(QStringLiteral("EMPID")).isNull())
        row.field(QStringLiteral("EMPID"))
            .setValue(CareerRecordRules::personValue(person, QStringLiteral("EMPID")));
}

}  // namespace

void CompetenceRules::FillNewRow(Dataset& row, const Dataset& person,
                                 host::TAppManager& app) const {
    fillKeyAndPerson(row, person, [&] { return NextKey(app); });
}

HistoryMemo CompetenceRules::History(const Dataset&, const Dataset&) const {
    return {};
}

bool CompetenceRules::CanUpdateEmployee(const Dataset& row) {
    if (!row.isOpen() || row.recNo() < 0)
        return false;
    // The person picks the JC_EMPLOYEE row and the qualification name becomes its technical post;
    // without either, nothing can be written.
    return !row.field(QStringLiteral("EMPID")).isNull() &&
           !row.field(QStringLiteral("TECHNICNAME")).isNull();
}

void CompetenceRules::UpdateEmployee(const Dataset& row) const {
    const auto value = [&row](const char* field) {
        return row.field(QString::fromLatin1(field)).value();
    };
    // Columns are added only for values the row holds, so null ones leave the person's values
    // alone. Example: FETCHAPPROACH null and BEGINDATE set give "update jc_employee set
    // TECHNICTITLE = ?, RETAINTIME = ? where EMPID = ?" with TECHNICNAME, BEGINDATE and EMPID as
    // the parameters, in that order.
    QStringList sets = {QStringLiteral("TECHNICTITLE = ?")};
    QVariantList params = {value("TECHNICNAME")};
    if (!value("FETCHAPPROACH").isNull()) {
        sets << QStringLiteral("AUDITTYPE = ?");
        params << value("FETCHAPPROACH");
    }
    if (!value("BEGINDATE").isNull()) {
        sets << QStringLiteral("RETAINTIME = ?");
        params << value("BEGINDATE");
    }
    // EMPID goes last to match the placeholder in the where clause.
    params << value("EMPID").toInt();
    conn_.exec(QStringLiteral("update jc_employee set ") + sets.join(QStringLiteral(", ")) +
                   QStringLiteral(" where EMPID = ?"),
               params);
}

QString ExamRules::CheckSave(const Dataset& row) const {
    // ReferenceNames::blank decides what counts as unfilled.
    if (common::ReferenceNames::blank(row.field(QStringLiteral("ISPASSED")).value()))
        return QStringLiteral("请先填写考核是否通过,然后再保存!");
    return {};
}

void ExamRules::FillNewRow(Dataset& row, const Dataset& person, host::TAppManager& app) const {
    fillKeyAndPerson(row, person, [&] { return NextKey(app); });
}

HistoryMemo ExamRules::History(const Dataset&, const Dataset&) const {
    return {};
}

}  // namespace vv::career
