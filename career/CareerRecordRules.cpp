/*
 * Provides the default behaviour shared by every career record kind. New rows get a key from the
 * subclass's table plus the person's EMPID and unit, saves pass and write nothing extra, and
 * history texts start from the person's unit, name and position. The static helpers read the
 * header row or the history rows, giving null or zero when a dataset is closed or has no current
 * record.
 */
#include "career/CareerRecordRules.h"

#include "common/ReferenceNames.h"
#include "dataset/Dataset.h"
#include "db/KeyGenerator.h"
#include "host/AppManager.h"

namespace vv::career {

CareerRecordRules::~CareerRecordRules() = default;

QString CareerRecordRules::CheckSave(const Dataset& /*row*/) const {
    return {};
}

void CareerRecordRules::FillNewRow(Dataset& row, const Dataset& person,
                                   host::TAppManager& app) const {
    // A key that is already set is kept, so NextKey is called only for rows that lack one.
    if (row.field(QStringLiteral("ID")).isNull())
        row.field(QStringLiteral("ID")).setValue(NextKey(app));
    if (row.field(QStringLiteral("EMPID")).isNull())
        row.field(QStringLiteral("EMPID")).setValue(personValue(person, QStringLiteral("EMPID")));
    // A person without a unit leaves the row's ORGANIZATION as it was.
    copyIfSet(row, QStringLiteral("ORGANIZATION"), person, QStringLiteral("ORGANIZATION"));
}

void CareerRecordRules::BeforeStore(const Dataset& /*row*/) const {}

int CareerRecordRules::NextKey(host::TAppManager& /*app*/) const {
    // Keys come from the database for the subclass's table name; app is unused in this default.
    return vv::GetNextIDByDatabase(conn_, table());
}

HistoryMemo CareerRecordRules::StartHistory(const QString& countFormat, int count,
                                            const Dataset& person) const {
    HistoryMemo memo;
    // The first line holds the count formatted through countFormat, then the unit name, person
    // name and position; the position text ends the line with CR LF.
    memo.add(countFormat, count);
    memo.add(QStringLiteral("机构:%s "),
             names_.unitName(personValue(person, QStringLiteral("ORGANIZATION"))));
    memo.add(QStringLiteral("职员:%s"), personValue(person, QStringLiteral("NAME")));
    memo.add(QStringLiteral("职务:%s \r\n"),
             names_.positionName(personValue(person, QStringLiteral("CADRETITLE"))));
    return memo;
}

QVariant CareerRecordRules::personValue(const Dataset& person, const QString& field) {
    // A closed header, no current record or a missing column each give null.
    if (!person.isOpen() || person.recNo() < 0 || !person.hasField(field))
        return {};
    return person.field(field).value();
}

void CareerRecordRules::copyIfSet(Dataset& row, const QString& rowField, const Dataset& person,
                                  const QString& personField) {
    const QVariant v = personValue(person, personField);
    if (!v.isNull())
        row.field(rowField).setValue(v);
}

QVariant CareerRecordRules::at(const Dataset& rows, int r, const char* field) {
    return rows.valueAt(r, rows.fieldIndex(QString::fromLatin1(field)));
}

int CareerRecordRules::rowCount(const Dataset& rows) {
    // A closed dataset counts as 0 rows, so a loop over the rows runs no times.
    return rows.isOpen() ? rows.recordCount() : 0;
}

}  // namespace vv::career
