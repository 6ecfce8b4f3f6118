// Dataset: the statement, opening and closing, the cursor, field access, editing and
// posting. Reading the rows is in DatasetRead.cpp, finding rows in DatasetFind.cpp, lookup and
// calculated fields in DatasetVirtualFields.cpp.

#include "dataset/Dataset.h"

#include "dataset/DatasetPrivate.h"
#include "dataset/DeclaredTypes.h"
#include "dataset/FieldConvert.h"
#include "dataset/RowWriter.h"
#include "dataset/SqlText.h"
#include "util/DateSerial.h"

#include <algorithm>
#include <numeric>

namespace vv {

// Keeps a reference to conn, which must outlive the dataset.
Dataset::Dataset(Connection& conn, QObject* parent) : QObject(parent), conn_(conn) {}

Dataset::~Dataset() = default;

// ---- Statement and parameters ----------------------------------------------------------------

void Dataset::setSql(const QString& sql) {
    // Closes first, so rows read for the previous statement never outlive it. The table lists are
    // then recomputed from the new text.
    close();
    sql_ = sql;
    referencedTables_ = sqltext::referencedTables(sql);
    singleTable_ = sqltext::singleTable(sql);
}

void Dataset::setParam(const QString& name, const QVariant& value) {
    // Names are normalized to lower case without a leading colon, so :ID, id and Id set the same
    // parameter.
    QString key = name.toLower();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    params_.insert(key, value);
}

QVariant Dataset::param(const QString& name) const {
    QString key = name.toLower();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    return params_.value(key);
}

QStringList Dataset::paramNames() const {
    // Gives names in first-appearance order from the positional form of the statement, each kept
    // once whatever its case.
    QStringList out;
    const QStringList names = sqltext::toPositional(sql_).names;
    for (const QString& n : names) {
        if (!out.contains(n, Qt::CaseInsensitive))
            out << n;
    }
    return out;
}

void Dataset::setUpdateTable(const QString& table) {
    updateTable_ = table.trimmed();
}

QString Dataset::updateTable() const {
    // An explicit table wins; otherwise it is the single table found in the statement, which is
    // empty when there is none.
    return updateTable_.isEmpty() ? singleTable_ : updateTable_;
}

void Dataset::setKeyFields(const QStringList& fields) {
    keyFields_ = fields;
}

void Dataset::setFieldType(const QString& field, FieldType type) {
    // Keys are upper-cased, matching the upper-casing that fieldIndex applies to names.
    typeOverrides_.insert(field.toUpper(), type);
}

void Dataset::setDateFields(const QStringList& fields) {
    for (const QString& f : fields)
        setFieldType(f, FieldType::DateTime);
}

void Dataset::forgetDeclaredTypes(const Connection& conn) {
    declared::forget(conn);
}

// ---- Opening ---------------------------------------------------------------------------

void Dataset::install(Loaded& loaded) {
    // New data fields take the front positions, and lookup and calculated fields from the old list
    // follow them because the load does not supply them. The display order starts as the identity
    // 0..n-1 over the stored rows, and any edit buffer is dropped.
    std::vector<FieldDef> fields = std::move(loaded.defs);
    const int dataCount = static_cast<int>(fields.size());
    // Lookup and calculated fields stay, after the new data fields.
    for (std::size_t i = static_cast<std::size_t>(dataFieldCount_); i < fields_.size(); ++i)
        fields.push_back(fields_[i]);
    fields_ = std::move(fields);
    dataFieldCount_ = dataCount;
    rebuildNameIndex();
    store_ = std::move(loaded.store);
    pending_ = std::move(loaded.pending);
    order_.resize(store_.rowCount());
    std::iota(order_.begin(), order_.end(), 0u);
    buffer_.clear();
    changed_.clear();
    modified_ = false;
    ++version_;
}

void Dataset::open() {
    if (isOpen())
        return;
    // Only a first batch is loaded here; next and last fetch the rest later.
    Loaded loaded = load(firstRows_);
    emit rowsAboutToBeReset();
    // Views are told of the reset around install, so they never read a half-installed store.
    install(loaded);
    cur_ = order_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = order_.empty();
    state_ = DatasetState::Browse;
    emit rowsReset();
    emit stateChanged(state_);
    emit afterOpen();
    emit afterScroll();
}

void Dataset::close() {
    if (!isOpen())
        return;
    emit beforeClose();
    emit rowsAboutToBeReset();
    pending_.reset();
    store_.clear();
    order_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    dropBuffer();
    ++version_;
    state_ = DatasetState::Inactive;
    emit rowsReset();
    emit stateChanged(state_);
    emit afterClose();
}

bool Dataset::refresh() {
    if (!isOpen()) {
        open();
        return true;
    }
    // A pending edit is posted or cancelled first. A vetoed post leaves the dataset unchanged and
    // returns false.
    if (!checkBrowseMode())
        return false;
    // Throws when a key field is missing. With no key fields, the row is kept by position only.
    const std::vector<int> keys = indexesOf(keyFields_);
    QVariantList keyValues;
    if (cur_ >= 0) {
        for (int k : keys)
            keyValues << valueAt(cur_, k);
    }
    const int oldRow = cur_;
    // The same row is looked for among all of them.
    Loaded loaded = load(0);
    emit rowsAboutToBeReset();
    install(loaded);
    int row = -1;
    if (!keyValues.isEmpty()) {
        const std::vector<int> newKeys = indexesOf(keyFields_);
        row = rowMatching(newKeys, keyValues, {});
    }
    // Without a key match, the old position is clamped to the new count. Row 5 of a reload with 3
    // rows becomes 2, and an empty reload gives min(5, -1) = -1.
    if (row < 0)
        row = std::min(std::max(oldRow, 0), recordCount() - 1);
    cur_ = row;
    bof_ = eof_ = order_.empty();
    emit rowsReset();
    emit afterRefresh();
    emit afterScroll();
    return true;
}

// ---- Cursor ----------------------------------------------------------------------------

void Dataset::moveCursor(int row, bool bof, bool eof) {
    // Clamps the row into range, so moveTo(10) with 4 rows lands on 3. afterScroll fires only when
    // the row actually changes, while bof and eof are always updated.
    const int target = order_.empty() ? -1 : std::clamp(row, 0, recordCount() - 1);
    const bool moved = target != cur_;
    cur_ = target;
    bof_ = bof || order_.empty();
    eof_ = eof || order_.empty();
    if (moved)
        emit afterScroll();
}

void Dataset::first() {
    if (isOpen() && checkBrowseMode())
        moveCursor(0, true, false);
}

void Dataset::last() {
    if (!isOpen() || !checkBrowseMode())
        return;
    // Every row is fetched first, so the cursor lands on the real last row rather than the last
    // one loaded.
    fetchAll();
    moveCursor(recordCount() - 1, false, true);
}

void Dataset::next() {
    if (!isOpen() || !checkBrowseMode())
        return;
    // At the last loaded row, at least one more row is fetched before deciding whether the end is
    // reached.
    if (cur_ >= recordCount() - 1 && canFetchMore())
        fetchMore(std::max(firstRows_, 1));
    // At the end the cursor stays where it is and only eof is set, with no afterScroll.
    if (cur_ >= recordCount() - 1) {
        eof_ = true;
        return;
    }
    moveCursor(cur_ + 1, false, false);
}

void Dataset::prior() {
    if (!isOpen() || !checkBrowseMode())
        return;
    if (cur_ <= 0) {
        bof_ = true;
        return;
    }
    moveCursor(cur_ - 1, false, false);
}

void Dataset::moveTo(int row) {
    if (isOpen() && checkBrowseMode())
        moveCursor(row, false, false);
}

std::vector<int> Dataset::indexesOf(const QStringList& names) const {
    std::vector<int> out;
    for (const QString& n : names) {
        const int i = fieldIndex(n);
        if (i < 0)
            throw DatasetError(QStringLiteral("数据集中没有字段“%1”").arg(n));
        out.push_back(i);
    }
    return out;
}

// ---- Fields ----------------------------------------------------------------------------

void Dataset::rebuildNameIndex() {
    nameIndex_.clear();
    // When two fields share a name, the first one keeps it.
    for (int i = 0; i < fieldCount(); ++i) {
        if (!nameIndex_.contains(fields_[i].name))
            nameIndex_.insert(fields_[i].name, i);
    }
}

QString Dataset::fieldName(int index) const {
    return def(index).name;
}

int Dataset::fieldIndex(const QString& name) const {
    return nameIndex_.value(name.toUpper(), -1);
}

const Dataset::FieldDef& Dataset::def(int index) const {
    if (index < 0 || index >= fieldCount())
        throw DatasetError(QStringLiteral("字段序号 %1 超出范围").arg(index));
    return fields_[index];
}

Field Dataset::makeField(int index, bool writable) const {
    // Called only for its range check, which throws on a bad index.
    def(index);
    return Field(const_cast<Dataset*>(this), index, writable);
}

Field Dataset::field(const QString& name) {
    const int i = fieldIndex(name);
    if (i < 0)
        throw DatasetError(QStringLiteral("数据集中没有字段“%1”").arg(name));
    return makeField(i, true);
}

Field Dataset::field(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw DatasetError(QStringLiteral("数据集中没有字段“%1”").arg(name));
    return makeField(i, false);
}

Field Dataset::field(int index) {
    return makeField(index, true);
}

Field Dataset::field(int index) const {
    return makeField(index, false);
}

FieldType Dataset::fieldType(int index) const {
    const FieldDef& d = def(index);
    // A lookup field reports lookupType's result instead of its own stored type.
    return d.kind == FieldKind::Lookup ? lookupType(d) : d.type;
}

FieldKind Dataset::fieldKind(int index) const {
    return def(index).kind;
}

QVariant Dataset::storedValue(int row, int field) const {
    // row is a display position, and order_ maps it to the physical row in the store.
    return store_.value(fields_[field].column, order_[row]);
}

QVariant Dataset::valueAt(int row, int field) const {
    const FieldDef& d = def(field);
    if (row < 0 || row >= recordCount())
        return {};
    if (d.kind != FieldKind::Data)
        return virtualValue(row, field);
    // While editing, the current row shows the buffer, which holds data fields only; virtual
    // fields were handled above.
    if (row == cur_ && isEditing() && !buffer_.empty())
        return buffer_[static_cast<std::size_t>(field)];
    return storedValue(row, field);
}

double Dataset::serialAt(int row, int field) const {
    const FieldDef& d = def(field);
    if (row < 0 || row >= recordCount() || d.kind != FieldKind::Data ||
        d.type != FieldType::DateTime)
        return 0;
    if (row == cur_ && isEditing() && !buffer_.empty())
        return DateSerial::fromDateTime(buffer_[static_cast<std::size_t>(field)].toDateTime());
    const std::uint32_t physical = order_[static_cast<std::size_t>(row)];
    return store_.isNull(d.column, physical) ? 0 : store_.realAt(d.column, physical);
}

QStringView Dataset::textAt(int row, int field) const {
    const FieldDef& d = def(field);
    if (row < 0 || row >= recordCount() || d.kind != FieldKind::Data || d.type != FieldType::Text)
        return {};
    if (row == cur_ && isEditing() && !buffer_.empty()) {
        const QVariant& v = buffer_[static_cast<std::size_t>(field)];
        // The view points into the buffer's QString and lasts only until that buffer entry changes
        // or is dropped.
        return v.typeId() == QMetaType::QString
                   ? QStringView(*static_cast<const QString*>(v.constData()))
                   : QStringView();
    }
    const std::uint32_t physical = order_[static_cast<std::size_t>(row)];
    return store_.isNull(d.column, physical) ? QStringView() : store_.textAt(d.column, physical);
}

QVariant Dataset::currentValue(int field) const {
    // calcRow_, when set, takes the place of the cursor.
    return valueAt(calcRow_ >= 0 ? calcRow_ : cur_, field);
}

QVariant Dataset::convert(const FieldDef& d, const QVariant& value) const {
    return ConvertFieldValue(d.type, d.name, value);
}

void Dataset::setFieldValue(int field, const QVariant& value) {
    const FieldDef& d = def(field);
    if (d.kind == FieldKind::Calculated)
        throw DatasetError(QStringLiteral("计算字段“%1”不能修改").arg(d.name));
    if (d.kind == FieldKind::Lookup) {
        // A lookup field is changed through its key: clearing clears the key, a display
        // value is found in the source and its key stored.
        const int key = fieldIndex(d.keyField);
        if (key < 0)
            throw DatasetError(QStringLiteral("数据集中没有字段“%1”").arg(d.keyField));
        // Null and an empty text both clear the key.
        if (value.isNull() ||
            (value.typeId() == QMetaType::QString && value.toString().isEmpty())) {
            setFieldValue(key, QVariant());
            return;
        }
        if (!d.source)
            throw DatasetError(QStringLiteral("字段“%1”不能直接修改").arg(d.name));
        const int row = d.source->findRow(d.sourceResult, value);
        if (row < 0)
            throw DatasetError(QStringLiteral("“%1”不在可选的列表中").arg(value.toString()));
        // The key stored is the source row's sourceKey value. It goes through this same method, so
        // it is converted and marked changed like any data field.
        setFieldValue(key, d.source->valueAt(row, d.source->fieldIndex(d.sourceKey)));
        return;
    }
    if (!isEditing())
        throw DatasetError(QStringLiteral("数据集不在编辑状态，不能修改字段“%1”").arg(d.name));
    const QVariant v = convert(d, value);
    // Null-ness is compared as well as the value, so setting null over a value still counts as a
    // change. An unchanged value sets no flag and emits nothing.
    if (buffer_[field].isNull() == v.isNull() && buffer_[field] == v)
        return;
    buffer_[field] = v;
    changed_[field] = true;
    modified_ = true;
    emit fieldChanged(d.name);
    emit rowChanged(cur_);
}

// ---- Editing ---------------------------------------------------------------------------

void Dataset::setState(DatasetState state) {
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}

void Dataset::startBuffer(bool fromRow) {
    // The buffer holds one slot per data field: null for a new row, or a copy of the stored cells
    // for an edit.
    buffer_.assign(static_cast<std::size_t>(dataFieldCount_), QVariant());
    if (fromRow) {
        for (int i = 0; i < dataFieldCount_; ++i)
            buffer_[i] = storedValue(cur_, i);
    }
    changed_.assign(static_cast<std::size_t>(dataFieldCount_), false);
    modified_ = false;
}

void Dataset::dropBuffer() {
    buffer_.clear();
    changed_.clear();
    modified_ = false;
}

bool Dataset::checkBrowseMode() {
    if (!isEditing())
        return true;
    // updateRecord is emitted first so handlers can still write into the buffer. Then a modified
    // row is posted and an untouched one cancelled.
    emit updateRecord();
    if (modified_)
        return post();
    cancel();
    return true;
}

bool Dataset::append() {
    return insertAt(-1);
}

bool Dataset::insert() {
    // Inserts at the cursor, or at 0 when there is no current row.
    return insertAt(cur_ < 0 ? 0 : cur_);
}

// A new row at position row (-1 = after the last) in insert mode, with the events of a new row.
bool Dataset::insertAt(int row) {
    if (!isOpen())
        throw DatasetError(QStringLiteral("数据集没有打开"));
    if (!checkBrowseMode())
        return false;
    // A new row goes among all the rows, not before the ones still to come.
    fetchAll();
    // -1 means after the last row; any other value must lie within 0..recordCount().
    if (row < 0)
        row = recordCount();
    emit rowAboutToBeInserted(row);
    // The new row is physically at the end of the store but shown at position row.
    order_.insert(order_.begin() + row, store_.appendNullRow());
    ++version_;
    cur_ = row;
    bof_ = eof_ = false;
    startBuffer(false);
    emit rowInserted(row);
    setState(DatasetState::Insert);
    emit afterInsert();
    emit afterScroll();
    return true;
}

void Dataset::edit() {
    if (!isOpen())
        throw DatasetError(QStringLiteral("数据集没有打开"));
    if (isEditing())
        return;
    // An empty dataset has no row to edit, so editing starts a new appended row instead.
    if (isEmpty()) {
        append();
        return;
    }
    startBuffer(true);
    setState(DatasetState::Edit);
    emit afterEdit();
}

QString Dataset::tableSql() const {
    const QString table = updateTable();
    if (table.isEmpty())
        throw DatasetError(QStringLiteral("数据集没有可以保存的表"));
    // A dotted name such as schema.table has each part quoted separately.
    QStringList parts = table.split(QLatin1Char('.'));
    for (QString& p : parts)
        p = sqlIdentifier(conn_, p);
    return parts.join(QLatin1Char('.'));
}

QList<RowWriter::KeyTerm> Dataset::rowKey() const {
    if (keyFields_.isEmpty())
        throw DatasetError(QStringLiteral("数据集没有设置关键字段，无法保存修改"));
    QList<RowWriter::KeyTerm> key;
    for (int k : indexesOf(keyFields_)) {
        const FieldDef& d = fields_[k];
        if (d.kind != FieldKind::Data || !d.writable)
            throw DatasetError(QStringLiteral("关键字段“%1”不是表的列").arg(d.name));
        // The values as they were read, so an edited key still finds its row.
        key.push_back({d.sqlName, storedValue(cur_, k)});
    }
    return key;
}

void Dataset::writeInsert() {
    QStringList cols;
    QVariantList values;
    for (int i = 0; i < dataFieldCount_; ++i) {
        // Only changed, writable, non-null fields are listed, so untouched columns are left to the
        // table's defaults.
        if (!changed_[i] || !fields_[i].writable || buffer_[i].isNull())
            continue;
        cols << fields_[i].sqlName;
        values << buffer_[i];
    }
    RowWriter::insertRow(conn_, tableSql(), cols, values);
}

void Dataset::writeUpdate() {
    QStringList cols;
    QVariantList values;
    for (int i = 0; i < dataFieldCount_; ++i) {
        if (!changed_[i] || !fields_[i].writable)
            continue;
        const QVariant old = storedValue(cur_, i);
        // Fields changed and then set back to their stored value are left out. With none left, no
        // statement is run.
        if (old.isNull() == buffer_[i].isNull() && old == buffer_[i])
            continue;
        cols << fields_[i].sqlName;
        values << buffer_[i];
    }
    if (cols.isEmpty())
        return;
    RowWriter::updateRow(conn_, tableSql(), cols, values, rowKey());
}

void Dataset::writeDelete() {
    RowWriter::deleteRow(conn_, tableSql(), rowKey());
}

bool Dataset::post() {
    if (!isEditing())
        return true;
    emit updateRecord();
    Veto veto;
    emit beforePost(veto);
    if (veto.aborted() && !veto.message().isEmpty())
        emit vetoed(veto.message());
    // A handler may abort or may end the edit itself; either way the post returns false before
    // anything is written.
    if (veto.aborted() || !isEditing())
        return false;
    // The database is written before the store, so a throwing write leaves the buffer and edit
    // state as they were.
    if (state_ == DatasetState::Insert)
        writeInsert();
    else
        writeUpdate();
    const std::uint32_t phys = order_[cur_];
    // Only changed fields are copied, since the unchanged ones already hold the stored values.
    for (int i = 0; i < dataFieldCount_; ++i) {
        if (changed_[i])
            store_.setValue(fields_[i].column, phys, buffer_[i]);
    }
    ++version_;
    dropBuffer();
    state_ = DatasetState::Browse;  // views read the stored row from here on
    emit rowChanged(cur_);
    emit stateChanged(state_);
    emit afterPost();
    return true;
}

void Dataset::removeRow(int row) {
    emit rowAboutToBeRemoved(row);
    order_.erase(order_.begin() + row);
    ++version_;
    // The cursor keeps its position or moves to the new last row, so removing row 2 of 3 leaves it
    // on row 1.
    cur_ = order_.empty() ? -1 : std::min(row, recordCount() - 1);
    bof_ = eof_ = order_.empty();
    emit rowRemoved(row);
}

void Dataset::cancel() {
    if (!isEditing())
        return;
    emit beforeCancel();
    const bool wasInsert = state_ == DatasetState::Insert;
    dropBuffer();
    state_ = DatasetState::Browse;
    // Cancelling an insert takes the placeholder row out of the order, and its physical cells
    // remain in the store unreferenced.
    if (wasInsert)
        removeRow(cur_);
    else
        emit rowChanged(cur_);
    emit stateChanged(state_);
    emit afterCancel();
    if (wasInsert)
        emit afterScroll();
}

bool Dataset::remove() {
    if (!isOpen())
        throw DatasetError(QStringLiteral("数据集没有打开"));
    // Deleting an unposted new row only cancels it, and nothing is sent to the database.
    if (state_ == DatasetState::Insert) {
        cancel();
        return true;
    }
    if (isEmpty())
        throw DatasetError(QStringLiteral("数据集是空的，没有可以删除的记录"));
    Veto veto;
    emit beforeDelete(veto);
    if (veto.aborted()) {
        if (!veto.message().isEmpty())
            emit vetoed(veto.message());
        return false;
    }
    // The delete runs before any local change and uses the key as read, so a failed delete leaves
    // the row and any edit in place.
    writeDelete();
    const bool wasEditing = isEditing();
    dropBuffer();
    state_ = DatasetState::Browse;
    removeRow(cur_);
    if (wasEditing)
        emit stateChanged(state_);
    emit afterDelete();
    emit afterScroll();
    return true;
}

void Dataset::handleCurrentException() const {
    // Must be called from inside a catch block. Without a handler the exception is rethrown. With
    // one, std::exception types go to the handler and any other type still propagates.
    if (!errorHandler_)
        throw;
    try {
        throw;
    } catch (const std::exception& e) {
        errorHandler_(e);
    }
}

qint64 Dataset::memoryBytes() const {
    // Adds the display order's capacity to the store's overhead; text characters are left out, as
    // in ColumnStore.
    return store_.memoryBytes() + static_cast<qint64>(order_.capacity() * sizeof(std::uint32_t));
}

}  // namespace vv
