#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace vv::import {

// Reads a date from text written in a format such as "YYYY-MM-DD" or "YYYY年MM月DD日"
// (GetDateTimeByString). Y, M and D in either case mark the year, month and day.
//  - Text as long as the format: each marked position must hold a digit; the others are
//    skipped, so "2005/03/01" reads with "YYYY-MM-DD".
//  - Shorter text: the parts come in the format's order; digits add to the current part and
//    every other character moves to the next, so "2005-3-1" reads too.
//  - Longer text, no year, month 13 or more, a zero part or a day past the month's end:
//    nothing. A two-digit year above 10 is 19xx, otherwise 20xx; a missing month or day is 1.
std::optional<QDate> GetDateTimeByString(const QString& format, const QString& text);

}  // namespace vv::import
