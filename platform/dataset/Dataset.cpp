#include "dataset/Dataset.h"

#include "dataset/DeclaredTypes.h"
#include "dataset/RowWriter.h"
#include "dataset/SqlText.h"
#include "db/Connection.h"
#include "db/Identifiers.h"
#include "util/DateSerial.h"

#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace vv {

namespace {

// A hashable form of a key value, so that 5, 5.0 and "5" meet.
QString keyText(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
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

QString sqlIdentifier(const Connection& conn, const QString& name) {
    return Identifiers::isPlain(name) ? name : conn.dialect().quoteIdentifier(name);
}

class CalcRowGuard {
public:
    CalcRowGuard(int& slot, int row) : slot_(slot), saved_(slot) { slot_ = row; }
    ~CalcRowGuard() { slot_ = saved_; }
    CalcRowGuard(const CalcRowGuard&) = delete;
    CalcRowGuard& operator=(const CalcRowGuard&) = delete;

private:
    int& slot_;
    int saved_;
};

}  // namespace

struct Dataset::KeyIndex {
    int field = -1;
    quint64 version = 0;
    QHash<QString, int> rows;
};

// The statement of a dataset that reads its rows as they are asked for.
struct Dataset::Pending {
    QSqlQuery query;
    std::vector<FieldType> types;
    QString sql;
};

struct Dataset::Loaded {
    std::vector<FieldDef> defs;
    ColumnStore store;
    std::unique_ptr<Pending> pending;  // rows not read yet
};

Dataset::Dataset(Connection& conn, QObject* parent) : QObject(parent), conn_(conn) {}

Dataset::~Dataset() = default;

// ---- Statement and parameters ----------------------------------------------------------------

void Dataset::setSql(const QString& sql) {
    close();
    sql_ = sql;
    referencedTables_ = sqltext::referencedTables(sql);
    singleTable_ = sqltext::singleTable(sql);
}

void Dataset::setParam(const QString& name, const QVariant& value) {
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
    return updateTable_.isEmpty() ? singleTable_ : updateTable_;
}

void Dataset::setKeyFields(const QStringList& fields) {
    keyFields_ = fields;
}

void Dataset::setFieldType(const QString& field, FieldType type) {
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

QStringList Dataset::candidateTables() const {
    QStringList out;
    const QString upd = updateTable();
    if (!upd.isEmpty())
        out << upd;
    for (const QString& t : referencedTables_) {
        if (!out.contains(t, Qt::CaseInsensitive))
            out << t;
    }
    return out;
}

// Reads up to limit rows (all when limit < 0) of the query into the store; false when the
// query has no more rows.
bool Dataset::readRows(QSqlQuery& q, const std::vector<FieldType>& types, ColumnStore& store,
                       int limit, const QString& sql) {
    const int n = static_cast<int>(types.size());
    int read = 0;
    bool more = true;
    while (limit < 0 || read < limit) {
        if (!q.next()) {
            more = false;
            break;
        }
        ++read;
        for (int c = 0; c < n; ++c) {
            const QVariant v = q.value(c);
            if (v.isNull()) {
                store.pushNull(c);
                continue;
            }
            switch (types[c]) {
                case FieldType::Integer: {
                    bool ok = false;
                    qint64 x = v.toLongLong(&ok);
                    if (!ok)
                        x = static_cast<qint64>(std::llround(v.toDouble()));
                    store.pushInt(c, x);
                    break;
                }
                case FieldType::Bool:
                    store.pushInt(c, v.toBool() ? 1 : 0);
                    break;
                case FieldType::Double:
                    store.pushReal(c, v.toDouble());
                    break;
                case FieldType::DateTime: {
                    double serial = 0;
                    if (DateSerial::readDbValue(v, serial))
                        store.pushReal(c, serial);
                    else
                        store.pushNull(c);
                    break;
                }
                case FieldType::Text:
                    if (v.typeId() == QMetaType::QString)
                        store.pushText(c, *static_cast<const QString*>(v.constData()));
                    else
                        store.pushText(c, v.toString());
                    break;
                case FieldType::Blob:
                    store.pushBlob(c, v.toByteArray());
                    break;
            }
        }
        store.endRow();
    }
    if (q.lastError().type() != QSqlError::NoError) {
        const QSqlError e = q.lastError();
        throw DbError(e.databaseText().isEmpty() ? e.text() : e.databaseText(), sql);
    }
    return more;
}

Dataset::Loaded Dataset::load(int firstRows) {
    if (sql_.trimmed().isEmpty())
        throw DatasetError(QStringLiteral("数据集没有查询语句"));

    // Declared types come first: while a forward-only PostgreSQL query is being read, the
    // connection cannot run another statement.
    const QStringList tables = candidateTables();
    std::vector<DeclaredColumnsPtr> cats;
    std::vector<bool> fresh;
    for (const QString& t : tables) {
        DeclaredColumnsPtr cat = declared::cached(conn_, t);
        fresh.push_back(!cat);
        cats.push_back(cat ? cat : declared::load(conn_, t));
    }
    auto declaredColumn = [&cats](const QString& name) -> const ColumnInfo* {
        for (const DeclaredColumnsPtr& c : cats) {
            const auto it = c->columns.constFind(name);
            if (it != c->columns.cend())
                return &it.value();
        }
        return nullptr;
    };

    const sqltext::Positional stmt = sqltext::toPositional(sql_);
    QVariantList args;
    for (const QString& n : stmt.names)
        args << params_.value(n.toLower());

    Loaded out;
    std::vector<int> unresolved;  // text-reported fields without a declared type
    // A column added since the catalogue was cached looks like an expression; ask again once.
    // Returns the fields whose type changed from text.
    auto resolveTypes = [&]() {
        std::vector<int> retyped;
        if (unresolved.empty())
            return retyped;
        for (std::size_t k = 0; k < cats.size(); ++k) {
            if (fresh[k])
                continue;
            const bool stale = std::any_of(unresolved.begin(), unresolved.end(), [&](int i) {
                const QString name = out.defs[i].name;
                return !cats[k]->absent.contains(name);
            });
            if (stale) {
                cats[k] = declared::load(conn_, tables.at(static_cast<qsizetype>(k)));
                fresh[k] = true;
            }
        }
        for (int i : unresolved) {
            FieldDef& d = out.defs[i];
            const ColumnInfo* c = declaredColumn(d.name);
            if (!c) {
                for (const DeclaredColumnsPtr& cat : cats)
                    cat->absent.insert(d.name);
                continue;
            }
            d.type = declared::fieldType(c->type);
            if (d.type != FieldType::Text)
                retyped.push_back(i);
        }
        return retyped;
    };

    const bool incremental = firstRows > 0;
    {
        // An incremental read keeps its statement while other statements run.
        QSqlQuery q = incremental ? conn_.selectHeld(stmt.sql, args) : conn_.select(stmt.sql, args);
        const QSqlRecord rec = q.record();
        QSet<QString> seen;
        std::vector<FieldType> types;
        for (int i = 0; i < rec.count(); ++i) {
            const QSqlField f = rec.field(i);
            FieldDef d;
            const QString base = f.name().toUpper();
            d.name = base;
            for (int k = 1; seen.contains(d.name); ++k)
                d.name = base + QLatin1Char('_') + QString::number(k);
            seen.insert(d.name);
            d.kind = FieldKind::Data;
            d.column = i;
            d.size = f.length() > 0 ? f.length() : 0;
            const auto over = typeOverrides_.constFind(d.name);
            if (over != typeOverrides_.cend()) {
                d.type = over.value();
            } else if (!declared::fieldTypeFromDriver(f.metaType().id(), d.type)) {
                if (const ColumnInfo* c = declaredColumn(base)) {
                    d.type = declared::fieldType(c->type);
                    if (d.type == FieldType::Text && d.size == 0)
                        d.size = c->size;
                } else {
                    d.type = FieldType::Text;
                    unresolved.push_back(i);
                }
            }
            types.push_back(d.type);
            out.defs.push_back(d);
        }
        if (incremental) {
            // Later rows are read with the final types, so they are settled now.
            for (int i : resolveTypes())
                types[static_cast<std::size_t>(i)] = out.defs[i].type;
            unresolved.clear();
        }
        out.store.reset(types);
        if (readRows(q, types, out.store, incremental ? firstRows : -1, stmt.sql) && incremental)
            out.pending = std::make_unique<Pending>(Pending{std::move(q), types, stmt.sql});
    }

    // Texts of a column that turned out to be a date or a number are converted.
    for (int i : resolveTypes()) {
        const FieldDef& d = out.defs[i];
        const FieldType to = d.type;
        out.store.retypeText(d.column, to, [to](QStringView text) -> QVariant {
            switch (to) {
                case FieldType::DateTime: {
                    double serial = 0;
                    return DateSerial::readDbValue(text.toString(), serial) ? QVariant(serial)
                                                                            : QVariant();
                }
                case FieldType::Integer:
                case FieldType::Bool:
                    return QVariant(text.toLongLong());
                case FieldType::Double:
                    return QVariant(text.toDouble());
                case FieldType::Blob:
                    return QVariant(text.toUtf8());
                case FieldType::Text:
                    break;
            }
            return QVariant(text.toString());
        });
    }
    if (!out.pending)
        out.store.shrink();

    // Which fields post() may write, and how the statements name them.
    const QString upd = updateTable();
    const DeclaredColumnsPtr updCat = upd.isEmpty() ? DeclaredColumnsPtr() : cats.front();
    for (FieldDef& d : out.defs) {
        if (!updCat) {
            d.writable = false;
        } else if (updCat->columns.isEmpty()) {
            // Unknown to the catalogue (a view, another schema): let the database judge.
            d.writable = true;
            d.sqlName = sqlIdentifier(conn_, d.name);
        } else {
            const auto it = updCat->columns.constFind(d.name);
            d.writable = it != updCat->columns.cend();
            if (d.writable)
                d.sqlName = sqlIdentifier(conn_, it->name);
        }
    }
    return out;
}

void Dataset::install(Loaded& loaded) {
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
    Loaded loaded = load(firstRows_);
    emit rowsAboutToBeReset();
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
    if (!checkBrowseMode())
        return false;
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
    if (row < 0)
        row = std::min(std::max(oldRow, 0), recordCount() - 1);
    cur_ = row;
    bof_ = eof_ = order_.empty();
    emit rowsReset();
    emit afterRefresh();
    emit afterScroll();
    return true;
}

// ---- Rows read as asked for ---------------------------------------------------------------

int Dataset::fetchMore(int rows) {
    if (!pending_ || rows <= 0)
        return 0;
    const std::uint32_t before = store_.rowCount();
    bool more = true;
    try {
        more = readRows(pending_->query, pending_->types, store_, rows, pending_->sql);
    } catch (...) {
        pending_.reset();
        throw;
    }
    const std::uint32_t after = store_.rowCount();
    if (!more) {
        pending_.reset();
        store_.shrink();
    }
    if (after == before)
        return 0;
    const int first = recordCount();
    const int last = first + static_cast<int>(after - before) - 1;
    emit rowsAboutToBeFetched(first, last);
    for (std::uint32_t r = before; r < after; ++r)
        order_.push_back(r);
    if (cur_ < 0) {
        cur_ = 0;
        bof_ = true;
    }
    eof_ = false;
    ++version_;
    emit rowsFetched(first, last);
    return last - first + 1;
}

void Dataset::fetchAll() {
    while (pending_)
        fetchMore(50000);
}

// ---- Cursor ----------------------------------------------------------------------------

void Dataset::moveCursor(int row, bool bof, bool eof) {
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
    fetchAll();
    moveCursor(recordCount() - 1, false, true);
}

void Dataset::next() {
    if (!isOpen() || !checkBrowseMode())
        return;
    if (cur_ >= recordCount() - 1 && canFetchMore())
        fetchMore(std::max(firstRows_, 1));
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

bool Dataset::locate(const QString& field, const QVariant& value, LocateOptions options) {
    return locate(QStringList{field}, QVariantList{value}, options);
}

bool Dataset::locate(const QStringList& fields, const QVariantList& values, LocateOptions options) {
    if (!isOpen())
        return false;
    const std::vector<int> idx = indexesOf(fields);
    if (!checkBrowseMode())
        return false;
    fetchAll();
    const int row = rowMatching(idx, values, options);
    if (row < 0)
        return false;
    moveCursor(row, false, false);
    return true;
}

int Dataset::findRow(const QString& field, const QVariant& value, LocateOptions options) const {
    return rowMatching(indexesOf({field}), {value}, options);
}

int Dataset::rowMatching(const std::vector<int>& fields, const QVariantList& values,
                         LocateOptions options) const {
    if (static_cast<int>(fields.size()) != values.size())
        throw DatasetError(QStringLiteral("查找的字段与值的个数不一致"));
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
    if (d.kind == FieldKind::Data && !editingRow) {
        // Straight from the store: no QVariant per row for the common text and number keys.
        const int col = d.column;
        const std::uint32_t phys = order_[row];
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
            return keyText(cell) == keyText(value);
    }
}

QVariant Dataset::lookup(const QString& keyField, const QVariant& key,
                         const QString& resultField) const {
    if (!isOpen() || key.isNull())
        return {};
    const int kf = fieldIndex(keyField);
    const int rf = fieldIndex(resultField);
    if (kf < 0 || rf < 0)
        throw DatasetError(
            QStringLiteral("数据集中没有字段“%1”").arg(kf < 0 ? keyField : resultField));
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
        index->version = version_ - 1;
    }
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
    const auto it = index->rows.constFind(keyText(key));
    return it == index->rows.cend() ? QVariant() : valueAt(it.value(), rf);
}

// ---- Fields ----------------------------------------------------------------------------

void Dataset::rebuildNameIndex() {
    nameIndex_.clear();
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

FieldType Dataset::lookupType(const FieldDef& d) const {
    if (d.source) {
        const int i = d.source->fieldIndex(d.sourceResult);
        if (i >= 0)
            return d.source->fieldType(i);
    }
    return d.type;
}

FieldType Dataset::fieldType(int index) const {
    const FieldDef& d = def(index);
    return d.kind == FieldKind::Lookup ? lookupType(d) : d.type;
}

FieldKind Dataset::fieldKind(int index) const {
    return def(index).kind;
}

QVariant Dataset::storedValue(int row, int field) const {
    return store_.value(fields_[field].column, order_[row]);
}

QVariant Dataset::virtualValue(int row, int field) const {
    const FieldDef& d = fields_[field];
    if (d.kind == FieldKind::Calculated) {
        CalcRowGuard guard(calcRow_, row);
        return d.compute(*this);
    }
    const int key = fieldIndex(d.keyField);
    if (key < 0)
        return {};
    const QVariant k = valueAt(row, key);
    if (k.isNull())
        return {};
    if (d.resolve)
        return d.resolve(k);
    if (!d.source)
        return {};
    return d.source->lookup(d.sourceKey, k, d.sourceResult);
}

QVariant Dataset::valueAt(int row, int field) const {
    const FieldDef& d = def(field);
    if (row < 0 || row >= recordCount())
        return {};
    if (d.kind != FieldKind::Data)
        return virtualValue(row, field);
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
        return v.typeId() == QMetaType::QString
                   ? QStringView(*static_cast<const QString*>(v.constData()))
                   : QStringView();
    }
    const std::uint32_t physical = order_[static_cast<std::size_t>(row)];
    return store_.isNull(d.column, physical) ? QStringView() : store_.textAt(d.column, physical);
}

QVariant Dataset::currentValue(int field) const {
    return valueAt(calcRow_ >= 0 ? calcRow_ : cur_, field);
}

QVariant Dataset::convert(const FieldDef& d, const QVariant& value) const {
    if (!value.isValid() || value.isNull())
        return {};
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString().trimmed() : QString();
    if (d.type != FieldType::Text && d.type != FieldType::Blob && isText && text.isEmpty())
        return {};
    auto fail = [&](const char* what) {
        return DatasetError(QStringLiteral("“%1”不是有效的%2（字段 %3）")
                                .arg(value.toString(), QString::fromUtf8(what), d.name));
    };
    switch (d.type) {
        case FieldType::Text:
            if (value.typeId() == QMetaType::QDateTime)
                return QVariant(DateSerial::toIsoText(value.toDateTime()));
            return QVariant(value.toString());
        case FieldType::Integer: {
            bool ok = false;
            if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
                const double dv = value.toDouble();
                if (std::floor(dv) != dv)
                    throw fail("整数");
                return QVariant(static_cast<qlonglong>(dv));
            }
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
            if (!isText)
                return QVariant(value.toBool());
            static const QStringList yes = {QStringLiteral("是"), QStringLiteral("1"),
                                            QStringLiteral("true"), QStringLiteral("y")};
            static const QStringList no = {QStringLiteral("否"), QStringLiteral("0"),
                                           QStringLiteral("false"), QStringLiteral("n")};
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
                    return dt.isValid() ? QVariant(dt) : QVariant();
                }
                case QMetaType::QDate: {
                    const QDate dd = value.toDate();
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
                    return serial == 0 ? QVariant() : QVariant(DateSerial::toDateTime(serial));
                }
            }
        }
        case FieldType::Blob:
            return QVariant(value.toByteArray());
    }
    return {};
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
        setFieldValue(key, d.source->valueAt(row, d.source->fieldIndex(d.sourceKey)));
        return;
    }
    if (!isEditing())
        throw DatasetError(QStringLiteral("数据集不在编辑状态，不能修改字段“%1”").arg(d.name));
    const QVariant v = convert(d, value);
    if (buffer_[field].isNull() == v.isNull() && buffer_[field] == v)
        return;
    buffer_[field] = v;
    changed_[field] = true;
    modified_ = true;
    emit fieldChanged(d.name);
    emit rowChanged(cur_);
}

