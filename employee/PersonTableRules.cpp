/*
 * Keeps the user-defined tables and columns of the person records. Table definitions live in
 * JC_EmployeeTables and column definitions in JC_EmployeeTablesColumn; the Check* methods validate
 * them, and Build turns them into a real table or into added COL_ columns of JC_EMPLOYEE. Build
 * runs every check before its first statement, then inside one transaction changes the structure
 * and rewrites the table's PBCATCOL rows, taking each edit value from StyleName. Edit styles are
 * kept as numbered PBCATEDT rows, and styles that schema::findEditStyle knows may not be changed
 * or deleted. Calls that change structure end with Dataset::forgetDeclaredTypes, so datasets
 * opened afterwards see the new columns.
 */
#include "employee/PersonTableRules.h"

#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Identifiers.h"
#include "db/SqlDialect.h"
#include "host/AppManager.h"
#include "schema/EditStyles.h"
#include "schema/RowKey.h"
#include "schema/TableDef.h"

#include <QSet>
#include <QSqlQuery>

namespace vv::employee {

// The fixed person table, compared case-insensitively; only its columns starting with COL_ are
// user-defined. The literals 'JC_EMPLOYEE' and jc_employee in Build's SQL spell the same name and
// must change with it.
const QString PersonTableRules::kMainTable = QStringLiteral("JC_EMPLOYEE");

namespace {

// The definition tables keep names in 30 characters.
constexpr int kMaxNameLength = 30;

// A key word of SQL that SQLite or PostgreSQL reserves (any case).
bool isReserved(const QString& name) {
    // The reserved words of PostgreSQL and the key words of SQLite, with the words of
    // standard SQL that either may come to reserve.
    static const QSet<QString> words = [] {
        // Entries must stay upper case, because isReserved upper-cases the name before the lookup.
        const char* const list[] = {
            "ABORT",
            "ACTION",
            "ADD",
            "AFTER",
            "ALL",
            "ALTER",
            "ALWAYS",
            "ANALYSE",
            "ANALYZE",
            "AND",
            "ANY",
            "ARRAY",
            "AS",
            "ASC",
            "ASYMMETRIC",
            "ATTACH",
            "AUTHORIZATION",
            "AUTOINCREMENT",
            "BEFORE",
            "BEGIN",
            "BETWEEN",
            "BINARY",
            "BOTH",
            "BY",
            "CASCADE",
            "CASE",
            "CAST",
            "CHECK",
            "COLLATE",
            "COLLATION",
            "COLUMN",
            "COMMIT",
            "CONCURRENTLY",
            "CONFLICT",
            "CONSTRAINT",
            "CREATE",
            "CROSS",
            "CURRENT",
            "CURRENT_CATALOG",
            "CURRENT_DATE",
            "CURRENT_ROLE",
            "CURRENT_SCHEMA",
            "CURRENT_TIME",
            "CURRENT_TIMESTAMP",
            "CURRENT_USER",
            "DATABASE",
            "DEFAULT",
            "DEFERRABLE",
            "DEFERRED",
            "DELETE",
            "DESC",
            "DETACH",
            "DISTINCT",
            "DO",
            "DROP",
            "EACH",
            "ELSE",
            "END",
            "ESCAPE",
            "EXCEPT",
            "EXCLUDE",
            "EXCLUSIVE",
            "EXISTS",
            "EXPLAIN",
            "FAIL",
            "FALSE",
            "FETCH",
            "FILTER",
            "FIRST",
            "FOLLOWING",
            "FOR",
            "FOREIGN",
            "FREEZE",
            "FROM",
            "FULL",
            "GENERATED",
            "GLOB",
            "GRANT",
            "GROUP",
            "GROUPS",
            "HAVING",
            "IF",
            "IGNORE",
            "ILIKE",
            "IMMEDIATE",
            "IN",
            "INDEX",
            "INDEXED",
            "INITIALLY",
            "INNER",
            "INSERT",
            "INSTEAD",
            "INTERSECT",
            "INTO",
            "IS",
            "ISNULL",
            "JOIN",
            "KEY",
            "LAST",
            "LATERAL",
            "LEADING",
            "LEFT",
            "LIKE",
            "LIMIT",
            "LOCALTIME",
            "LOCALTIMESTAMP",
            "MATCH",
            "MATERIALIZED",
            "NATURAL",
            "NO",
            "NOT",
            "NOTHING",
            "NOTNULL",
            "NULL",
            "NULLS",
            "OF",
            "OFFSET",
            "ON",
            "ONLY",
            "OR",
            "ORDER",
            "OTHERS",
            "OUTER",
            "OVER",
            "OVERLAPS",
            "PARTITION",
            "PLACING",
            "PLAN",
            "PRAGMA",
            "PRECEDING",
            "PRIMARY",
            "QUERY",
            "RAISE",
            "RANGE",
            "RECURSIVE",
            "REFERENCES",
            "REGEXP",
            "REINDEX",
            "RELEASE",
            "RENAME",
            "REPLACE",
            "RESTRICT",
            "RETURNING",
            "RIGHT",
            "ROLLBACK",
            "ROW",
            "ROWID",
            "ROWS",
            "SAVEPOINT",
            "SELECT",
            "SESSION_USER",
            "SET",
            "SIMILAR",
            "SOME",
            "SYMMETRIC",
            "SYSTEM_USER",
            "TABLE",
            "TABLESAMPLE",
            "TEMP",
            "TEMPORARY",
            "THEN",
            "TIES",
            "TO",
            "TRAILING",
            "TRANSACTION",
            "TRIGGER",
            "TRUE",
            "UNBOUNDED",
            "UNION",
            "UNIQUE",
            "UPDATE",
            "USER",
            "USING",
            "VACUUM",
            "VALUES",
            "VARIADIC",
            "VERBOSE",
            "VIEW",
            "VIRTUAL",
            "WHEN",
            "WHERE",
            "WINDOW",
            "WITH",
            "WITHOUT",
        };
        // Built once, on the first call, as a function-local static.
        QSet<QString> out;
        for (const char* w : list)
            out.insert(QString::fromLatin1(w));
        return out;
    }();
    // Upper-casing makes "order" and "Order" both count as reserved.
    return words.contains(name.toUpper());
}

// True when the name matches, ignoring case, any table listed by schema::allTables. Such tables
// are never dropped here and never shadowed by a user table.
bool isSchemaTable(const QString& name) {
    for (const schema::TableDef& t : schema::allTables()) {
        if (QString::fromLatin1(t.name).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Wraps a name in curly quotes for messages only; SQL identifiers go through Identifiers instead.
QString quoted(const QString& name) {
    return QStringLiteral("“") + name + QStringLiteral("”");
}

}  // namespace

// --- Tables ------------------------------------------------------------------------------------

QString PersonTableRules::CheckNewTable(const QString& des) const {
    // Returns an empty string when the description is acceptable, else the message to show.
    // Surrounding spaces are trimmed before both the emptiness test and the duplicate lookup.
    const QString name = des.trimmed();
    if (name.isEmpty())
        return QStringLiteral("表名称不能为空。");
    if (conn_.scalar(QStringLiteral("select count(*) from JC_EmployeeTables where Des = ?"), {name})
            .toInt() > 0)
        return QStringLiteral("表\"") + name + QStringLiteral("\"已经存在，不必再建立");
    return {};
}

// The new table is named JC_EXEMP plus the next counter value; a key of 7 gives JC_EXEMP7. It is
// registered with IsUsed '0' (not built yet), and Build later sets '1'. Throws DbError carrying
// CheckNewTable's message when the description is refused.
QString PersonTableRules::AddTable(const QString& des) {
    const QString refused = CheckNewTable(des);
    if (!refused.isEmpty())
        throw DbError(refused);
    const QString table =
        QStringLiteral("JC_EXEMP%1").arg(nextKey(QStringLiteral("JC_EmployeeTables")));
    conn_.exec(QStringLiteral("insert into JC_EmployeeTables (TableName, Des, IsUsed) values "
                              "(?, ?, '0')"),
               {table, des.trimmed()});
    return table;
}

// True only when IsUsed reads exactly "1". With no matching row the scalar converts to an empty
// string, so an unknown table counts as not built.
bool PersonTableRules::IsBuilt(const QString& table) const {
    return conn_
               .scalar(QStringLiteral("select IsUsed from JC_EmployeeTables where TableName = ?"),
                       {table})
               .toString() == QLatin1String("1");
}

// The built variant of the question also warns that the table's data will be deleted.
QString PersonTableRules::DeleteQuestion(const QString& table) const {
    return IsBuilt(table) ? QStringLiteral(
                                "此表已被建立，删除表定义将同时删除此表已定义的列信息，并删除此表"
                                "中的数据，是否继续？")
                          : QStringLiteral(
                                "虽然此表未被建立，但删除表定义将同时删除此表已定义的列信息，是否"
                                "继续？");
}

// Names are checked only for a built table, because only then is a Drop issued. A name that fails
// CheckName or matches a schema table throws before any statement runs.
void PersonTableRules::DeleteTable(const QString& table) {
    const bool built = IsBuilt(table);
    if (built) {
        const QString refused = CheckName(table);
        if (!refused.isEmpty() || isSchemaTable(table))
            throw DbError(refused.isEmpty() ? quoted(table) + QStringLiteral("不是自建表")
                                            : refused);
    }
    // The Drop and the three deletes commit together. The Drop is skipped when the table no longer
    // exists, so its definitions are still removed.
    Transaction tx(conn_);
    if (built && conn_.dialect().tableExists(conn_, table))
        conn_.exec(QStringLiteral("Drop Table ") + Identifiers::quotedTable(conn_, table));
    conn_.exec(QStringLiteral("delete from JC_EmployeeTablesColumn where TableName = ?"), {table});
    conn_.exec(QStringLiteral("delete from PBCATCOL where Upper(PBC_TNAM) = Upper(?)"), {table});
    conn_.exec(QStringLiteral("delete from JC_EmployeeTables where TableName = ?"), {table});
    tx.commit();
    Dataset::forgetDeclaredTypes(conn_);
}

// --- Columns -----------------------------------------------------------------------------------

void PersonTableRules::FillNewColumn(Dataset& column, const QString& table) {
    // TABLENAME is always overwritten. Other fields are filled only while null, so values already
    // entered stay; the defaults give a Varchar of length 10 that is not required and uses the
    // STANDARD| edit type.
    column.field(QStringLiteral("TABLENAME")).setValue(table);
    const auto setIfNull = [&column](const char* field, const QVariant& v) {
        if (column.field(QString::fromLatin1(field)).isNull())
            column.field(QString::fromLatin1(field)).setValue(v);
    };
    setIfNull("NOTALLOWNULL", QStringLiteral("0"));
    setIfNull("COLUMNLENGTH", 10);
    setIfNull("PRECISIONLENGTH", 0);
    setIfNull("COLUMNTYPE", QStringLiteral("Varchar"));
    setIfNull("EDITTYPE", QStringLiteral("STANDARD|"));
    // A key of 12 gives Col_12. That name starts with COL_ ignoring case, which CheckNames demands
    // for columns of the main table.
    if (column.field(QStringLiteral("COLUMNNAME")).isNull())
        column.field(QStringLiteral("COLUMNNAME"))
            .setValue(
                QStringLiteral("Col_%1").arg(nextKey(QStringLiteral("JC_EmployeeTablesColumn"))));
}

// CHAR is fixed at length 1, matching columnSql, which always uses 1. DATE gets length 0, which
// CheckColumns accepts only for DATE. Other types keep whatever length and decimals were entered.
void PersonTableRules::TypeChosen(Dataset& column) {
    const QString type = column.field(QStringLiteral("COLUMNTYPE")).asString().toUpper();
    if (type == QLatin1String("CHAR")) {
        column.field(QStringLiteral("COLUMNLENGTH")).setValue(1);
        column.field(QStringLiteral("PRECISIONLENGTH")).setValue(0);
    } else if (type == QLatin1String("DATE")) {
        column.field(QStringLiteral("COLUMNLENGTH")).setValue(0);
        column.field(QStringLiteral("PRECISIONLENGTH")).setValue(0);
    }
}

// Rows come back ordered by COLUMNNAME, which is also the order Build gives their PBC_CID values.
// The type is trimmed and upper-cased so the comparisons with CHAR, NUMERIC and DATE match.
QList<UserColumn> PersonTableRules::Columns(const QString& table) const {
    QList<UserColumn> out;
    QSqlQuery q = conn_.select(
        QStringLiteral("select COLUMNNAME, COLUMNDES, COLUMNTYPE, COLUMNLENGTH, PRECISIONLENGTH, "
                       "NOTALLOWNULL, EDITTYPE from JC_EmployeeTablesColumn where TableName = ? "
                       "order by COLUMNNAME"),
        {table});
    while (q.next()) {
        UserColumn c;
        c.name = q.value(0).toString().trimmed();
        c.caption = q.value(1).toString();
        c.type = q.value(2).toString().trimmed().toUpper();
        // A null length becomes -1, so CheckColumns refuses the column whatever its type.
        c.length = q.value(3).isNull() ? -1 : q.value(3).toInt();
        c.decimals = q.value(4).toInt();
        c.required = q.value(5).toString() == QLatin1String("1");
        c.editType = q.value(6).toString();
        out << c;
    }
    return out;
}

// A user table needs at least one column. The main table may have none, and Build then drops all
// of its COL_ columns. Examples: NUMERIC 10 with 2 decimals passes, 12 decimals fails, DATE 0
// passes, VARCHAR 0 fails. Only the first failing column is reported.
QString PersonTableRules::CheckColumns(const QList<UserColumn>& columns, bool mainTable) {
    if (!mainTable && columns.isEmpty())
        return QStringLiteral("必须首先定义列！");
    for (const UserColumn& c : columns) {
        const bool date = c.type == QLatin1String("DATE");
        const bool lengthOk = date ? c.length >= 0 : c.length >= 1;
        // A number cannot have more decimals than digits.
        const bool decimalsOk =
            c.type != QLatin1String("NUMERIC") || (c.decimals >= 0 && c.decimals <= c.length);
        if (!lengthOk || !decimalsOk)
            return c.caption + QStringLiteral("列长度定义不正确！");
    }
    return {};
}

// Throws unless the name passes CheckName and starts with COL_, so built-in person columns can
// never be dropped here.
void PersonTableRules::DropMainColumn(const QString& column) {
    const QString refused = CheckName(column);
    if (!refused.isEmpty())
        throw DbError(refused);
    if (!column.startsWith(QLatin1String("COL_"), Qt::CaseInsensitive))
        throw DbError(quoted(column) + QStringLiteral("不是自建列，不能删除"));
    Transaction tx(conn_);
    // Reads the table's real columns, so a definition whose column was never added still has its
    // rows deleted below.
    const bool present = [&] {
        for (const ColumnInfo& c : conn_.dialect().columns(conn_, kMainTable))
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }();
    if (present)
        conn_.dialect().dropColumn(conn_, kMainTable, column);
    conn_.exec(QStringLiteral("delete from JC_EmployeeTablesColumn where TableName = ? and "
                              "Upper(ColumnName) = Upper(?)"),
               {kMainTable, column});
    // The bound kMainTable is already upper case, so it matches Upper(PBC_TNAM) without a second
    // Upper.
    conn_.exec(QStringLiteral("delete from PBCATCOL where Upper(PBC_TNAM) = ? and "
                              "Upper(PBC_CNAM) = Upper(?)"),
               {kMainTable, column});
    tx.commit();
    Dataset::forgetDeclaredTypes(conn_);
}

// --- Names -------------------------------------------------------------------------------------

QString PersonTableRules::CheckName(const QString& name) {
    // A 31-character name is refused on length even when isPlain accepts it. The reserved-word
    // test runs only after this one passes. Returns an empty string when the name is acceptable.
    if (!Identifiers::isPlain(name) || name.size() > kMaxNameLength)
        return QStringLiteral("名称") + quoted(name) +
               QStringLiteral(
                   "不合法：只能由英文字母、数字和下划线组成，以字母开头，不超过30个"
                   "字符");
    if (isReserved(name))
        return QStringLiteral("名称") + quoted(name) + QStringLiteral("是数据库的保留字，不能使用");
    return {};
}

// For the main table the table-name checks are skipped and only its columns are checked. Returns
// the first refusal, or an empty string.
QString PersonTableRules::CheckNames(const QString& table, const QList<UserColumn>& columns) const {
    const bool main = table.compare(kMainTable, Qt::CaseInsensitive) == 0;
    if (!main) {
        QString refused = CheckName(table);
        if (!refused.isEmpty())
            return refused;
        // Only the table this definition built may be there already.
        if (isSchemaTable(table) || (!IsBuilt(table) && conn_.dialect().tableExists(conn_, table)))
            return QStringLiteral("表名") + quoted(table) +
                   QStringLiteral("与数据库中已有的表重名，不能建立");
    }
    // Columns of jc_employee that are not ours to define.
    QSet<QString> taken = {QStringLiteral("EMPID"), schema::rowKeyColumn().toUpper()};
    // Every existing non-COL_ column of the main table is taken. Existing COL_ columns are not,
    // since they are the definitions being rebuilt.
    if (main) {
        for (const ColumnInfo& c : conn_.dialect().columns(conn_, kMainTable)) {
            if (!c.name.startsWith(QLatin1String("COL_"), Qt::CaseInsensitive))
                taken.insert(c.name.toUpper());
        }
    }
    // Catches duplicates within the list itself, ignoring case: given Col_a and COL_A, the second
    // is refused.
    QSet<QString> seen;
    for (const UserColumn& c : columns) {
        QString refused = CheckName(c.name);
        if (!refused.isEmpty())
            return refused;
        const QString upper = c.name.toUpper();
        if (main && !upper.startsWith(QLatin1String("COL_")))
            return QStringLiteral("列名") + quoted(c.name) +
                   QStringLiteral("不合法：主表的自建列名必须以COL_开头");
        if (taken.contains(upper) || seen.contains(upper))
            return QStringLiteral("列名") + quoted(c.name) +
                   QStringLiteral("与已有的列重名，不能建立");
        seen.insert(upper);
    }
    return {};
}

// --- Building ----------------------------------------------------------------------------------

QString PersonTableRules::owner() const {
    // Asks the database for its current user through the dialect's expression. An empty answer or
    // a DbError falls back to HUMAN.
    try {
        const QString user =
            conn_.scalar(QStringLiteral("select ") + conn_.dialect().currentUserExpr()).toString();
        if (!user.isEmpty())
            return user;
    } catch (const DbError&) {
        // The catalogue rows then carry the usual owner.
    }
    return QStringLiteral("HUMAN");
}

// The table name is the key of the counter GetNextID advances.
int PersonTableRules::nextKey(const QString& table) const {
    return app_.GetNextID(table);
}

// CHAR always maps to text of length 1, DATE to a date-time, and any other type except NUMERIC to
// text of the defined length. The name is not quoted, so it relies on CheckName having passed.
// Example: Col_3 as NUMERIC 8,2 and required gives "Col_3 " + typeName(Numeric, 8, 2) + " NOT
// NULL".
QString PersonTableRules::columnSql(const UserColumn& c) const {
    const SqlDialect& d = conn_.dialect();
    QString type;
    if (c.type == QLatin1String("CHAR"))
        type = d.typeName(ColType::Text, 1, 0);
    else if (c.type == QLatin1String("NUMERIC"))
        type = d.typeName(ColType::Numeric, c.length, c.decimals);
    else if (c.type == QLatin1String("DATE"))
        type = d.typeName(ColType::DateTime, 0, 0);
    else
        type = d.typeName(ColType::Text, c.length, 0);
    return c.name + QLatin1Char(' ') + type +
           (c.required ? QStringLiteral(" NOT NULL") : QString());
}

// Turns a stored "KIND|arg|..." edit type into the value written to PBC_EDIT. EDITMASK, CHECK and
// LISTBOX give the second part; CURRENCY, PASSWORD and BP give fixed names; STANDARD and unknown
// kinds give an empty string. LOOKUP|12 becomes WHERECODE="12". This method writes rows, and
// inside Build those writes join Build's transaction.
QString PersonTableRules::StyleName(const QString& editType) {
    const QStringList parts = editType.split(QLatin1Char('|'));
    const QString kind = parts.value(0).trimmed().toUpper();
    if (kind == QLatin1String("EDITMASK") || kind == QLatin1String("CHECK") ||
        kind == QLatin1String("LISTBOX"))
        return parts.value(1);
    if (kind == QLatin1String("CURRENCY"))
        return QStringLiteral("CURRENCY");
    if (kind == QLatin1String("PASSWORD"))
        return QStringLiteral("PASS");
    if (kind == QLatin1String("BP"))
        return QStringLiteral("BP");
    if (kind != QLatin1String("LOOKUP"))
        return {};
    const QString name = QStringLiteral("WHERECODE=\"") + parts.value(1) + QLatin1Char('"');
    // The three type-88 rows, numbered 1 to 3, are inserted only when no row of that name exists
    // yet, so repeated builds do not duplicate them.
    if (conn_.scalar(QStringLiteral("select count(*) from PBCATEDT where PBE_NAME = ?"), {name})
            .toInt() == 0) {
        const char* const rows[] = {"DA_DATADICTIONARY", "id", "name"};
        for (int i = 0; i < 3; ++i)
            conn_.exec(QStringLiteral("insert into PBCATEDT (PBE_NAME, PBE_EDIT, PBE_TYPE, "
                                      "PBE_SEQN) values (?, ?, 88, ?)"),
                       {name, QString::fromLatin1(rows[i]), i + 1});
    }
    return name;
}

// Builds the description shown for an edit type. LOOKUP shows its third part, while the other
// kinds take their second part, passed through StyleCaption. An empty kind counts as STANDARD.
QString PersonTableRules::StyleText(const QString& editType) {
    const QStringList parts = editType.split(QLatin1Char('|'));
    const QString kind = parts.value(0).trimmed().toUpper();
    const QString name = parts.value(kind == QLatin1String("LOOKUP") ? 2 : 1);
    if (kind.isEmpty() || kind == QLatin1String("STANDARD"))
        return QStringLiteral("普通输入");
    if (kind == QLatin1String("CHECK"))
        return QStringLiteral("是否：") + StyleCaption(name);
    if (kind == QLatin1String("LISTBOX"))
        return QStringLiteral("列表：") + StyleCaption(name);
    if (kind == QLatin1String("LOOKUP"))
        return QStringLiteral("数据库信息取值：") + name;
    if (kind == QLatin1String("EDITMASK"))
        return QStringLiteral("掩码：") + StyleCaption(name);
    // Amount, password and hidden column carry their own caption.
    return name;
}

// A name findEditStyle does not know is shown unchanged. For a built-in list style the values hold
// stored/shown pairs, so only the odd indices are joined: values 0,A,1,B give A、B. Any other
// built-in style shows all its values joined by '/'.
QString PersonTableRules::StyleCaption(const QString& name) {
    const schema::EditStyleDef* own = schema::findEditStyle(name);
    if (!own)
        return name;
    QStringList shown;
    if (own->type == schema::kEditList) {
        for (size_t i = 1; i < own->values.size(); i += 2)
            shown << QString::fromUtf8(own->values[i]);
        return shown.join(QStringLiteral("、"));
    }
    for (const char* v : own->values)
        shown << QString::fromUtf8(v);
    return shown.join(QLatin1Char('/'));
}

namespace {

// Throws for any name that findEditStyle knows, before the caller touches PBCATEDT.
void refuseOwnStyle(const QString& name) {
    if (schema::findEditStyle(name))
        throw DbError(quoted(PersonTableRules::StyleCaption(name)) +
                      QStringLiteral("是系统自带的编辑方式，不能修改或删除。"));
}

}  // namespace

// Replaces every row of that name in one transaction. Row 1 holds "0", and entry n takes rows 2n
// (first) and 2n+1 (second), so two entries fill rows 1 to 5.
void PersonTableRules::SaveList(const QString& name,
                                const QList<QPair<QString, QString>>& entries) {
    refuseOwnStyle(name);
    Transaction tx(conn_);
    conn_.exec(QStringLiteral("delete from PBCATEDT where PBE_NAME = ?"), {name});
    const QString insert = QStringLiteral(
        "insert into PBCATEDT (PBE_NAME, PBE_EDIT, PBE_TYPE, PBE_SEQN) values (?, ?, ?, ?)");
    conn_.exec(insert, {name, QStringLiteral("0"), kListStyle, 1});
    for (int n = 1; n <= entries.size(); ++n) {
        conn_.exec(insert, {name, entries[n - 1].first, kListStyle, 2 * n});
        conn_.exec(insert, {name, entries[n - 1].second, kListStyle, 2 * n + 1});
    }
    tx.commit();
}

// A mask style is a single row with sequence 1. Earlier rows of the name, whatever their type, are
// deleted first.
void PersonTableRules::SaveMask(const QString& name, const QString& mask) {
    refuseOwnStyle(name);
    Transaction tx(conn_);
    conn_.exec(QStringLiteral("delete from PBCATEDT where PBE_NAME = ?"), {name});
    conn_.exec(QStringLiteral("insert into PBCATEDT (PBE_NAME, PBE_EDIT, PBE_TYPE, PBE_SEQN) "
                              "values (?, ?, ?, 1)"),
               {name, mask, kMaskStyle});
    tx.commit();
}

// Deletes only rows matching both the name and the type; as a single statement it needs no
// transaction.
void PersonTableRules::DeleteStyle(const QString& name, int type) {
    refuseOwnStyle(name);
    conn_.exec(QStringLiteral("delete from PBCATEDT where PBE_NAME = ? and PBE_TYPE = ?"),
               {name, type});
}

// structureChanged asks for a user table to be dropped and recreated even when it is already
// built. The main table is only altered in place.
void PersonTableRules::Build(const QString& table, bool structureChanged) {
    const bool main = table.compare(kMainTable, Qt::CaseInsensitive) == 0;
    const QList<UserColumn> defined = Columns(table);
    // Everything is checked before the first statement.
    QString refused = CheckColumns(defined, main);
    if (refused.isEmpty())
        refused = CheckNames(table, defined);
    if (!refused.isEmpty())
        throw DbError(refused);

    const SqlDialect& d = conn_.dialect();
    const QString who = owner();
    QList<UserColumn> catalogue;
    Transaction tx(conn_);
    if (!main) {
        // When a user table is rebuilt, its existing rows are lost. If it is built, exists and its
        // structure is unchanged, only its catalogue rows are rewritten.
        if (structureChanged || !IsBuilt(table) || !d.tableExists(conn_, table)) {
            if (d.tableExists(conn_, table))
                conn_.exec(QStringLiteral("Drop Table ") + Identifiers::quotedTable(conn_, table));
            // EMPID always comes first, numeric(10,0) and not null, followed by the defined
            // columns.
            QStringList parts = {QStringLiteral("EMPID ") + d.typeName(ColType::Numeric, 10, 0) +
                                 QStringLiteral(" NOT NULL")};
            for (const UserColumn& c : defined)
                parts << columnSql(c);
            conn_.exec(QStringLiteral("Create Table %1 (%2)")
                           .arg(table, parts.join(QStringLiteral(", "))));
            Dataset::forgetDeclaredTypes(conn_);
            // Rows of a user table are told apart by a key of their own.
            schema::ensureRowKey(conn_, table);
        }
        // The table's catalogue rows are rewritten from scratch. EMPID gets the first entry, as a
        // hidden BP column.
        conn_.exec(QStringLiteral("delete from PBCATCOL where Upper(PBC_TNAM) = Upper(?)"),
                   {table});
        UserColumn person;
        person.name = QStringLiteral("EMPID");
        person.caption = QStringLiteral("人员ID");
        person.type = QStringLiteral("NUMERIC");
        person.editType = QStringLiteral("BP|隐藏列");
        catalogue << person;
    } else {
        {
            // Adding what is missing and dropping what is no longer defined changes nothing
            // when the columns are already as defined.
            QSet<QString> wanted;
            for (const UserColumn& c : defined)
                wanted.insert(c.name.toUpper());
            QSet<QString> present;
            for (const ColumnInfo& c : d.columns(conn_, kMainTable)) {
                present.insert(c.name.toUpper());
                if (c.name.startsWith(QLatin1String("COL_"), Qt::CaseInsensitive) &&
                    !wanted.contains(c.name.toUpper()))
                    d.dropColumn(conn_, kMainTable, c.name);
            }
            for (const UserColumn& c : defined) {
                if (present.contains(c.name.toUpper()))
                    continue;
                // A column added to a table that has rows cannot start as required.
                conn_.exec(QStringLiteral("alter table jc_employee add ") +
                           columnSql(UserColumn{c.name, c.caption, c.type, c.length, c.decimals,
                                                false, c.editType}));
            }
            Dataset::forgetDeclaredTypes(conn_);
        }
        // Deletes only the COL_ catalogue rows, so the rows of built-in person columns stay.
        conn_.exec(
            QStringLiteral("delete from PBCATCOL where Upper(PBC_TNAM) = 'JC_EMPLOYEE' and "
                           "Upper(substr(PBC_CNAM, 1, 4)) = 'COL_'"));
    }
    // PBC_CID is the list index. In a user table EMPID is 0 and the defined columns are 1 to n; in
    // the main table they start at 0. PBC_LABL receives the type, while PBC_HDR and PBC_CMNT
    // receive the caption.
    catalogue << defined;
    for (int i = 0; i < catalogue.size(); ++i) {
        const UserColumn& c = catalogue[i];
        conn_.exec(
            QStringLiteral("INSERT INTO PBCATCOL (PBC_TNAM, PBC_OWNR, PBC_CNAM, PBC_LABL, "
                           "PBC_HDR, PBC_CMNT, PBC_EDIT, PBC_CID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {main ? kMainTable : table, who, c.name, c.type, c.caption, c.caption,
             StyleName(c.editType), i});
    }
    // Marking the table built lets a later Build without structureChanged keep its data.
    if (!main)
        conn_.exec(QStringLiteral("update JC_EmployeeTables set IsUsed = '1' where TableName = ?"),
                   {table});
    tx.commit();
    // Runs after commit, so the forgotten types are read again from the committed structure.
    Dataset::forgetDeclaredTypes(conn_);
}

}  // namespace vv::employee
