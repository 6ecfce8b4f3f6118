#pragma once

#include "common/WindowContext.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QComboBox;

namespace vv {
class Connection;
class Dataset;
class FieldBinding;
}  // namespace vv

namespace vv::host {
class IDialogService;
class IMainApp;
class TActionList;
class TAppManager;
class TUnitInstitution;
}  // namespace vv::host

namespace vv::common {
class EmployeeRules;
}

namespace vv::hub {

class ChangeLog;
struct CommandDef;

// The hub of the module: the connection taken over from the host, the three command lists the
// host puts into its menus, the shared reference queries, the rights routines that restrict
// units and persons, and the routine that opens every child window. There is one, reached
// through VavavaRoriDM; TVavavaRori::IConnectTo makes it and IDisConnection deletes it.
class TVavavaRoriDM : public QObject, public common::IWindowContext {
    Q_OBJECT
public:
    // Adopts the host's connection, builds the commands and the reference queries (none is
    // opened yet), becomes VavavaRoriDM and runs the hub installers (HubInstallers.h). The host
    // interface must outlive the hub.
    TVavavaRoriDM(QObject* owner, host::IMainApp& mainApp);
    // Deletes the windows the hub keeps (reminders, roster) and those its commands own.
    ~TVavavaRoriDM() override;

    Connection& ADOConn() const override { return *conn_; }
    host::TAppManager& AppManager() const override { return *appManager_; }
    void SetAppManager(std::unique_ptr<host::TAppManager> manager);
    host::IMainApp& MainApp() const { return mainApp_; }
    host::IDialogService& Dialogs() const override;
    // The employee change log (copies of employee rows before they are overwritten).
    hub::ChangeLog& changeLog();
    // The host's organisation service on the hub's connection.
    host::TUnitInstitution& Units() override;
    // The window pieces' reference queries and font.
    Dataset* ReferenceQueryOf(common::ReferenceQuery which) const override;
    QFont WindowFont() const override;

    // --- Start-up ---------------------------------------------------------------------------
    // Registration and start-up, in this order: operator; the edit right; today from the
    // server clock; menus, buttons and command rights; the data repair; the rights of the
    // information types; the host's shared dictionaries; the change table; the reference
    // queries; the start-up reminders; the organisation-variant flag. A failing step throws
    // and the steps after it do not run.
    void RegAll();
    int OperatorID() const { return operatorId_; }
    // The date the start-up checks use: the whole day of the server clock at start-up.
    QDate Today() const { return today_; }
    // Set when a unit name contains "zu": some windows show extra controls and other labels.
    bool IsOrgVariant() const { return orgVariant_; }
    // The person-row rules every window that stores persons shares (identity-card checks,
    // defaults, the delete cascade); they keep the cached identity-card type ID.
    common::EmployeeRules& employeeRules();
    // The ID of the identity-card document type, asked again while it is unknown (-1).
    int GetIdentifyTypeID();
    // Fills the defaults of the current row of any person query.
    void CheckEmployeeNullField(Dataset& person);

    // --- Commands ---------------------------------------------------------------------------
    host::TActionList* actModule = nullptr;      // tag -50
    host::TActionList* FuncBtn = nullptr;        // the host's button bar
    host::TActionList* mmVavavaRorir = nullptr;  // tag 3, the business commands

    QAction* actVavavaRoriModule = nullptr;
    QAction* actFunction = nullptr;
    QAction* actPersonBaseInfo = nullptr;
    QAction* actPersonGird = nullptr;
    QAction* actPersonTable = nullptr;
    QAction* actVavavaRorirList = nullptr;
    QAction* actExpInfor = nullptr;
    QAction* actImportPersonsData = nullptr;
    QAction* actJobmanage = nullptr;
    QAction* actLeaveOffice = nullptr;
    QAction* actPublishmanage = nullptr;
    QAction* actPersonState = nullptr;
    QAction* actTitleChange = nullptr;
    QAction* actPositionChange = nullptr;
    QAction* actEncourage = nullptr;
    QAction* actTryOut = nullptr;
    QAction* actCompetenc = nullptr;
    QAction* actLeaveOffItem = nullptr;
    QAction* actBatchTryToNormal = nullptr;
    QAction* actRevertState = nullptr;
    QAction* actBatchJobChange = nullptr;
    QAction* actSearch = nullptr;
    QAction* actPerformance = nullptr;
    QAction* actStat = nullptr;
    QAction* actStatPeaceTime = nullptr;
    QAction* actBornAtSomeDays = nullptr;
    QAction* actFutrueLeaveOffice = nullptr;
    QAction* actTryOutRemind = nullptr;
    QAction* actOrganization = nullptr;
    QAction* actMarry = nullptr;
    QAction* actNation = nullptr;
    QAction* actBrithday = nullptr;
    QAction* actJob = nullptr;
    QAction* actJobCorrespond = nullptr;
    QAction* actPosition = nullptr;
    QAction* actGender = nullptr;
    QAction* actDegree = nullptr;
    QAction* actEduLevel = nullptr;
    QAction* actPrintRoat = nullptr;
    QAction* act2DStateReport = nullptr;

