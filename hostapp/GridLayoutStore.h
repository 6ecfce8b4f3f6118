#pragma once

#include <QList>
#include <QString>

namespace vv::hostapp {

// One column of a grid's remembered arrangement.
struct GridColumnLayout {
    QString field;  // upper case
    int width = 0;  // 0: none known, the column fits its contents
    bool visible = true;

    bool operator==(const GridColumnLayout& o) const {
        return field == o.field && width == o.width && visible == o.visible;
    }
};

// The column arrangement a grid keeps under its settings key: the order, the widths and
// which columns show. Several statements may share one key (the user tables of one grid):
// each statement's columns keep their entries when another statement is shown.
class GridLayoutStore {
public:
    // Reads what is stored under the key; an empty key reads nothing.
    void load(const QString& key);
    // Stores the arrangement under the key once it is the user's own; nothing otherwise.
    void save(const QString& key) const;

    bool isLoaded() const { return loaded_; }
    // Whether the arrangement is the user's (stored, or made since), not the default one.
    bool isFromUser() const { return fromUser_; }
    const QList<GridColumnLayout>& columns() const { return columns_; }
    // The entry of a field (upper case), or nullptr.
    const GridColumnLayout* find(const QString& field) const;

    // Takes the arrangement shown, in the order shown. A hidden column reports no width: it
    // keeps the one it had. Entries of columns not shown stay behind the shown ones. byUser
    // marks the arrangement as the user's. Returns whether it differs from the one before.
    bool update(QList<GridColumnLayout> shown, bool byUser);

private:
    QList<GridColumnLayout> columns_;
    bool loaded_ = false;
    bool fromUser_ = false;
};

}  // namespace vv::hostapp
