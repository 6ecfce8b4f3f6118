#pragma once

#include <QDateTime>
#include <QVariant>

namespace vv {

// Dates in memory are day serials: days since 30 December 1899, the time of day as the
// fraction, 0 = no date. These helpers are the only place that converts.
namespace DateSerial {

double fromDateTime(const QDateTime& value);  // invalid -> 0
double fromDate(const QDate& value);          // invalid -> 0
QDateTime toDateTime(double serial);          // 0 -> invalid QDateTime
QDate toDate(double serial);                  // 0 -> invalid QDate, no time zone involved
// "yyyy-MM-dd" of a date; "" for an invalid one. Cheap: grids and exports call it per cell.
QString dayText(const QDate& date);
// The same appended as bytes, for writers that fill one buffer.
void appendDayText(QByteArray& out, const QDate& date);
// The whole-day part (truncated), as the reminders and reports use it.
inline double wholeDay(double serial) {
    return static_cast<double>(static_cast<long long>(serial));
}

// Reads a database value: QDateTime, QDate, ISO text ('YYYY-MM-DD', 'YYYY-MM-DD HH:MM:SS',
// with 'T' or fractions) or a number. Null or unreadable -> invalid QDateTime.
QDateTime parseDbValue(const QVariant& value);
// The same reading straight to a serial, as datasets load dates: false (out unchanged) for
// null or unreadable values. The forms SQLite holds are read without building a QDateTime.
bool readDbValue(const QVariant& value, double& out);
// The quick reading of those forms from the UTF-8 a database holds, for readers that take
// values without a QVariant; false (out unchanged) for anything else.
bool readIsoText(QByteArrayView text, double& out);
// The text form SQLite stores: 'YYYY-MM-DD HH:MM:SS'.
QString toIsoText(const QDateTime& value);

}  // namespace DateSerial
}  // namespace vv