void Dataset::addVirtualField(FieldDef d) {
    d.name = d.name.trimmed().toUpper();
    if (d.name.isEmpty() || hasField(d.name))
        throw DatasetError(QStringLiteral("字段“%1”已经存在").arg(d.name));
    if (isOpen())
        emit rowsAboutToBeReset();
    fields_.push_back(std::move(d));
    rebuildNameIndex();
    if (isOpen())
        emit rowsReset();
}

void Dataset::addLookupField(const QString& name, const QString& keyField, const Dataset& source,
                             const QString& sourceKeyField, const QString& sourceResultField) {
    FieldDef d;
    d.name = name;
    d.kind = FieldKind::Lookup;
    d.type = FieldType::Text;
    d.keyField = keyField.toUpper();
    d.source = &source;
    d.sourceKey = sourceKeyField;
    d.sourceResult = sourceResultField;
    addVirtualField(std::move(d));
    followSource(&source);
}

void Dataset::addLookupField(const QString& name, const QString& keyField,
                             std::function<QVariant(const QVariant&)> resolve) {
    FieldDef d;
    d.name = name;
    d.kind = FieldKind::Lookup;
    d.type = FieldType::Text;
    d.keyField = keyField.toUpper();
    d.resolve = std::move(resolve);
    addVirtualField(std::move(d));
}

