#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace vv {
class Connection;
}

namespace vv::host {

// The rights service: rights are held per operator, key and right name; unit lists per
// operator and command key.
class TPopedom {
public:
    virtual ~TPopedom() = default;
    // Does the current operator hold this right on the key ("Write", or "" for the command
    // itself)?
    virtual bool FuncHaveRight(const QString& key, const QString& right) = 0;
    // Is this right defined for the key (asked as the given operator; 0 = administrator)?
    virtual bool HaveRight(int operatorId, const QString& key, const QString& right) = 0;
    virtual void InsertDataInRightDefine(int kind, const QString& key, const QString& description,
                                         const QString& right, const QString& group) = 0;
    // Fills the unit codes where the operator may use the command; an empty list stays
    // empty (callers turn it into "0", all units).
    virtual void GetOperatUnitList(int operatorId, const QString& key, QStringList& list) = 0;
};

}  // namespace vv::host
