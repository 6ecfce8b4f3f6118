#pragma once

#include "dataset/ColumnStore.h"
#include "dataset/DatasetTypes.h"
#include "dataset/Field.h"
#include "dataset/RowWriter.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;
class QSqlRecord;

namespace vv {

class Connection;

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;  // text fields: the cell starts with the value
};

// The rows of one query, cached in memory, with a cursor, an edit buffer and the events a
// classic data-aware toolkit fires. Every window keeps its rows in Datasets and stores them
// with append / edit / post / remove.
//
// Rows: open() runs the statement once (forward-only) and caches every row (static cursor);
// refresh() runs it again and comes back to the row with the same key values. Rows are kept
// column-wise (see ColumnStore), so a large result costs a few bytes per cell.
//
// Field names are upper case whatever the backend reports; look-ups by name ignore case.
// Duplicate names in a result get "_1", "_2" appended.
//
// Field types. The driver's own type decides where it is specific (PostgreSQL reports
// timestamps as dates, integers, numerics and bytea as such). Where the driver reports text,
// as SQLite does for DATETIME, BIGINT and VARCHAR columns, the type declared in the database
// catalogue decides: the column name (upper case) is looked up in the update table and in
// every table the statement names after FROM or JOIN, in that order. An alias or an
// expression has no declared type and stays text unless setFieldType() names it.
// Catalogue answers are cached per connection; forgetDeclaredTypes() drops the cache after a
// table's columns change, and a column missing from the cache is looked up afresh.
//
// Writing. post() writes the edit buffer to the update table: INSERT with the fields that
// were given a value, UPDATE with the fields whose value changed, WHERE on the key fields'
// values as they were read. Only data fields that are columns of the update table are
// written, never lookup or calculated fields. An UPDATE or DELETE that finds no row raises
// DbError("记录已被其他用户修改或删除"). A failing statement raises DbError with the
// database's message and leaves the dataset in Edit or Insert with the buffer untouched.
//
// Events, in the order they fire (signals, direct connections):
//   open      stateChanged(Browse), afterOpen, afterScroll
//   close     beforeClose, stateChanged(Inactive), afterClose
//   append    [pending edit posted], stateChanged(Insert), afterInsert, afterScroll
//   insert    as append, the new row goes before the current one
//   edit      stateChanged(Edit), afterEdit
//   setValue  fieldChanged(name), then rowChanged for views
//   post      updateRecord, beforePost(veto), [write], stateChanged(Browse), afterPost
//   cancel    beforeCancel, stateChanged(Browse), afterCancel, afterScroll (an insert only)
//   remove    beforeDelete(veto), [write], stateChanged(Browse) (when it was editing),
//             afterDelete, afterScroll
//   scroll    [pending edit posted], afterScroll (only when the row changes)
//   refresh   [pending edit posted], afterRefresh, afterScroll
// "Pending edit posted": moving away from a row in Edit or Insert posts it when something
// was changed and cancels it otherwise; a vetoed post keeps the cursor and the edit.
// Vetoes: beforePost and beforeDelete handlers call Veto::abort(); the operation then does
// nothing and returns false, and a veto that carries a message emits vetoed(message) for
// the owner to show. A handler may also throw (a failed query, a conversion error):
// the exception reaches the code that started the operation, and from a before-event it
// stops the operation as a veto does.
//
// Views (grids, bindings) also get rowsAboutToBeReset/rowsReset, rowAboutToBeInserted/
// rowInserted, rowAboutToBeRemoved/rowRemoved and rowChanged, emitted around the change
// itself, before the classic events above (after fieldChanged for a field value).
class Dataset : public QObject {
    Q_OBJECT

public:
    explicit Dataset(Connection& conn, QObject* parent = nullptr);
    ~Dataset() override;

    Connection& connection() const { return conn_; }

    // --- Statement and parameters ------------------------------------------------------
    // Changing the statement closes the dataset.
    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    // Named parameters ":name" (names ignore case). Unset parameters bind null. A new value
    // takes effect at the next open or refresh.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    // The parameter names the statement uses, in order of first use.
    QStringList paramNames() const;

    // The table post() writes to. Default: the table of a single-table select.
    void setUpdateTable(const QString& table);
    QString updateTable() const;
    void setKeyFields(const QStringList& fields);
    const QStringList& keyFields() const { return keyFields_; }

    // Forces a field's type where detection cannot know it (an alias of a date column).
    void setFieldType(const QString& field, FieldType type);
    void setDateFields(const QStringList& fields);

    // Drops the cached catalogue types of the connection's tables.
    static void forgetDeclaredTypes(const Connection& conn);

