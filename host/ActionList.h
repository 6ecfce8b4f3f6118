#pragma once

#include <QAction>
#include <QList>
#include <QObject>
#include <functional>

namespace vv::host {

// A named list of commands, as the module hands it to the host's menus and rights system.
// Each command is a QAction whose objectName is the command's name (actSearch); its menu
// group is the "category" property and its tag the "tag" property.
// A plain type: the host and the module share it without either owning its code.
class TActionList : public QObject {
public:
    TActionList(const QString& name, int tag, QObject* parent = nullptr)
        : QObject(parent), tag_(tag) {
        setObjectName(name);
    }

    int tag() const { return tag_; }
    QAction* add(const QString& name, const QString& caption, const QString& category,
                 std::function<void()> handler = {}, int tag = 0) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        a->setProperty("category", category);
        a->setProperty("tag", tag);
        if (handler)
            connect(a, &QAction::triggered, this, [h = std::move(handler)] { h(); });
        actions_ << a;
        return a;
    }
    QAction* action(const QString& name) const {
        for (QAction* a : actions_) {
            if (a->objectName() == name)
                return a;
        }
        return nullptr;
    }
    QList<QAction*> actions() const { return actions_; }

    static QString category(const QAction* action) {
        return action->property("category").toString();
    }
    static int tag(const QAction* action) { return action->property("tag").toInt(); }
    // The rights key: the upper-cased list name followed by the upper-cased command name,
    // e.g. MMVAVAVARORIRACTSEARCH.
    QString rightsKey(const QAction* action) const {
        return rightsKey(objectName(), action->objectName());
    }
    static QString rightsKey(const QString& listName, const QString& actionName) {
        return (listName + actionName).toUpper();
    }

private:
    int tag_;
    QList<QAction*> actions_;
};

}  // namespace vv::host
