/*
 * Wires the reminders into the hub. installReminders makes one TReminderHub as a child of the hub,
 * points the hub's three start-up hooks at it and registers the three window classes. The class
 * factories find that child again by its object name. The TReminderHub builds the shared
 * TReminderQueries on first need from the hub's connection, operator and rights, and it remembers
 * the window it created for each kind. A start-up hook runs the day's check and, when persons are
 * found, asks the hub for the window, gives a newly made one its default bounds and brings it to
 * the front.
 */
#include "reminders/InstallReminders.h"

#include "db/ConnectionHelpers.h"
#include "host/MainApp.h"
#include "host/Popedom.h"
#include "host/UnitInstitution.h"
#include "hub/FormRegistry.h"
#include "hub/HubInstallers.h"
#include "hub/Persondatamodule.h"
#include "hub/Personmdichildtempl.h"
#include "reminders/Bornatsomedays.h"
#include "reminders/Futureleaveoffic.h"
#include "reminders/ReminderQueries.h"
#include "reminders/Tryoutremind.h"
#include "widgets/DateEdit.h"

#include <QAction>
#include <QPointer>
#include <memory>

namespace vv::reminders {

namespace {

// The reminders' part of the hub: the shared queries, made on first use (the operator is
// known only once the hub's start-up has asked the host), and the windows made so far.
class TReminderHub : public QObject {
public:
    // The object name is how reminderHub and installReminders find this child. Being parented to
    // the hub ends this object, and with it the queries and the class registrations, when the hub
    // goes.
    explicit TReminderHub(hub::TVavavaRoriDM& hub) : QObject(&hub), hub_(hub) {
        setObjectName(QStringLiteral("vvReminderHub"));
    }

    TReminderQueries& queries() {
        // Built lazily because the operator is only known after the hub's start-up. Later calls
        // return the same object, which this object owns as its QObject parent.
        if (!queries_) {
            ReminderEnv env;
            env.conn = &hub_.ADOConn();
            env.operatorId = hub_.OperatorID();
            env.rights = hub_.MainApp().services().PopedomClass(*env.conn, env.operatorId);
            hub::TVavavaRoriDM* hub = &hub_;
            // The lambdas hold a pointer to the hub. The hub outlives the queries, because the
            // queries are this object's children and this object is the hub's child.
            env.unitCondition = [hub](const QStringList& units) {
                return hub->GetUnitListByRight(units);
            };
            env.unitName = [hub](const QString& code) { return hub->Units().GetUnitName(code); };
            queries_ = new TReminderQueries(env, this);
        }
        return *queries_;
    }

    QAction* command(ReminderKind kind) const {
        switch (kind) {
            case ReminderKind::Birthdays:
                return hub_.actBornAtSomeDays;
            case ReminderKind::Retirements:
                return hub_.actFutrueLeaveOffice;
            case ReminderKind::Probations:
                return hub_.actTryOutRemind;
        }
        return nullptr;
    }

    QWidget* create(ReminderKind kind, QObject* owner) {
        TReminderFrm* w = nullptr;
        host::IMainApp* app = &hub_.MainApp();
        switch (kind) {
            case ReminderKind::Birthdays:
                w = new TBornAtSomeDaysFrm(queries(), app);
                break;
            case ReminderKind::Retirements:
                w = new TFutureLeaveOfficeFrm(queries(), app);
                break;
            case ReminderKind::Probations:
                w = new TTryOutRemindFrm(queries(), app);
                break;
        }
        hub::AttachToOwner(w, owner);
        // windows_ is indexed by the enum value (Birthdays 0, Retirements 1, Probations 2), and
        // the QPointer turns null when the window is destroyed.
        windows_[static_cast<int>(kind)] = w;
        return w;
    }

