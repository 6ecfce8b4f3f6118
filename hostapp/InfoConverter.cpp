/*
 * Keeps one text per person and information kind in JC_ARCHIVE, rendered from that person's rows
 * in the kind's tables. The entry points convert, rebuildPerson and rebuildAll first check the
 * kind against JC_TABLEINDEX through isKept, then call render, and finally store. render asks
 * renderTable for each table; renderTable uses layout to pick the captioned columns from PBCATCOL,
 * valueText to format each value, and nameOf to turn codes into names through the PBCATEDT styles.
 * The kind list, the layouts and the styles are cached in Impl for the converter's lifetime, so
 * catalogue changes made after the first read are not seen by the same object.
 */
#include "hostapp/InfoConverter.h"

#include "db/Connection.h"
#include "db/Identifiers.h"
#include "db/KeyGenerator.h"
#include "host/InfoKinds.h"
#include "schema/EditStyles.h"
#include "schema/TableDef.h"
#include "util/DateSerial.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace vv::hostapp {

namespace {

// Maps a kind to the tables rendered for it, in order; empIdOfRecord and tableOfKind use only the
// first table.
struct KindTables {
    int kind;
    std::vector<const char*> tables;  // the first holds the rows the records refer to
};

// Built once on first call; a kind missing here has no text, and every other function treats it as
// not kept.
const std::vector<KindTables>& kindTables() {
    static const std::vector<KindTables> kinds = {
        {host::InfoKind::Employee, {"JC_EMPLOYEE", "JC_PROPERTY"}},
        {host::InfoKind::Job, {"JC_JOB"}},
        {host::InfoKind::Leave, {"JC_APARTPERSON"}},
        {host::InfoKind::Punish, {"JC_PUNISHRECORD"}},
        {host::InfoKind::Educate, {"JC_EDUCATE"}},
        {host::InfoKind::LinkMan, {"JC_URGENCYLINKMAN"}},
        {host::InfoKind::Encourage, {"JC_ENCRECORD"}},
        {host::InfoKind::Title, {"JC_TITILE"}},
        {host::InfoKind::Competence, {"JC_PROFESSIONCOMPETENCE"}},
    };
    return kinds;
}

// Linear search; null for an unknown kind.
const KindTables* findKind(int kind) {
    for (const KindTables& k : kindTables()) {
        if (k.kind == kind)
            return &k;
    }
    return nullptr;
}

// A column that reaches the text; style names a PBCATEDT entry, and an empty style means the value
// is shown as it is.
struct ShownColumn {
    QString quotedName;
    QString caption;
    QString style;
    ColType type = ColType::Text;
};

// quotedKey orders a person's rows and lets a record id find its person.
struct TableLayout {
    QString quotedTable;
    QString quotedKey;  // "" when the table has no single key column
    QList<ShownColumn> columns;
};

// A PBCATEDT style as the texts use it.
struct Style {
    // Taken from the PBE_TYPE of the last row read for the style.
    int type = 0;
    // Lookups (type 88): the statement that reads the name of a code.
    QString lookupSql;
    // Set by lookupStatement when the key column is numeric, so nameOf binds the code as a number.
    bool integerKey = false;
    QHash<QString, QString> names;  // code -> name: the list entries, or lookups done so far
};

// Numeric is left out here; lookupStatement adds it separately for lookup keys.
bool isIntegerType(ColType t) {
    return t == ColType::Integer || t == ColType::BigInt;
}

// 15 significant digits with 'g' drop trailing zeros and float noise: 2.50 gives "2.5", 3.0 gives
// "3", 0.1+0.2 gives "0.3".
QString numberText(double value) {
    return QString::number(value, 'g', 15);
}

}  // namespace

struct InfoConverter::Impl {
    explicit Impl(Connection& c) : conn(c) {}

    Connection& conn;
    // Empty until the first isKept reads JC_TABLEINDEX; after that it is never read again.
    std::optional<QSet<int>> listedKinds;
    // Keyed by the table name as passed in; styles is keyed by the PBCATEDT style name.
    QHash<QString, TableLayout> layouts;
    QHash<QString, Style> styles;

    // Unknown kinds are refused before the database is touched, so JC_TABLEINDEX is read only for
    // kinds that have tables.
    bool isKept(int kind) {
        if (!findKind(kind))
            return false;
        if (!listedKinds) {
            QSet<int> kinds;
            QSqlQuery q = conn.select(QStringLiteral("select TABLEINDEX from JC_TABLEINDEX"));
            while (q.next())
                kinds.insert(q.value(0).toInt());
            listedKinds = kinds;
        }
        return listedKinds->contains(kind);
    }

