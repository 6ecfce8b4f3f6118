/*
 * Keeps each column's cells in the vector for its FieldType, with one null bit per cell packed
 * into 64-bit words. Loading pushes one cell per column and then ends the row, so each column's
 * size tracks rowCount(). Every push adds a value or placeholder to the type's vector, keeping it
 * indexed by physical row. Reads and setValue address cells by column and physical row, and
 * retypeText rebuilds a text column through the same push path.
 */
#include "dataset/ColumnStore.h"

#include "util/DateSerial.h"

#include <limits>

namespace vv {

// Drops all cells and gives every column an empty store of its new type.
void ColumnStore::reset(const std::vector<FieldType>& types) {
    columns_.clear();
    columns_.resize(types.size());
    for (std::size_t i = 0; i < types.size(); ++i)
        columns_[i].type = types[i];
    rows_ = 0;
}

// The bit sits in word row >> 6 at position row & 63, so row 70 is bit 6 of word 1. The word must
// already exist, which pushSlot ensures for every pushed row.
void ColumnStore::markNull(Column& c, std::uint32_t row, bool null) {
    const std::uint64_t bit = std::uint64_t{1} << (row & 63);
    if (null)
        c.nulls[row >> 6] |= bit;
    else
        c.nulls[row >> 6] &= ~bit;
}

void ColumnStore::pushSlot(Column& c, bool null) {
    // A new zeroed word starts at sizes 0, 64, 128 and so on. Zero means not null, so only a null
    // cell sets its bit.
    if ((c.size & 63) == 0)
        c.nulls.push_back(0);
    if (null)
        markNull(c, c.size, true);
    ++c.size;
}

ColumnStore::TextRef ColumnStore::storeText(Column& c, QStringView v) {
    const auto length = static_cast<std::size_t>(v.size());
    // Offsets and lengths are 32-bit, so a pool that would pass the largest uint32 throws instead
    // of wrapping.
    if (c.pool.size() + length > std::numeric_limits<std::uint32_t>::max())
        throw DatasetError(QStringLiteral("查询结果的文本太多，无法全部装入内存"));
    const TextRef ref{static_cast<std::uint32_t>(c.pool.size()),
                      static_cast<std::uint32_t>(length)};
    const auto* begin = reinterpret_cast<const char16_t*>(v.data());
    c.pool.insert(c.pool.end(), begin, begin + length);
    return ref;
}

// A null still takes a zero placeholder in its type's vector, so the vector stays indexed by row.
void ColumnStore::pushNull(int col) {
    Column& c = columns_[col];
    pushSlot(c, true);
    switch (c.type) {
        case FieldType::Integer:
        case FieldType::Bool:
            c.ints.push_back(0);
            break;
        case FieldType::Double:
        case FieldType::DateTime:
            c.reals.push_back(0);
            break;
        case FieldType::Text:
            c.texts.push_back(TextRef{0, 0});
            break;
        case FieldType::Blob:
            c.blobs.emplace_back();
            break;
    }
}

void ColumnStore::pushInt(int col, qint64 v) {
    Column& c = columns_[col];
    pushSlot(c, false);
    c.ints.push_back(v);
}

void ColumnStore::pushReal(int col, double v) {
    Column& c = columns_[col];
    pushSlot(c, false);
    c.reals.push_back(v);
}

void ColumnStore::pushText(int col, QStringView v) {
    Column& c = columns_[col];
    // The text is stored before the slot is counted, so a throw from storeText leaves size and
    // texts in step.
    c.texts.push_back(storeText(c, v));
    pushSlot(c, false);
}

void ColumnStore::pushBlob(int col, const QByteArray& v) {
    Column& c = columns_[col];
    pushSlot(c, false);
    c.blobs.push_back(v);
}

std::uint32_t ColumnStore::appendNullRow() {
    for (int i = 0; i < columnCount(); ++i)
        pushNull(i);
    // Returns the row's index from before the count grows.
    return rows_++;
}

QVariant ColumnStore::value(int col, std::uint32_t row) const {
    if (isNull(col, row))
        return {};
    const Column& c = columns_[col];
    switch (c.type) {
        case FieldType::Integer:
            return QVariant::fromValue<qlonglong>(c.ints[row]);
        case FieldType::Bool:
            return QVariant(c.ints[row] != 0);
        case FieldType::Double:
            return QVariant(c.reals[row]);
        case FieldType::DateTime:
            // The value is stored as a day serial, and the QDateTime is made on each read.
            return QVariant(DateSerial::toDateTime(c.reals[row]));
        case FieldType::Text:
            return QVariant(textAt(col, row).toString());
        case FieldType::Blob:
            return QVariant(c.blobs[row]);
    }
    return {};
}

void ColumnStore::setValue(int col, std::uint32_t row, const QVariant& v) {
    Column& c = columns_[col];
    const bool null = v.isNull();
    switch (c.type) {
        case FieldType::Integer:
            c.ints[row] = null ? 0 : v.toLongLong();
            break;
        case FieldType::Bool:
            c.ints[row] = null ? 0 : (v.toBool() ? 1 : 0);
            break;
        case FieldType::Double:
            c.reals[row] = null ? 0 : v.toDouble();
            break;
        case FieldType::DateTime:
            if (null)
                c.reals[row] = 0;
            else if (v.typeId() == QMetaType::QDateTime)
                c.reals[row] = DateSerial::fromDateTime(v.toDateTime());
            else
                c.reals[row] = v.toDouble();
            break;
        case FieldType::Text:
            // A changed text is appended to the pool, and the old characters stay unreferenced.
            c.texts[row] = null ? TextRef{0, 0} : storeText(c, v.toString());
            break;
        case FieldType::Blob:
            c.blobs[row] = null ? QByteArray() : v.toByteArray();
            break;
    }
    // The bit follows the value, so it is cleared when a cell that was null gets a value.
    markNull(c, row, null);
}

void ColumnStore::retypeText(int col, FieldType to,
                             const std::function<QVariant(QStringView)>& convert) {
    // The old column is moved out whole, so its pool stays readable while the new one is filled by
    // the normal push path. Each row starts null, and only a non-null conversion is written over
    // it.
    const Column old = std::move(columns_[col]);
    columns_[col] = Column();
    columns_[col].type = to;
    for (std::uint32_t r = 0; r < old.size; ++r) {
        pushNull(col);
        // A null text stays null without calling convert.
        if ((old.nulls[r >> 6] >> (r & 63)) & 1u)
            continue;
        const TextRef& t = old.texts[r];
        const QVariant v =
            convert(QStringView(old.pool.data() + t.offset, static_cast<qsizetype>(t.length)));
        if (!v.isNull())
            setValue(col, r, v);
    }
}

void ColumnStore::shrink() {
    for (Column& c : columns_) {
        // shrink_to_fit is a non-binding request, so memoryBytes still reads capacities
        // afterwards.
        c.nulls.shrink_to_fit();
        c.ints.shrink_to_fit();
        c.reals.shrink_to_fit();
        c.texts.shrink_to_fit();
        c.pool.shrink_to_fit();
        c.blobs.shrink_to_fit();
    }
}

qint64 ColumnStore::memoryBytes() const {
    // Counts capacities rather than sizes, so spare room left by vector growth is included.
    qint64 bytes = static_cast<qint64>(columns_.capacity() * sizeof(Column));
    for (const Column& c : columns_) {
        bytes += static_cast<qint64>(c.nulls.capacity() * sizeof(std::uint64_t));
        bytes += static_cast<qint64>(c.ints.capacity() * sizeof(qint64));
        bytes += static_cast<qint64>(c.reals.capacity() * sizeof(double));
        bytes += static_cast<qint64>(c.texts.capacity() * sizeof(TextRef));
        // The characters themselves are the text; only the pool's spare room is overhead.
        bytes += static_cast<qint64>((c.pool.capacity() - c.pool.size()) * sizeof(char16_t));
        bytes += static_cast<qint64>(c.blobs.capacity() * sizeof(QByteArray));
        for (const QByteArray& b : c.blobs) {
            // Allocation header of each non-empty blob; its bytes are content, like text.
            if (!b.isEmpty())
                bytes += 16;
        }
    }
    return bytes;
}

}  // namespace vv
