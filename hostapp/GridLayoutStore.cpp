/*
 * Keeps a grid's column arrangement under a settings key as a list of "FIELD|width|visible"
 * strings, with 1 meaning visible. load reads and upper-cases the entries, and update merges what
 * a grid shows into them. save writes only after load, and only when the arrangement was stored
 * before or was marked as the user's by update.
 */
#include "hostapp/GridLayoutStore.h"

#include "util/Settings.h"

#include <QSet>
#include <QStringList>

namespace vv::hostapp {

namespace {

const QString kLayoutValue = QStringLiteral("Columns");

}  // namespace

void GridLayoutStore::load(const QString& key) {
    loaded_ = true;
    columns_.clear();
    if (key.isEmpty())
        return;
    const QStringList stored = Registry::value(key, kLayoutValue).toStringList();
    for (const QString& entry : stored) {
        const QStringList parts = entry.split(QLatin1Char('|'));
        // Entries without exactly three parts or without a field name are skipped; a width that is
        // not a number reads as 0.
        if (parts.size() != 3 || parts.at(0).isEmpty())
            continue;
        columns_.append(
            {parts.at(0).toUpper(), parts.at(1).toInt(), parts.at(2) == QLatin1String("1")});
    }
    fromUser_ = !columns_.isEmpty();
}

void GridLayoutStore::save(const QString& key) const {
    if (key.isEmpty() || !loaded_ || !fromUser_)
        return;
    QStringList stored;
    for (const GridColumnLayout& c : columns_)
        stored << QStringLiteral("%1|%2|%3").arg(c.field).arg(c.width).arg(c.visible ? 1 : 0);
    Registry::setValue(key, kLayoutValue, stored);
}

const GridColumnLayout* GridLayoutStore::find(const QString& field) const {
    for (const GridColumnLayout& c : columns_) {
        if (c.field == field)
            return &c;
    }
    return nullptr;
}

bool GridLayoutStore::update(QList<GridColumnLayout> shown, bool byUser) {
    QSet<QString> seen;
    for (GridColumnLayout& c : shown) {
        // A hidden column takes its remembered width, or 0 when it has none, so hiding a column
        // never loses its width.
        if (!c.visible) {
            const GridColumnLayout* old = find(c.field);
            c.width = old ? old->width : 0;
        }
        seen.insert(c.field);
    }
    // Entries for columns this grid does not show are kept, behind the shown ones, so other
    // statements sharing the key keep theirs.
    for (const GridColumnLayout& old : columns_) {
        if (!seen.contains(old.field))
            shown << old;
    }
    // The comparison includes order, so moving a column alone counts as a change.
    const bool changed = shown != columns_;
    columns_ = std::move(shown);
    if (byUser)
        fromUser_ = true;
    return changed;
}

}  // namespace vv::hostapp
