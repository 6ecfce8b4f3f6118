#pragma once

#include "HostTypes.h"

#include <QList>
#include <QModelIndex>
#include <QStringList>
#include <memory>

class QTreeView;

namespace vv {
class Connection;
}

namespace vv::host {

class IDialogService;

// The organisation: units and posts form one tree in jc_unit.
class TUnitInstitution {
public:
    virtual ~TUnitInstitution() = default;
    // Adds to result every unit below the given ones (and the given ones themselves when
    // includeSelf); includeJobs also adds posts; recursive walks the whole subtree.
    virtual void GetSubUnit(const QStringList& units, QStringList& result, bool includeSelf,
                            bool includeJobs, bool recursive) = 0;
    virtual QString GetUnitName(const QString& code) = 0;
    // The company level: the smallest unit level switched on (posts excluded).
    virtual int GetTopAvalidLevel() = 0;
    // Creates a unit (or a post when isJob) under parentCode; returns its new code.
    virtual QString CreateUnit(const QString& parentCode, const QString& name, bool isJob) = 0;
    // Builds the unit/post tree limited to the units (empty or "0" = all) into the view and
    // hangs the items under the node whose code equals their parentCode. kind names the
    // items ("人员"); withJobs shows posts. Large trees are filled on demand.
    virtual void BuildItemUnitTree(QTreeView* view, const QStringList& units, bool withJobs,
                                   const QList<TreeItem>& items, const QString& kind,
                                   bool expandTop, bool checkable) = 0;

    // Pickers; -1 or "" when cancelled. units limits the choice ("0" or empty = all).
    virtual int GetEmpIDFromTree(const QStringList& units, bool activeOnly, bool multi,
                                 int operatorId, bool withUnitless) = 0;
    virtual int GetEmpIDFromList(const QStringList& units, bool activeOnly, bool multi,
                                 int operatorId, bool withUnitless) = 0;
    virtual QString GetUnitCodeFromTree(const QStringList& units, bool withJobs) = 0;
    virtual QString GetUnitCodeFromList(const QStringList& units, bool withJobs) = 0;
    virtual QString GetJobCodeFromTree(const QString& unitCode) = 0;

    // Work on a tree that BuildItemUnitTree filled, so a window keeps it current after a
    // store or delete without rebuilding it. Nodes answer the roles below.
    enum TreeRole { KeyRole = Qt::UserRole + 1, KindRole, NodeTypeRole, ParentKeyRole };
    virtual QModelIndex FindNodeInTree(QTreeView* view, const QString& key) = 0;
    virtual QModelIndex AddItemToTree(QTreeView* view, const TreeItem& item) = 0;
    virtual QModelIndex UpdateItemInTree(QTreeView* view, const TreeItem& item) = 0;
    virtual bool RemoveItemFromTree(QTreeView* view, const QString& key) = 0;
};

}  // namespace vv::host
