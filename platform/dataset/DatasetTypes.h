#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

namespace vv {

// Logical type of a dataset field, whatever the backend calls the column.
enum class FieldType {
    Integer,   // 64-bit integer
    Double,    // floating point, also exact decimals
    Text,      // varchar and memo
    DateTime,  // date and time; in memory a day serial (see util/DateSerial.h)
    Blob,      // binary data (pictures)
    Bool,
};

// Where a field's value comes from. Only Data fields are ever written to the database.
enum class FieldKind {
    Data,        // a column of the query
    Lookup,      // display text found in another dataset through a key field
    Calculated,  // computed from the current row by a function
};

enum class DatasetState { Inactive, Browse, Edit, Insert };

// Handed to before-events (beforePost, beforeDelete). A handler that calls abort() vetoes
// the operation: it does not happen, nothing is written, the dataset keeps its state and the
// operation returns false. Later handlers still run and see aborted(). A rule that vetoes
// with a message leaves showing it to the dataset's owner (Dataset::vetoed); the first
// message given is the one kept.
class Veto {
public:
    void abort(const QString& message = {}) {
        if (message_.isEmpty())
            message_ = message;
        aborted_ = true;
    }
    bool aborted() const { return aborted_; }
    const QString& message() const { return message_; }

private:
    bool aborted_ = false;
    QString message_;
};

// Misuse of a dataset or a value that does not fit its field: an unknown field name, a write
// outside edit mode, "abc" for a number. Database failures are DbError instead.
class DatasetError : public std::runtime_error {
public:
    explicit DatasetError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Receives errors that happen inside widget callbacks (a binding writing a value, a grid cell
// edited), where an exception cannot travel back to the code that started the action.
using ErrorHandler = std::function<void(const std::exception&)>;

}  // namespace vv
