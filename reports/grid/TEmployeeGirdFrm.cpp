// The employee grid: the person grid and its rules, the current person and the details,
// saving, the quick find, the layout-adjust mode and the grid clipboard. The controls and
// the options are built in TEmployeeGirdFrmControls; the statements, the grid clipboard and
// the sub-record rules are widget-free (EmployeeGridRules, PersonSatelliteRows).

#include "reports/grid/TEmployeeGirdFrm.h"

#include "common/EmployeeRules.h"
#include "common/ErrorDisplay.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "db/Identifiers.h"
#include "host/AppManager.h"
#include "host/Dialogs.h"
#include "host/FormatGridEdit.h"
#include "host/InfoKinds.h"
#include "host/MainApp.h"
#include "host/Popedom.h"
#include "host/UnitInstitution.h"
#include "hub/ChangeLog.h"
#include "hub/EmployeeRowRules.h"
#include "hub/FormRegistry.h"
#include "hub/PersonRecordRestore.h"
#include "hub/Persondatamodule.h"
#include "reports/grid/PersonSatelliteRows.h"
#include "schema/CaptionCatalog.h"
#include "schema/RowKey.h"
#include "widgets/DateEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSet>
#include <QTableView>
#include <algorithm>

namespace vv::reports {

VV_REGISTER_FORM_CLASS(TEmployeeGirdFrm);

// FormCreate checks this key for Write. Without it every grid is read-only and the insert and
// delete actions are hidden.
const QString TEmployeeGirdFrm::kRightsKey = QStringLiteral("MMVAVAVARORIRACTPERSONBASEINFO");
const QString TEmployeeGirdFrm::kNoPersonText = QStringLiteral("(双击人员列表选中记录)");

namespace {

const QString kNoModifyLogText = QStringLiteral("当前记录的数据没有被修改过，没有修改日志可查看。");
const QString kNoDeleteLogText = QStringLiteral("没有记录被删除过，日志不可查看。");
const QString kQuitUnsavedText = QStringLiteral("数据还没有保存，是否不保存退出。");
const QString kEmpId = QStringLiteral("EMPID");

// The constructor binds hub_ once from this function, so a missing hub throws here rather than
// leaving a reference to nothing.
hub::TVavavaRoriDM& theHub() {
    if (!hub::VavavaRoriDM)
        throw std::logic_error("the employee grid needs the hub");
    return *hub::VavavaRoriDM;
}

// Column names are compared without regard to case, because the code mixes spellings such as EmpID
// and EMPID.
bool containsName(const QStringList& list, const QString& name) {
    return std::any_of(list.begin(), list.end(),
                       [&](const QString& s) { return s.compare(name, Qt::CaseInsensitive) == 0; });
}

}  // namespace

// --- Creation ---------------------------------------------------------------------------------

TEmployeeGirdFrm::TEmployeeGirdFrm(QWidget* parent)
    : TPersonMDIChildTemplate(parent), hub_(theHub()) {
    setObjectName(QStringLiteral("EmployeeGirdFrm"));
    setWindowTitle(QStringLiteral("表格编辑人员基本信息"));
    // The operator id drives both the rights condition and the Write check made later in
    // FormCreate.
    operatorId_ = hub_.MainApp().currentOperator().id;
    createGrids();
    createActions();
    buildWindow();
}

TEmployeeGirdFrm::~TEmployeeGirdFrm() {
    // Setting closing_ first stops updateCommands, which the state changes caused by the cancels
    // below would otherwise trigger.
    closing_ = true;
    // Nothing is posted on the way out.
    for (Dataset* ds : saveOrder())
        if (ds && ds->isEditing())
            ds->cancel();
}

// Runs f through the common error display, so its errors are shown through the hub's dialog
// service.
void TEmployeeGirdFrm::guarded(const std::function<void()>& f) {
    common::RunShowingErrors(hub_.Dialogs(), f);
}

Dataset* TEmployeeGirdFrm::aqPersonBase() const {
    return fgePersonBase->GetaqPreview();
}
Dataset* TEmployeeGirdFrm::aqEducate() const {
    return fgeEducate->GetaqPreview();
}
Dataset* TEmployeeGirdFrm::aqFamily() const {
    return fgeFamily->GetaqPreview();
}
Dataset* TEmployeeGirdFrm::aqSymbol() const {
    return fgeSymbol->GetaqPreview();
}
Dataset* TEmployeeGirdFrm::aqCompetence() const {
    return fgeCompetence->GetaqPreview();
}
Dataset* TEmployeeGirdFrm::aqUserTable() const {
    return fgePersonTable->GetaqPreview();
}

// The person dataset comes first, then the photo and the sub-records. SaveAll stops at the first
// refused post, and updateCommands, closeEvent and the destructor walk the same list.
QList<Dataset*> TEmployeeGirdFrm::saveOrder() const {
    return {aqPersonBase(), aqPhoto,        aqEducate(),  aqFamily(),
            aqSymbol(),     aqCompetence(), aqUserTable()};
}

void TEmployeeGirdFrm::createGrids() {
    Connection& conn = hub_.ADOConn();
    // make builds one grid on the shared connection and gives it the layout key
    // EmployeeGird_<key>. It routes the grid's key presses through eventFilter for the clipboard
    // shortcuts and connects its dataset to the error display and the command state.
    auto make = [&](const char* name, const QString& layoutKey) {
        auto* g = hub_.MainApp().services().CreateFormatGrid(this);
        g->setObjectName(QLatin1String(name));
        g->SetADOConn(conn);
        g->SetDialogService(&hub_.Dialogs());
        g->SetRegistryKey(QStringLiteral("EmployeeGird_") + layoutKey);
        g->Grid()->installEventFilter(this);
        wireDataset(g->GetaqPreview());
        return g;
    };
    fgePersonBase = make("dbgPersonBase", QStringLiteral("PersonBase"));
    // The person grid is keyed by EMPID, with the id, creator and creation date read-only.
    // JOBPARAMETER starts read-only, and applyJobParaOption switches it later.
    fgePersonBase->SetKeyFields({kEmpId});
    fgePersonBase->DefaultInvisibleFields() = {
        QStringLiteral("EmpID"), QStringLiteral("CREATEUSER"), QStringLiteral("CREATEDATE")};
    fgePersonBase->ReadOnlyFields() = {kEmpId, QStringLiteral("CREATEUSER"),
                                       QStringLiteral("CREATEDATE"),
                                       QStringLiteral("JOBPARAMETER")};
    fgePersonBase->SetTitle(windowTitle());
    fgePersonBase->SetRowFetch(host::TFormatGridEdit::RowFetch::Background);
    fgeEducate = make("dbgEducation", QStringLiteral("Educate"));
    fgeFamily = make("dbgFamily", QStringLiteral("Family"));
    for (host::TFormatGridEdit* g : {fgeEducate, fgeFamily}) {
        g->SetKeyFields({QStringLiteral("ID")});
        g->DefaultInvisibleFields() = {QStringLiteral("ID"), kEmpId};
        g->ReadOnlyFields() = {QStringLiteral("ID"), kEmpId};
    }
    fgeSymbol = make("dbgSymbol", QStringLiteral("Symbol"));
    fgeSymbol->SetKeyFields({kEmpId});
    fgeSymbol->DefaultInvisibleFields() = {QStringLiteral("EmpID")};
    fgeSymbol->ReadOnlyFields() = {kEmpId};
    fgeCompetence = make("dbgCompetence", QStringLiteral("Competence"));
    fgeCompetence->SetKeyFields({QStringLiteral("ID")});
    fgePersonTable = make("customviwer", QStringLiteral("PersonTable"));

    // aqPhoto has no grid. GetEmployeeOtherInfor reopens it for each person, and SaveAll stores it
    // through saveOrder.
    aqPhoto = new Dataset(conn, this);
    aqPhoto->setObjectName(QStringLiteral("aqPhoto"));
    aqPhoto->setKeyFields({kEmpId});
    wireDataset(aqPhoto);
    aqTableName = new Dataset(conn, this);
    aqTableName->setObjectName(QStringLiteral("aqTableName"));
    // aqTableName lists the user tables in use. PersonTableChanged treats its row index as the
    // same index as the UserTable list.
    aqTableName->setSql(QStringLiteral("select * from JC_EmployeeTables where isused = '1'"));
    common::ShowDatasetErrors(*aqTableName, hub_.Dialogs());

    // The person rows follow the rules every person window shares.
    Dataset* person = aqPersonBase();
    employee::EmployeeRowRules::Options options;
    options.changeLog = &hub_.changeLog();
    options.deleteArchive = true;
    // Tells the rules the person's identity type: none when IDENTIFYTYPE is empty, the
    // identity-card name when it equals the configured type id, and an empty string otherwise.
    options.identityType = [this]() -> std::optional<QString> {
        const QVariant type = personValue(QStringLiteral("IDENTIFYTYPE"));
        if (type.isNull())
            return std::nullopt;
        return type.toInt() == hub_.employeeRules().GetIdentifyTypeID() ? common::kIdentityCardName
                                                                        : QString();
    };
    // The checkbox is read on every call, so toggling the option affects later edits without
    // rebuilding the rules.
    options.categoryFromJob = [this] { return ceModifyJobPara && ceModifyJobPara->isChecked(); };
    rules_ = new employee::EmployeeRowRules(hub_.employeeRules(), *person, options, this);
    connect(person, &Dataset::afterInsert, this,
            [this] { guarded([this] { onPersonInserted(); }); });
    connect(person, &Dataset::fieldChanged, this, &TEmployeeGirdFrm::onPersonFieldChanged);
    // Deleting the current person resets the current id to -1, which closes the detail grids and
    // clears the name label.
    connect(rules_, &employee::EmployeeRowRules::deleted, this, [this](int empId) {
        if (empId == currentEmpId_ && empId != -1)
            SetCurrentEmpID(-1);
    });
    // The row of the current person gets its own background wherever it sits, independent of the
    // focused row. SetCurrentEmpID asks for a repaint when the id changes.
    const QColor current = colorFromBgr(kCurrentRowColor);
    fgePersonBase->SetRowStyle([this, current](int row) {
        host::TFormatGridEdit::RowLook look;
        const Dataset* ds = aqPersonBase();
        const int f = ds ? ds->fieldIndex(kEmpId) : -1;
        if (currentEmpId_ != -1 && f >= 0) {
            const QVariant id = ds->valueAt(row, f);
            if (!id.isNull() && id.toInt() == currentEmpId_)
                look.background = current;
        }
        return look;
    });

    // Sub-records: keys, the person they belong to, notifications.
    const auto currentPerson = [this] { return currentEmpId_; };
    const struct {
        host::TFormatGridEdit* grid;
        const char* table;
        int kind;
    } satellites[] = {{fgeEducate, "JC_EDUCATE", host::InfoKind::Educate},
                      {fgeFamily, "JC_URGENCYLINKMAN", host::InfoKind::LinkMan},
                      {fgeCompetence, "JC_PROFESSIONCOMPETENCE", host::InfoKind::Competence}};
    // The window owns each rule object through its QObject parent. The afterInsert hook runs
    // fillNewRow inside guarded, so a failing key request is shown to the operator.
    for (const auto& s : satellites) {
        auto* rows = new PersonSatelliteRows(*s.grid->GetaqPreview(), QLatin1String(s.table),
                                             s.kind, hub_.AppManager(), currentPerson, this);
        connect(s.grid->GetaqPreview(), &Dataset::afterInsert, this,
                [this, rows] { guarded([rows] { rows->fillNewRow(); }); });
    }
    // Storing the flags row reports a change to the person as a whole: Employee kind, with record
    // -1.
    connect(aqSymbol(), &Dataset::afterPost, this, [this] {
        const QVariant empId = personValue(kEmpId);
        hub_.AppManager().SendZomarConvertMsg(true, host::InfoKind::Employee,
                                              empId.isNull() ? -1 : empId.toInt(), -1);
    });
    connect(aqPhoto, &Dataset::afterInsert, this, [this] {
        if (currentEmpId_ != -1)
            aqPhoto->field(kEmpId).setValue(currentEmpId_);
    });
    // User-table rows get the current person, and a key from the generator for the table the
    // dataset updates, but only when those columns exist.
    connect(aqUserTable(), &Dataset::afterInsert, this, [this] {
        Dataset* rows = aqUserTable();
        if (currentEmpId_ != -1 && rows->hasField(kEmpId))
            rows->field(kEmpId).setValue(currentEmpId_);
        if (rows->hasField(schema::rowKeyColumn()))
            rows->field(schema::rowKeyColumn())
                .setValue(hub_.AppManager().GetNextID(rows->updateTable()));
    });
}

// The state, open, scroll and close signals of every dataset refresh the commands, so the Save
// action follows whether any dataset is editing.
void TEmployeeGirdFrm::wireDataset(Dataset* ds) {
    common::ShowDatasetErrors(*ds, hub_.Dialogs());
    connect(ds, &Dataset::stateChanged, this, &TEmployeeGirdFrm::updateCommands);
    connect(ds, &Dataset::afterOpen, this, &TEmployeeGirdFrm::updateCommands);
    connect(ds, &Dataset::afterScroll, this, &TEmployeeGirdFrm::updateCommands);
    connect(ds, &Dataset::afterClose, this, &TEmployeeGirdFrm::updateCommands);
}

void TEmployeeGirdFrm::FormCreate() {
    host::IHostServices& services = hub_.MainApp().services();
    // Restore's destructor undoes the notice and the wait cursor, so both go away even when
    // guarded reports an error.
    services.SHOWINFOR(QStringLiteral("正在打开人员信息表格，请稍候……"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        host::IHostServices& services;
        ~Restore() {
            QApplication::restoreOverrideCursor();
            services.ENDSHOWINFOR();
        }
    } restore{services};
    guarded([this] {
        // Active states.
        activeStates_ = ActivePersonStates(hub_.ADOConn());

        // The caption catalogue the host keeps.
        const QList<QObject*> catalogue =
            hub_.MainApp().dataServices().GetObjList(QStringLiteral("PBCATCOL"));
        // The first object registered under PBCATCOL supplies captions to four grids; the
        // certificate and user-table grids do not get it.
        if (!catalogue.isEmpty()) {
            if (auto* cat = qobject_cast<vv::TCaptionCatalog*>(catalogue.first()))
                for (host::TFormatGridEdit* g : {fgePersonBase, fgeEducate, fgeFamily, fgeSymbol})
                    g->SETPBCATCOL(cat);
        }

        // Rights.
        units_ = hub_.OperatorUnitList(hub_.actPersonGird);
        // No units counts as unrestricted, because "0" is the marker PersonBaseStatement treats as
        // all persons.
        if (units_.isEmpty())
            units_ << QStringLiteral("0");
        // The rights condition is fetched only when it will be used. For operator 0 or unit "0" an
        // empty string is passed and ignored.
        baseStatement_ =
            PersonBaseStatement(operatorId_, units_,
                                operatorId_ == 0 || units_.contains(QStringLiteral("0"))
                                    ? QString()
                                    : hub_.GetUnitListByRight(units_));
        const std::unique_ptr<host::TPopedom> rights =
            hub_.MainApp().services().PopedomClass(hub_.ADOConn(), operatorId_);
        canWrite_ = rights->FuncHaveRight(kRightsKey, QStringLiteral("Write"));

        loadOptions();
        openPersonBase();
        aqTableName->open();
        const Dataset* ds = aqPersonBase();
        // The first row becomes the current person, or -1 on an empty result.
        SetCurrentEmpID(ds->isEmpty() ? -1 : ds->valueAt(0, ds->fieldIndex(kEmpId)).toInt());

        // Without Write every grid is read-only, the insert, delete and update actions are hidden,
        // and the picture date cannot be edited.
        if (!canWrite_) {
            for (host::TFormatGridEdit* g :
                 {fgePersonBase, fgeEducate, fgeFamily, fgeSymbol, fgeCompetence, fgePersonTable})
                g->SetReadOnly(true);
            for (QAction* a : {actEducateInsert, actEducateDelete, actFamilyInsert, actFamilyDelete,
                               actSelfAdd, actSelfDel, actCompetenceAdd, actCompetenceDel,
                               actVavavaRoriInsert, actUpdateInoforMain})
                a->setVisible(false);
            pictureDate_->setReadOnly(true);
        }
        updateCommands();
    });
    // The base FormCreate runs outside the error guard, so it also runs when loading failed.
    TPersonMDIChildTemplate::FormCreate();
    if (QMdiSubWindow* sub = hub_.MainApp().services().MdiFrameOf(this))
        sub->showMaximized();
    else
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TEmployeeGirdFrm::openPersonBase() {
    // loading_ is true only while the statement is replaced and the grid reopened. The Done guard
    // clears it on every exit, including a throw.
    loading_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{loading_};
    fgePersonBase->SetActive(false);
    fgePersonBase->SetSQL(
        ActivePersonStatement(baseStatement_, activeStates_, ceDisplayActive->isChecked()));
    fgePersonBase->SetActive(true);
    // The JOBPARAMETER setting is applied again after each reopen.
    applyJobParaOption();
}

void TEmployeeGirdFrm::applyJobParaOption() {
    QStringList& ro = fgePersonBase->ReadOnlyFields();
    const QString column = QStringLiteral("JOBPARAMETER");
    // JOBPARAMETER is removed in every case and added back only when the option is off, so the
    // list never holds it twice.
    ro.erase(std::remove_if(
                 ro.begin(), ro.end(),
                 [&](const QString& f) { return f.compare(column, Qt::CaseInsensitive) == 0; }),
             ro.end());
    if (!ceModifyJobPara->isChecked())
        ro << column;
    if (fgePersonBase->Active())
        fgePersonBase->AdjustReadOnly();
}

void TEmployeeGirdFrm::applyActiveOnly(bool first) {
    // Pending edits are saved before the person grid is reopened on a new statement.
    if (actPost->isEnabled())
        SaveAll();
    if (activeStates_.isEmpty())
        return;
    // When first is set and the box is unchecked, the base statement already shown stays and
    // nothing is reopened.
    if (!ceDisplayActive->isChecked() && first)
        return;
    fgePersonBase->SetActive(false);
    fgePersonBase->SetSQL(
        ActivePersonStatement(baseStatement_, activeStates_, ceDisplayActive->isChecked()));
    fgePersonBase->SetActive(true);
    // An active quick-find filter stays in force and is applied to the reopened rows.
    if (!foundIds_.isEmpty())
        fgePersonBase->RefreshFilter();
}

// --- Current person and details --------------------------------------------------------------

QVariant TEmployeeGirdFrm::personValue(const QString& field) const {
    // Returns an empty QVariant when the grid has no open current row, so callers test isNull
    // instead of reading a closed dataset.
    if (!personHasRow())
        return {};
    return aqPersonBase()->field(field).value();
}

bool TEmployeeGirdFrm::personHasRow() const {
    const Dataset* ds = aqPersonBase();
    return ds && ds->isOpen() && ds->recNo() >= 0;
}

void TEmployeeGirdFrm::SetCurrentEmpID(int empId) {
    // Setting the same id again does nothing, so repeated calls do not reload the detail grids.
    if (empId == currentEmpId_)
        return;
    currentEmpId_ = empId;
    fgePersonBase->RefreshRowStyle();
    // -1 closes all five detail grids; any other id loads them through GetEmployeeOtherInfor.
    if (empId != -1)
        GetEmployeeOtherInfor();
    else
        for (host::TFormatGridEdit* g :
             {fgeFamily, fgeSymbol, fgeEducate, fgeCompetence, fgePersonTable})
            g->SetActive(false);
    showName();
    updateCommands();
}

void TEmployeeGirdFrm::showName() {
    if (currentEmpId_ == -1) {
        nameLabel->setText(kNoPersonText);
        return;
    }
    const Dataset* ds = aqPersonBase();
    // When findRow finds no row for the id, the label shows the number instead of the name.
    const int row = ds->findRow(kEmpId, currentEmpId_);
    nameLabel->setText(row < 0
                           ? QString::number(currentEmpId_)
                           : ds->valueAt(row, ds->fieldIndex(QStringLiteral("NAME"))).toString());
}

void TEmployeeGirdFrm::GetEmployeeOtherInfor() {
    // The four fixed detail grids are closed first. With the sub-info option off, or during a
    // quick find, they stay closed instead of showing the previous person.
    for (host::TFormatGridEdit* g : {fgeFamily, fgeSymbol, fgeEducate, fgeCompetence})
        g->SetActive(false);
    if (!ceSubInforActive->isChecked() || currentEmpId_ == -1)
        return;
    if (searching_)
        return;
    const PersonDetailStatements statements = DetailStatements(currentEmpId_);
    fgeSymbol->SetSQL(statements.symbol);
    fgeFamily->SetSQL(statements.family);
    fgeEducate->SetSQL(statements.educate);
    fgeCompetence->SetSQL(statements.competence);
    for (host::TFormatGridEdit* g : {fgeSymbol, fgeFamily, fgeEducate, fgeCompetence})
        g->SetActive(true);
    // A user-table row still in edit is posted before that table is reopened for the person.
    storeUserRow();
    if (UserTable->currentIndex().isValid())
        PersonTableChanged(UserTable->currentIndex().row());
    else
        fgePersonTable->SetActive(false);
    // A photo still in edit is posted before the dataset switches to the new person's statement.
    if (aqPhoto->isEditing())
        aqPhoto->post();
    aqPhoto->close();
    aqPhoto->setSql(statements.photo);
    aqPhoto->open();
}

void TEmployeeGirdFrm::storeUserRow() {
    Dataset* rows = aqUserTable();
    // Only an active user table in edit is posted, and its EMPID is filled in first if it is still
    // empty.
    if (!fgePersonTable->Active() || !rows->isEditing())
        return;
    if (rows->hasField(kEmpId) && rows->field(kEmpId).isNull())
        rows->field(kEmpId).setValue(currentEmpId_);
    rows->post();
}

void TEmployeeGirdFrm::PersonTableChanged(int row) {
    // row must index the catalogue and a person must be current. The list row and the catalogue
    // row share the same index.
    if (!aqTableName->isOpen() || aqTableName->isEmpty() || row < 0 ||
        row >= aqTableName->recordCount() || currentEmpId_ == -1)
        return;
    storeUserRow();
    aqTableName->moveTo(row);
    // The table name comes from the user-table catalogue: only a plain name goes into SQL.
    const QString table =
        Identifiers::requirePlain(aqTableName->field(QStringLiteral("TABLENAME")).asString());
    // ensureRowKey yields the table's key column, upper-cased here. That column becomes the grid's
    // key, a hidden column and a read-only one.
    const QString rowKey = schema::ensureRowKey(hub_.ADOConn(), table).toUpper();
    fgePersonTable->SetActive(false);
    fgePersonTable->SetSQL(UserTableStatement(table, currentEmpId_));
    fgePersonTable->SetKeyFields({rowKey});
    fgePersonTable->DefaultInvisibleFields() = {QStringLiteral("EmpID"), rowKey};
    fgePersonTable->ReadOnlyFields() = {kEmpId, rowKey};
    fgePersonTable->SetTitle(aqTableName->field(QStringLiteral("DES")).asString());
    fgePersonTable->SetActive(true);
    // Selecting the row again keeps the list in step when the call came from GetEmployeeOtherInfor
    // instead of a click.
    UserTable->setCurrentIndex(UserTable->model()->index(row, 0));
}

void TEmployeeGirdFrm::gotoCurrentPerson() {
    Dataset* ds = aqPersonBase();
    if (currentEmpId_ == -1 || !ds->isOpen())
        return;
    // Moves the person grid's cursor to the current person. Nothing happens when the id is -1 or
    // the grid is closed.
    ds->locate(kEmpId, currentEmpId_);
}

// --- Person rows
// ----------------------------------------------------------------------------------

void TEmployeeGirdFrm::onPersonInserted() {
    Dataset* ds = aqPersonBase();
    ds->field(QStringLiteral("NAME")).setValue(QString());
    const int empId = ds->field(kEmpId).asInt();
    // The flags row for the new EMPID is written at once, ahead of the person row, and the new row
    // becomes the current person.
    InsertPersonFlags(hub_.ADOConn(), empId);
    SetCurrentEmpID(empId);
    updateCommands();
}

void TEmployeeGirdFrm::onPersonFieldChanged(const QString& name) {
    Dataset* ds = aqPersonBase();
    guarded([&] {
        if (name == QLatin1String("NAME")) {
            // The label follows NAME edits only on the current person's row.
            if (ds->field(kEmpId).asInt() == currentEmpId_)
                nameLabel->setText(ds->field(name).asString());
        } else if (name == QLatin1String("STATE")) {
            // Any change to STATE stamps STATEDATE with the time GetSysDatetime reads over the
            // connection.
            ds->field(QStringLiteral("STATEDATE")).setValue(vv::GetSysDatetime(hub_.ADOConn()));
        } else if (name == QLatin1String("JOBCORRESPONDID") && ceModifyJobPara->isChecked()) {
            const Field category = ds->field(name);
            if (category.isNull())
                return;
            ds->field(QStringLiteral("JOBPARAMETER"))
                .setValue(JobParameterOf(hub_.ADOConn(), category.asInt()));
        }
    });
}

void TEmployeeGirdFrm::deletePerson() {
    Dataset* ds = aqPersonBase();
    if (!ds->isOpen() || ds->isEmpty())
        return;
    // Delete acts on the current person, not on whichever row the cursor has moved to.
    if (personValue(kEmpId).toInt() != currentEmpId_)
        gotoCurrentPerson();
    ds->remove();  // the rules ask, log and remove the satellite rows
}

void TEmployeeGirdFrm::SaveAll() {
    for (Dataset* ds : saveOrder()) {
        if (!ds || !ds->isOpen() || !ds->isEditing())
            continue;
        // A user-table row that never received EMPID, because it was appended while no person was
        // current, gets it now.
        if (ds == aqUserTable() && ds->hasField(kEmpId) && ds->field(kEmpId).isNull())
            ds->field(kEmpId).setValue(currentEmpId_);
        if (!ds->post())
            break;  // vetoed: the row stays in edit, the rest waits
    }
    updateCommands();
}

void TEmployeeGirdFrm::showChangeLog(int action) {
    // The modification log belongs to the current person's row, so the cursor moves there first.
    if (action == hub::kChangeModified)
        gotoCurrentPerson();
    hub::TPersonRecordRestore restore(hub_.changeLog(), this);
    restore.SetToDataSet(aqPersonBase());
    restore.SetAction(action);
    // PrepareData gives the number of log entries. Zero or less shows a message instead of the
    // dialog.
    if (restore.PrepareData() <= 0) {
        hub_.Dialogs().message(action == hub::kChangeModified ? kNoModifyLogText
                                                              : kNoDeleteLogText);
        return;
    }
    hub_.Dialogs().runModal(restore);
}

void TEmployeeGirdFrm::copyToPerson(Dataset* source,
                                    const QList<QPair<QString, QString>>& columns) {
    // Nothing is copied without source rows or a current person.
    if (!source || !source->isOpen() || source->isEmpty() || currentEmpId_ == -1)
        return;
    // The rows below belong to the current person: that is the row they are copied into.
    Dataset* person = aqPersonBase();
    if (personValue(kEmpId).toInt() != currentEmpId_)
        gotoCurrentPerson();
    // Checked again after locating: if the person is not found in the grid, the copy is abandoned
    // rather than landing on another row.
    if (personValue(kEmpId).toInt() != currentEmpId_)
        return;
    person->edit();
    // Each pair maps a source column to a person column. An empty source value leaves the person's
    // value as it is.
    for (const auto& [from, to] : columns) {
        const Field f = source->field(from);
        if (!f.isNull())
            person->field(to).setValue(f.value());
    }
}

void TEmployeeGirdFrm::setDept() {
    Dataset* ds = aqPersonBase();
    if (!personHasRow())
        return;
    // The unit tree is limited to the operator's units, and an empty code changes nothing.
    const QString code = hub_.Units().GetUnitCodeFromTree(units_, false);
    if (code.isEmpty())
        return;
    ds->edit();
    ds->field(QStringLiteral("ORGANIZATION")).setValue(code);
}

void TEmployeeGirdFrm::setJob() {
    Dataset* ds = aqPersonBase();
    const QVariant unit = personValue(QStringLiteral("ORGANIZATION"));
    // Jobs are picked within the person's unit, so a person without ORGANIZATION gets no job tree.
    if (unit.isNull())
        return;
    const QString code = hub_.Units().GetJobCodeFromTree(unit.toString());
    if (code.isEmpty())
        return;
    ds->edit();
    ds->field(QStringLiteral("JOBID")).setValue(code);
}

// --- Sub-records ---------------------------------------------------------------------------------

void TEmployeeGirdFrm::insertSatellite(host::TFormatGridEdit* grid, const QString& noPersonText) {
    // Appending a sub-record needs a current person; otherwise noPersonText is shown.
    if (!aqPersonBase()->isOpen() || aqPersonBase()->isEmpty() || currentEmpId_ == -1) {
        hub_.Dialogs().message(noPersonText);
        return;
    }
    // A closed detail grid is loaded first. It can still be inactive afterwards (option off, or a
    // quick find running), and then nothing is appended.
    if (!grid->Active())
        GetEmployeeOtherInfor();
    if (grid->Active())
        grid->GetaqPreview()->append();
}

void TEmployeeGirdFrm::deleteSatellite(host::TFormatGridEdit* grid) {
    Dataset* ds = grid->GetaqPreview();
    if (grid->Active() && ds && !ds->isEmpty())
        ds->remove();
}

// --- Quick find
// ------------------------------------------------------------------------------------

void TEmployeeGirdFrm::FilterEmp() {
    // The previous filter and hit list are dropped first, so an empty search text brings back
    // every row.
    fgePersonBase->SetRowFilter(nullptr);
    foundIds_.clear();
    const QString text = edtEmpMan->text().trimmed();
    if (text.isEmpty())
        return;
    // searching_ keeps GetEmployeeOtherInfor from loading details while the search runs. The Done
    // guard resets it on every exit.
    searching_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{searching_};
    filterResult->clear();
    const QString focused = fgePersonBase->FocusedField();
    // With the focused-field option set and a column focused, only that column is searched;
    // otherwise every visible column is.
    const QStringList fields = ceSearchInFocusField->isChecked() && !focused.isEmpty()
                                   ? QStringList{focused}
                                   : fgePersonBase->VisibleFields();
    const Dataset* ds = aqPersonBase();
    const int idField = ds->fieldIndex(kEmpId);
    const int nameField = ds->fieldIndex(QStringLiteral("NAME"));
    QStringList lines;
    QSet<int> rows;
    // Each hit adds one line of name, caption and shown text. A person matching in two columns is
    // therefore counted twice in the total.
    fgePersonBase->FindText(text, fields, [&](int row, const QString& field, const QString& shown) {
        foundIds_ << ds->valueAt(row, idField).toString();
        rows.insert(row);
        lines << ds->valueAt(row, nameField).toString() + QLatin1Char('|') +
                     fgePersonBase->ColumnCaption(field) + QLatin1Char('|') + shown;
    });
    // The count line and a blank line go on top of the hit list.
    lines.prepend(QString());
    lines.prepend(QStringLiteral("共查到%1人").arg(foundIds_.size()));
    filterResult->setPlainText(lines.join(QLatin1Char('\n')));
    std::sort(foundIds_.begin(), foundIds_.end());
    // The filter accepts a row whose EMPID text is among the hits. The bound check turns away rows
    // past the current record count.
    const QSet<QString> accepted(foundIds_.cbegin(), foundIds_.cend());
    fgePersonBase->SetRowFilter([this, accepted, idField](int row) {
        const Dataset* ds = aqPersonBase();
        return row < ds->recordCount() && accepted.contains(ds->valueAt(row, idField).toString());
    });
}

// --- Layout adjust and the grid clipboard
// ------------------------------------------------------------

void TEmployeeGirdFrm::toggleAdjust() {
    // The person grid's adjusting state decides the direction for all four grids, so they switch
    // together.
    const bool on = !fgePersonBase->IsAdjusting();
    for (host::TFormatGridEdit* g : {fgePersonBase, fgeEducate, fgeFamily, fgeCompetence}) {
        if (on)
            g->BeginAdjustDisplay();
        else
            g->EndAdjustDisplay();
    }
    sbProperty->setText(on ? QStringLiteral("结束调整(&A)") : QStringLiteral("开始调整(&A)"));
    // While the layout is adjusted, the editing commands are hidden. Afterwards they return,
    // except the insert and delete ones for an operator without Write, which FormCreate hid.
    for (QAction* a :
         {actExpand, actCollanpse, actPost, actFamilyInsert, actFamilyDelete, actVavavaRoriInsert,
          sbDelete, actEducateInsert, actEducateDelete, actSelfAdd, actSelfDel})
        a->setVisible(!on &&
                      (canWrite_ || (a != actVavavaRoriInsert && a != actEducateInsert &&
                                     a != actEducateDelete && a != actFamilyInsert &&
                                     a != actFamilyDelete && a != actSelfAdd && a != actSelfDel)));
    // A read-only person grid, as without Write, has nothing to lock or restore.
    if (fgePersonBase->ReadOnly())
        return;
    // The person grid's columns are locked in every grid while the layout is adjusted.
    const QList<host::TFormatGridEdit*> grids = {fgePersonBase, fgeEducate,    fgeFamily,
                                                 fgeSymbol,     fgeCompetence, fgePersonTable};
    if (on) {
        // Every column in any grid that shares a name with a person-grid column becomes read-only.
        // Each grid's earlier list is saved in grid order.
        const QStringList locked = fgePersonBase->Fields();
        readOnlyBeforeAdjust_.clear();
        for (host::TFormatGridEdit* g : grids) {
            readOnlyBeforeAdjust_ << g->ReadOnlyFields();
            for (const QString& f : g->Fields())
                if (containsName(locked, f) && !containsName(g->ReadOnlyFields(), f))
                    g->ReadOnlyFields() << f;
            if (g->Active())
                g->AdjustReadOnly();
        }
    } else if (readOnlyBeforeAdjust_.size() == grids.size()) {
        // Lists are restored only when there is one saved list per grid, matching the order in
        // which they were taken.
        for (int i = 0; i < grids.size(); ++i) {
            grids[i]->ReadOnlyFields() = readOnlyBeforeAdjust_[i];
            if (grids[i]->Active())
                grids[i]->AdjustReadOnly();
        }
        readOnlyBeforeAdjust_.clear();
    }
    updateCommands();
}

bool TEmployeeGirdFrm::ClipboardKey(host::TFormatGridEdit* grid, int key) {
    Dataset* ds = grid->GetaqPreview();
    const QString field = grid->FocusedField();
    if (!ds || !grid->Active() || field.isEmpty())
        return false;
    // A cell is writable when neither the grid nor its column is read-only. Copy also works on
    // read-only cells.
    const bool writable = !grid->ReadOnly() && !containsName(grid->ReadOnlyFields(), field);
    switch (key) {
        case Qt::Key_C:
            clipboard_.copy(*ds, field);
            return true;
        case Qt::Key_X:
            if (!writable)
                return false;
            clipboard_.cut(*ds, field);
            return true;
        case Qt::Key_B:
            return writable && clipboard_.paste(*ds, field);
        case Qt::Key_D:
            // Clear acts on the remembered column, so that column's read-only state is checked,
            // not the focused column's.
            return !grid->ReadOnly() && !containsName(grid->ReadOnlyFields(), clipboard_.field()) &&
                   clipboard_.clearRemembered(*ds);
        default:
            return false;
    }
}

bool TEmployeeGirdFrm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl on its own counts. With Shift or Alt also held the modifiers differ and the
        // key passes on.
        if (key->modifiers() == Qt::ControlModifier) {
            for (host::TFormatGridEdit* g :
                 {fgePersonBase, fgeEducate, fgeFamily, fgeSymbol, fgeCompetence, fgePersonTable}) {
                if (watched != g->Grid())
                    continue;
                const int k = key->key();
                if (k == Qt::Key_C || k == Qt::Key_X || k == Qt::Key_B || k == Qt::Key_D) {
                    // The key is consumed even when ClipboardKey declines, so the grid never
                    // handles these shortcuts itself.
                    guarded([&] { ClipboardKey(g, k); });
                    return true;
                }
            }
        }
    } else if (watched == nameLabel && event->type() == QEvent::MouseButtonRelease) {
        // Clicking the name label moves the grid to the current person.
        guarded([this] { gotoCurrentPerson(); });
        return true;
    } else if (watched == filterResult && event->type() == QEvent::FocusOut) {
        // Losing focus folds the hit list away and resets its toggle caption.
        filterResult->hide();
        actShowFilterInfor->setText(QStringLiteral("▼"));
    }
    return TPersonMDIChildTemplate::eventFilter(watched, event);
}

// --- Commands' state and closing
// ---------------------------------------------------------------------

void TEmployeeGirdFrm::updateCommands() {
    // Dataset signals can fire before the actions exist or while closing, and both cases are
    // skipped.
    if (!actPost || closing_)
        return;
    bool editing = false;
    for (Dataset* ds : saveOrder())
        editing = editing || (ds && ds->isEditing());
    actPost->setEnabled(editing && canWrite_);
    const bool hasRows = aqPersonBase()->isOpen() && !aqPersonBase()->isEmpty();
    actVavavaRoriInsert->setEnabled(canWrite_ && aqPersonBase()->isOpen());
    sbDelete->setEnabled(canWrite_ && hasRows);
    actSetDept->setEnabled(canWrite_ && hasRows);
    // Choosing a job needs a unit on the current row.
    actSetJob->setEnabled(canWrite_ && aqPersonBase()->isOpen() &&
                          !personValue(QStringLiteral("ORGANIZATION")).isNull());
    const auto hasRowsIn = [](host::TFormatGridEdit* g) {
        return g->Active() && !g->GetaqPreview()->isEmpty();
    };
    actUpdateInoforMain->setEnabled(canWrite_ && hasRowsIn(fgeEducate));
    actUpdateInforCompetence->setEnabled(canWrite_ && hasRowsIn(fgeCompetence));
    actEducateDelete->setEnabled(canWrite_ && hasRowsIn(fgeEducate));
    actFamilyDelete->setEnabled(canWrite_ && hasRowsIn(fgeFamily));
    actCompetenceDel->setEnabled(canWrite_ && hasRowsIn(fgeCompetence));
    actSelfDel->setEnabled(canWrite_ && hasRowsIn(fgePersonTable));
    actCompetenceAdd->setEnabled(canWrite_ && currentEmpId_ != -1);
    actSelfAdd->setEnabled(canWrite_ && currentEmpId_ != -1 && fgePersonTable->Active());
    sbUpdateHistory->setEnabled(currentEmpId_ != -1);
}

void TEmployeeGirdFrm::closeEvent(QCloseEvent* event) {
    // Save is enabled only while some dataset is editing and the operator may write. In that case
    // closing asks first, and a No keeps the window open.
    if (actPost->isEnabled() &&
        !hub_.Dialogs().yesNo(kQuitUnsavedText, QStringLiteral("保存提示"))) {
        event->ignore();
        return;
    }
    saveOptions();
    // Remaining edits are cancelled, not posted. Setting closing_ first keeps updateCommands quiet
    // while that happens.
    closing_ = true;
    for (Dataset* ds : saveOrder())
        if (ds && ds->isEditing())
            ds->cancel();
    TPersonMDIChildTemplate::closeEvent(event);
}

}  // namespace vv::reports
