#pragma once

#include <QString>
#include <QStringList>

namespace vv::host {

// The logged-in operator as the host reports it.
struct OperatorInfo {
    QString displayName;
    int id = 0;          // 0 = administrator (and "none" before login)
    bool yesNo = false;  // the operator's yes/no flag (sent with post-category reports)
};

// One entry of a picker: a unit, a post or a person.
struct PickItem {
    QString key;         // unit code, post code or EMPID as text
    QString caption;     // what the user reads
    QString parentKey;   // parent unit code ("" = top level); used by tree pickers
    QStringList columns; // further columns for list pickers
};

// An item the caller hangs into the organisation tree under the unit or post whose code
// equals parentCode (persons under their post, for example).
struct TreeItem {
    QString key;
    QString caption;
    QString parentCode;
    QStringList columns;
};

}  // namespace vv::host
