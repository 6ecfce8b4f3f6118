/*
 * Serves as the employee hub's central data module: it owns the reference queries, the command
 * lists and the windows, and publishes itself through the global VavavaRoriDM while it is alive.
 * The constructor creates the app manager, the commands and the queries, then runs the installers.
 * RegAll is the later start-up step: it checks rights, registers menus, swaps in the host's shared
 * dictionaries, opens the reference queries and runs the reminders. ChangeLog, EmployeeRules and
 * the unit service are created on first use and kept. Windows come from the registered form
 * classes: MDI children are reused, reminder windows are kept one per command, and modal ones are
 * made for each use.
 */
#include "hub/Persondatamodule.h"

#include "common/EmployeeRules.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "host/ActionList.h"
#include "host/AppManager.h"
#include "host/MainApp.h"
#include "host/Popedom.h"
#include "host/UnitInstitution.h"
#include "hub/ChangeLog.h"
#include "hub/FormRegistry.h"
#include "hub/HubCommands.h"
#include "hub/HubInstallers.h"
#include "hub/Personmdichildtempl.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QSqlQuery>

namespace vv::hub {

// Points to the live module; the constructor sets it and the destructor clears it.
TVavavaRoriDM* VavavaRoriDM = nullptr;

const QString TVavavaRoriDM::kNotProvidedHint = QStringLiteral("此功能尚未提供");

TVavavaRoriDM::TVavavaRoriDM(QObject* owner, host::IMainApp& mainApp)
    : QObject(owner), mainApp_(mainApp), conn_(&mainApp.dataServices().connection()) {
    setObjectName(QStringLiteral("VavavaRoriDM"));
    VavavaRoriDM = this;
    // Set first; employeeRules and RegAll reach it through AppManager().
    SetAppManager(std::make_unique<host::TAppManager>(mainApp));
    buildCommands();
    DataModuleCreate();
    RunHubInstallers(*this);
    // Window classes registered by the installers count from the start.
    applyProvided();
}

// QPointer-held windows that are already gone read as null, and deleting null does nothing.
TVavavaRoriDM::~TVavavaRoriDM() {
    // Windows go while the hub is whole: their destructors may still reach it.
    delete bornWindow_.data();
    delete tryOutWindow_.data();
    delete leaveOfficeWindow_.data();
    delete roatWindow_.data();
    for (const QPointer<QWidget>& w : std::as_const(ownedWindows_))
        delete w.data();
    // Windows owned by commands go with them.
    delete actModule;
    delete FuncBtn;
    delete mmVavavaRorir;
    // Cleared only when it still points here, so a module that has replaced this one keeps its
    // pointer.
    if (VavavaRoriDM == this)
        VavavaRoriDM = nullptr;
}

void TVavavaRoriDM::SetAppManager(std::unique_ptr<host::TAppManager> manager) {
    appManager_ = std::move(manager);
}

host::IDialogService& TVavavaRoriDM::Dialogs() const {
    return mainApp_.dialogs();
}

ChangeLog& TVavavaRoriDM::changeLog() {
    // Built on first use on the hub's connection and kept for the module's lifetime.
    if (!changeLog_)
        changeLog_ = std::make_unique<ChangeLog>(ADOConn(), mainApp_);
    return *changeLog_;
}

common::EmployeeRules& TVavavaRoriDM::employeeRules() {
    if (!employeeRules_)
        employeeRules_ = std::make_unique<common::EmployeeRules>(ADOConn(), AppManager());
    return *employeeRules_;
}

int TVavavaRoriDM::GetIdentifyTypeID() {
    return employeeRules().GetIdentifyTypeID();
}

void TVavavaRoriDM::CheckEmployeeNullField(Dataset& person) {
    employeeRules().CheckEmployeeNullField(person);
}

host::TUnitInstitution& TVavavaRoriDM::Units() {
    // Created on the first call with the hub's connection and the main app's dialogs, then reused.
    if (!units_)
        units_ = mainApp_.services().UnitInstitution(ADOConn(), Dialogs());
    return *units_;
}

Dataset* TVavavaRoriDM::ReferenceQueryOf(common::ReferenceQuery which) const {
    switch (which) {
        case common::ReferenceQuery::PersonState:
            return aqPersonState;
        case common::ReferenceQuery::JobParameter:
            return aqJobParameter;
        case common::ReferenceQuery::Position:
            return aq_DA_POSITION;
        case common::ReferenceQuery::PositionLevel:
            return aq_DA_POSITIONLEVEL;
        case common::ReferenceQuery::Title:
            return aq_DA_TITLE;
        case common::ReferenceQuery::TitleLevel:
            return aq_DA_TITLELEVEL;
        case common::ReferenceQuery::Dictionary:
            return aq_DA_DATADICTIONARY;
    }
    // Reached only for a value outside the listed enumerators.
    return nullptr;
}

QFont TVavavaRoriDM::WindowFont() const {
    return TPersonMDIChildTemplate::templateFont();
}

void TVavavaRoriDM::KeepOwnedWindow(QWidget* window) {
    // A null window is ignored. Kept windows are deleted by the destructor, before the commands.
    if (window)
        ownedWindows_ << window;
}

// --- Start-up ----------------------------------------------------------------------------------

void TVavavaRoriDM::RegAll() {
    // 1. The operator.
    operatorId_ = mainApp_.currentOperator().id;
    // One rights object for the current operator serves both step 2 and step 6.
    const std::unique_ptr<host::TPopedom> rights =
        mainApp_.services().PopedomClass(ADOConn(), operatorId_);

    // 2. The right to edit person records.
    const QString baseInfoKey = QStringLiteral("MMVAVAVARORIRACTPERSONBASEINFO");
    const QString write = QStringLiteral("Write");
    // The edit right is defined under index 3 only when the rights object does not report it yet.
    if (!rights->FuncHaveRight(baseInfoKey, write))
        rights->InsertDataInRightDefine(3, baseInfoKey, QStringLiteral("修改、编辑权限"), write,
                                        QString());

    // 3. Today, as every start-up check sees it.
    today_ = vv::GetSysDatetime(ADOConn()).date();

    // 4. Menus, buttons and rights; from here on each command follows the operator's rights.
    AppManager().ActionListAddToMenu(actModule, QStringLiteral("其他"), false);
    AppManager().RegBtnActnList(FuncBtn);
    AppManager().RegCanBeControlsActionList(mmVavavaRorir);
    AppManager().FuncRegistAndControl(mmVavavaRorir, QStringLiteral("档案信息"));
    // Run again after the rights-controlled registration above.
    applyProvided();

    // 5. Data repair: every person has a state date.
    ADOConn().exec(
        QStringLiteral("update jc_employee set STATEDATE=CREATEDATE where STATEDATE is null"));

    // 6. The rights of the information types of the information list.
    {
        struct InfoType {
            int index;
            QString des;
        };
        // All rows are collected first, and the query goes out of scope before any right is
        // inserted on the same connection.
        QList<InfoType> types;
        {
            QSqlQuery q = ADOConn().select(
                QStringLiteral("select TABLEINDEX,DES from JC_TABLEINDEX where VALIDFLAG='是'"));
            while (q.next())
                types << InfoType{q.value(0).toInt(), q.value(1).toString()};
        }
        const QString listKey = QStringLiteral("MMVAVAVARORIRACTVAVAVARORIRLIST");
        for (const InfoType& t : types) {
            // Example: TABLEINDEX 4 gives the right "InforList4" under listKey; when it is
            // missing, it is defined at index 7 with the row's DES as its description.
            const QString right = QStringLiteral("InforList") + QString::number(t.index);
            if (!rights->HaveRight(0, listKey, right))
                rights->InsertDataInRightDefine(t.index + 3, listKey, t.des, right, QString());
        }
    }

    // 7. The host's shared dictionaries. A shared dataset holds "select * from" its table
    //    key, so a query of the hub that filters (the titles in use) asks for its filter in
    //    the key, and the dictionary, a join that no table key expresses, stays the hub's.
    struct Shared {
        const char* tableKey;
        Dataset** query;
        const char* name;
    };
    // Each entry names the table key, the hub member to replace and the dataset's name. aqProvince
    // and aqCity read the same table and differ only by the filter after the bar.
    const Shared shared[] = {
        {"DA_DEGREELEVEL", &aq_DA_DEGREELEVEL, "DA_DEGREELEVEL"},
        {"DA_EDUCATELEVEL", &aq_DA_EDUCATELEVEL, "DA_EDUCATELEVEL"},
        {"DA_COUNTRY", &aq_DA_COUNTRY, "DA_COUNTRY"},
        {"DA_SPECIAL", &aq_DA_SPECIAL, "DA_SPECIAL"},
        {"DA_FOREIGNLANGUAGE", &aq_DA_FOREIGNLANGUAGE, "DA_FOREIGNLANGUAGE"},
        {"DA_POSITION", &aq_DA_POSITION, "DA_POSITION"},
        {"DA_POSITIONLEVEL", &aq_DA_POSITIONLEVEL, "DA_POSITIONLEVEL"},
        {"DA_TITLE|ISUSED='是'", &aq_DA_TITLE, "DA_TITLE"},
        {"DA_TITLELEVEL", &aq_DA_TITLELEVEL, "DA_TITLELEVEL"},
        {"DA_RELATION", &aq_DA_RELATION, "DA_RELATION"},
        {"DA_PROVINCEANDCITY|IDCODE=PARENTID", &aqProvince, "AQPROVINCE"},
        {"DA_PROVINCEANDCITY|IDCODE<>PARENTID", &aqCity, "AQCITY"},
    };
    for (const Shared& d : shared)
        ReplaceDataDictionary(QString::fromUtf8(d.tableKey), *d.query, QLatin1String(d.name));

    // 8. The employee change table.
    CreateRunTimeTables(ADOConn());

    // 9. The reference queries every window reads.
    aqUnit->open();
    aqAllPerson->open();
    aqPersonState->open();
    aqJobParameter->open();

    // 10. Start-up reminders: birthdays, coming retirements, probation ends.
    const struct {
        QAction* command;
        const char* noNotifyKey;
        ReminderRunner* run;
    } reminders[] = {
        {actBornAtSomeDays, "BornNoNotify", &RunBornReminder},
        {actFutrueLeaveOffice, "LeaveOfficNoNotify", &RunLeaveOfficeReminder},
        {actTryOutRemind, "TryOutNoNotify", &RunTryOutReminder},
    };
    for (const auto& r : reminders) {
        // A reminder runs only when its runner is set, its command exists and is enabled under the
        // rights applied in step 4, and it has not been switched off for today.
        if (*r.run && runsAtStartup(r.command, QString::fromLatin1(r.noNotifyKey)))
            (*r.run)(today_);
    }

    // 11. The organisation variant.
    orgVariant_ =
        ADOConn()
            .scalar(QStringLiteral("select count(*) from jc_unit where unitname like '%zu%'"))
            .toInt() > 0;
}

bool TVavavaRoriDM::runsAtStartup(QAction* command, const QString& noNotifyKey) const {
    // A null command never runs.
    return command && command->isEnabled() && !IsNoNotify(noNotifyKey, today_);
}

// --- Windows -----------------------------------------------------------------------------------

QWidget* TVavavaRoriDM::CreateOrDisplayChild(const QString& formClass, QObject* sender) {
    const std::optional<FormClass> fc = FindFormClass(formClass);
    if (!fc)
        return nullptr;
    const QList<QWidget*> children = mainApp_.shell().mdiChildren();
    // Searches from the last MDI child backwards. inherits also matches subclasses of the form
    // class, and the first match is raised and returned instead of creating another window.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if ((*it)->metaObject()->inherits(fc->meta)) {
            TPersonMDIChildTemplate::ShowInFront(*it);
            return *it;
        }
    }
    // A command that triggered the call owns the new window; otherwise the hub owns it.
    QObject* owner = qobject_cast<QAction*>(sender) ? sender : static_cast<QObject*>(this);
    return fc->create(owner);
}

