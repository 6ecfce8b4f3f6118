#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QObject;

namespace vv::host {

// The logged-in operator as the host reports it.
struct OperatorInfo {
    QString displayName;
    int id = 0;          // 0 = administrator (and "none" before login)
    bool yesNo = false;  // the operator's yes/no flag (sent with post-category reports)
};

// One entry of a picker: a unit, a post or a person.
struct PickItem {
    QString key;          // unit code, post code or EMPID as text
    QString caption;      // what the user reads
    QString parentKey;    // parent unit code ("" = top level); used by tree pickers
    QStringList columns;  // further columns for list pickers
};

// An item the caller hangs into the organisation tree under the unit or post whose code
// equals parentCode (persons under their post, for example).
struct TreeItem {
    QString key;
    QString caption;
    QString parentCode;
    QStringList columns;
};

// The limit callback: given the person condition the report is about to use (sender: the
// statistics manager), result receives the condition to use instead (the operator's unit
// restriction added). The restriction may name the columns of jc_employee without a table.
using StatsLimitCallback =
    std::function<void(QObject* sender, const QString& condition, QString& result)>;

}  // namespace vv::host
