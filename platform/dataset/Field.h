#pragma once

#include "dataset/DatasetTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace vv {

class Dataset;

// A handle on one field of a dataset's current row: cheap to copy, valid while the dataset's
// field list stays the same (it is rebuilt when the dataset opens with another query).
// Reads follow the cursor: the edit buffer while editing, the cached row otherwise, null when
// there is no current row.
class Field {
public:
    Field() = default;

    bool isValid() const { return ds_ != nullptr; }
    int index() const { return index_; }
    QString name() const;
    FieldType type() const;
    FieldKind kind() const;
    // Declared length of a text column when the driver reports it, else 0.
    int size() const;

    bool isNull() const;
    // Integer -> qlonglong, Double -> double, Text -> QString, DateTime -> QDateTime,
    // Blob -> QByteArray, Bool -> bool; null -> QVariant().
    QVariant value() const;
    // Null -> "". Dates show "yyyy-MM-dd", with " HH:mm:ss" when the time is not midnight.
    QString asString() const;
    int asInt() const;
    qint64 asInt64() const;
    double asDouble() const;
    bool asBool() const;
    QDateTime asDateTime() const;  // null -> invalid
    QDate asDate() const;          // null -> invalid
    double asSerial() const;       // day serial; null -> 0
    QByteArray asBytes() const;

    // Writing needs the dataset in Edit or Insert state (DatasetError otherwise) and a handle
    // from a non-const dataset. The value is converted to the field's type; a value that does
    // not convert raises DatasetError. A number given to a date field is a day serial, and
    // an empty text stored into a non-text field means null.
    void setValue(const QVariant& value) const;
    void setSerial(double serial) const;  // 0 -> null
    void clear() const;                   // null; for a lookup field, clears its key field

private:
    friend class Dataset;
    Field(Dataset* ds, int index, bool writable) : ds_(ds), index_(index), writable_(writable) {}

    Dataset* ds_ = nullptr;
    int index_ = -1;
    bool writable_ = false;
};

}  // namespace vv
