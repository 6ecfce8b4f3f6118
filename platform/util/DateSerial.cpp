/*
 * Converts between Qt dates and day serials counted from kEpoch, with the time of day as the
 * fraction and 0 standing for no date. Reading takes one of two paths: quickIsoSerial reads the
 * fixed ISO text shapes straight into a serial, and parseDbValue builds a QDateTime for every
 * other value, which readDbValue then turns into a serial. Writing uses hand-built digits for
 * years 1..9999 and falls back to Qt's formatters outside that range. Serial 1 is 31 December 1899
 * and serial 2 is 1 January 1900.
 */
#include "util/DateSerial.h"

#include <algorithm>
#include <cmath>

namespace vv::DateSerial {

namespace {

const QDate kEpoch(1899, 12, 30);
// Milliseconds in a day. A time fraction is milliseconds since midnight divided by this, so noon
// gives 43200000 / 86400000 = 0.5.
constexpr double kMsPerDay = 86400000.0;

inline char16_t charAt(QStringView s, int i) {
    return s.at(i).unicode();
}
inline char16_t charAt(QByteArrayView s, int i) {
    return static_cast<unsigned char>(s.at(i));
}

// Reads count decimal digits starting at from, returning -1 as soon as one is not 0-9. No bounds
// are checked here, so the caller checks the length first. Example: "2024" gives 2024.
template <typename View>
int digits(View s, int from, int count) {
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = charAt(s, i);
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM:SS[.fff]' (also with 'T'), the forms SQLite holds, read
// without building a QDateTime (datasets read every date cell this way). Anything else is
// left to parseDbValue.
template <typename View>
bool quickIsoSerial(View s, double& out) {
    const int n = static_cast<int>(s.size());
    // Only exactly 10 characters (the date alone) or at least 19 (date and time) can match;
    // lengths 11 to 18 are rejected.
    if (n != 10 && n < 19)
        return false;
    if (charAt(s, 4) != u'-' || charAt(s, 7) != u'-')
        return false;
    const int y = digits(s, 0, 4);
    const int m = digits(s, 5, 2);
    const int d = digits(s, 8, 2);
    // Month and day ranges are left to the QDate check below, so "2024-02-30" passes here and
    // fails there.
    if (y < 0 || m < 0 || d < 0)
        return false;
    qint64 ms = 0;
    if (n > 10) {
        if ((charAt(s, 10) != u' ' && charAt(s, 10) != u'T') || charAt(s, 13) != u':' ||
            charAt(s, 16) != u':')
            return false;
        const int hh = digits(s, 11, 2);
        const int mi = digits(s, 14, 2);
        const int ss = digits(s, 17, 2);
        if (hh < 0 || hh > 23 || mi < 0 || mi > 59 || ss < 0 || ss > 59)
            return false;
        int frac = 0;
        if (n > 19) {
            const int count = n - 20;
            if (charAt(s, 19) != u'.' || count < 1 || count > 9 || digits(s, 20, count) < 0)
                return false;
            // Only the first three fraction digits count, scaled up to milliseconds: ".1" gives 1,
            // multiplied by 10 twice, so 100 ms; ".12" gives 120.
            frac = digits(s, 20, std::min(count, 3));
            for (int k = count; k < 3; ++k)
                frac *= 10;
            // Rounded to the millisecond as the parser rounds; a carry into the next second
            // is left to the parser.
            if (count > 3 && charAt(s, 23) >= u'5' && ++frac == 1000)
                return false;
        }
        // Example: 12:30:15.250 gives ((12*60+30)*60+15)*1000+250 = 45015250 ms.
        ms = ((hh * 60 + mi) * 60 + ss) * 1000LL + frac;
    }
    const QDate date(y, m, d);
    if (!date.isValid())
        return false;
    // Example: "1900-01-01 12:00:00" is 2 days after kEpoch plus 0.5, so 2.5. out is written only
    // here, so a false return leaves it unchanged.
    out = static_cast<double>(kEpoch.daysTo(date)) + static_cast<double>(ms) / kMsPerDay;
    return true;
}

// yyyy-MM-dd into ten characters; false for a year outside 1..9999, which QDate formats.
template <typename Char>
bool writeDay(const QDate& date, Char* c) {
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    // Four fixed digits hold only years 1..9999; on false the callers use QDate's formatter.
    if (y < 1 || y > 9999)
        return false;
    const auto digit = [](int v) { return static_cast<Char>('0' + v); };
    c[0] = digit(y / 1000);
    c[1] = digit(y / 100 % 10);
    c[2] = digit(y / 10 % 10);
    c[3] = digit(y % 10);
    c[4] = static_cast<Char>('-');
    c[5] = digit(m / 10);
    c[6] = digit(m % 10);
    c[7] = static_cast<Char>('-');
    c[8] = digit(d / 10);
    c[9] = digit(d % 10);
    return true;
}

}  // namespace

double fromDateTime(const QDateTime& value) {
    if (!value.isValid())
        return 0;
    // Uses the date and wall-clock time the value holds, with no time-zone conversion.
    const double days = static_cast<double>(kEpoch.daysTo(value.date()));
    const double ms = static_cast<double>(value.time().msecsSinceStartOfDay());
    return days + ms / kMsPerDay;
}

double fromDate(const QDate& value) {
    return value.isValid() ? static_cast<double>(kEpoch.daysTo(value)) : 0;
}

QDateTime toDateTime(double serial) {
    if (serial == 0 || !std::isfinite(serial))
        return {};
    // Uses floor, not truncation, so negative serials work: -0.25 gives day -1 (29 December 1899)
    // and fraction 0.75, which is 18:00.
    const double whole = std::floor(serial);
    const QDate date = kEpoch.addDays(static_cast<qint64>(whole));
    // Round to the millisecond so that serial -> date-time -> serial is stable.
    auto ms = static_cast<qint64>(std::llround((serial - whole) * kMsPerDay));
    // Rounding a fraction just under 1 can give a full 86400000 ms, which is not a valid time, so
    // the time is kept at 23:59:59.999 of the same day.
    if (ms >= static_cast<qint64>(kMsPerDay))
        ms = static_cast<qint64>(kMsPerDay) - 1;
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QDate toDate(double serial) {
    // The day alone: no local date-time (which asks the time zone database on every call).
    if (serial == 0 || !std::isfinite(serial))
        return {};
    return kEpoch.addDays(static_cast<qint64>(std::floor(serial)));
}

QString dayText(const QDate& date) {
    if (!date.isValid())
        return {};
    QString out(10, Qt::Uninitialized);
    if (!writeDay(date, reinterpret_cast<char16_t*>(out.data())))
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return out;
}

void appendDayText(QByteArray& out, const QDate& date) {
    if (!date.isValid())
        return;
    char day[10];
    if (writeDay(date, day))
        out.append(day, sizeof day);
    else
        out.append(date.toString(QStringLiteral("yyyy-MM-dd")).toLatin1());
}

QDateTime parseDbValue(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return {};
    // Native date types are taken as they are. Numbers are read as serials, so an Int 2 gives 1
    // January 1900 at midnight.
    switch (value.typeId()) {
        case QMetaType::QDateTime:
            return value.toDateTime();
        case QMetaType::QDate:
            return value.toDate().startOfDay();
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
            return toDateTime(value.toDouble());
        default:
            break;
    }
    QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    // A ten-character text can only be a date, and it is read as local midnight.
    if (text.size() == 10) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        return d.isValid() ? d.startOfDay() : QDateTime();
    }
    if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    // Texts with an offset or 'Z' come back in local time, so fromDateTime later sees local
    // wall-clock time.
    if (dt.isValid() && dt.timeSpec() != Qt::LocalTime)
        dt = dt.toLocalTime();
    return dt;
}

bool readDbValue(const QVariant& value, double& out) {
    // A stored string is read in place through constData. The full parser runs only when the quick
    // reading fails.
    if (value.typeId() == QMetaType::QString &&
        quickIsoSerial(*static_cast<const QString*>(value.constData()), out))
        return true;
    const QDateTime dt = parseDbValue(value);
    if (!dt.isValid())
        return false;
    out = fromDateTime(dt);
    return true;
}

bool readIsoText(QByteArrayView text, double& out) {
    return quickIsoSerial(text, out);
}

QString toIsoText(const QDateTime& value) {
    if (!value.isValid())
        return {};
    const QDate d = value.date();
    const QTime t = value.time();
    if (d.year() < 1 || d.year() > 9999)
        return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Written by hand: every date bound to the database passes here, and the general
    // formatter goes through the locale for each one.
    QChar text[19];
    // Writes the last digits of value from right to left with leading zeros: put(5, 3, 2) writes
    // "03". Milliseconds are never written.
    const auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = QLatin1Char(char('0' + value % 10));
    };
    put(0, d.year(), 4);
    text[4] = QLatin1Char('-');
    put(5, d.month(), 2);
    text[7] = QLatin1Char('-');
    put(8, d.day(), 2);
    text[10] = QLatin1Char(' ');
    put(11, t.hour(), 2);
    text[13] = QLatin1Char(':');
    put(14, t.minute(), 2);
    text[16] = QLatin1Char(':');
    put(17, t.second(), 2);
    return QString(text, 19);
}

}  // namespace vv::DateSerial