    // Built once per table. Only columns that PBCATCOL captions and the database actually has are
    // shown, in PBC_CID order.
    const TableLayout& layout(const QString& table) {
        auto it = layouts.find(table);
        if (it != layouts.end())
            return *it;
        TableLayout l;
        const SqlDialect& d = conn.dialect();
        const QString real = Identifiers::realTable(conn, table);
        l.quotedTable = d.quoteIdentifier(real);
        QString key;
        // Only a single-column primary key counts; with a composite or unknown key the rows come
        // unordered and empIdOfRecord gives -1.
        if (const schema::TableDef* def = schema::findTable(table);
            def && def->primaryKey.size() == 1)
            key = QLatin1String(def->primaryKey.front());
        // The person link, the audit pair and the row key say nothing to the reader.
        const QStringList hidden = {QStringLiteral("EMPID"), QStringLiteral("CREATEUSER"),
                                    QStringLiteral("CREATEDATE"), key.toUpper()};
        const QList<ColumnInfo> dbColumns = d.columns(conn, real);
        // Matches ignore case, because PBCATCOL names are compared upper-cased.
        auto dbColumn = [&](const QString& name) -> const ColumnInfo* {
            for (const ColumnInfo& c : dbColumns) {
                if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                    return &c;
            }
            return nullptr;
        };
        // A key listed in the schema but absent from the database leaves quotedKey empty.
        if (!key.isEmpty()) {
            if (const ColumnInfo* c = dbColumn(key))
                l.quotedKey = d.quoteIdentifier(c->name);
        }
        // A name that PBCATCOL lists twice is shown once, with the caption of its first row.
        QSet<QString> seen;
        QSqlQuery q =
            conn.select(QStringLiteral("select PBC_CNAM, PBC_HDR, PBC_EDIT from PBCATCOL "
                                       "where upper(PBC_TNAM) = ? order by PBC_CID, PBC_CNAM"),
                        {table.toUpper()});
        while (q.next()) {
            const QString name = q.value(0).toString().toUpper();
            const QString caption = q.value(1).toString().trimmed();
            const ColumnInfo* c = dbColumn(name);
            // Skipped columns: absent from the database, no caption, hidden, already taken, or
            // binary.
            if (!c || caption.isEmpty() || hidden.contains(name) || seen.contains(name) ||
                c->type == ColType::Blob)
                continue;
            seen.insert(name);
            l.columns << ShownColumn{d.quoteIdentifier(c->name), caption,
                                     q.value(2).toString().trimmed(), c->type};
        }
        return *layouts.insert(table, l);
    }

    // Reads the style once. For a list it fills the names; for a lookup it prepares the statement.
    // Any other type leaves values shown as they are.
    Style& style(const QString& name) {
        auto it = styles.find(name);
        if (it != styles.end())
            return *it;
        Style s;
        QStringList values;
        QSqlQuery q = conn.select(QStringLiteral("select PBE_EDIT, PBE_TYPE from PBCATEDT where "
                                                 "PBE_NAME = ? order by PBE_SEQN"),
                                  {name});
        while (q.next()) {
            values << q.value(0).toString().trimmed();
            // Every row carries the type, so the last one read wins.
            s.type = q.value(1).toInt();
        }
        // Example: values "0","Male","M","Female","F" give M→Male and F→Female; the loop stops at
        // i=5 because 6 is not below 5, and an odd trailing entry is ignored.
        if (s.type == schema::kEditList) {
            // "0" header, then display text and stored value in turn.
            for (int i = 1; i + 1 < values.size(); i += 2)
                s.names.insert(values.at(i + 1), values.at(i));
        } else if (s.type == schema::kEditLookup && values.size() >= 3) {
            s.lookupSql = lookupStatement(values.at(0), values.at(1), values.at(2), s.integerKey);
        }
        return *styles.insert(name, s);
    }

