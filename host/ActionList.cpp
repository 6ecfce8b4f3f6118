/*
 * Builds commands as QActions owned by the list and keeps their menu group and tag as dynamic
 * properties. Commands are found by a linear search for the first matching name, and rights keys
 * are built from the list and command names.
 */
#include "ActionList.h"

namespace vv::host {

TActionList::TActionList(const QString& name, int tag, QObject* parent) : QObject(parent), tag_(tag) {
    setObjectName(name);
}

QAction* TActionList::add(const QString& name, const QString& caption, const QString& category,
                          std::function<void()> handler, int tag) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    a->setProperty("category", category);
    a->setProperty("tag", tag);
    // Without a handler, triggering the action runs nothing from here.
    if (handler)
        connect(a, &QAction::triggered, this, [h = std::move(handler)] { h(); });
    actions_ << a;
    return a;
}

QAction* TActionList::action(const QString& name) const {
    for (QAction* a : actions_) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

QString TActionList::category(const QAction* action) {
    return action->property("category").toString();
}

int TActionList::tag(const QAction* action) {
    return action->property("tag").toInt();
}

QString TActionList::rightsKey(const QAction* action) const {
    return rightsKey(objectName(), action->objectName());
}

// E.g. list "Ab" and command "actX" give "ABACTX".
QString TActionList::rightsKey(const QString& listName, const QString& actionName) {
    return (listName + actionName).toUpper();
}

}  // namespace vv::host
