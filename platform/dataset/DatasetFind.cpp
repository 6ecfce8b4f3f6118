// Dataset: finding rows by value (locate, findRow) and the classic Lookup with its hash index.

#include "dataset/DatasetPrivate.h"
#include "util/DateSerial.h"

#include <cmath>

namespace vv {

namespace {

// A hashable form of a key value, so that 5, 5.0 and "5" meet.
QString keyText(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            // Whole doubles print as integers, so 5.0 hashes as "5" just like the integer 5. The
            // bound of 9e15 keeps the cast inside qint64 and below 2^53, where every whole double
            // is exact. Other doubles print with 17 significant digits, which is enough to tell
            // any two doubles apart.
            if (std::floor(d) == d && std::fabs(d) < 9e15)
                return QString::number(static_cast<qint64>(d));
            return QString::number(d, 'g', 17);
        }
        case QMetaType::QDateTime:
            return DateSerial::toIsoText(v.toDateTime());
        default:
            return v.toString();
    }
}

}  // namespace

bool Dataset::locate(const QString& field, const QVariant& value, LocateOptions options) {
    return locate(QStringList{field}, QVariantList{value}, options);
}

bool Dataset::locate(const QStringList& fields, const QVariantList& values, LocateOptions options) {
    if (!isOpen())
        return false;
    const std::vector<int> idx = indexesOf(fields);
    // When checkBrowseMode answers false, locate returns false without searching and the cursor
    // stays where it was.
    if (!checkBrowseMode())
        return false;
    // Reads every remaining row, so a match past the rows fetched so far is still found.
    fetchAll();
    const int row = rowMatching(idx, values, options);
    if (row < 0)
        return false;
    moveCursor(row, false, false);
    return true;
}

// Searches only the rows already read and never moves the cursor or changes the state.
int Dataset::findRow(const QString& field, const QVariant& value, LocateOptions options) const {
    return rowMatching(indexesOf({field}), {value}, options);
}

int Dataset::rowMatching(const std::vector<int>& fields, const QVariantList& values,
                         LocateOptions options) const {
    // A count mismatch throws rather than matching on the shorter list.
    if (static_cast<int>(fields.size()) != values.size())
        throw DatasetError(QStringLiteral("查找的字段与值的个数不一致"));
    // Rows are scanned in order, and the first row where every field matches wins. The inner loop
    // stops at the first field that fails.
    for (int r = 0; r < recordCount(); ++r) {
        bool all = true;
        for (std::size_t k = 0; k < fields.size() && all; ++k)
            all = cellMatches(r, fields[k], values.at(static_cast<int>(k)), options);
        if (all)
            return r;
    }
    return -1;
}