    // --- Opening -------------------------------------------------------------------------
    // Reading as asked for: with firstRows > 0, open() reads only the first rows and keeps
    // the statement; fetchMore() reads more (views call it as they scroll), fetchAll() the
    // rest. recordCount() counts the rows read so far. locate, last, append/insert and
    // refresh read every row first; findRow and lookup see the rows read. On SQLite the
    // statement stays open on the connection until every row is read or the dataset closes;
    // on PostgreSQL the driver holds the whole result on the client, so only the conversion
    // into the cache is deferred. 0 (the default) reads every row on open.
    void setFirstRows(int rows) { firstRows_ = std::max(rows, 0); }
    int firstRows() const { return firstRows_; }
    bool canFetchMore() const { return pending_ != nullptr; }
    // Reads up to rows more rows; returns how many came. DbError when reading fails (the
    // rows read stay, the statement is dropped).
    int fetchMore(int rows);
    void fetchAll();

    void open();  // no-op when open; DbError when the statement fails
    void close();
    bool isOpen() const { return state_ != DatasetState::Inactive; }
    // Runs the statement again and returns to the row with the same key values (the same
    // index when the key is gone or no key fields are set). False when a pending post was
    // vetoed.
    bool refresh();

    DatasetState state() const { return state_; }
    bool isEditing() const {
        return state_ == DatasetState::Edit || state_ == DatasetState::Insert;
    }

    // --- Cursor --------------------------------------------------------------------------
    int recordCount() const { return static_cast<int>(order_.size()); }
    bool isEmpty() const { return order_.empty(); }
    int recNo() const { return cur_; }  // 0-based; -1 when there is no row
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    void first();
    void last();
    void next();           // at the last row: sets eof and stays
    void prior();          // at the first row: sets bof and stays
    void moveTo(int row);  // clamped to the rows there are
    // Moves to the first row whose field equals the value; false (cursor kept) when none.
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {});
    bool locate(const QStringList& fields, const QVariantList& values, LocateOptions options = {});
    // The first matching row without moving, or -1.
    int findRow(const QString& field, const QVariant& value, LocateOptions options = {}) const;
    // The result field of the first row whose key field equals the key (classic Lookup);
    // null when none. Uses a hash index that is rebuilt after any change to the rows.
    QVariant lookup(const QString& keyField, const QVariant& key, const QString& resultField) const;

    // --- Fields --------------------------------------------------------------------------
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    QString fieldName(int index) const;
    int fieldIndex(const QString& name) const;  // -1 when none
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    // DatasetError when there is no such field.
    Field field(const QString& name);
    Field field(const QString& name) const;
    Field field(int index);
    Field field(int index) const;
    FieldType fieldType(int index) const;
    FieldKind fieldKind(int index) const;

    // Any row without moving the cursor (grids); the edit buffer for the row being edited.
    QVariant valueAt(int row, int field) const;
    // The same for data fields without making a QVariant, for grids that show many cells:
    // the day serial of a date field (0 when null); a text field's characters (empty when
    // null), valid until the rows or the edit buffer change. Other fields answer 0 / empty.
    double serialAt(int row, int field) const;
    QStringView textAt(int row, int field) const;

    // --- Lookup and calculated fields --------------------------------------------------------
    // Defined once, they survive close and reopen and follow the data fields. The value is
    // computed when read, so it follows the key field and the source's rows; lookupsChanged
    // tells views when the source changed.
    void addLookupField(const QString& name, const QString& keyField, const Dataset& source,
                        const QString& sourceKeyField, const QString& sourceResultField);
    void addLookupField(const QString& name, const QString& keyField,
                        std::function<QVariant(const QVariant& key)> resolve);
    // Lookup fields reading `from` read `to` from now on; returns how many were switched.
    int replaceLookupSource(const Dataset& from, const Dataset& to);
    void addCalcField(const QString& name, std::function<QVariant(const Dataset&)> compute,
                      FieldType type = FieldType::Text);

    // --- Editing -------------------------------------------------------------------------
    // False when a pending edit could not be posted (veto).
    bool append();
    bool insert();
    // Browse -> Edit; on an empty dataset, append(). No-op while editing.
    void edit();
    // Writes the edit buffer. True when written (or nothing was pending), false on a veto.
    bool post();
    void cancel();
    // Deletes the current row; in Insert state the same as cancel(). False on a veto.
    bool remove();
    // Whether a field was given a new value since edit/append.
    bool isModified() const { return modified_; }

    // Widget callbacks (bindings, grid edits) hand their exceptions here. Without a handler
    // the exception is rethrown to the code that made the widget change.
    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
    // Call from inside a catch block.
    void handleCurrentException() const;

    // Bytes held by the row cache beyond the characters of its texts.
    qint64 memoryBytes() const;

