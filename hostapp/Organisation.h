#pragma once

#include "host/UnitInstitution.h"

#include <QHash>
#include <QModelIndex>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

namespace vv::hostapp {

// jc_unit held in memory: read afresh whenever a list is built (it is small), kept for the
// name look-ups of the same turn of the event loop, kept up to date by CreateUnit.
struct UnitTable {
    struct Unit {
        QString code;
        QString name;
        QString parent;  // "" for a top unit (also when the parent code names no unit)
        int level = 0;
        bool isJob = false;
    };
    std::vector<Unit> units;                    // ordered by code
    QHash<QString, int> byCode;                 // code -> index into units
    QHash<QString, std::vector<int>> children;  // parent code ("" = top) -> units, by code

    const Unit* find(const QString& code) const {
        const int i = byCode.value(code, -1);
        return i < 0 ? nullptr : &units[std::size_t(i)];
    }
    void add(Unit unit);
    void index();  // rebuilds byCode and children from units
};

// The host's organisation service over jc_unit: sub-units, names, new units, the unit tree
// of the windows and the unit, post and person pickers.
class TOrganisation final : public host::TUnitInstitution {
public:
    TOrganisation(Connection& conn, host::IDialogService& dialogs);

    void GetSubUnit(const QStringList& units, QStringList& result, bool includeSelf,
                    bool includeJobs, bool recursive) override;
    QString GetUnitName(const QString& code) override;
    int GetTopAvalidLevel() override;
    QString CreateUnit(const QString& parentCode, const QString& name, bool isJob) override;
    void BuildItemUnitTree(QTreeView* view, const QStringList& units, bool withJobs,
                           const QList<host::TreeItem>& items, const QString& kind, bool expandTop,
                           bool checkable) override;

    // multi is accepted for the callers' sake; one person is chosen either way.
    int GetEmpIDFromTree(const QStringList& units, bool activeOnly, bool multi, int operatorId,
                         bool withUnitless) override;
    int GetEmpIDFromList(const QStringList& units, bool activeOnly, bool multi, int operatorId,
                         bool withUnitless) override;
    QString GetUnitCodeFromTree(const QStringList& units, bool withJobs) override;
    QString GetUnitCodeFromList(const QStringList& units, bool withJobs) override;
    QString GetJobCodeFromTree(const QString& unitCode) override;

    // Forgets the units read so far: the next use reads jc_unit again.
    void reload();

    // Work on a tree BuildItemUnitTree filled (nothing happens on any other view): the
    // person window keeps its tree current after a store or delete without rebuilding it.
    QModelIndex FindNodeInTree(QTreeView* view, const QString& key) override;
    QModelIndex AddItemToTree(QTreeView* view, const host::TreeItem& item) override;
    QModelIndex UpdateItemInTree(QTreeView* view, const host::TreeItem& item) override;
    bool RemoveItemFromTree(QTreeView* view, const QString& key) override;
    // Keys of the checked items of a checkable tree, in tree order.

private:
    struct Person {
        QString empId;
        QString name;
        QString card;
        QString unit;
        QString job;
    };

    // The units as last read, read now when there are none.
    const UnitTable& table();
    // The units as jc_unit holds them now: every call that builds a list starts with this,
    // so units added or renamed by any workstation show without a restart.
    const UnitTable& freshTable();
    void subUnits(const QStringList& units, QStringList& result, bool includeSelf, bool includeJobs,
                  bool recursive);
    // Units (and posts when withJobs) of the list and below, in tree order; all of them when
    // the list is empty or holds "0".
    std::vector<const UnitTable::Unit*> unitsWithin(const QStringList& units, bool withJobs);
    std::vector<Person> persons(const QStringList& units, bool activeOnly, int operatorId,
                                bool withUnitless);
    int pickPerson(const QStringList& units, bool activeOnly, int operatorId, bool withUnitless,
                   bool asTree);
    QString pickUnit(const QStringList& units, bool withJobs, bool asTree);
    int levelForNewUnit(const QString& parentCode);
    QString newCode(const QString& parentCode, bool isJob);
    bool codeTaken(const QString& code);

    Connection& conn_;
    host::IDialogService& dialogs_;
    std::shared_ptr<UnitTable> table_;
    // Forgets the table at the next turn of the event loop (see table()).
    std::unique_ptr<QObject> turn_;
};

std::unique_ptr<host::TUnitInstitution> UnitInstitution(Connection& conn,
                                                        host::IDialogService& dialogs);

}  // namespace vv::hostapp