    // The statement that names a code of a lookup style. A style that names a table or column
    // the database lacks (a user-defined style gone stale) shows codes as they are.
    QString lookupStatement(const QString& table, const QString& keyColumn,
                            const QString& displayColumn, bool& integerKey) {
        // An empty statement makes nameOf return codes unchanged.
        const SqlDialect& d = conn.dialect();
        if (!d.tableExists(conn, table))
            return {};
        const QString real = Identifiers::realTable(conn, table);
        QString key, display;
        for (const ColumnInfo& c : d.columns(conn, real)) {
            if (c.name.compare(keyColumn, Qt::CaseInsensitive) == 0) {
                key = d.quoteIdentifier(c.name);
                // Numeric key columns are bound as integers too, so a code such as "12" matches a
                // numeric 12.
                integerKey = isIntegerType(c.type) || c.type == ColType::Numeric;
            }
            if (c.name.compare(displayColumn, Qt::CaseInsensitive) == 0)
                display = d.quoteIdentifier(c.name);
        }
        if (key.isEmpty() || display.isEmpty())
            return {};
        // For table T, key K and display N: select N from T where K = ?, with every name quoted by
        // the dialect.
        return QStringLiteral("select %1 from %2 where %3 = ?")
            .arg(display, d.quoteIdentifier(real), key);
    }

    // List names come from the style's map. A lookup result is added to the same map, so each code
    // is queried at most once per converter.
    QString nameOf(const QString& styleName, const QString& code) {
        Style& s = style(styleName);
        auto it = s.names.constFind(code);
        if (it != s.names.constEnd())
            return *it;
        if (s.lookupSql.isEmpty())
            return code;
        QVariant key = code;
        if (s.integerKey) {
            bool ok = false;
            const qlonglong n = code.toLongLong(&ok);
            // A code that is not an integer cannot match an integer key; it is returned without
            // querying or caching.
            if (!ok)
                return code;
            key = n;
        }
        const QVariant name = conn.scalar(s.lookupSql, {key});
        // A missing row caches the code itself, so the failed lookup is not repeated.
        const QString text = name.isNull() ? code : name.toString().trimmed();
        s.names.insert(code, text);
        return text;
    }

    // An empty result means the column's line is left out of the block.
    QString valueText(const ShownColumn& c, const QVariant& v) {
        if (v.isNull())
            return {};
        QString text;
        switch (c.type) {
            case ColType::DateTime: {
                const QDateTime dt = DateSerial::parseDbValue(v);
                // A date whose serial is 0 counts as no date.
                if (!dt.isValid() || DateSerial::fromDateTime(dt) == 0)
                    return {};
                // Midnight shows the date alone; any other time adds hours and minutes.
                return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                                : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
            }
            case ColType::Integer:
            case ColType::BigInt:
                // Integers go through toLongLong so no decimal part appears.
                text = QString::number(v.toLongLong());
                break;
            case ColType::Numeric:
            case ColType::Double:
                text = numberText(v.toDouble());
                break;
            default:
                text = v.toString().trimmed();
                break;
        }
        if (text.isEmpty())
            return {};
        // The style applies to the formatted text, so a Numeric 12.0 becomes "12" before the style
        // map or lookup is consulted.
        return c.style.isEmpty() ? text : nameOf(c.style, text);
    }

    // One block of lines per row of the person in the table.
    QStringList renderTable(const QString& table, int empId) {
        // A table with no shown columns yields no blocks and runs no query.
        const TableLayout& l = layout(table);
        QStringList blocks;
        if (l.columns.isEmpty())
            return blocks;
        QStringList names;
        for (const ShownColumn& c : l.columns)
            names << c.quotedName;
        QString sql = QStringLiteral("select %1 from %2 where EMPID = ?")
                          .arg(names.join(QStringLiteral(", ")), l.quotedTable);
        if (!l.quotedKey.isEmpty())
            sql += QStringLiteral(" order by ") + l.quotedKey;
        // Held: naming a code may look it up on the same connection while the rows are read.
        QSqlQuery q = conn.selectHeld(sql, {empId});
        while (q.next()) {
            QStringList lines;
            for (int i = 0; i < l.columns.size(); ++i) {
                const QString value = valueText(l.columns.at(i), q.value(i));
                if (!value.isEmpty())
                    lines << l.columns.at(i).caption + QStringLiteral("：") + value;
            }
            // A row whose values are all empty adds no block.
            if (!lines.isEmpty())
                blocks << lines.join(QLatin1Char('\n'));
        }
        return blocks;
    }

    // Returns -1 when the first table has no key column or the record does not exist.
    int empIdOfRecord(const KindTables& k, int recordId) {
        const TableLayout& l = layout(QLatin1String(k.tables.front()));
        if (l.quotedKey.isEmpty())
            return -1;
        const QVariant v = conn.scalar(
            QStringLiteral("select EMPID from %1 where %2 = ?").arg(l.quotedTable, l.quotedKey),
            {recordId});
        return v.isNull() ? -1 : v.toInt();
    }