bool Dataset::cellMatches(int row, int field, const QVariant& value, LocateOptions options) const {
    const FieldDef& d = fields_[field];
    const bool editingRow = row == cur_ && isEditing();
    // The row being edited is left to the general path, because valueAt answers the edit buffer
    // for it and not the store.
    if (d.kind == FieldKind::Data && !editingRow) {
        // Straight from the store: no QVariant per row for the common text and number keys.
        const int col = d.column;
        const std::uint32_t phys = order_[row];
        // A null value matches only null cells, and a null cell matches no other value.
        if (value.isNull())
            return store_.isNull(col, phys);
        if (store_.isNull(col, phys))
            return false;
        switch (d.type) {
            case FieldType::Text: {
                const QString wanted = value.toString();
                const QStringView cell = store_.textAt(col, phys);
                const Qt::CaseSensitivity cs =
                    options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                return options.partialKey ? cell.startsWith(wanted, cs)
                                          : cell.compare(wanted, cs) == 0;
            }
            case FieldType::Integer:
            case FieldType::Bool: {
                bool ok = false;
                // Bool compares true and false as 1 and 0. For Integer, a value that does not
                // convert to an integer, such as the text "5.0", is compared as a double, so it
                // still matches a stored 5.
                const qint64 wanted =
                    d.type == FieldType::Bool ? (value.toBool() ? 1 : 0) : value.toLongLong(&ok);
                if (d.type == FieldType::Integer && !ok) {
                    const double dv = value.toDouble(&ok);
                    return ok && dv == static_cast<double>(store_.intAt(col, phys));
                }
                return store_.intAt(col, phys) == wanted;
            }
            default:
                break;
        }
    }
    // Lookup and calculated fields, the edited row, and data types without a fast path are
    // compared here through QVariant.
    const QVariant cell = valueAt(row, field);
    if (value.isNull() || cell.isNull())
        return value.isNull() && cell.isNull();
    switch (fieldType(field)) {
        case FieldType::Text: {
            const QString c = cell.toString();
            const QString w = value.toString();
            const Qt::CaseSensitivity cs =
                options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            return options.partialKey ? c.startsWith(w, cs) : c.compare(w, cs) == 0;
        }
        case FieldType::DateTime: {
            double wanted = 0;
            // A date-time, date or string is read by DateSerial, and the match fails when it
            // cannot be read. Any other value is taken as a day serial. Cells match within half a
            // millisecond, which is 0.5 / 86400000 of a day.
            if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate ||
                value.typeId() == QMetaType::QString) {
                if (!DateSerial::readDbValue(value, wanted))
                    return false;
            } else {
                wanted = value.toDouble();
            }
            return std::fabs(DateSerial::fromDateTime(cell.toDateTime()) - wanted) <
                   0.5 / 86400000.0;
        }
        case FieldType::Double:
            return cell.toDouble() == value.toDouble();
        case FieldType::Blob:
            return cell.toByteArray() == value.toByteArray();
        default:
            // Integer, Bool and other types compare by keyText, so 5 and "5" match here too.
            return keyText(cell) == keyText(value);
    }
}

QVariant Dataset::lookup(const QString& keyField, const QVariant& key,
                         const QString& resultField) const {
    // A null key finds nothing, even a row whose key field is null.
    if (!isOpen() || key.isNull())
        return {};
    const int kf = fieldIndex(keyField);
    const int rf = fieldIndex(resultField);
    if (kf < 0 || rf < 0)
        throw DatasetError(
            QStringLiteral("数据集中没有字段“%1”").arg(kf < 0 ? keyField : resultField));
    // Lookup and calculated key fields have no stored value to index, so they are searched row by
    // row.
    if (fields_[kf].kind != FieldKind::Data) {
        const int row = rowMatching({kf}, {key}, {});
        return row < 0 ? QVariant() : valueAt(row, rf);
    }
    KeyIndex* index = nullptr;
    for (const auto& k : keyIndexes_) {
        if (k->field == kf)
            index = k.get();
    }
    if (!index) {
        keyIndexes_.push_back(std::make_unique<KeyIndex>());
        index = keyIndexes_.back().get();
        index->field = kf;
        // Starting one behind version_ makes the next check rebuild the new index on first use.
        index->version = version_ - 1;
    }
    // The index is rebuilt only after the rows change. The first row with a given key text keeps
    // its slot, so duplicate keys resolve to the earliest row, as locate does. Null keys are left
    // out.
    if (index->version != version_) {
        index->rows.clear();
        for (int r = 0; r < recordCount(); ++r) {
            const QVariant v = storedValue(r, kf);
            if (!v.isNull() && !index->rows.contains(keyText(v)))
                index->rows.insert(keyText(v), r);
        }
        index->version = version_;
    }
    // The row being edited may carry a new key; it is not in the index until posted.
    if (isEditing() && cur_ >= 0 && keyText(valueAt(cur_, kf)) == keyText(key))
        return valueAt(cur_, rf);
    // A row found here is read through valueAt, so if that row is being edited, the result comes
    // from the edit buffer.
    const auto it = index->rows.constFind(keyText(key));
    return it == index->rows.cend() ? QVariant() : valueAt(it.value(), rf);
}

}  // namespace vv
