#pragma once

#include "dataset/DatasetTypes.h"

#include <QString>
#include <QVariant>

namespace vv {

// A value given to a field (typed text, a value of another type) as the field's type keeps
// it: texts as texts (dates as ISO text), whole numbers (a fraction is refused), numbers,
// yes/no ("是"/"否", 1/0, true/false, y/n), dates and times (a date, a stored text, a day
// serial; serial 0 is no date), bytes. Null, and an empty text for anything but text and
// bytes, give null. DatasetError naming the field when the value cannot be converted.
QVariant ConvertFieldValue(FieldType type, const QString& field, const QVariant& value);

}  // namespace vv
