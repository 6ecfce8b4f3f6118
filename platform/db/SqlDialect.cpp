/*
 * Converts values for binding: a date-time or date becomes DateSerial's ISO text, with a date
 * taken at the start of its day, while nulls and all other values pass through unchanged.
 */
#include "db/SqlDialect.h"

#include "db/Connection.h"
#include "util/DateSerial.h"

namespace vv {

QVariant SqlDialect::toDb(const QVariant& value) const {
    if (value.isNull())
        return value;
    switch (value.typeId()) {
        case QMetaType::QDateTime:
            return DateSerial::toIsoText(value.toDateTime());
        case QMetaType::QDate:
            return DateSerial::toIsoText(value.toDate().startOfDay());
        default:
            return value;
    }
}

}  // namespace vv
