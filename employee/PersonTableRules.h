#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace vv {
class Connection;
class Dataset;
}  // namespace vv

namespace vv::host {
class TAppManager;
}

namespace vv::employee {

// One column of a user table as defined (a row of JC_EmployeeTablesColumn).
struct UserColumn {
    QString name;     // COLUMNNAME, "Col_" + number unless someone wrote another
    QString caption;  // COLUMNDES
    QString type;     // "VARCHAR", "CHAR", "NUMERIC" or "DATE" (upper case)
    int length = 0;
    int decimals = 0;
    bool required = false;
    QString editType;  // "STANDARD|", "LOOKUP|AE|民族", ...
};

// The definitions of user tables of persons and of columns users add to jc_employee, and
// building them in the database. Table and column names are generated ("JC_EXEMP" + n,
// "Col_" + n) but read back from the definition tables, which anyone may have edited: before
// any statement runs, every name must be a plain identifier of at most 30 characters that is
// no reserved word and collides with no other table or column; a definition is built in one
// transaction (tables, columns, catalogue rows, the built mark), so it lands whole or not at
// all on either backend.
class PersonTableRules {
public:
    // The definitions of columns of jc_employee itself go under this table name.
    static const QString kMainTable;  // JC_EMPLOYEE

    PersonTableRules(Connection& conn, host::TAppManager& app) : conn_(conn), app_(app) {}

    // --- Tables ------------------------------------------------------------------------
    // Why a new table of that name cannot be defined; empty when it can.
    QString CheckNewTable(const QString& des) const;
    // Defines a table (not built yet) and returns its generated name.
    QString AddTable(const QString& des);
    bool IsBuilt(const QString& table) const;
    // The question asked before a definition is deleted.
    QString DeleteQuestion(const QString& table) const;
    // Deletes the definition, its columns and catalogue rows, and the table when built.
    void DeleteTable(const QString& table);

    // --- Columns -------------------------------------------------------------------------
    // Values a new column definition starts with (a row of JC_EmployeeTablesColumn).
    void FillNewColumn(Dataset& column, const QString& table);
    // A type chosen: a single character is one long, a date has neither length nor decimals.
    static void TypeChosen(Dataset& column);
    QList<UserColumn> Columns(const QString& table) const;
    // The check of the column step: at least one column of a user table, every length right;
    // the message shown, empty when the columns may go on.
    static QString CheckColumns(const QList<UserColumn>& columns, bool mainTable);
    // Drops a column added to jc_employee at once, with its definition and catalogue rows.
    void DropMainColumn(const QString& column);

    // --- Names ---------------------------------------------------------------------------
    // Why the names of a definition cannot be built; empty when they can.
    QString CheckNames(const QString& table, const QList<UserColumn>& columns) const;
    static QString CheckName(const QString& name);

    // --- Building ------------------------------------------------------------------------
    // Builds the definition: a user table is (re)created when its structure changed or it
    // was never built, jc_employee gets its missing columns and loses the "COL_" columns no
    // longer defined; the catalogue rows of the columns are written afresh either way.
    // Refused names throw DbError before any statement runs; a failing statement rolls
    // every step back.
    void Build(const QString& table, bool structureChanged);

    // The edit style name of an edit type text ("" for plain input); a dictionary style that
    // PBCATEDT lacks is written there.
    QString StyleName(const QString& editType);
    // How an edit type text reads to a user ("金额", "列表：证书等级").
    static QString StyleText(const QString& editType);
    // How a list, check or mask style reads to a user: the styles the system's own columns
    // use by what they offer ("男、女、未知"), a user's by its name.
    static QString StyleCaption(const QString& name);

    // --- Lists and masks -----------------------------------------------------------------
    // A drop-down list (display text, stored value) in place of any style of that name.
    void SaveList(const QString& name, const QList<QPair<QString, QString>>& entries);
    // An edit mask in place of any mask of that name.
    void SaveMask(const QString& name, const QString& mask);
    // The rows of a list (type 87) or a mask (type 90).
    void DeleteStyle(const QString& name, int type);
    // The styles of the system's own columns are neither replaced nor deleted (DbError).
    static constexpr int kListStyle = 87;
    static constexpr int kMaskStyle = 90;

private:
    QString columnSql(const UserColumn& c) const;
    QString owner() const;
    int nextKey(const QString& table) const;

    Connection& conn_;
    host::TAppManager& app_;
};

}  // namespace vv::employee
