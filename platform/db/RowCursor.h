#pragma once

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>

namespace vv {

class Connection;

// The rows of a statement read once, front to back, for work that writes each row out and
// keeps none (a roster streamed to a file). On SQLite the values come straight from the
// statement, texts as the UTF-8 the database holds, with no QVariant or QString per value;
// on other databases through the driver's forward-only query.
class RowCursor {
public:
    enum class Kind { Null, Integer, Real, Text, Blob };

    // Runs the statement (no parameters); DbError when it fails.
    RowCursor(Connection& conn, const QString& sql);
    // The same on a database of another program (an import source).
    RowCursor(const QSqlDatabase& db, const QString& sql);
    ~RowCursor();
    RowCursor(const RowCursor&) = delete;
    RowCursor& operator=(const RowCursor&) = delete;

    int columnCount() const;
    // The next row; false after the last. DbError when reading fails.
    bool next();

    // The current row's values. A text is valid until next(); a date or time the driver
    // hands over as such is read as its ISO text ("yyyy-MM-dd hh:mm:ss").
    Kind kind(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QByteArrayView text(int column) const;
    // The value as the driver's query gives it, for the rare value no fast path takes.
    QVariant value(int column) const;

    class Source;

private:
    std::unique_ptr<Source> source_;
};

}  // namespace vv