    // Every command of the three lists, by name; nullptr when none.
    QAction* command(const QString& name) const;
    // The rights key of a command of the hub (MMVAVAVARORIRACTSEARCH); "" for other actions.
    static QString rightsKeyOf(const QAction* command);
    // The window class a command opens ("" for commands that open none of the module's).
    QString formClassOf(const QAction* command) const;
    // Whether the command's window or host component is there. A command that is not stays
    // disabled, whatever the operator's rights, with the hint kNotProvidedHint.
    bool isCommandProvided(const QAction* command) const;
    static const QString kNotProvidedHint;

    // Opens a child window: the newest open instance of the class (or a subclass) among the
    // host's MDI children is shown if hidden and brought to the front; otherwise a new one is
    // made, owned by the sender when it is a command and by the hub otherwise. Returns the
    // window; nullptr when the class is not registered.
    QWidget* CreateOrDisplayChild(const QString& formClass, QObject* sender);

    // The reminder window of a reminder command, made on first use (owned by the command) and
    // kept until the hub goes; nullptr when its class is not registered.
    QWidget* ReminderWindow(QAction* command);
    // The roster window, made on first use and kept.
    QWidget* RoatWindow() const { return roatWindow_; }
    // A window owned by the hub: deleted when the hub goes (AttachToOwner calls this).
    void KeepOwnedWindow(QWidget* window);

    // Command handlers whose work is more than opening a window.
    void actVavavaRoriModuleExecute();
    void actFunctionExecute();
    void actSearchExecute(QAction* sender);
    void actPerformanceExecute(QAction* sender);
    // The host's two-dimensional statistics report, limited to the operator's units.
    void act2DStateReportExecute(QAction* sender);
    // " (ORGANIZATION in ('A','A1') )" for the units and every unit below them; empty when
    // the list holds "0" (all units).
    QString Person2DStatsRestriction(const QStringList& units);
    // Keeps the restriction of these units for the report's limit callback.
    void KeepPerson2DStatsRestriction(const QStringList& units) {
        statsRestriction_ = Person2DStatsRestriction(units);
    }
    // The report's limit callback: the kept restriction is added to its condition.
    void OnSetPerson2DStatsLimited(QObject* sender, const QString& condition, QString& result);
    // The condition lists these hand to the host's search window. The "%M%" line restricts
    // the persons to the operator's units under the sender's key; persons without a unit are
    // visible to the operator who created them.
    QStringList InformationQueryConditions(const QAction* sender);
    QStringList QualificationQueryConditions(const QAction* sender);
    void actPrintRoatExecute(QAction* sender);
    void ChartExecute(QAction* sender);

    // --- Start-up reminders -----------------------------------------------------------------
    // Runs one start-up reminder for the day: its query, and its window when persons are found.
    // RegAll calls each, in the order birthdays, retirements, probation ends, when its command
    // is enabled for the operator and its no-notify file does not silence it. Unset: nothing.
    using ReminderRunner = std::function<void(const QDate& today)>;
    ReminderRunner RunBornReminder;         // actBornAtSomeDays, "BornNoNotify"
    ReminderRunner RunLeaveOfficeReminder;  // actFutrueLeaveOffice, "LeaveOfficNoNotify"
    ReminderRunner RunTryOutReminder;       // actTryOutRemind, "TryOutNoNotify"

    // --- Rights -----------------------------------------------------------------------------
    // The operator's unit codes for a command's key; an empty list becomes {"0"} (all units).
    QStringList OperatorUnitList(const QAction* command);
    QStringList OperatorUnitList(const QString& rightsKey);
    // " ORGANIZATION in ('A','A1','B','0') " for the units and every unit below them, or
    // "( not ORGANIZATION is null )" when the list holds "0" or is empty.
    QString GetUnitListByRight(const QStringList& units);
    // The same with the column jc_employee.ORGANIZATION; all units give
    // " not jc_employee.ORGANIZATION is null ".
    QString SpellUnitListByRight(const QStringList& units);
    // The search window's condition hook: the operator "SubIN" on JC_EMPLOYEE.ORGANIZATION
    // becomes " in " the unit and every unit below it.
    void MyOnSpellCondition(QString& field, QString& op, QString& value);

