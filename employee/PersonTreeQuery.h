#pragma once

#include "host/HostTypes.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace vv {
class Connection;
class Dataset;
}  // namespace vv

namespace vv::employee {

// The statement and the items of a person tree: the persons of the operator's units and
// those he created himself (operator 0 sees everyone), optionally with their state, which
// may then filter them. No widgets: the tree panes hang the items into their view.
class PersonTreeQuery {
public:
    // withState: the state is read as a further column of each item and can filter.
    explicit PersonTreeQuery(bool withState) : withState_(withState) {}

    bool withState() const { return withState_; }

    // unitCondition is the hub's condition for the operator's units (GetUnitListByRight);
    // states limits the persons to these state codes (empty: every state; only with state).
    QString sql(int operatorId, const QString& unitCondition, const QList<int>& states = {}) const;

    // One item per person row of the statement: the EMPID as key, the name as caption, the
    // post code (else the unit code, else nothing) as parent code, and the staff card number
    // (and state) as columns.
    QList<host::TreeItem> items(Connection& conn, const QString& sql) const;
    // The item of the current row of a person dataset (a stored person going into the tree).
    host::TreeItem itemOf(const Dataset& person) const;

private:
    host::TreeItem item(const QVariant& empId, const QVariant& name, const QVariant& unit,
                        const QVariant& job, const QVariant& card, const QVariant& state) const;

    bool withState_;
};

}  // namespace vv::employee