int Dataset::replaceLookupSource(const Dataset& from, const Dataset& to) {
    int n = 0;
    for (FieldDef& d : fields_) {
        if (d.kind == FieldKind::Lookup && d.source == &from) {
            d.source = &to;
            ++n;
        }
    }
    if (n > 0) {
        disconnect(&from, nullptr, this, nullptr);
        followSource(&to);
        emit lookupsChanged();
    }
    return n;
}

void Dataset::followSource(const Dataset* source) {
    const auto how = static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::UniqueConnection);
    connect(source, &Dataset::rowsReset, this, &Dataset::onSourceChanged, how);
    connect(source, &Dataset::rowInserted, this, &Dataset::onSourceChanged, how);
    connect(source, &Dataset::rowRemoved, this, &Dataset::onSourceChanged, how);
    connect(source, &Dataset::rowChanged, this, &Dataset::onSourceChanged, how);
    connect(source, &Dataset::lookupsChanged, this, &Dataset::onSourceChanged, how);
}

void Dataset::onSourceChanged() {
    emit lookupsChanged();
}

void Dataset::addCalcField(const QString& name, std::function<QVariant(const Dataset&)> compute,
                           FieldType type) {
    FieldDef d;
    d.name = name;
    d.kind = FieldKind::Calculated;
    d.type = type;
    d.compute = std::move(compute);
    addVirtualField(std::move(d));
}

// ---- Editing ---------------------------------------------------------------------------

void Dataset::setState(DatasetState state) {
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}

void Dataset::startBuffer(bool fromRow) {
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
    if (row < 0)
        row = recordCount();
    emit rowAboutToBeInserted(row);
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
    if (veto.aborted() || !isEditing())
        return false;
    if (state_ == DatasetState::Insert)
        writeInsert();
    else
        writeUpdate();
    const std::uint32_t phys = order_[cur_];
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
    if (!errorHandler_)
        throw;
    try {
        throw;
    } catch (const std::exception& e) {
        errorHandler_(e);
    }
}

qint64 Dataset::memoryBytes() const {
    return store_.memoryBytes() + static_cast<qint64>(order_.capacity() * sizeof(std::uint32_t));
}

}  // namespace vv
