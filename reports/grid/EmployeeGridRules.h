#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace vv {
class Connection;
class Dataset;
}  // namespace vv

namespace vv::reports {

// The person grid's statement: every person for operator 0 or an operator whose units hold
// "0"; otherwise the persons of the units the rights condition names plus the persons
// without a unit the operator created. The condition is bracketed, so that a clause added
// behind it (the active states) restricts both halves.
QString PersonBaseStatement(int operatorId, const QStringList& units, const QString& unitCondition);

// The values of STATE that mark a person as active.
QStringList ActivePersonStates(Connection& conn);

// The statement with the active-state clause when on (base unchanged without states), the
// base statement when off.
QString ActivePersonStatement(const QString& base, const QStringList& activeStates, bool on);

// The statements of the current person's detail grids.
struct PersonDetailStatements {
    QString symbol;      // the flags
    QString family;      // the emergency contacts
    QString educate;     // the education
    QString competence;  // the certificates
    QString photo;
};
PersonDetailStatements DetailStatements(int empId);
// The rows of a user table that belong to a person; the table name must be a plain name.
QString UserTableStatement(const QString& table, int empId);

// A new person's flags row, all "否"; it exists before the person row is stored.
void InsertPersonFlags(Connection& conn, int empId);
// The coefficient a job category starts a person at: the category's minimum when exactly
// one row describes it, 0 otherwise.
QVariant JobParameterOf(Connection& conn, int category);

// The grid clipboard: one remembered field name and value, put into whatever row of a grid
// has the focus later. Values are the stored ones (a coded column's code, a date's day).
class GridClipboard {
public:
    // Ctrl+C: remembers the field and its value in the current row.
    void copy(const Dataset& ds, const QString& field);
    // Ctrl+X: remembers them and empties the field.
    void cut(Dataset& ds, const QString& field);
    // Ctrl+B: the remembered value into the field when it is the remembered field and the
    // value is not empty; false otherwise.
    bool paste(Dataset& ds, const QString& field);
    // Ctrl+D: empties the remembered field of the current row; false when nothing was
    // remembered or the dataset has no such field.
    bool clearRemembered(Dataset& ds);

    const QString& field() const { return field_; }
    const QVariant& value() const { return value_; }

private:
    QString field_;
    QVariant value_;
};

}  // namespace vv::reports
