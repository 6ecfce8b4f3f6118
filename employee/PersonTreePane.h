#pragma once

#include "host/HostTypes.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QModelIndex;
class QTreeView;
class QVBoxLayout;

namespace vv::host {
class TUnitInstitution;
}

namespace vv::employee {

// The left pane of the person windows: the organisation tree with the persons the operator
// may see, the search box with " 查找(&F)" and the buttons that open and fold the tree.
//
// After a person is stored or deleted the tree is not rebuilt; the change waits in one of
// three lists. How it reaches the tree is the window's choice:
//  - OnRefresh: a new person without post and unit goes to the top at once, a deleted one
//    leaves at once; everything else waits for the window to rebuild the tree.
//  - OnPaint: each change is applied the next time the node it concerns is painted (the
//    parent node of an added person, the node of a changed or deleted one), and a repaint is
//    asked for; a changed person whose parent differs is taken out and waits for the new
//    parent's node.
class PersonTreePane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPersonKind = 11;
    enum class Updates { OnRefresh, OnPaint };
    enum class Look {
        Input,       // unit and post nodes in their colour, the current person on green
        Information  // blue and black rows, the current person bold, the hot person underlined
    };

    PersonTreePane(host::TUnitInstitution& org, Updates updates, Look look,
                   QWidget* parent = nullptr);

    QTreeView* tree() const { return tree_; }
    QLineEdit* searchBox() const { return search_; }
    // Room above the tree and beside the fold buttons for the window's own controls.
    QVBoxLayout* topArea() const { return top_; }
    QHBoxLayout* buttonRow() const { return buttons_; }

    // Builds the tree of the units (empty or "0": all) with the persons under their nodes;
    // columns names the person columns after the caption. Pending changes are dropped.
    void build(const QStringList& units, const QList<host::TreeItem>& persons,
               const QStringList& columns);

    // The expand button opens the whole tree instead of the current node's branch.
    void setExpandsAll(bool on) { expandsAll_ = on; }

    // The person shown in the window: drawn apart, and made the current node.
    void setCurrentPerson(int empId);
    int currentPerson() const { return current_; }
    // Moves to the next node containing the text (name or card number); false when none.
    bool FindInTree(const QString& text);
    // The keys of the person nodes in the tree.
    QSet<QString> personsInTree() const;

    // Changes after a store or delete (see the class comment).
    void personAdded(const host::TreeItem& person);
    void personChanged(const host::TreeItem& person);
    void personDeleted(const QString& empId);
    bool hasPending() const;
    // What waits: added persons by parent code, changed and deleted persons by EMPID.
    QStringList addedParents() const;
    QStringList changedPersons() const;
    QStringList deletedPersons() const { return deleted_; }
    void clearPending();

    // Called for every node the tree paints (OnPaint applies the changes that wait for it).
    void nodePainted(const QModelIndex& index);

signals:
    // Double click or Ctrl+Enter on a person node.
    void personActivated(int empId);
    void pendingChanged();

private:
    void activate(const QModelIndex& index);
    void applyPainted();
    bool parentHasNode(const QString& code) const;

    host::TUnitInstitution& org_;
    Updates updates_;
    QTreeView* tree_ = nullptr;
    QLineEdit* search_ = nullptr;
    QVBoxLayout* top_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    int current_ = -1;
    bool expandsAll_ = false;

    // OnRefresh keeps the parent codes and EMPIDs only; OnPaint the items too.
    QList<QPair<QString, host::TreeItem>> added_;  // parent code, person
    QList<host::TreeItem> changed_;
    QStringList deleted_;
    QSet<QString> painted_;
    bool applyQueued_ = false;
};

}  // namespace vv::employee