QWidget* TVavavaRoriDM::ReminderWindow(QAction* command) {
    QPointer<QWidget>* kept = nullptr;
    if (command == actBornAtSomeDays)
        kept = &bornWindow_;
    else if (command == actFutrueLeaveOffice)
        kept = &leaveOfficeWindow_;
    else if (command == actTryOutRemind)
        kept = &tryOutWindow_;
    if (!kept)
        return nullptr;
    // Created once per reminder command, with that command as its owner. The QPointer turns null
    // when the window is destroyed, so the next call builds a new one.
    if (!*kept) {
        const std::optional<FormClass> fc = FindFormClass(formClassOf(command));
        if (!fc)
            return nullptr;
        *kept = fc->create(command);
    }
    return kept->data();
}

void TVavavaRoriDM::openModal(QAction* command, QObject* owner) {
    const std::optional<FormClass> fc = FindFormClass(formClassOf(command));
    if (!fc)
        return;
    // Held in a QPointer, so a window destroyed while the dialog runs leaves null and the delete
    // does nothing.
    QPointer<QWidget> w = fc->create(owner);
    if (!w)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(w.data())) {
        Dialogs().runModal(*dialog);
        delete w.data();  // made for this one use
    } else {
        // A plain widget frees itself when closed and blocks the whole application while it is
        // shown.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
    }
}

// --- Rights ------------------------------------------------------------------------------------

QStringList TVavavaRoriDM::OperatorUnitList(const QAction* command) {
    // The command is turned into its rights key first.
    return OperatorUnitList(rightsKeyOf(command));
}

QStringList TVavavaRoriDM::OperatorUnitList(const QString& rightsKey) {
    const int op = mainApp_.currentOperator().id;
    QStringList units;
    mainApp_.services().PopedomClass(ADOConn(), op)->GetOperatUnitList(op, rightsKey, units);
    // An empty unit list becomes the single entry "0", so callers never get an empty list.
    if (units.isEmpty())
        units << QStringLiteral("0");
    return units;
}

}  // namespace vv::hub
