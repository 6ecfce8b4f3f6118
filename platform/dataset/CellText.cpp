/*
 * Formats cell values as text: a fractional number with 'g' and 15 significant digits, so 1e20
 * gives 1e+20. It also gives the yes/no texts and appenders that write the same text into a byte
 * buffer.
 */
#include "dataset/CellText.h"

#include "util/DateSerial.h"

namespace vv::CellText {

QString real(double value) {
    return QString::number(value, 'g', 15);
}

QString yesNo(bool value) {
    return value ? QStringLiteral("是") : QStringLiteral("否");
}

void appendInteger(QByteArray& out, qint64 value) {
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    // Through the unsigned value, so that the smallest number does not overflow.
    quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    // Digits go backward from the buffer end. Zero still writes 0, and -42 writes 2, 4, then the
    // sign.
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = '-';
    out.append(p, end - p);
}

void appendReal(QByteArray& out, double value) {
    out.append(real(value).toLatin1());
}

void appendDay(QByteArray& out, const QDate& date) {
    DateSerial::appendDayText(out, date);
}

}  // namespace vv::CellText
