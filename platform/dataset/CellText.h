#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

namespace vv::CellText {

// What a grid shows in a cell, one definition for the grid's model, the exports and the
// rosters streamed to a file. Dates show their day (DateSerial::dayText).

// A number with a fraction: up to 15 significant digits, no trailing zeros.
QString real(double value);
// A yes/no field.
QString yesNo(bool value);

// The same texts appended as UTF-8, for writers that fill one buffer without a QString per
// cell: a whole number in decimal, a number with a fraction, a day as yyyy-MM-dd (nothing for
// an invalid date).
void appendInteger(QByteArray& out, qint64 value);
void appendReal(QByteArray& out, double value);
void appendDay(QByteArray& out, const QDate& date);

}  // namespace vv::CellText
