// The person window: creation, the person's queries, moving to another person, rights and
// closing. Sections, editors, the tree and the commands live in the files beside this one.

#include "employee/Vavavaroririnputfrm.h"

#include "common/ErrorDisplay.h"
#include "dataset/Dataset.h"
#include "dataset/DateEdit.h"
#include "db/Connection.h"
#include "hub/EmployeeRowRules.h"
#include "common/EmployeeRules.h"
#include "employee/ProbationDaysPanel.h"
#include "host/AppManager.h"
#include "host/Common.h"
#include "host/Dialogs.h"
#include "host/FormatGridEdit.h"
#include "host/MainApp.h"
#include "host/Popedom.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace vv::employee {

VV_REGISTER_FORM_CLASS(TVavavaRorirInput);

const QString TVavavaRorirInput::kRightsKey = QStringLiteral("MMVAVAVARORIRACTPERSONBASEINFO");

namespace {

const QString kSaveFirstText = QStringLiteral("请首先保存数据。");
const QString kQuitUnsavedText = QStringLiteral("数据还没有保存，是否不保存退出。");
const QString kJobParaSetting = QStringLiteral("AllowModifyJobPara");

hub::TVavavaRoriDM& theHub() {
    if (!hub::VavavaRoriDM)
        throw std::logic_error("the person window needs the hub");
    return *hub::VavavaRoriDM;
}

}  // namespace

void TVavavaRorirInput::guarded(const std::function<void()>& f) {
    common::RunShowingErrors(hub_.Dialogs(), f);
}

TVavavaRorirInput::TVavavaRorirInput(QWidget* parent)
    : TPersonMDIChildTemplate(parent), hub_(theHub()) {
    setObjectName(QStringLiteral("VavavaRorirInput"));
    setWindowTitle(QStringLiteral("人员基本信息"));
    operatorId_ = hub_.MainApp().currentOperator().id;
    createQueries();
    createActions();
    buildWindow();
}

TVavavaRorirInput::~TVavavaRorirInput() {
    closing_ = true;
    if (tryDaysWindow_)
        delete tryDaysWindow_.data();
    // Editors and grids go before the queries; nothing is posted on the way out.
    for (Dataset* ds : {aqPerson, aqEducate, aqLinkMan, aqProperty, aqPhoto})
        if (ds && ds->isEditing())
            ds->cancel();
}