    // --- Reference data ---------------------------------------------------------------------
    // Read-only reference queries; RegAll swaps the dictionary ones for the host's shared
    // datasets (so keep the pointer, not a copy of it, only after start-up). Selectors bind
    // to them directly.
    Dataset* aq_DA_DEGREELEVEL = nullptr;
    Dataset* aq_DA_EDUCATELEVEL = nullptr;
    Dataset* aq_DA_COUNTRY = nullptr;
    Dataset* aq_DA_SPECIAL = nullptr;
    Dataset* aq_DA_FOREIGNLANGUAGE = nullptr;
    Dataset* aq_DA_DATADICTIONARY = nullptr;
    Dataset* aq_DA_POSITION = nullptr;
    Dataset* aq_DA_POSITIONLEVEL = nullptr;
    Dataset* aq_DA_TITLE = nullptr;
    Dataset* aq_DA_TITLELEVEL = nullptr;
    Dataset* aq_DA_RELATION = nullptr;
    Dataset* aqProvince = nullptr;
    Dataset* aqCity = nullptr;
    Dataset* aqUnit = nullptr;
    Dataset* aqAllPerson = nullptr;
    Dataset* aqPersonState = nullptr;
    Dataset* aqJobParameter = nullptr;

    // Takes the host's shared dataset for the table key ("DA_TITLE",
    // "DA_PROVINCEANDCITY|IDCODE=PARENTID") instead of the hub's own query: lookup fields of
    // the hub's datasets follow. Without a shared dataset the own query stays.
    void ReplaceDataDictionary(const QString& tableKey, Dataset*& query, const QString& name);

    // The items a dictionary selector offers for a category code ("AE"): items in use of a
    // category in use, ordered by ID. One dataset per code, shared, opened on first use.
    Dataset& DictionaryItems(const QString& code);
    // A selector over those items: stores the item's ID in the field, shows its NAME.
    FieldBinding* BindDictionary(QComboBox* editor, Dataset& dataset, const QString& field,
                                 const QString& code);
    // The cities of one province for a city selector, owned by parent; narrow it with
    // SetProvince(list, code).
    Dataset* CreateCityList(QObject* parent);
    static void SetProvince(Dataset& cityList, const QString& provinceCode);

    // Re-reads the item lists of every dictionary selector inside the container, so that a
    // window shows the dictionary as it is now.
    void SetDBImageRetrieve(QWidget* container);
    // Re-reads a query and returns to the same row.
    void ReFreshDataSet(Dataset& query);
    int GetJobCoID(const QString& unitCode);

private:
    void DataModuleCreate();
    void buildCommands();
    void execute(QAction* command);
    void openModal(QAction* command, QObject* owner);
    const CommandDef* defOf(const QAction* command) const;
    void guardUnprovided(QAction* command);
    void applyProvided();
    bool runsAtStartup(QAction* command, const QString& noNotifyKey) const;
    Dataset* newQuery(const QString& name, const QString& sql);

    host::IMainApp& mainApp_;
    Connection* conn_;
    std::unique_ptr<host::TAppManager> appManager_;
    std::unique_ptr<host::TUnitInstitution> units_;
    std::unique_ptr<hub::ChangeLog> changeLog_;

    int operatorId_ = 0;
    QDate today_;
    bool orgVariant_ = false;
    std::unique_ptr<common::EmployeeRules> employeeRules_;
    QString statsRestriction_;  // kept for the 2-D report's limit callback

    QHash<const QAction*, const CommandDef*> defs_;
    QHash<QString, Dataset*> dictionaryItems_;  // by category code

    QPointer<QWidget> roatWindow_;
    QPointer<QWidget> bornWindow_;
    QPointer<QWidget> leaveOfficeWindow_;
    QPointer<QWidget> tryOutWindow_;
    QList<QPointer<QWidget>> ownedWindows_;  // made with the hub as owner
};

// The hub while the module is connected; nullptr otherwise.
extern TVavavaRoriDM* VavavaRoriDM;

// The unit condition of GetUnitListByRight for any organisation service (also without a hub):
// "( not ORGANIZATION is null )" for an empty list or one holding "0", else
// " ORGANIZATION in ('A','A1','0') " for the units and every unit below them.
QString UnitListCondition(host::TUnitInstitution& org, const QStringList& units);
// The same with any expansion of a list to its units and the units below them.
QString UnitListCondition(const QStringList& units,
                          const std::function<QStringList(const QStringList&)>& subUnits);

// base + " where (ORGANIZATION in ('A','A1','0') " + extra + ")" for the units and every unit
// below them.
QString GetPersonSQLByRight(Connection& conn, const QStringList& units, const QString& base,
                            const QString& extra);

// The reminder no-notify file of a key: <data folder>/<key>.dat. It holds the date until
// which the start-up reminder stays silent.
QString GetNoNotifyFileName(const QString& key);
// Whether the text of a no-notify file silences the start-up reminder today: a date on or
// after today does; an empty text, "-  -" (an empty date box) or a text that is no date
// does not.
bool NoNotifyTextSilences(const QString& text, const QDate& today);
// The same for the key's file; a missing or unreadable file silences nothing.
bool IsNoNotify(const QString& key, const QDate& today);
// Writes the date into the key's no-notify file (yyyy-MM-dd); a null date empties it.
bool SaveNoNotifyDate(const QString& key, const QDate& date);
// Reads a no-notify date: yyyy-MM-dd, also with one-digit month and day or "/" or "."
// between the parts. Invalid when the text is no date.
QDate ParseNoNotifyDate(const QString& text);

}  // namespace vv::hub