    // Empty text deletes the person's archive row for the kind. Otherwise it tries an update,
    // inserts when no row matched, and trims duplicates down to the row with the lowest ID.
    void store(int kind, int empId, const QString& text) {
        if (text.isEmpty()) {
            conn.exec(QStringLiteral("delete from JC_ARCHIVE where EMPID = ? and TABLEINDEX = ?"),
                      {empId, kind});
            return;
        }
        const int updated = conn.exec(
            QStringLiteral("update JC_ARCHIVE set CONTEXT = ? where EMPID = ? and TABLEINDEX = ?"),
            {text, empId, kind});
        // The count returned by exec decides: 0 means the person has no text yet.
        if (updated == 0) {
            const int id = vv::GetNextIDByDatabase(conn, QStringLiteral("JC_ARCHIVE"));
            conn.exec(QStringLiteral("insert into JC_ARCHIVE (ID, EMPID, TABLEINDEX, CONTEXT) "
                                     "values (?, ?, ?, ?)"),
                      {id, empId, kind, text});
        } else if (updated > 1) {
            // Two workstations wrote the first text of a person at the same moment: keep one.
            conn.exec(
                QStringLiteral("delete from JC_ARCHIVE where EMPID = ? and TABLEINDEX = ? and "
                               "ID > (select min(ID) from JC_ARCHIVE where EMPID = ? and "
                               "TABLEINDEX = ?)"),
                {empId, kind, empId, kind});
        }
    }
};

InfoConverter::InfoConverter(Connection& conn) : d_(std::make_unique<Impl>(conn)) {}

InfoConverter::~InfoConverter() = default;

// Needs no database, so it is static.
QString InfoConverter::tableOfKind(int kind) {
    const KindTables* k = findKind(kind);
    return k ? QLatin1String(k->tables.front()) : QString();
}

// Blocks of one table are separated by an empty line and tables by a single newline: one employee
// row and two property rows give "E\nP1\n\nP2".
QString InfoConverter::render(int kind, int empId) {
    const KindTables* k = findKind(kind);
    // A negative person id renders as "".
    if (!k || empId < 0)
        return {};
    QStringList parts;
    for (const char* table : k->tables) {
        const QStringList blocks = d_->renderTable(QLatin1String(table), empId);
        if (!blocks.isEmpty())
            parts << blocks.join(QStringLiteral("\n\n"));
    }
    return parts.join(QLatin1Char('\n'));
}

void InfoConverter::convert(bool saved, int kind, int empId, int recordId) {
    // Deleting the employee row clears every kind of the person before isKept is consulted, so
    // texts of unlisted kinds go too.
    if (!saved && kind == host::InfoKind::Employee) {
        if (empId >= 0)
            d_->conn.exec(QStringLiteral("delete from JC_ARCHIVE where EMPID = ?"), {empId});
        return;
    }
    if (!d_->isKept(kind))
        return;
    // The person is looked up only for a saved record; a deleted record cannot be read back, so
    // its person must be passed in.
    if (empId < 0 && saved && recordId >= 0)
        empId = d_->empIdOfRecord(*findKind(kind), recordId);
    if (empId < 0)
        return;
    // When the person has no rows left, render gives "" and store deletes the text.
    d_->store(kind, empId, render(kind, empId));
}

// Kinds that JC_TABLEINDEX does not list are left untouched, not deleted.
void InfoConverter::rebuildPerson(int empId) {
    for (const KindTables& k : kindTables()) {
        if (d_->isKept(k.kind))
            d_->store(k.kind, empId, render(k.kind, empId));
    }
}

int InfoConverter::rebuildAll(const std::function<void(int done, int total)>& progress) {
    QList<int> persons;
    {
        // The braces end this query before the archive is written.
        QSqlQuery q =
            d_->conn.select(QStringLiteral("select EMPID from JC_EMPLOYEE order by EMPID"));
        while (q.next())
            persons << q.value(0).toInt();
    }
    // Texts of persons missing from JC_EMPLOYEE, or with no person at all, are removed before
    // rebuilding.
    d_->conn.exec(
        QStringLiteral("delete from JC_ARCHIVE where EMPID is null or EMPID not in (select EMPID "
                       "from JC_EMPLOYEE)"));
    const int total = static_cast<int>(persons.size());
    for (int i = 0; i < total; ++i) {
        rebuildPerson(persons.at(i));
        if (progress)
            progress(i + 1, total);
    }
    return total;
}

}  // namespace vv::hostapp