void TVavavaRorirInput::createQueries() {
    Connection& conn = hub_.ADOConn();
    auto make = [&](const char* name, const QString& sql, const QStringList& keys) {
        auto* ds = new Dataset(conn, this);
        ds->setObjectName(QLatin1String(name));
        ds->setSql(sql);
        ds->setKeyFields(keys);
        common::ShowDatasetErrors(*ds, hub_.Dialogs());
        return ds;
    };
    const QStringList id{QStringLiteral("ID")};
    const QStringList empId{QStringLiteral("EMPID")};
    aqPerson =
        make("aqPerson", QStringLiteral("select * from jc_employee where empid=:empid"), empId);
    aqEducate =
        make("aqEducate", QStringLiteral("select * from JC_EDUCATE where empid = :empid"), id);
    aqLinkMan = make("aqLinkMan",
                     QStringLiteral("select * from JC_URGENCYLINKMAN where empid = :empid"), id);
    aqProperty =
        make("aqProperty", QStringLiteral("select * from JC_PROPERTY where empid = :empid"), empId);
    aqPhoto =
        make("aqPhoto", QStringLiteral("select * from JC_PERSONPHOTO where empid=:empid"), empId);
    aqTableName =
        make("aqTableName", QStringLiteral("select * from JC_EmployeeTables where isused = '1'"),
             {QStringLiteral("TABLENAME")});

    // Display lookups from the hub's reference queries.
    auto lookup = [](Dataset* ds, const char* name, const char* key, Dataset* source,
                     const char* sourceKey, const char* result) {
        if (source)
            ds->addLookupField(QLatin1String(name), QLatin1String(key), *source,
                               QLatin1String(sourceKey), QLatin1String(result));
    };
    hub::TVavavaRoriDM& h = hub_;
    for (Dataset* ref : {h.aqUnit, h.aqJobParameter, h.aq_DA_EDUCATELEVEL, h.aq_DA_DEGREELEVEL,
                         h.aq_DA_SPECIAL, h.aq_DA_TITLE, h.aq_DA_TITLELEVEL, h.aq_DA_POSITION,
                         h.aq_DA_POSITIONLEVEL, h.aq_DA_COUNTRY, h.aq_DA_FOREIGNLANGUAGE,
                         h.aq_DA_RELATION, h.aqProvince, h.aqPersonState})
        if (ref && !ref->isOpen())
            ref->open();
    Dataset* p = aqPerson;
    lookup(p, "lookup_unitname", "ORGANIZATION", h.aqUnit, "UNITCODE", "UNITNAME");
    lookup(p, "lookup_JobName", "JOBID", h.aqUnit, "UNITCODE", "UNITNAME");
    lookup(p, "lookup_Orgname1", "ORGANIZATION1", h.aqUnit, "UNITCODE", "UNITNAME");
    lookup(p, "lookup_Job1name", "JOB1ID", h.aqUnit, "UNITCODE", "UNITNAME");
    lookup(p, "lookup_Orgname2", "ORGANIZATION2", h.aqUnit, "UNITCODE", "UNITNAME");
    lookup(p, "lookup_Job2Name", "JOB2ID", h.aqUnit, "UNITCODE", "UNITNAME");
    lookup(p, "lookup_jobcorrespondName", "JOBCORRESPONDID", h.aqJobParameter, "ID", "JOBNAME");
    lookup(p, "lookup_Job1CorrespondName", "JOB1CORRESPONDID", h.aqJobParameter, "ID", "JOBNAME");
    lookup(p, "lookup_Job2CorrespondName", "JOB2CORRESPONDID", h.aqJobParameter, "ID", "JOBNAME");
    lookup(p, "lookup_Education", "EDUCATIONALLEVEL", h.aq_DA_EDUCATELEVEL, "IDCODE", "NAME");
    lookup(p, "lookup_Degree", "DEGREE", h.aq_DA_DEGREELEVEL, "IDCODE", "NAME");
    lookup(p, "lookup_Special", "SPECIAL", h.aq_DA_SPECIAL, "IDCODE", "NAME");
    lookup(p, "lookup_Title", "TITLE", h.aq_DA_TITLE, "IDCODE", "NAME");
    lookup(p, "lookup_TITLELEVEAL", "TITLELEVEAL", h.aq_DA_TITLELEVEL, "IDCODE", "NAME");
    lookup(p, "lookup_position", "CADRETITLE", h.aq_DA_POSITION, "IDCODE", "NAME");
    Dataset* e = aqEducate;
    lookup(e, "lookup_EducationalLevel", "EDUCATIONALLEVEL", h.aq_DA_EDUCATELEVEL, "IDCODE",
           "NAME");
    lookup(e, "lookup_Degree", "DEGREE", h.aq_DA_DEGREELEVEL, "IDCODE", "NAME");
    lookup(e, "lookup_DegreeCountry", "DEGREECOUNTRY", h.aq_DA_COUNTRY, "ENAME", "CNAME");
    lookup(e, "lookup_ForeignLanguage", "FOREIGNLANGUAGE", h.aq_DA_FOREIGNLANGUAGE, "IDCODE",
           "NAME");
    lookup(e, "lookup_Speciality", "SPECIALITY", h.aq_DA_SPECIAL, "IDCODE", "NAME");
    lookup(aqLinkMan, "lookup_relation", "RELATION", h.aq_DA_RELATION, "IDCODE", "NAME");

    // The store checks of this window are collected around the shared person-row rules:
    // the name is remembered before them, the message is put together after them and
    // shown once the tree knows about the stored person.
    connect(aqPerson, &Dataset::beforePost, this, &TVavavaRorirInput::onPersonBeforePost);
    EmployeeRowRules::Options options;
    options.storeMessage = false;
    options.fill.unknownGenderIsEmpty = true;
    options.fill.unsetGender = QStringLiteral("未知");
    options.changeLog = &hub_.changeLog();
    options.deleteArchive = true;
    options.notifyDeleted = false;
    // "增加(&A)" has taken the new person's key already.
    options.newRowKey = [this] { return currentEmpId_; };
    rules_ = new EmployeeRowRules(hub_.employeeRules(), *aqPerson, options, this);
    connect(aqPerson, &Dataset::beforePost, this, &TVavavaRorirInput::onPersonChecks);
    connect(rules_, &EmployeeRowRules::stored, this, &TVavavaRorirInput::onPersonStored);
    connect(rules_, &EmployeeRowRules::deleted, this, &TVavavaRorirInput::CurrentEmployeeDeleted);
    connect(aqPerson, &Dataset::fieldChanged, this, &TVavavaRorirInput::onPersonFieldChanged);

    for (Dataset* ds : {aqEducate, aqLinkMan, aqProperty, aqPhoto}) {
        connect(ds, &Dataset::afterInsert, this, [this, ds] { onSatelliteInserted(ds); });
        connect(ds, &Dataset::afterPost, this, [this, ds] { onSatellitePosted(ds); });
    }
    for (Dataset* ds : {aqPerson, aqEducate, aqLinkMan, aqProperty, aqPhoto}) {
        connect(ds, &Dataset::stateChanged, this, &TVavavaRorirInput::updateCommands);
        connect(ds, &Dataset::afterScroll, this, &TVavavaRorirInput::updateCommands);
    }
    connect(aqPerson, &Dataset::afterOpen, this, &TVavavaRorirInput::updateCommands);
    for (auto signal :
         {&Dataset::afterOpen, &Dataset::afterScroll, &Dataset::afterInsert, &Dataset::afterCancel})
        connect(aqPerson, signal, this, &TVavavaRorirInput::showJobParaRange);
}

