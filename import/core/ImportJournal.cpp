/*
 * Records what an import changes and later takes it back. During an import, unitsCreated, inserted
 * and updated build entries in memory; consecutive inserts into the same table and columns share
 * one entry holding each row's key and a value fingerprint. write stores these entries as
 * IMPORT_JOURNAL rows, numbered in recording order, under a new IMPORT_BATCH row. undoImport
 * replays a batch newest first in one transaction, deleting inserted rows and restoring updated
 * values where the row still matches what the import wrote. It reports the rest by a readable
 * label and keeps their entries for a later forced run.
 */
#include "import/core/ImportJournal.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/KeyGenerator.h"
#include "import/core/ImportTypes.h"
#include "import/core/TargetRow.h"
#include "schema/Schema.h"
#include "schema/TableDef.h"
#include "util/DateSerial.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <cmath>

namespace vv::import {

namespace {

const QString kBatch = QStringLiteral("IMPORT_BATCH");
const QString kJournal = QStringLiteral("IMPORT_JOURNAL");

// Databases made before the journal existed get its tables when it is first written.
void ensureTables(Connection& conn) {
    // Each missing table is created from its schema definition together with its indexes; tables
    // already there are left alone.
    for (const QString& name : {kBatch, kJournal}) {
        if (conn.dialect().tableExists(conn, name))
            continue;
        const schema::TableDef* def = schema::findTable(name);
        conn.exec(schema::createTableSql(conn.dialect(), *def));
        for (const QString& sql : schema::createIndexSql(*def))
            conn.exec(sql);
    }
}

// A value as the journal keeps it, the same whichever way the database returned it.
QJsonValue journalValue(const QVariant& v, FieldClass c) {
    if (!v.isValid() || v.isNull())
        return QJsonValue::Null;
    switch (c) {
        case FieldClass::Date: {
            // Dates go through DateSerial so that any form the database returns becomes the same
            // ISO text.
            const QDateTime dt = DateSerial::parseDbValue(v);
            return dt.isValid() ? QJsonValue(dt.toString(Qt::ISODate)) : QJsonValue::Null;
        }
        case FieldClass::Number: {
            // Whole numbers below 1e15 are written as integer text and others with 17 significant
            // digits, so 42.0 and 42 both give "42" and 3.5 gives "3.5". Numbers are kept as
            // strings, which fromJournal reads back.
            const double d = v.toDouble();
            if (d == std::floor(d) && std::fabs(d) < 1e15)
                return QString::number(static_cast<qlonglong>(d));
            return QString::number(d, 'g', 17);
        }
        default:
            // An empty text is written as null: both read back the same.
            return v.toString().isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(v.toString());
    }
}

QVariant fromJournal(const QJsonValue& v, FieldClass c) {
    if (v.isNull() || v.isUndefined())
        return {};
    const QString text = v.toString();
    switch (c) {
        case FieldClass::Date:
            return QDateTime::fromString(text, Qt::ISODate);
        case FieldClass::Number: {
            bool ok = false;
            // Integer text comes back as a qlonglong and anything else as a double: "42" gives 42,
            // while "3.5" fails toLongLong and gives 3.5.
            const qlonglong n = text.toLongLong(&ok);
            return ok ? QVariant(n) : QVariant(text.toDouble());
        }
        default:
            return text;
    }
}

// Inserted rows kept in one entry at most: an undo rewrites an entry it takes back in part.
constexpr int kInsertsPerEntry = 4096;

// A fingerprint of the values a row holds in some columns, the same whichever way the database
// returns them (as journalValue compares them): an undo tells by it whether an inserted row
// was edited since, without the journal keeping every value of every row.
class Fingerprint {
public:
    // Each value feeds a one-byte tag before its bytes (0 null or empty, 1 date, 2 whole number, 3
    // other number, 4 text), so values of different classes that share bytes still hash apart.
    void add(const QVariant& v, FieldClass c) {
        if (!v.isValid() || v.isNull())
            return tag(0);
        switch (c) {
            case FieldClass::Date: {
                const QDateTime dt = DateSerial::parseDbValue(v);
                if (!dt.isValid())
                    return tag(0);
                tag(1);
                bytes(qint64(dt.date().toJulianDay()));
                // Time is taken in whole seconds, so values differing only in milliseconds give
                // the same fingerprint.
                bytes(qint64(dt.time().msecsSinceStartOfDay() / 1000));
                return;
            }
            case FieldClass::Number: {
                const double d = v.toDouble();
                if (d == std::floor(d) && std::fabs(d) < 1e15) {
                    tag(2);
                    bytes(qint64(d));
                } else {
                    tag(3);
                    bytes(d);
                }
                return;
            }
            default: {
                if (v.typeId() == QMetaType::QString)
                    return text(*static_cast<const QString*>(v.constData()));
                return text(v.toString());
            }
        }
    }
    // Sixteen hex digits, zero-padded, so every fingerprint has the same length.
    QString hex() const { return QString::number(hash_, 16).rightJustified(16, QLatin1Char('0')); }

private:
    void text(const QString& s) {
        // An empty text and null read back the same.
        if (s.isEmpty())
            return tag(0);
        tag(4);
        // The length goes in before the UTF-16 units, so "ab" then "c" does not hash like "a" then
        // "bc".
        bytes(qint64(s.size()));
        feed(reinterpret_cast<const unsigned char*>(s.utf16()), size_t(s.size()) * 2);
    }
    void tag(unsigned char t) { feed(&t, 1); }
    template <typename T>
    void bytes(T value) {
        feed(reinterpret_cast<const unsigned char*>(&value), sizeof value);
    }
    void feed(const unsigned char* p, size_t n) {
        // FNV-1a: stable across runs and versions, unlike a container's seeded hash.
        for (size_t i = 0; i < n; ++i) {
            hash_ ^= p[i];
            hash_ *= 0x100000001b3ULL;
        }
    }
    quint64 hash_ = 0xcbf29ce484222325ULL;
};

// Columns are hashed in the order given, and an index below zero hashes as a null.
QString fingerprintText(const TargetTableInfo& table, const std::vector<int>& columns,
                        const std::vector<QVariant>& values) {
    Fingerprint f;
    for (int c : columns)
        f.add(c < 0 ? QVariant() : values[size_t(c)], c < 0 ? FieldClass::Other : table.classAt(c));
    return f.hex();
}

QString json(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A JSON object of texts and nulls written straight into a string: an import journals every
// row, and a QJsonObject per row costs more than the row's own insert.
class JsonText {
public:
    void add(const QString& key, const QJsonValue& value) {
        if (count_++ > 0)
            text_ += QLatin1Char(',');
        appendString(key);
        text_ += QLatin1Char(':');
        if (value.isNull() || value.isUndefined())
            text_ += QLatin1String("null");
        else
            appendString(value.toString());
    }
    int count() const { return count_; }
    // The closing brace is added on each call and not stored, so an object with no keys reads as
    // "{}".
    QString text() const { return text_ + QLatin1Char('}'); }

private:
    void appendString(const QString& s) {
        text_ += QLatin1Char('"');
        for (const QChar ch : s) {
            if (ch == QLatin1Char('"') || ch == QLatin1Char('\\')) {
                text_ += QLatin1Char('\\');
                text_ += ch;
            } else if (ch.unicode() < 0x20) {
                text_ += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            } else {
                text_ += ch;
            }
        }
        text_ += QLatin1Char('"');
    }
    QString text_ = QStringLiteral("{");
    int count_ = 0;
};

// The column undo finds rows by; tables not listed use ID.
QString keyColumnOf(const QString& table) {
    const QString t = table.toUpper();
    if (t == QLatin1String("JC_EMPLOYEE"))
        return QStringLiteral("EMPID");
    if (t == QLatin1String("ZP_INVITEE"))
        return QStringLiteral("INVETEEID");
    if (t == QLatin1String("JC_UNIT"))
        return QStringLiteral("UNITCODE");
    return QStringLiteral("ID");
}

// A row as the operator knows it: the table's caption and whose row it is (the person's name
// and code, the unit's name), never the table's own name; the number only when nothing else
// names the row. `row` is the row as it is now, or null when it was deleted since; `now` holds
// the values the import wrote.
QString entryLabel(Connection& conn, const QString& table, const QString& key, const TargetRow* row,
                   const QJsonObject& now) {
    const auto text = [&](const QString& column) {
        if (row)
            return row->value(column).toString().trimmed();
        return now.value(column).toString().trimmed();
    };
    QString caption, who;
    // A unit's label uses its current name, and an INSTLEVEL of 9 switches the caption.
    if (table.compare(QLatin1String("JC_UNIT"), Qt::CaseInsensitive) == 0) {
        caption = QStringLiteral("机构");
        QSqlQuery q = conn.select(
            QStringLiteral("select UNITNAME, INSTLEVEL from jc_unit where UNITCODE = ?"), {key});
        if (q.next()) {
            who = q.value(0).toString().trimmed();
            if (q.value(1).toInt() == 9)
                caption = QStringLiteral("岗位");
        }
    } else {
        // The caption falls back from the import target's caption to the schema's, then to a
        // generic text.
        caption = targetCaption(table);
        if (caption.isEmpty())
            caption = schema::tableCaption(table);
        if (caption.isEmpty())
            caption = QStringLiteral("导入的数据");
        QString name = text(QStringLiteral("NAME")), code = text(QStringLiteral("EMPLOYEECARD"));
        const QString empId = text(QStringLiteral("EMPID"));
        // Rows of other tables that carry an EMPID are named by that person's current name and
        // card, looked up in JC_EMPLOYEE.
        if (table.compare(QLatin1String("JC_EMPLOYEE"), Qt::CaseInsensitive) != 0 &&
            !empId.isEmpty()) {
            QSqlQuery q = conn.select(
                QStringLiteral("select NAME, EMPLOYEECARD from JC_EMPLOYEE where EMPID = ?"),
                {empId});
            if (q.next()) {
                name = q.value(0).toString().trimmed();
                code = q.value(1).toString().trimmed();
            }
        }
        // With name N and card 001, who becomes "N（001）"; when neither is known, the label falls
        // back to the key number below.
        who = name;
        if (!code.isEmpty())
            who += QStringLiteral("（%1）").arg(code);
    }
    if (who.isEmpty())
        who = QStringLiteral("编号 %1").arg(key);
    return caption + QLatin1Char(' ') + who;
}

}  // namespace

ImportJournal::ImportJournal() = default;
ImportJournal::~ImportJournal() = default;

// Pending inserts are closed first so the journal keeps the order in which things happened; each
// unit gets its own entry with empty old and new objects.
void ImportJournal::unitsCreated(const QStringList& codes) {
    closeInserts();
    const QString empty = json({});
    for (const QString& unit : codes)
        entries_.append({QStringLiteral("unit"), QStringLiteral("JC_UNIT"), unit, empty, empty});
}

void ImportJournal::inserted(const TargetRow& row, const QVariant& key) {
    const TargetTableInfo& table = row.table();
    const std::vector<int> columns = row.insertIndexes();
    // A new group starts when the table or the set of inserted columns changes, or when the group
    // reaches kInsertsPerEntry rows, so every row of a group is fingerprinted over the same
    // columns.
    if (insertCount_ > 0 && (columns != insertColumns_ || insertTable_ != table.name() ||
                             insertCount_ >= kInsertsPerEntry))
        closeInserts();
    if (insertCount_ == 0) {
        insertTable_ = table.name();
        insertColumns_ = columns;
        insertColumnNames_.clear();
        for (int c : columns)
            insertColumnNames_ << table.columnName(c);
        // The group's entry is keyed by its first row's key. The rows go into a JSON array of
        // [key, fingerprint] pairs: keys 7 and 8 build [["7","…"],["8","…"]].
        insertFirstKey_ = key.toString();
        insertRows_ = QStringLiteral("[");
    } else {
        insertRows_ += QLatin1Char(',');
    }
    ++insertCount_;
    insertRows_ += QLatin1String("[\"");
    insertRows_ += key.toString();
    insertRows_ += QLatin1String("\",\"");
    insertRows_ += fingerprintText(table, columns, row.values());
    insertRows_ += QLatin1String("\"]");
}

// Old and new values are written in journalValue's form, the same form undo compares the row
// against; a report with no changes adds no entry.
void ImportJournal::updated(const TargetTableInfo& table, const ZdiRowReport& report) {
    closeInserts();
    JsonText old, now;
    for (const ZdiRowReport::Change& c : report.changes) {
        const FieldClass fc = table.classOf(c.column);
        old.add(c.column, journalValue(c.oldValue, fc));
        now.add(c.column, journalValue(c.newValue, fc));
    }
    if (now.count() == 0)
        return;
    entries_.append({QStringLiteral("update"), table.name().toUpper(), report.key.toString(),
                     old.text(), now.text()});
}

// The entry stores the column names in its old values as {"columns":[...]} and the pair array,
// closed here, as its new values. The count is reset so the next insert opens a new group.
void ImportJournal::closeInserts() {
    if (insertCount_ == 0)
        return;
    QJsonArray names;
    for (const QString& c : insertColumnNames_)
        names.append(c);
    entries_.append({QStringLiteral("inserts"), insertTable_, insertFirstKey_,
                     json({{QStringLiteral("columns"), names}}), insertRows_ + QLatin1Char(']')});
    insertCount_ = 0;
    insertRows_.clear();
}

// Pending inserts are flushed first so the last group is written too. The batch row is stored as
// not undone, and the entries follow with SEQ from 1 in recording order. Returns the new batch
// number.
int ImportJournal::write(Connection& conn, int operatorId, const ZdiConfig& config) {
    closeInserts();
    ensureTables(conn);
    const QString table = config.DestTableName.toUpper();
    const int batch = vv::GetNextIDByDatabase(conn, kBatch);
    conn.exec(
        QStringLiteral("insert into IMPORT_BATCH (BATCHID, OPERATORID, IMPORTTIME, "
                       "DESTTABLE, SOURCETEXT, SOURCETABLE, UNDONE) values (?, ?, ?, ?, ?, ?, ?)"),
        {batch, operatorId, conn.serverNow(), table, config.ThirdDBConnecText,
         config.SourceTableName, QStringLiteral("否")});
    // One statement for every entry, prepared once.
    QSqlQuery insert = conn.newQuery();
    int seq = 0;
    for (const Entry& e : entries_) {
        const QVariantList values = {batch, ++seq,       e.kind,     e.table,
                                     e.key, e.oldValues, e.newValues};
        if (seq == 1) {
            conn.prepare(
                insert,
                QStringLiteral("insert into IMPORT_JOURNAL (BATCHID, SEQ, KIND, TABLENAME, "
                               "KEYVALUE, OLDVALUES, NEWVALUES) values (?, ?, ?, ?, ?, ?, ?)"),
                values);
        } else {
            for (int i = 0; i < values.size(); ++i)
                insert.bindValue(i, values.at(i));
        }
        conn.execPrepared(insert);
    }
    return batch;
}

UndoResult undoImport(Connection& conn, int batch, bool force) {
    ensureTables(conn);
    Transaction tx(conn);
    // An unknown batch reads as an invalid or null value and is reported as missing; a batch
    // already marked undone is refused.
    const QVariant undone =
        conn.scalar(QStringLiteral("select UNDONE from IMPORT_BATCH where BATCHID = ?"), {batch});
    if (!undone.isValid() || undone.isNull())
        throw DbError(QStringLiteral("没有编号为 %1 的导入批次").arg(batch));
    if (undone.toString() == QStringLiteral("是"))
        throw DbError(QStringLiteral("导入批次 %1 已经撤销过了").arg(batch));

    struct Entry {
        int seq;
        QString kind, table, key;
        QJsonObject old, now;
        QString newText;
    };
    QList<Entry> entries;
    {
        // Entries are read newest first, so when an import inserted a row and later updated it,
        // the update is reverted first. That brings the row back to the values its insert
        // fingerprint was taken over.
        QSqlQuery q =
            conn.select(QStringLiteral("select SEQ, KIND, TABLENAME, KEYVALUE, OLDVALUES, "
                                       "NEWVALUES from IMPORT_JOURNAL where BATCHID = ? "
                                       "order by SEQ desc"),
                        {batch});
        while (q.next())
            entries.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(),
                            QJsonDocument::fromJson(q.value(4).toString().toUtf8()).object(),
                            QJsonDocument::fromJson(q.value(5).toString().toUtf8()).object(),
                            q.value(5).toString()});
    }
    UndoResult result;
    // An entry taken back (or with nothing left to take back) leaves the journal; what was
    // left alone stays for a later, forced run.
    const auto done = [&](const Entry& e) {
        conn.exec(QStringLiteral("delete from IMPORT_JOURNAL where BATCHID = ? and SEQ = ?"),
                  {batch, e.seq});
    };
    for (const Entry& e : entries) {
        const TargetTableInfo table(conn, e.table);
        const QString keyColumn = keyColumnOf(e.table);
        const FieldClass keyClass = table.classOf(keyColumn);
        // The journal holds keys as text; they are turned back into the key column's class before
        // selecting.
        const QVariant key = fromJournal(e.key, keyClass);
        if (e.kind == QLatin1String("unit")) {
            // A unit someone has put people or units under since stays.
            int uses =
                conn.scalar(QStringLiteral("select count(*) from jc_unit where PARENTUNIT = ?"),
                            {e.key})
                    .toInt();
            // Any child unit, or any employee naming the unit in one of these six columns, counts
            // as a use. Such a unit stays even when force is set, and its entry is kept.
            for (const char* column :
                 {"ORGANIZATION", "JOBID", "ORGANIZATION1", "JOB1ID", "ORGANIZATION2", "JOB2ID"})
                uses += conn.scalar(QStringLiteral("select count(*) from JC_EMPLOYEE where %1 = ?")
                                        .arg(QLatin1String(column)),
                                    {e.key})
                            .toInt();
            if (uses > 0) {
                result.changed << entryLabel(conn, e.table, e.key, nullptr, e.now);
                continue;
            }
            conn.exec(QStringLiteral("delete from jc_unit where UNITCODE = ?"), {e.key});
            done(e);
            ++result.undone;
            continue;
        }
        // An inserted row goes with its person's property and photo rows.
        const auto remove = [&](const QVariant& rowKey) {
            if (keyColumn == QLatin1String("EMPID")) {
                conn.exec(QStringLiteral("delete from JC_PROPERTY where EMPID = ?"), {rowKey});
                conn.exec(QStringLiteral("delete from JC_PERSONPHOTO where EMPID = ?"), {rowKey});
            }
            conn.exec(QStringLiteral("delete from %1 where %2 = ?")
                          .arg(table.quotedName(), table.quoted(keyColumn)),
                      {rowKey});
        };
        if (e.kind == QLatin1String("inserts")) {
            // The journaled column names are mapped back to indexes in the current table so the
            // fingerprint is taken over the same columns as at import.
            std::vector<int> columns;
            for (const QJsonValue& c : e.old.value(QStringLiteral("columns")).toArray())
                columns.push_back(table.indexOf(c.toString()));
            const QJsonArray rows = QJsonDocument::fromJson(e.newText.toUtf8()).array();
            QJsonArray left;
            // Rows are walked last to first, matching the newest-first order of the entries; kept
            // rows are prepended so left stays in the original order.
            for (qsizetype i = rows.size() - 1; i >= 0; --i) {
                const QJsonArray r = rows.at(i).toArray();
                const QString keyText = r.at(0).toString();
                const QVariant rowKey = fromJournal(keyText, keyClass);
                std::vector<TargetRow> found =
                    TargetRow::select(table, keyColumn, {keyColumn}, {rowKey}, 1);
                if (found.empty()) {
                    // Deleted since: nothing left to take back.
                    result.changed << entryLabel(conn, e.table, keyText, nullptr, {});
                    continue;
                }
                // Without force, a row whose fingerprint differs is reported and kept for a later
                // run; with force it is deleted regardless.
                if (!force &&
                    fingerprintText(table, columns, found.front().values()) != r.at(1).toString()) {
                    result.changed << entryLabel(conn, e.table, keyText, &found.front(), {});
                    left.prepend(r);
                    continue;
                }
                remove(rowKey);
                ++result.undone;
            }
            // A group with rows left is rewritten to hold only those rows, so a later run touches
            // nothing already taken back; rows found deleted are dropped from it.
            if (left.isEmpty())
                done(e);
            else
                conn.exec(QStringLiteral("update IMPORT_JOURNAL set NEWVALUES = ? where "
                                         "BATCHID = ? and SEQ = ?"),
                          {QString::fromUtf8(QJsonDocument(left).toJson(QJsonDocument::Compact)),
                           batch, e.seq});
            continue;
        }
        std::vector<TargetRow> found = TargetRow::select(table, keyColumn, {keyColumn}, {key}, 1);
        if (found.empty()) {
            // Deleted since: nothing left to take back.
            result.changed << entryLabel(conn, e.table, e.key, nullptr, e.now);
            done(e);
            continue;
        }
        TargetRow& row = found.front();
        bool same = true;
        // The row counts as untouched only if every column the import wrote still holds, in
        // journalValue form, the value written.
        for (auto it = e.now.constBegin(); it != e.now.constEnd(); ++it)
            same = same && journalValue(row.value(it.key()), table.classOf(it.key())) == it.value();
        if (!same && !force) {
            result.changed << entryLabel(conn, e.table, e.key, &row, e.now);
            continue;
        }
        if (e.kind == QLatin1String("insert")) {
            // One entry a row, as journals were written before inserts were gathered.
            remove(key);
        } else {
            // Updated columns get their old values back through fromJournal, and the row is then
            // posted.
            for (auto it = e.old.constBegin(); it != e.old.constEnd(); ++it)
                row.set(it.key(), fromJournal(it.value(), table.classOf(it.key())));
            row.post();
        }
        done(e);
        ++result.undone;
    }
    // The batch is marked undone only when no journal rows remain, so a batch with entries left
    // can be undone again, for instance with force.
    if (conn.scalar(QStringLiteral("select count(*) from IMPORT_JOURNAL where BATCHID = ?"),
                    {batch})
            .toInt() == 0)
        conn.exec(QStringLiteral("update IMPORT_BATCH set UNDONE = ? where BATCHID = ?"),
                  {QStringLiteral("是"), batch});
    tx.commit();
    return result;
}

}  // namespace vv::import