signals:
    void stateChanged(vv::DatasetState state);
    void afterOpen();
    void beforeClose();
    void afterClose();
    void afterRefresh();
    void afterInsert();
    void afterEdit();
    void updateRecord();  // editors write their pending text now
    void beforePost(vv::Veto& veto);
    void afterPost();
    void beforeCancel();
    void afterCancel();
    void beforeDelete(vv::Veto& veto);
    // A post or delete was vetoed with this message (never emitted for an empty one).
    void vetoed(const QString& message);
    void afterDelete();
    void afterScroll();
    void fieldChanged(const QString& fieldName);

    void rowsAboutToBeReset();
    void rowsReset();
    // Rows first..last were read by fetchMore and go after the rows there were.
    void rowsAboutToBeFetched(int first, int last);
    void rowsFetched(int first, int last);
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void lookupsChanged();

private:
    bool insertAt(int row);
    friend class Field;

    struct FieldDef {
        QString name;  // upper case
        FieldType type = FieldType::Text;
        FieldKind kind = FieldKind::Data;
        int size = 0;
        int column = -1;        // Data: column in the store
        bool writable = false;  // Data: a column of the update table
        QString sqlName;        // Data: how UPDATE/INSERT name the column
        // Lookup
        QString keyField;
        QPointer<const Dataset> source;
        QString sourceKey;
        QString sourceResult;
        std::function<QVariant(const QVariant&)> resolve;
        // Calculated
        std::function<QVariant(const Dataset&)> compute;
    };
    struct KeyIndex;
    struct Loaded;
    struct Pending;

    // Field access for Field.
    Field makeField(int index, bool writable) const;
    QVariant currentValue(int field) const;
    void setFieldValue(int field, const QVariant& value);
    QVariant convert(const FieldDef& def, const QVariant& value) const;
    const FieldDef& def(int index) const;
    FieldType lookupType(const FieldDef& def) const;

    QVariant storedValue(int row, int field) const;
    QVariant virtualValue(int row, int field) const;
    void addVirtualField(FieldDef def);
    void rebuildNameIndex();
    void followSource(const Dataset* source);
    void onSourceChanged();

    QStringList candidateTables() const;
    Loaded load(int firstRows);
    static bool readRows(QSqlQuery& q, const std::vector<FieldType>& types, ColumnStore& store,
                         int limit, const QString& sql);
    void install(Loaded& loaded);

    bool checkBrowseMode();
    void setState(DatasetState state);
    void moveCursor(int row, bool bof, bool eof);
    void startBuffer(bool fromRow);
    void dropBuffer();
    void removeRow(int row);
    void writeInsert();
    void writeUpdate();
    void writeDelete();
    // The key of the current row as it was read; DatasetError without usable key fields.
    QList<RowWriter::KeyTerm> rowKey() const;
    QString tableSql() const;
    std::vector<int> indexesOf(const QStringList& names) const;
    int rowMatching(const std::vector<int>& fields, const QVariantList& values,
                    LocateOptions options) const;
    bool cellMatches(int row, int field, const QVariant& value, LocateOptions options) const;

    Connection& conn_;
    QString sql_;
    QStringList referencedTables_;     // parsed from sql_
    QString singleTable_;              // parsed from sql_
    QHash<QString, QVariant> params_;  // lower-case names
    QString updateTable_;
    QStringList keyFields_;
    QHash<QString, FieldType> typeOverrides_;  // upper-case names

    std::vector<FieldDef> fields_;  // data fields, then lookup and calculated fields
    int dataFieldCount_ = 0;
    QHash<QString, int> nameIndex_;  // upper-case name -> index

    ColumnStore store_;
    int firstRows_ = 0;
    std::unique_ptr<Pending> pending_;
    std::vector<std::uint32_t> order_;  // row -> physical row in the store
    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    DatasetState state_ = DatasetState::Inactive;

    std::vector<QVariant> buffer_;  // one per data field while editing
    std::vector<bool> changed_;
    bool modified_ = false;
    // The row a calculated field is being computed for, when not the current one.
    mutable int calcRow_ = -1;

    quint64 version_ = 0;  // bumped on every change to the rows
    mutable std::vector<std::unique_ptr<KeyIndex>> keyIndexes_;
    ErrorHandler errorHandler_;
};

}  // namespace vv
