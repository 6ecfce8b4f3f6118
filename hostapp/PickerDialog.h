#pragma once

#include "host/HostTypes.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <optional>

class QDialogButtonBox;
class QLineEdit;
class QModelIndex;
class QSortFilterProxyModel;
class QTimer;
class QTreeView;

namespace vv::hostapp {

class PickItemModel;

// A candidate whose key starts with this mark is a branch (a unit in a person picker): it is
// shown and searched, but it cannot be chosen.
inline constexpr char16_t kPickBranchMark = u'@';
inline bool isPickBranch(const QString& key) {
    return key.startsWith(QChar(kPickBranchMark));
}

// The picker of units, posts and persons: a search box that filters as one types (caption,
// key and columns; in a tree the ancestors of a match stay visible, and so do its
// descendants), a tree or list, OK and Cancel. Double-click or Enter chooses, Esc cancels.
class PickerDialog : public QDialog {
    Q_OBJECT
public:
    PickerDialog(QWidget* parent, const QString& title, const QList<host::PickItem>& items,
                 bool asTree, const QStringList& columnTitles);
    ~PickerDialog() override;

    // Applies a filter at once (typing applies it after a short pause).
    void setFilterText(const QString& text);
    // Keys of the rows the filter lets through, in tree order, expanded or not.
    QStringList visibleKeys() const;
    // Makes the candidate with this key the current row; false when it is filtered out.
    bool selectKey(const QString& key);
    QString currentKey() const;
    // The key chosen with OK, Enter or double-click.
    std::optional<QString> chosenKey() const { return chosen_; }

    QLineEdit* searchEdit() const { return search_; }
    QTreeView* view() const { return view_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFilter();
    void updateButtons();
    void chooseCurrent();
    // The first candidate that can be chosen and whose own text holds needle (any when
    // needle is empty); else the first that can be chosen.
    void selectFirstChoosable(const QString& needle);
    bool choosable(const QModelIndex& proxyIndex) const;

    PickItemModel* model_;
    QSortFilterProxyModel* proxy_;
    QLineEdit* search_;
    QTreeView* view_;
    QDialogButtonBox* buttons_;
    QTimer* typingPause_;
    bool asTree_;
    std::optional<QString> chosen_;
};

// Shows the picker modally; the chosen key, or nothing when cancelled.
std::optional<QString> runPickerDialog(QWidget* parent, const QString& title,
                                       const QList<host::PickItem>& items, bool asTree,
                                       const QStringList& columnTitles);

}  // namespace vv::hostapp