    // A start-up check: the query for the day; the window only when it found persons.
    void runAtStartup(ReminderKind kind, const QDate& today) {
        // When no persons are found, no window is shown at all, not even an empty one.
        if (queries().runStartupCheck(kind, today) == 0)
            return;
        // Read before ReminderWindow, which can make the window through the registered class. Only
        // a window made by this call gets the default bounds below, so a window that is already
        // open keeps the bounds the user gave it.
        const bool existed = !windows_[static_cast<int>(kind)].isNull();
        auto* w = qobject_cast<TReminderFrm*>(hub_.ReminderWindow(command(kind)));
        if (!w)
            return;
        if (!existed) {
            switch (kind) {
                case ReminderKind::Birthdays:
                    static_cast<TBornAtSomeDaysFrm*>(w)->deBegin->setNullableDate(today);
                    w->deEnd->setNullableDate(today.addDays(7));
                    break;
                case ReminderKind::Retirements:
                    // The server's date and time, 30 days on.
                    w->deEnd->setNullableDate(
                        vv::GetSysDatetime(hub_.ADOConn()).addDays(30).date());
                    break;
                case ReminderKind::Probations:
                    w->deEnd->setNullableDate(today.addDays(7));
                    break;
            }
        }
        w->setShowsStartupRows();
        hub::TPersonMDIChildTemplate::ShowInFront(w);
    }

private:
    hub::TVavavaRoriDM& hub_;
    TReminderQueries* queries_ = nullptr;
    QPointer<TReminderFrm> windows_[3];
};

TReminderHub* reminderHub() {
    // Null when no hub exists, and the form class factories then create nothing.
    if (!hub::VavavaRoriDM)
        return nullptr;
    return hub::VavavaRoriDM->findChild<TReminderHub*>(QStringLiteral("vvReminderHub"),
                                                       Qt::FindDirectChildrenOnly);
}

template <class T>
hub::FormClass formClass(const char* name, ReminderKind kind) {
    // The factory looks the reminder hub up each time instead of capturing it, so it only needs to
    // hold the kind.
    return {QString::fromLatin1(name), &T::staticMetaObject, [kind](QObject* owner) -> QWidget* {
                TReminderHub* h = reminderHub();
                return h ? h->create(kind, owner) : nullptr;
            }};
}

}  // namespace

void installReminders(hub::TVavavaRoriDM& hub) {
    // Once per hub: the hub runs this when it is made, tests may call it again.
    if (hub.findChild<TReminderHub*>(QStringLiteral("vvReminderHub"), Qt::FindDirectChildrenOnly))
        return;
    auto* h = new TReminderHub(hub);
    // The hooks capture the raw pointer, which stays valid as long as the hub does, since the hub
    // owns it.
    hub.RunBornReminder = [h](const QDate& today) {
        h->runAtStartup(ReminderKind::Birthdays, today);
    };
    hub.RunLeaveOfficeReminder = [h](const QDate& today) {
        h->runAtStartup(ReminderKind::Retirements, today);
    };
    hub.RunTryOutReminder = [h](const QDate& today) {
        h->runAtStartup(ReminderKind::Probations, today);
    };
    const QList<hub::FormClass> classes = {
        formClass<TBornAtSomeDaysFrm>("TBornAtSomeDaysFrm", ReminderKind::Birthdays),
        formClass<TFutureLeaveOfficeFrm>("TFutureLeaveOfficeFrm", ReminderKind::Retirements),
        formClass<TTryOutRemindFrm>("TTryOutRemindFrm", ReminderKind::Probations),
    };
    for (const hub::FormClass& c : classes)
        hub::RegisterFormClass(c);
    // classes is captured by value, so the names are still there when the reminder hub is
    // destroyed along with the hub.
    QObject::connect(h, &QObject::destroyed, [classes] {
        for (const hub::FormClass& c : classes)
            hub::UnRegisterFormClass(c.name);
    });
}

VV_INSTALL_INTO_HUB(reminders, installReminders);

}  // namespace vv::reminders
