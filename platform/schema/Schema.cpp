/*
 * Creates or upgrades the database schema. Inside one transaction, createOrUpgrade reads the
 * stored version and refuses a newer one. It then creates SCHEMA_VERSION when absent and lets
 * ensureTables create missing tables, with their indexes, and add missing columns from
 * allTables(). After that it runs and records each migration above the stored version. The table
 * and index SQL comes from createTableSql and createIndexSql, with types from the connection's
 * dialect. The onCreated callback runs last, and only for a fresh database.
 */
#include "schema/Schema.h"

#include "db/Connection.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

namespace vv::schema {

namespace {

// Reported as toVersion; a stored version above it makes createOrUpgrade throw. Only migration
// rows are recorded, so the stored version reaches this value only through a step that carries it.
constexpr int kCurrentVersion = 2;

struct Migration {
    int version;
    const char* note;
    std::function<void(Connection&)> apply;
};

// Steps beyond adding tables and columns (which ensureTables does for every version).
const std::vector<Migration>& migrations() {
    // Steps run in list order, so versions must ascend. Step 1 does nothing because ensureTables
    // already builds the tables.
    static const std::vector<Migration> steps = {
        {1, "initial schema", [](Connection&) {}},
        {2, "operators can be disabled; person keys shown by name",
         [](Connection& conn) {
             // Catalogues written before: the one-row-per-person tables showed the key.
             conn.exec(QStringLiteral(
                 "update PBCATCOL set PBC_EDIT = 'REF_JC_EMPLOYEE' where PBC_CNAM = 'EMPID' "
                 "and PBC_TNAM in ('JC_PROPERTY', 'JC_PERSONPHOTO')"));
         }},
    };
    return steps;
}

// Table JC_EMPLOYEE with column EMPID gives IX_JC_EMPLOYEE_EMPID. A name over 60 characters is cut
// to 50, then '_' and 8 hex digits of the SHA-1 of the full name are added, giving 59 characters.
// Long names that share a prefix therefore still differ.
QString indexName(const TableDef& table, const IndexDef& index) {
    QString name = QStringLiteral("IX_%1").arg(QLatin1String(table.name));
    for (const char* c : index.columns)
        name += QLatin1Char('_') + QLatin1String(c);
    if (name.size() > 60) {
        const QByteArray hash =
            QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
        name = name.left(50) + QLatin1Char('_') + QString::fromLatin1(hash);
    }
    return name.toUpper();
}

void ensureTables(Connection& conn) {
    const SqlDialect& d = conn.dialect();
    // Names are upper-cased on both sides, so a table stored in another case counts as existing.
    QSet<QString> existing;
    for (const QString& t : d.tables(conn))
        existing.insert(t.toUpper());
    for (const TableDef& table : allTables()) {
        const QString upper = QString::fromLatin1(table.name).toUpper();
        // Indexes are made only together with a new table. An existing table only gains columns;
        // nothing in it is altered or dropped.
        if (!existing.contains(upper)) {
            conn.exec(createTableSql(d, table));
            for (const QString& sql : createIndexSql(table))
                conn.exec(sql);
            continue;
        }
        QSet<QString> have;
        for (const ColumnInfo& c : d.columns(conn, upper))
            have.insert(c.name.toUpper());
        for (const ColumnDef& col : table.columns) {
            if (have.contains(QString::fromLatin1(col.name).toUpper()))
                continue;
            // Only the name, type, size and scale are passed on, so a ColumnDef's notNull and
            // defaultSql do not reach added columns.
            ColumnInfo info;
            info.name = QString::fromLatin1(col.name);
            info.type = col.type;
            info.size = col.size;
            info.scale = col.scale;
            d.addColumn(conn, upper, info);
        }
    }
}

}  // namespace

QString tableCaption(const QString& table) {
    static const QHash<QString, QString> captions = {
        {QStringLiteral("JC_EMPLOYEE"), QStringLiteral("人员基本信息")},
        {QStringLiteral("JC_PROPERTY"), QStringLiteral("人员附加属性")},
        {QStringLiteral("JC_EDUCATE"), QStringLiteral("人员学历信息")},
        {QStringLiteral("JC_URGENCYLINKMAN"), QStringLiteral("联系人信息")},
        {QStringLiteral("JC_PERSONPHOTO"), QStringLiteral("人员照片")},
        {QStringLiteral("JC_ENACTMENTSTATE"), QStringLiteral("人员状态变动信息")},
        {QStringLiteral("JC_APARTPERSON"), QStringLiteral("离职信息")},
        {QStringLiteral("JC_JOB"), QStringLiteral("岗位变动信息")},
        {QStringLiteral("JC_TITILE"), QStringLiteral("职称变动信息")},
        {QStringLiteral("JC_POSITION"), QStringLiteral("职务变动信息")},
        {QStringLiteral("JC_ENCRECORD"), QStringLiteral("奖励信息")},
        {QStringLiteral("JC_PUNISHRECORD"), QStringLiteral("纪律处分信息")},
        {QStringLiteral("JC_PROFESSIONCOMPETENCE"), QStringLiteral("执业和职业资格信息")},
        {QStringLiteral("JC_EXAMMANAGE"), QStringLiteral("试用考核信息")},
    };
    // Lookup ignores surrounding spaces and case; an unlisted table gives an empty text.
    return captions.value(table.trimmed().toUpper());
}

int currentVersion() {
    return kCurrentVersion;
}

// Returns 0 when the table is missing. It also returns 0 when the table is empty, because max()
// then yields null and toInt() maps null to 0.
int storedVersion(Connection& conn) {
    if (!conn.dialect().tableExists(conn, QStringLiteral("SCHEMA_VERSION")))
        return 0;
    return conn.scalar(QStringLiteral("select max(VERSION) from SCHEMA_VERSION")).toInt();
}

// Names are written unquoted. On SQLite, text("NAME", 20) with notNull becomes "NAME VARCHAR(20)
// not null".
QString createTableSql(const SqlDialect& d, const TableDef& table) {
    QStringList parts;
    for (const ColumnDef& c : table.columns) {
        QString col =
            QStringLiteral("%1 %2").arg(QLatin1String(c.name), d.typeName(c.type, c.size, c.scale));
        if (c.defaultSql)
            col += QStringLiteral(" default ") + QString::fromUtf8(c.defaultSql);
        if (c.notNull)
            col += QStringLiteral(" not null");
        parts << col;
    }
    if (!table.primaryKey.empty()) {
        QStringList keys;
        for (const char* k : table.primaryKey)
            keys << QLatin1String(k);
        parts << QStringLiteral("primary key (%1)").arg(keys.join(QLatin1Char(',')));
    }
    return QStringLiteral("create table %1 (%2)")
        .arg(QLatin1String(table.name), parts.join(QLatin1String(", ")));
}

// Each index gets "unique " when flagged, plus the name from indexName.
QStringList createIndexSql(const TableDef& table) {
    QStringList out;
    for (const IndexDef& ix : table.indexes) {
        QStringList cols;
        for (const char* c : ix.columns)
            cols << QLatin1String(c);
        out << QStringLiteral("create %1index %2 on %3 (%4)")
                   .arg(ix.unique ? QStringLiteral("unique ") : QString(), indexName(table, ix),
                        QLatin1String(table.name), cols.join(QLatin1Char(',')));
    }
    return out;
}

UpgradeResult createOrUpgrade(Connection& conn, const std::function<void(Connection&)>& onCreated) {
    // One transaction spans version setup, tables, migrations and onCreated; tx.commit() is
    // reached only when none of them throws.
    Transaction tx(conn);
    UpgradeResult result;
    const SqlDialect& d = conn.dialect();
    result.fromVersion = storedVersion(conn);
    result.toVersion = kCurrentVersion;
    if (result.fromVersion > kCurrentVersion)
        throw DbError(
            QStringLiteral("数据库的结构版本为 %1，比本程序支持的版本 %2 新；请使用新版本的程序")
                .arg(result.fromVersion)
                .arg(kCurrentVersion));
    // A database with JC_EMPLOYEE but no stored version is not reported as created. It is upgraded
    // from 0, so every migration runs on it.
    result.created = result.fromVersion == 0 && !d.tableExists(conn, QStringLiteral("JC_EMPLOYEE"));
    if (result.fromVersion == 0 && !d.tableExists(conn, QStringLiteral("SCHEMA_VERSION"))) {
        conn.exec(QStringLiteral("create table SCHEMA_VERSION (VERSION %1 not null, APPLIEDAT %2, "
                                 "NOTE %3)")
                      .arg(d.typeName(ColType::Integer, 0, 0), d.typeName(ColType::DateTime, 0, 0),
                           d.typeName(ColType::Text, 200, 0)));
    }
    ensureTables(conn);
    // One timestamp is taken for every version row of this run.
    const QDateTime now = conn.serverNow();
    for (const Migration& m : migrations()) {
        // From version 1 only step 2 runs; from version 0 both steps run and rows 1 and 2 are
        // recorded.
        if (m.version <= result.fromVersion)
            continue;
        m.apply(conn);
        conn.exec(
            QStringLiteral("insert into SCHEMA_VERSION (VERSION, APPLIEDAT, NOTE) values (?,?,?)"),
            {m.version, now, QString::fromUtf8(m.note)});
    }
    // Runs after the migrations and inside the same transaction, so its writes commit together
    // with the schema.
    if (result.created && onCreated)
        onCreated(conn);
    tx.commit();
    return result;
}

}  // namespace vv::schema
