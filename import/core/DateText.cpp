/*
 * Parses a date out of text by lining its digits up with the Y, M and D markers of a format. It
 * goes position by position when text and format are equally long, and part by part in the
 * format's order when the text is shorter. It then fills in defaults and lets QDate reject
 * impossible dates.
 */
#include "import/core/DateText.h"

#include <QList>

namespace vv::import {

namespace {

bool isMarker(QChar c) {
    const QChar u = c.toUpper();
    return u == QLatin1Char('Y') || u == QLatin1Char('M') || u == QLatin1Char('D');
}

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

std::optional<QDate> GetDateTimeByString(const QString& rawFormat, const QString& rawText) {
    const QString format = rawFormat.trimmed();
    QString text = rawText.trimmed();
    QString year, month, day;
    const auto part = [&](QChar marker) -> QString& {
        const QChar u = marker.toUpper();
        if (u == QLatin1Char('Y'))
            return year;
        if (u == QLatin1Char('M'))
            return month;
        return day;
    };

    if (text.isEmpty() || text.size() > format.size())
        return std::nullopt;
    if (text.size() == format.size()) {
        for (int i = 0; i < format.size(); ++i) {
            if (!isMarker(format.at(i)))
                continue;
            if (!isAsciiDigit(text.at(i)))
                return std::nullopt;
            part(format.at(i)) += text.at(i);
        }
    } else {
        // Runs of one marker collapse, so "YYYY-MM-DD" gives Y, M, D; a marker that returns after
        // another one appears again.
        QList<QChar> order;
        for (const QChar c : format) {
            if (isMarker(c) && (order.isEmpty() || order.last() != c.toUpper()))
                order << c.toUpper();
        }
        int first = 0;
        int last = static_cast<int>(text.size()) - 1;
        while (first <= last && !isAsciiDigit(text.at(first)))
            ++first;
        while (last >= first && !isAsciiDigit(text.at(last)))
            --last;
        text = text.mid(first, last - first + 1);
        // With "YYYY-MM-DD", "2005-3-1" puts 2005 in the year, steps on at the dash, puts 3 in the
        // month, steps on again and puts 1 in the day; two separators in a row step two parts.
        int current = 0;
        for (const QChar c : text) {
            if (!isAsciiDigit(c)) {
                ++current;
                continue;
            }
            // Digits past the format's last part: the text is not in this format.
            if (current >= order.size())
                return std::nullopt;
            part(order.at(current)) += c;
        }
    }

    if (year.isEmpty())
        return std::nullopt;
    // So "05" becomes 2005, "99" becomes 1999 and "10" becomes 2010.
    if (year.size() == 2)
        year.prepend(year.toInt() > 10 ? QLatin1String("19") : QLatin1String("20"));
    if (month.isEmpty())
        month = QStringLiteral("01");
    if (day.isEmpty())
        day = QStringLiteral("01");
    const int y = year.toInt();
    const int m = month.toInt();
    const int d = day.toInt();
    // A day past the month's end, such as 2005-02-30, passes this test and is left to QDate's
    // validity check.
    if (y <= 0 || m <= 0 || d <= 0 || m >= 13)
        return std::nullopt;
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

}  // namespace vv::import