void TVavavaRorirInput::buildWindow() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("CommandBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (QAction* a : {actAdd, actDelete, actSave, actCancel})
        bar->addAction(a);
    bar->addSeparator();
    for (QAction* a : {actToProbation, actToRegular, actTryDays})
        bar->addAction(a);
    bar->addSeparator();
    for (QAction* a : {actChangeLog, actDeleteLog})
        bar->addAction(a);
    bar->addSeparator();
    bar->addAction(actClose);
    outer->addWidget(bar);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("PersonSplitter"));
    splitter->addWidget(buildTreePane());
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    headerPane_ = new QGroupBox(right);
    buildHeader(headerPane_);
    rightLayout->addWidget(headerPane_);
    tabs_ = new QTabWidget(right);
    tabs_->setObjectName(QStringLiteral("Sections"));
    rightLayout->addWidget(tabs_, 1);
    buildSections();
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 900});
    outer->addWidget(splitter, 1);

    tryDaysPanel_ = new ProbationDaysPanel(*aqPerson, this);
    tryDaysPanel_->hide();
    connect(tryDaysPanel_, &ProbationDaysPanel::confirmed, this, [this] {
        if (tryDaysWindow_)
            tryDaysWindow_->close();
    });
    resize(1180, 760);
}

void TVavavaRorirInput::FormCreate() {
    host::SHOWINFOR(QStringLiteral("正在打开人员基本信息，请稍候……"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() {
            QApplication::restoreOverrideCursor();
            host::ENDSHOWINFOR();
        }
    } restore;

    tabs_->setCurrentIndex(0);
    closing_ = false;
    guarded([this] {
        PrepareData();
        ApplyRights();
        CreatePersonTree(QString());
        buildStateFilter();
        hub_.SetDBImageRetrieve(this);
    });
    if (host::Registry::value(QString(), kJobParaSetting, false).toBool())
        ToggleJobParaLock();
    if (hub_.IsOrgVariant()) {
        const struct {
            const char* from;
            const char* to;
        } relabel[] = {{"证件号码", "身份证号码"},
                       {"户口地址", "户口本地址"},
                       {"是否作为后备人才", "是否后备干部"}};
        for (const auto& r : relabel)
            if (QLabel* l = labels_.value(QString::fromUtf8(r.from)))
                l->setText(QString::fromUtf8(r.to));
        if (auto* ability = qobject_cast<QCheckBox*>(editorOf(QStringLiteral("ISABILITY"))))
            ability->setText(QStringLiteral("是否后备干部"));
    }
    if (actAdd->isEnabled())
        actAdd->trigger();
    TPersonMDIChildTemplate::FormCreate();
}

void TVavavaRorirInput::PrepareData() {
    currentEmpId_ = -1;
    units_ = hub_.OperatorUnitList(kRightsKey);
    const std::unique_ptr<host::TPopedom> rights = host::PopedomClass(hub_.ADOConn(), operatorId_);
    canChangeState_ = false;
    for (const char* key : {"MMVAVAVARORIRACTPERSONSTATE", "MMVAVAVARORIRACTBATCHTRYTONORMAL",
                            "MMVAVAVARORIRACTREVERTSTATE"})
        canChangeState_ = canChangeState_ || rights->FuncHaveRight(QLatin1String(key), QString());
    readOnly_ = !rights->FuncHaveRight(kRightsKey, QStringLiteral("Write"));

    infoGrid_->SetSQL(
        QStringLiteral("Select jc_employee.* from jc_employee where EmpID=%1").arg(0));
    infoGrid_->SetActive(true);
    reopen(aqLinkMan, 0);
    reopen(aqEducate, 0);
    aqTableName->open();
}

void TVavavaRorirInput::ApplyRights() {
    if (!readOnly_)
        return;
    auto readOnlyAll = [](QWidget* container) {
        for (QLineEdit* e : container->findChildren<QLineEdit*>())
            e->setReadOnly(true);
        for (QPlainTextEdit* e : container->findChildren<QPlainTextEdit*>())
            e->setReadOnly(true);
        for (QAbstractSpinBox* e : container->findChildren<QAbstractSpinBox*>())
            e->setReadOnly(true);
        for (QComboBox* e : container->findChildren<QComboBox*>())
            e->setEnabled(false);
        for (QAbstractButton* b : container->findChildren<QAbstractButton*>())
            if (b->property("vvEditsData").toBool())
                b->setEnabled(false);
        for (QAbstractItemView* v : container->findChildren<QAbstractItemView*>())
            v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    };
    readOnlyAll(headerPane_);
    for (QWidget* page : std::as_const(sectionPages_))
        readOnlyAll(page);
    readOnlyAll(tryDaysPanel_);
    infoGrid_->SetReadOnly(true);
    userGrid_->SetReadOnly(true);
    for (QAction* a : {actAddEducate, actDelEducate, actAddLinkMan, actDelLinkMan, actAddUserRow,
                       actDelUserRow, actUpdateEducate})
        a->setVisible(false);
    updateCommands();
}

void TVavavaRorirInput::reopen(Dataset* ds, const QVariant& empId) {
    ds->close();
    ds->setParam(QStringLiteral("empid"), empId);
    ds->open();
}

QVariant TVavavaRorirInput::personEmpId() const {
    if (!personHasRow())
        return {};
    return aqPerson->field(QStringLiteral("EMPID")).value();
}

bool TVavavaRorirInput::personHasRow() const {
    return aqPerson->isOpen() && aqPerson->recNo() >= 0;
}

bool TVavavaRorirInput::hasUnsavedWork() const {
    if (!actSave->isEnabled() || !personHasRow())
        return false;
    return !(aqPerson->state() == DatasetState::Insert &&
             aqPerson->field(QStringLiteral("NAME")).isNull());
}

bool TVavavaRorirInput::PersonChanged(int empId) {
    if (hasUnsavedWork()) {
        hub_.Dialogs().message(kSaveFirstText);
        return false;
    }
    if (empId == currentEmpId_)
        return false;
    // The untouched new person is dropped with the rows waiting for it.
    for (Dataset* ds : {aqPerson, aqEducate, aqLinkMan, aqProperty, aqPhoto})
        if (ds->isEditing())
            ds->cancel();
    identityFill_ = {};
    currentEmpId_ = empId;
    if (empId != -1) {
        infoGrid_->SetSQL(
            QStringLiteral("Select jc_employee.* from jc_employee where EmpID=%1").arg(empId));
        infoGrid_->SetActive(true);
        reopen(aqPerson, empId);
        storeUserRow();
        for (Dataset* ds : {aqLinkMan, aqProperty, aqPhoto, aqEducate})
            ds->close();
        for (Dataset* ds : {aqEducate, aqLinkMan, aqProperty, aqPhoto})
            reopen(ds, empId);
        if (aqPerson->isEmpty()) {
            aqPerson->append();
            aqPerson->field(QStringLiteral("EMPID")).setValue(empId);
            appendPhotoRow();
            appendPropertyRow(true);
        }
        ShowUserTable(-1);
        showAge();
    }
    showStateName();
    selectCurrentInTree();
    updateCommands();
    return true;
}

void TVavavaRorirInput::appendPhotoRow() {
    aqPhoto->append();
}

void TVavavaRorirInput::appendPropertyRow(bool /*newPerson*/) {
    aqProperty->append();
}

void TVavavaRorirInput::showAge() {
    const Field birthday = personHasRow() ? aqPerson->field(QStringLiteral("BIRTHDAY")) : Field();
    const QDate born = birthday.isValid() && birthday.asSerial() != 0 ? birthday.asDate() : QDate();
    age_->setText(QString::number(ageOf(born)));
}

int TVavavaRorirInput::ageOf(const QDate& birthday) const {
    if (!birthday.isValid())
        return 0;
    const QDate today = host::GetSysDatetime(hub_.ADOConn()).date();
    const QDate from = std::min(today, birthday);
    const QDate to = std::max(today, birthday);
    int years = to.year() - from.year();
    if (to.month() < from.month() || (to.month() == from.month() && to.day() < from.day()))
        --years;
    return years;
}

QString TVavavaRorirInput::GetStateDes(const QVariant& state) const {
    if (state.isNull() || !hub_.aqPersonState)
        return {};
    return hub_.aqPersonState
        ->lookup(QStringLiteral("STATEVALUE"), state.toInt(), QStringLiteral("PERSONSTATE"))
        .toString();
}

void TVavavaRorirInput::showStateName() {
    const QVariant state =
        personHasRow() ? aqPerson->field(QStringLiteral("STATE")).value() : QVariant();
    stateName_->setText(GetStateDes(state));
}

void TVavavaRorirInput::updateCommands() {
    if (!actSave)
        return;
    const bool editing = aqPerson->isEditing() || aqPhoto->isEditing() || aqEducate->isEditing() ||
                         aqLinkMan->isEditing() || aqProperty->isEditing() ||
                         (userGrid_ && userGrid_->Active() && userGrid_->GetaqPreview() &&
                          userGrid_->GetaqPreview()->isEditing());
    actSave->setEnabled(editing && !closing_ && !readOnly_);
    actCancel->setEnabled(aqPerson->isEditing() && !closing_);
    actAdd->setEnabled(!readOnly_ && !closing_);
    actDelete->setEnabled(!readOnly_ && !closing_ && personHasRow());

    const bool hasRow = personHasRow();
    const Field state = hasRow ? aqPerson->field(QStringLiteral("STATE")) : Field();
    const int code = state.isValid() && !state.isNull() ? state.asInt() : -1;
    const bool stateCommands = canChangeState_ && hasRow && !closing_ && !readOnly_;
    actToProbation->setEnabled(stateCommands && (code == 0 || code == 2));
    actToRegular->setEnabled(stateCommands && (code == 0 || code == 1));
    actTryDays->setEnabled(aqPerson->isOpen() && hasRow &&
                           !aqPerson->field(QStringLiteral("EMPID")).isNull());
    actUpdateEducate->setEnabled(aqEducate->isOpen() && !aqEducate->isEmpty());
    actDelEducate->setEnabled(aqEducate->isOpen() && aqEducate->recNo() >= 0);
    actDelLinkMan->setEnabled(aqLinkMan->isOpen() && aqLinkMan->recNo() >= 0);
    if (tryDaysPanel_)
        tryDaysPanel_->updateEditable();
    if (tryDaysPanel_ && readOnly_) {
        tryDaysPanel_->tryDaysEditor()->setReadOnly(true);
        tryDaysPanel_->stateDateEditor()->setReadOnly(true);
    }
}

void TVavavaRorirInput::closeEvent(QCloseEvent* event) {
    if (hasUnsavedWork()) {
        if (!hub_.Dialogs().yesNo(kQuitUnsavedText, QStringLiteral("保存提示"))) {
            host::Registry::setValue(QString(), kJobParaSetting, !jobParaLocked_);
            event->ignore();
            return;
        }
    }
    closing_ = true;
    host::Registry::setValue(QString(), kJobParaSetting, !jobParaLocked_);
    for (Dataset* ds : {aqPerson, aqEducate, aqLinkMan, aqProperty, aqPhoto})
        if (ds->isEditing())
            ds->cancel();
    if (userGrid_ && userGrid_->GetaqPreview() && userGrid_->GetaqPreview()->isEditing())
        userGrid_->GetaqPreview()->cancel();
    if (tryDaysWindow_)
        tryDaysWindow_->close();
    updateCommands();
    TPersonMDIChildTemplate::closeEvent(event);
}

}  // namespace vv::employee
