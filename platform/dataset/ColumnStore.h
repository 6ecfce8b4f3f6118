#pragma once

#include "dataset/DatasetTypes.h"

#include <QByteArray>
#include <QStringView>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

namespace vv {

// The cached rows of a dataset, kept column by column so that a cell costs a few bytes
// instead of a QVariant: integers and booleans as int64, doubles and dates (as day serials)
// as double, texts as offset/length into one UTF-16 pool per column, blobs as QByteArray;
// nulls in a bitmap per column.
//
// Rows are physical and append-only: a changed text goes to the end of its pool, a deleted
// row simply stops being referenced by the dataset's row order. Reopening starts afresh.
class ColumnStore {
public:
    void reset(const std::vector<FieldType>& types);
    void clear() { reset({}); }

    int columnCount() const { return static_cast<int>(columns_.size()); }
    FieldType type(int col) const { return columns_[col].type; }
    std::uint32_t rowCount() const { return rows_; }

    // Loading: append one cell to every column in turn, then endRow().
    void pushNull(int col);
    void pushInt(int col, qint64 v);
    void pushReal(int col, double v);
    void pushText(int col, QStringView v);
    void pushBlob(int col, const QByteArray& v);
    void endRow() { ++rows_; }
    // A whole row of nulls; returns its index.
    std::uint32_t appendNullRow();

    bool isNull(int col, std::uint32_t row) const {
        const Column& c = columns_[col];
        return (c.nulls[row >> 6] >> (row & 63)) & 1u;
    }
    qint64 intAt(int col, std::uint32_t row) const { return columns_[col].ints[row]; }
    double realAt(int col, std::uint32_t row) const { return columns_[col].reals[row]; }
    QStringView textAt(int col, std::uint32_t row) const {
        const Column& c = columns_[col];
        const TextRef& t = c.texts[row];
        return QStringView(c.pool.data() + t.offset, static_cast<qsizetype>(t.length));
    }

    // The cell as a QVariant of the column's type (DateTime as QDateTime); null -> QVariant().
    QVariant value(int col, std::uint32_t row) const;
    // Stores a value already converted to the column's type (see Dataset::convert).
    void setValue(int col, std::uint32_t row, const QVariant& v);

    // Turns a text column into another type, converting each non-null text; a conversion
    // that gives a null QVariant stores null.
    void retypeText(int col, FieldType to, const std::function<QVariant(QStringView)>& convert);

    // Returns spare capacity after loading.
    void shrink();
    // Bytes held beyond the text characters themselves.
    qint64 memoryBytes() const;

private:
    struct TextRef {
        std::uint32_t offset;
        std::uint32_t length;
    };
    struct Column {
        FieldType type = FieldType::Text;
        std::vector<std::uint64_t> nulls;
        std::vector<qint64> ints;
        std::vector<double> reals;
        std::vector<TextRef> texts;
        std::vector<char16_t> pool;
        std::vector<QByteArray> blobs;
        std::uint32_t size = 0;  // cells pushed so far
    };

    static void markNull(Column& c, std::uint32_t row, bool null);
    void pushSlot(Column& c, bool null);
    TextRef storeText(Column& c, QStringView v);

    std::vector<Column> columns_;
    std::uint32_t rows_ = 0;
};

}  // namespace vv
