// Dataset: reading the rows. The fields and their types come from the driver and the
// declared types of the statement's tables; the rows go into the column store, all at once or
// as they are asked for.

#include "dataset/DatasetPrivate.h"
#include "dataset/DeclaredTypes.h"
#include "dataset/SqlText.h"
#include "util/DateSerial.h"

#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace vv {

// The update table comes first, then the statement's other tables, without repeats regardless of
// case. load() relies on this order when it takes the first catalogue as the update table's.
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
    // A negative limit reads to the end; a limit of 0 reads nothing and still returns true.
    while (limit < 0 || read < limit) {
        // next() also returns false on an error, which is checked after the loop.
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
                    // A value that toLongLong rejects is rounded from its double form, so the text
                    // "2.5" is stored as 3.
                    if (!ok)
                        x = static_cast<qint64>(std::llround(v.toDouble()));
                    store.pushInt(c, x);
                    break;
                }
                case FieldType::Bool:
                    // Booleans are stored as the integers 1 and 0.
                    store.pushInt(c, v.toBool() ? 1 : 0);
                    break;
                case FieldType::Double:
                    store.pushReal(c, v.toDouble());
                    break;
                case FieldType::DateTime: {
                    double serial = 0;
                    // A value that DateSerial cannot read is stored as null rather than failing
                    // the read.
                    if (DateSerial::readDbValue(v, serial))
                        store.pushReal(c, serial);
                    else
                        store.pushNull(c);
                    break;
                }
                case FieldType::Text:
                    // A value that already holds a QString is taken as it is, without going
                    // through conversion.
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
    // The error is raised only after the rows read so far are in the store; the database's own
    // text is preferred when there is one.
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
        // A cached catalogue may be older than the table; fresh marks catalogues loaded just now,
        // and these are never loaded again in this call.
        DeclaredColumnsPtr cat = declared::cached(conn_, t);
        fresh.push_back(!cat);
        cats.push_back(cat ? cat : declared::load(conn_, t));
    }
    // Searches the catalogues in candidate order, so the update table's declaration wins when
    // several tables have the column.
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
            // Names are upper-cased and repeats get a suffix: two columns "id" become ID and ID_1,
            // and a third becomes ID_2.
            const QString base = f.name().toUpper();
            d.name = base;
            for (int k = 1; seen.contains(d.name); ++k)
                d.name = base + QLatin1Char('_') + QString::number(k);
            seen.insert(d.name);
            d.kind = FieldKind::Data;
            d.column = i;
            d.size = f.length() > 0 ? f.length() : 0;
            // A type override beats both the driver and the catalogue; the catalogue is asked only
            // when the driver's type cannot be mapped.
            const auto over = typeOverrides_.constFind(d.name);
            if (over != typeOverrides_.cend()) {
                d.type = over.value();
            } else if (!declared::fieldTypeFromDriver(f.metaType().id(), d.type)) {
                // The catalogue is searched by the unsuffixed name, so a renamed repeat still
                // finds its declaration.
                if (const ColumnInfo* c = declaredColumn(base)) {
                    d.type = declared::fieldType(c->type);
                    if (d.type == FieldType::Text && d.size == 0)
                        d.size = c->size;
                } else {
                    // With neither driver nor catalogue type the field is read as text, and it is
                    // queued for one more try.
                    d.type = FieldType::Text;
                    unresolved.push_back(i);
                }
            }
            types.push_back(d.type);
            out.defs.push_back(d);
        }
        // In an incremental read, rows are typed as they arrive, so types must be final before the
        // first row. A full read instead stores text and converts it afterwards.
        if (incremental) {
            // Later rows are read with the final types, so they are settled now.
            for (int i : resolveTypes())
                types[static_cast<std::size_t>(i)] = out.defs[i].type;
            unresolved.clear();
        }
        out.store.reset(types);
        // A Pending is kept only for an incremental read that still has rows left; the query is
        // moved into it so the statement stays open.
        if (readRows(q, types, out.store, incremental ? firstRows : -1, stmt.sql) && incremental)
            out.pending = std::make_unique<Pending>(Pending{std::move(q), types, stmt.sql});
    }

    // Texts of a column that turned out to be a date or a number are converted.
    for (int i : resolveTypes()) {
        const FieldDef& d = out.defs[i];
        const FieldType to = d.type;
        // Converts the column already read as text. Text that does not parse gives 0 for integer
        // and yes/no columns and null for dates. After an incremental read nothing is left
        // unresolved, so this loop does nothing.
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
    // The store is compacted only when every row is in, since an incremental store keeps growing.
    if (!out.pending)
        out.store.shrink();

    // Which fields post() may write, and how the statements name them.
    const QString upd = updateTable();
    // The first catalogue belongs to the update table because candidateTables puts it first; with
    // no update table no field is writable.
    const DeclaredColumnsPtr updCat = upd.isEmpty() ? DeclaredColumnsPtr() : cats.front();
    for (FieldDef& d : out.defs) {
        if (!updCat) {
            d.writable = false;
        } else if (updCat->columns.isEmpty()) {
            // Unknown to the catalogue (a view, another schema): let the database judge.
            d.writable = true;
            d.sqlName = sqlIdentifier(conn_, d.name);
        } else {
            // Only columns the catalogue declares are writable, and they are named as the
            // catalogue spells them.
            const auto it = updCat->columns.constFind(d.name);
            d.writable = it != updCat->columns.cend();
            if (d.writable)
                d.sqlName = sqlIdentifier(conn_, it->name);
        }
    }
    return out;
}

// ---- Rows read as asked for ---------------------------------------------------------------

int Dataset::fetchMore(int rows) {
    // Nothing is read when no statement is pending or the request is not positive.
    if (!pending_ || rows <= 0)
        return 0;
    const std::uint32_t before = store_.rowCount();
    bool more = true;
    try {
        more = readRows(pending_->query, pending_->types, store_, rows, pending_->sql);
    } catch (...) {
        // After a failed read the statement is dropped, so canFetchMore stops offering rows before
        // the error is passed on.
        pending_.reset();
        throw;
    }
    const std::uint32_t after = store_.rowCount();
    // At the end of the rows the statement is released and the store compacted.
    if (!more) {
        pending_.reset();
        store_.shrink();
    }
    // No rows read means no insert signals, so an empty bracket never reaches views.
    if (after == before)
        return 0;
    // New rows go after the visible ones: with 100 rows visible and 50 read, first is 100 and last
    // is 149. rowsAboutToBeFetched fires before order_ grows, so listeners still see the old
    // count.
    const int first = recordCount();
    const int last = first + static_cast<int>(after - before) - 1;
    emit rowsAboutToBeFetched(first, last);
    for (std::uint32_t r = before; r < after; ++r)
        order_.push_back(r);
    // A dataset that had no rows now has its cursor on the first one.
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
    // Ends once fetchMore drops pending_ at the last row; a failing read throws out of the loop.
    while (pending_)
        fetchMore(50000);
}

}  // namespace vv
