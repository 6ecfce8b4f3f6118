#pragma once

#include <QAction>
#include <QList>
#include <QObject>
#include <functional>

namespace vv::host {

// A named list of commands, as the module hands it to the host's menus and rights system.
// Each command is a QAction whose objectName is the command's name (actSearch); its menu
// group is the "category" property and its tag the "tag" property.
class TActionList : public QObject {
    Q_OBJECT
public:
    TActionList(const QString& name, int tag, QObject* parent = nullptr);

    int tag() const { return tag_; }
    QAction* add(const QString& name, const QString& caption, const QString& category,
                 std::function<void()> handler = {}, int tag = 0);
    QAction* action(const QString& name) const;
    QList<QAction*> actions() const { return actions_; }

    static QString category(const QAction* action);
    static int tag(const QAction* action);
    // The rights key: the upper-cased list name followed by the upper-cased command name,
    // e.g. MMVAVAVARORIRACTSEARCH.
    QString rightsKey(const QAction* action) const;
    static QString rightsKey(const QString& listName, const QString& actionName);

private:
    int tag_;
    QList<QAction*> actions_;
};

}  // namespace vv::host
