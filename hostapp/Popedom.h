#pragma once

#include "host/Popedom.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vv {
class Connection;
}

namespace vv::hostapp {

// The rights service over HOST_RIGHTDEFINE, HOST_RIGHTGRANT and HOST_OPERATORUNIT.
//
// A right is a pair (key, right name) that is first defined, then granted to operators:
//  - the key is the command's rights key (MMVAVAVARORIRACTSEARCH), kept upper-cased;
//  - the right name is "" for the command itself, or a further right on it ("Write",
//    "InforList3").
// The administrator (operator 0) holds every defined right and needs no grants; asked as
// operator 0, HaveRight therefore answers whether the right is defined at all, which is
// what the module's start-up asks before it defines a right. Every other operator holds a
// right when a grant row names it.
//
// Unit lists: the unit codes where an operator may use a command; no rows means no
// restriction (callers turn an empty list into "0", all units).
class Popedom : public host::TPopedom {
public:
    Popedom(Connection& conn, int operatorId) : conn_(conn), operatorId_(operatorId) {}

    bool FuncHaveRight(const QString& key, const QString& right) override;
    bool HaveRight(int operatorId, const QString& key, const QString& right) override;
    void InsertDataInRightDefine(int kind, const QString& key, const QString& description,
                                 const QString& right, const QString& group) override;
    void GetOperatUnitList(int operatorId, const QString& key, QStringList& list) override;

private:
    Connection& conn_;
    int operatorId_;
};

std::unique_ptr<host::TPopedom> PopedomClass(Connection& conn, int operatorId);
// The display name of an operator (TOperatorDefine.GetOperatorEmpName); "" when unknown.
QString GetOperatorEmpName(Connection& conn, int operatorId);

// Kind of the rights that stand for a command.
constexpr int kCommandRightKind = 1;

struct RightDefinition {
    int kind = 0;
    QString key;
    QString description;
    QString right;  // "" = the command itself
    QString group;
};

// Defines the command right (key, "") with the command's caption (accelerator marks such as
// "(&J)" removed) so that the administrator window lists it. Safe to call on every start.
void registerCommandRight(Connection& conn, const QString& key, const QString& caption,
                          const QString& group);

// Every defined right, ordered by group, key and right name.
QList<RightDefinition> definedRights(Connection& conn);
bool isRightDefined(Connection& conn, const QString& key, const QString& right);

// Grants held by one operator (not meaningful for the administrator, who holds all).
bool hasGrant(Connection& conn, int operatorId, const QString& key, const QString& right);
void grantRight(Connection& conn, int operatorId, const QString& key, const QString& right);
void revokeRight(Connection& conn, int operatorId, const QString& key, const QString& right);

// The unit codes where the operator may use the command, sorted; empty = no restriction.
QStringList operatorUnits(Connection& conn, int operatorId, const QString& key);
// Replaces the operator's unit list for the command.
void setOperatorUnits(Connection& conn, int operatorId, const QString& key,
                      const QStringList& units);

}  // namespace vv::hostapp
