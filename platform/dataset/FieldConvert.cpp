#include "dataset/FieldConvert.h"

#include "util/DateSerial.h"

#include <QDateTime>
#include <QStringList>
#include <cmath>

namespace vv {

// Turns a value into the variant a field of the given type stores, or throws a DatasetError that
// names the field. Text input is trimmed before it is parsed, and the error message shows the
// value as it was given. Each branch checks the variant's type first, so typed values and text
// take different paths. Integer, double and date branches parse text; text and blob branches copy
// the value as given.
QVariant ConvertFieldValue(FieldType type, const QString& field, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString().trimmed() : QString();
    // For example "  " given to an Integer field is null, while a Text field keeps "  " untrimmed.
    if (type != FieldType::Text && type != FieldType::Blob && isText && text.isEmpty())
        return {};
    // fail only builds the error; every call site throws it.
    auto fail = [&](const char* what) {
        return DatasetError(QStringLiteral("“%1”不是有效的%2（字段 %3）")
                                .arg(value.toString(), QString::fromUtf8(what), field));
    };
    switch (type) {
        case FieldType::Text:
            if (value.typeId() == QMetaType::QDateTime)
                return QVariant(DateSerial::toIsoText(value.toDateTime()));
            return QVariant(value.toString());
        case FieldType::Integer: {
            bool ok = false;
            // A double 3.0 becomes 3, while 3.5 is refused.
            if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
                const double dv = value.toDouble();
                if (std::floor(dv) != dv)
                    throw fail("整数");
                return QVariant(static_cast<qlonglong>(dv));
            }
            // "42" parses directly; "42.0" or "4.2e1" fail toLongLong, parse as the double 42 and
            // become 42; "abc" throws.
            const qlonglong x = isText ? text.toLongLong(&ok) : value.toLongLong(&ok);
            if (ok)
                return QVariant(x);
            const double dv = isText ? text.toDouble(&ok) : value.toDouble(&ok);
            if (!ok || std::floor(dv) != dv)
                throw fail("整数");
            return QVariant(static_cast<qlonglong>(dv));
        }
        case FieldType::Double: {
            bool ok = false;
            const double dv = isText ? text.toDouble(&ok) : value.toDouble(&ok);
            if (!ok)
                throw fail("数值");
            return QVariant(dv);
        }
        case FieldType::Bool: {
            // Non-text values use QVariant::toBool, so an int 2 gives true.
            if (!isText)
                return QVariant(value.toBool());
            static const QStringList yes = {QStringLiteral("是"), QStringLiteral("1"),
                                            QStringLiteral("true"), QStringLiteral("y")};
            static const QStringList no = {QStringLiteral("否"), QStringLiteral("0"),
                                           QStringLiteral("false"), QStringLiteral("n")};
            // The whole trimmed text must match in any case: "Y" is true and "N" false, while
            // "yes" throws.
            if (yes.contains(text, Qt::CaseInsensitive))
                return QVariant(true);
            if (no.contains(text, Qt::CaseInsensitive))
                return QVariant(false);
            throw fail("是否值");
        }
        case FieldType::DateTime: {
            switch (value.typeId()) {
                case QMetaType::QDateTime: {
                    const QDateTime dt = value.toDateTime();
                    // An invalid date-time gives null rather than an error.
                    return dt.isValid() ? QVariant(dt) : QVariant();
                }
                case QMetaType::QDate: {
                    const QDate dd = value.toDate();
                    // A bare date is stored as the start of that day.
                    return dd.isValid() ? QVariant(dd.startOfDay()) : QVariant();
                }
                case QMetaType::QString: {
                    const QDateTime dt = DateSerial::parseDbValue(text);
                    if (!dt.isValid())
                        throw fail("日期");
                    return QVariant(dt);
                }
                default: {
                    bool ok = false;
                    const double serial = value.toDouble(&ok);
                    if (!ok)
                        throw fail("日期");
                    // Any other type that converts to a number is a day serial, and serial 0 means
                    // no date.
                    return serial == 0 ? QVariant() : QVariant(DateSerial::toDateTime(serial));
                }
            }
        }
        case FieldType::Blob:
            return QVariant(value.toByteArray());
    }
    // Reached only for a type value outside the enum's cases.
    return {};
}

}  // namespace vv
