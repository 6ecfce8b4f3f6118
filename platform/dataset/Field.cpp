/*
 * Field reads and writes one column of a Dataset by index, asking the dataset again on every call,
 * so values follow the cursor. A default handle has no dataset: it reads as empty text, zero or
 * null, and any write throws. Date fields convert to and from day serials through DateSerial.
 * Writes go through setValue, which checks the handle and leaves conversion and state checks to
 * the dataset's setFieldValue.
 */
#include "dataset/Field.h"

#include "dataset/Dataset.h"
#include "util/DateSerial.h"

namespace vv {

QString Field::name() const {
    return ds_ ? ds_->fieldName(index_) : QString();
}

FieldType Field::type() const {
    return ds_ ? ds_->fieldType(index_) : FieldType::Text;
}

FieldKind Field::kind() const {
    return ds_ ? ds_->fieldKind(index_) : FieldKind::Data;
}

int Field::size() const {
    return ds_ ? ds_->def(index_).size : 0;
}

QVariant Field::value() const {
    return ds_ ? ds_->currentValue(index_) : QVariant();
}

bool Field::isNull() const {
    return value().isNull();
}

QString Field::asString() const {
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (type()) {
        case FieldType::DateTime: {
            const QDateTime dt = asDateTime();
            // A time of exactly midnight prints the date alone; any other time uses the full ISO
            // text.
            return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                            : DateSerial::toIsoText(dt);
        }
        case FieldType::Double:
            // Fifteen significant digits in 'g' form: 0.1 gives "0.1" and 1e20 gives "1e+20".
            return QString::number(v.toDouble(), 'g', 15);
        case FieldType::Bool:
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case FieldType::Blob:
            return QString::fromUtf8(v.toByteArray());
        default:
            return v.toString();
    }
}

int Field::asInt() const {
    // Values outside the int range are cut down by the cast.
    return static_cast<int>(asInt64());
}

qint64 Field::asInt64() const {
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (type() == FieldType::DateTime)
        return static_cast<qint64>(asSerial());
    bool ok = false;
    const qint64 x = v.toLongLong(&ok);
    // Text such as "3.7" fails toLongLong, then the double fallback truncates it to 3.
    return ok ? x : static_cast<qint64>(v.toDouble());
}

double Field::asDouble() const {
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (type() == FieldType::DateTime)
        return asSerial();
    return v.toDouble();
}

bool Field::asBool() const {
    const QVariant v = value();
    if (v.isNull())
        return false;
    // Only "是", "1" or "true" in any case count as true; any other text, "yes" included, is false.
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        return t == QStringLiteral("是") || t == QLatin1String("1") ||
               t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return v.toBool();
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    if (v.isNull())
        return {};
    // Numeric values are read as day serials; strings and date values go through parseDbValue.
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::LongLong:
        case QMetaType::Int:
            return DateSerial::toDateTime(v.toDouble());
        default:
            return DateSerial::parseDbValue(v);
    }
}

QDate Field::asDate() const {
    return asDateTime().date();
}

double Field::asSerial() const {
    return DateSerial::fromDateTime(asDateTime());
}

QByteArray Field::asBytes() const {
    const QVariant v = value();
    // Text is encoded as UTF-8, the reverse of how asString decodes a blob.
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

void Field::setValue(const QVariant& value) const {
    if (!ds_)
        throw DatasetError(QStringLiteral("无效的字段"));
    // writable_ comes from the Dataset when it builds the handle.
    if (!writable_)
        throw DatasetError(QStringLiteral("字段“%1”是从只读的数据集取得的，不能修改").arg(name()));
    ds_->setFieldValue(index_, value);
}

void Field::setSerial(double serial) const {
    // Zero becomes null; any other serial reaches the dataset as a double.
    setValue(serial == 0 ? QVariant() : QVariant(serial));
}

void Field::clear() const {
    setValue(QVariant());
}

}  // namespace vv
