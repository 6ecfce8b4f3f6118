// The person windows' common frame: creation, the parts and how they are tied together,
// rights, the shown person's age, state and coefficient, the tree and closing. The commands
// live in PersonWindowCommands.cpp.

#include "employee/PersonWindowBase.h"

#include "common/ErrorDisplay.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "employee/ProbationDaysPanel.h"
#include "employee/UserTableSection.h"
#include "host/Dialogs.h"
#include "host/FormatGridEdit.h"
#include "host/MainApp.h"
#include "host/Popedom.h"
#include "host/UnitInstitution.h"
#include "hub/PersonRecord.h"
#include "hub/Persondatamodule.h"
#include "util/Settings.h"
#include "widgets/DateEdit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::employee {

namespace {

const QString kJobParaSetting = QStringLiteral("AllowModifyJobPara");
const QString kQuitUnsavedText = QStringLiteral("数据还没有保存，是否不保存退出。");

// hub_ is a reference bound in the constructor, so a missing hub stops construction with an
// exception instead of binding to nothing.
hub::TVavavaRoriDM& theHub() {
    if (!hub::VavavaRoriDM)
        throw std::logic_error("the person windows need the hub");
    return *hub::VavavaRoriDM;
}

}  // namespace

PersonWindowBase::PersonWindowBase(const Setup& setup, QWidget* parent)
    : TPersonMDIChildTemplate(parent),
      hub_(theHub()),
      setup_(setup),
      treeQuery_(setup.treeWithState) {
    // Read once; the rights, the unit list and the tree statement all use this id for the window's
    // lifetime.
    operatorId_ = hub_.MainApp().currentOperator().id;
}

PersonWindowBase::~PersonWindowBase() {
    // Set first so that updateCommands, if a dataset signal reaches it during teardown, leaves the
    // commands disabled.
    closing_ = true;
    // tryDaysWindow_ is a QPointer, so it is already null when the floating window was destroyed
    // elsewhere.
    if (tryDaysWindow_)
        delete tryDaysWindow_.data();
    // Editors and grids go before the queries; nothing is posted on the way out.
    if (record_)
        for (Dataset* ds : {aqPerson, aqEducate, aqLinkMan, aqProperty, aqPhoto})
            if (ds->isEditing())
                ds->cancel();
}

void PersonWindowBase::guarded(const std::function<void()>& f) {
    common::RunShowingErrors(hub_.Dialogs(), f);
}

void PersonWindowBase::setUpParts(PersonRecord& record) {
    record_ = &record;
    aqPerson = record.person;
    aqEducate = record.educate;
    aqLinkMan = record.linkMan;
    aqProperty = record.property;
    aqPhoto = record.photo;
    aqTableName = record.tableNames;
    // aqTableName gets the error display too, but unlike the other five it is left out of the
    // editing and cancel loops.
    for (Dataset* ds : {aqPerson, aqEducate, aqLinkMan, aqProperty, aqPhoto, aqTableName})
        common::ShowDatasetErrors(*ds, hub_.Dialogs());
    // The actions must exist before the sections, which receive several of them through
    // sections.commands below.
    createActions();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);
    bar_ = new QToolBar(this);
    bar_->setObjectName(QStringLiteral("CommandBar"));
    bar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    outer->addWidget(bar_);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("PersonSplitter"));
    // Created without a parent; addWidget on the splitter makes the splitter its owner.
    treePane_ = new PersonTreePane(hub_.Units(), setup_.treeUpdates, setup_.treeLook);
    splitter_->addWidget(treePane_);
    connect(treePane_, &PersonTreePane::personActivated, this, [this](int empId) {
        guarded([&] {
            // Deleted meanwhile (here or on another workstation): the node goes, nothing opens.
            if (hub_.ADOConn()
                    .scalar(QStringLiteral("select count(*) from jc_employee where EMPID=?"),
                            {empId})
                    .toInt() == 0) {
                hub_.Units().RemoveItemFromTree(tree(), QString::number(empId));
                return;
            }
            PersonChanged(empId);
        });
    });

    // A copy, because setup_ is const and the commands are filled in here.
    PersonSections::Setup sections = setup_.sections;
    sections.commands = {actAddEducate, actDelEducate, actUpdateEducate, actAddLinkMan,
                         actDelLinkMan, actAddUserRow, actDelUserRow};
    sections_ = new PersonSections(hub_, record, sections);
    splitter_->addWidget(sections_);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    // The tree starts at 260 pixels; with stretch factors 0 and 1 any extra width goes to the
    // sections only.
    splitter_->setSizes({260, 900});
    outer->addWidget(splitter_, 1);
    connect(sections_, &PersonSections::personPicked, this,
            [this](int empId) { guarded([&] { PersonChanged(empId); }); });
    connect(sections_->lockButton(), &QToolButton::clicked, this,
            &PersonWindowBase::ToggleJobParaLock);
    if (UserTableSection* user = sections_->userTables())
        connect(user, &UserTableSection::editingChanged, this, &PersonWindowBase::updateCommands);

    tryDaysPanel_ = new ProbationDaysPanel(*aqPerson, this);
    tryDaysPanel_->hide();
    // Closing the floating window makes eventFilter hide the panel and take it back.
    connect(tryDaysPanel_, &ProbationDaysPanel::confirmed, this, [this] {
        if (tryDaysWindow_)
            tryDaysWindow_->close();
    });

    connect(aqPerson, &Dataset::fieldChanged, this, &PersonWindowBase::onPersonFieldChanged);
    for (Dataset* ds : {aqPerson, aqEducate, aqLinkMan, aqProperty, aqPhoto}) {
        connect(ds, &Dataset::stateChanged, this, &PersonWindowBase::updateCommands);
        connect(ds, &Dataset::afterScroll, this, &PersonWindowBase::updateCommands);
    }
    connect(aqPerson, &Dataset::afterOpen, this, &PersonWindowBase::updateCommands);
    // The coefficient range is recomputed whenever the shown person row changes: on open, scroll,
    // insert and cancel.
    for (auto signal :
         {&Dataset::afterOpen, &Dataset::afterScroll, &Dataset::afterInsert, &Dataset::afterCancel})
        connect(aqPerson, signal, this, &PersonWindowBase::showJobParaRange);
    resize(1180, 760);
}

void PersonWindowBase::FormCreate() {
    host::IHostServices& services = hub_.MainApp().services();
    services.SHOWINFOR(QStringLiteral("正在打开%1，请稍候……").arg(windowTitle()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor runs at every exit from FormCreate, including an exception escaping the
    // unguarded calls, so the cursor and the info message never stay.
    struct Restore {
        host::IHostServices& services;
        ~Restore() {
            QApplication::restoreOverrideCursor();
            services.ENDSHOWINFOR();
        }
    } restore{services};

    sections_->tabs()->setCurrentIndex(0);
    // Cleared so that updateCommands enables the commands again after creation.
    closing_ = false;
    // Order matters: PrepareData sets readOnly_ and canChangeState_ before ApplyRights reads them,
    // and CreatePersonTree rebuilds the unit list.
    guarded([this] {
        PrepareData();
        ApplyRights();
        CreatePersonTree();
        hub_.SetDBImageRetrieve(this);
    });
    // closeEvent stores !jobParaLocked_, so true means the lock was open at the last close;
    // jobParaLocked_ starts true, so one toggle opens it again.
    if (vv::Registry::value(QString(), kJobParaSetting, false).toBool())
        ToggleJobParaLock();
    guarded([this] { formCreated(); });
    // The template's own creation comes last, after formCreated.
    TPersonMDIChildTemplate::FormCreate();
}

void PersonWindowBase::PrepareData() {
    // No person is shown yet; -1 is the same "none" that CurrentEmployeeDeleted ignores.
    currentEmpId_ = -1;
    units_ = hub_.OperatorUnitList(setup_.rightsKey);
    sections_->setOperator(operatorId_, units_);
    const std::unique_ptr<host::TPopedom> rights =
        hub_.MainApp().services().PopedomClass(hub_.ADOConn(), operatorId_);
    canChangeState_ = false;
    // Any one of the three rights is enough to enable the direct state commands.
    for (const char* key : {"MMVAVAVARORIRACTPERSONSTATE", "MMVAVAVARORIRACTBATCHTRYTONORMAL",
                            "MMVAVAVARORIRACTREVERTSTATE"})
        canChangeState_ = canChangeState_ || rights->FuncHaveRight(QLatin1String(key), QString());
    // Without the Write right for the window's key the whole window is read-only.
    readOnly_ = !rights->FuncHaveRight(setup_.rightsKey, QStringLiteral("Write"));

    if (host::TFormatGridEdit* info = sections_->infoGrid()) {
        // The grid is activated on EmpID 0 before any person is shown.
        info->SetSQL(QStringLiteral("Select jc_employee.* from jc_employee where EmpID=%1").arg(0));
        info->SetActive(true);
    }
    record_->reopen(aqLinkMan, 0);
    record_->reopen(aqEducate, 0);
    if (!aqTableName->isOpen())
        aqTableName->open();
}

void PersonWindowBase::ApplyRights() {
    // Rights are only taken away here; nothing hides them first, so a writable operator keeps
    // every command as created.
    if (!readOnly_)
        return;
    sections_->setReadOnly(true);
    tryDaysPanel_->tryDaysEditor()->setReadOnly(true);
    tryDaysPanel_->stateDateEditor()->setReadOnly(true);
    for (QAction* a : {actAddEducate, actDelEducate, actAddLinkMan, actDelLinkMan, actAddUserRow,
                       actDelUserRow, actUpdateEducate})
        a->setVisible(false);
    updateCommands();
}

void PersonWindowBase::CreatePersonTree() {
    // The operator's units as they are now: a grant changed since the window opened counts.
    units_ = hub_.OperatorUnitList(setup_.rightsKey);
    sections_->setOperator(operatorId_, units_);
    // No state list is passed, so a tree with state shows persons of every state.
    buildTree(treeQuery_.sql(operatorId_, hub_.GetUnitListByRight(units_)));
}

void PersonWindowBase::buildTree(const QString& sql) {
    // Kept so the tree can later be rebuilt from the same statement.
    lastTreeSql_ = sql;
    // The person columns after the caption, in the order PersonTreeQuery::item fills them: card
    // number, then state.
    QStringList columns{QStringLiteral("工作证号码")};
    if (treeQuery_.withState())
        columns << QStringLiteral("状态");
    treePane_->build(units_, treeQuery_.items(hub_.ADOConn(), sql), columns);
}

void PersonWindowBase::NewEmployeeAdded() {
    // itemOf reads the current row of aqPerson, so this must run while the stored person is still
    // that row.
    treePane_->personAdded(treeQuery_.itemOf(*aqPerson));
}

void PersonWindowBase::CurrentEmployeeChanged() {
    treePane_->personChanged(treeQuery_.itemOf(*aqPerson));
}

void PersonWindowBase::CurrentEmployeeDeleted(int empId) {
    // -1 means no person was shown, so there is nothing to take out of the tree.
    if (empId != -1)
        treePane_->personDeleted(QString::number(empId));
}

QVariant PersonWindowBase::personEmpId() const {
    return record_->personEmpId();
}

bool PersonWindowBase::personHasRow() const {
    return record_->personHasRow();
}

bool PersonWindowBase::hasUnsavedWork() const {
    // actSave is only enabled while editing, not closing and not read-only, so this is false for a
    // read-only operator.
    return actSave->isEnabled() && personHasRow();
}

void PersonWindowBase::showAge() {
    const Field birthday = personHasRow() ? aqPerson->field(QStringLiteral("BIRTHDAY")) : Field();
    // A stored serial of 0 counts as no birthday and shows age 0.
    const QDate born = birthday.isValid() && birthday.asSerial() != 0 ? birthday.asDate() : QDate();
    ageEditor()->setText(QString::number(ageOf(born)));
}

int PersonWindowBase::ageOf(const QDate& birthday) const {
    if (!birthday.isValid())
        return 0;
    const QDate today = vv::GetSysDatetime(hub_.ADOConn()).date();
    // Ordering the two dates gives a positive count even for a birthday after the server date.
    const QDate from = std::min(today, birthday);
    const QDate to = std::max(today, birthday);
    int years = to.year() - from.year();
    // Born on 20 May of year Y, on 19 May of Y+34: 34 years, then 19 < 20 in the same month gives
    // 33.
    if (to.month() < from.month() || (to.month() == from.month() && to.day() < from.day()))
        --years;
    return years;
}

QString PersonWindowBase::GetStateDes(const QVariant& state) const {
    // A null state, or a hub without the state table, gives an empty name.
    if (state.isNull() || !hub_.aqPersonState)
        return {};
    return hub_.aqPersonState
        ->lookup(QStringLiteral("STATEVALUE"), state.toInt(), QStringLiteral("PERSONSTATE"))
        .toString();
}

void PersonWindowBase::showStateName() {
    const QVariant state =
        personHasRow() ? aqPerson->field(QStringLiteral("STATE")).value() : QVariant();
    stateNameEditor()->setText(GetStateDes(state));
}

void PersonWindowBase::onPersonFieldChanged(const QString& name) {
    if (name == QLatin1String("BIRTHDAY")) {
        showAge();
    } else if (name == QLatin1String("STATE")) {
        showStateName();
        updateCommands();
    } else if (name == QLatin1String("JOBCORRESPONDID") && !jobParaLocked_) {
        const Field category = aqPerson->field(name);
        if (category.isNull())
            return;
        // The coefficient starts again from the bottom of the new category's range.
        if (SetJobParaSpinEditRange(category.asInt(), jobParaEditor()))
            aqPerson->field(QStringLiteral("JOBPARAMETER")).setValue(jobParaEditor()->minimum());
    }
}

void PersonWindowBase::ToggleJobParaLock() {
    jobParaLocked_ = !jobParaLocked_;
    // The button shows √ when locked and X when the coefficient may be edited.
    sections_->lockButton()->setText(jobParaLocked_ ? QStringLiteral("√") : QStringLiteral("X"));
    // An operator without write right never gets an editable coefficient, even with the lock open.
    jobParaEditor()->setReadOnly(jobParaLocked_ || readOnly_);
    jobParaEditor()->setFocusPolicy(jobParaLocked_ ? Qt::NoFocus : Qt::StrongFocus);
}

void PersonWindowBase::showJobParaRange() {
    QDoubleSpinBox* editor = jobParaEditor();
    // These defaults stay when the person has no category or the category has no range row.
    double low = PersonSections::kJobParaMinimum;
    double high = PersonSections::kJobParaMaximum;
    const Field category =
        personHasRow() ? aqPerson->field(QStringLiteral("JOBCORRESPONDID")) : Field();
    const Field value = personHasRow() ? aqPerson->field(QStringLiteral("JOBPARAMETER")) : Field();
    if (category.isValid() && !category.isNull()) {
        QSqlQuery q = hub_.ADOConn().select(
            QStringLiteral("select MINPARAMETER,MAXPARAMETER from JC_JOBPARAMETER where ID=?"),
            {category.asInt()});
        if (q.next()) {
            low = q.value(0).toDouble();
            high = q.value(1).toDouble();
        }
    }
    const bool hasValue = value.isValid() && !value.isNull();
    // E.g. category range 1.0 to 2.0 with a stored 2.5 becomes 1.0 to 2.5.
    if (hasValue) {
        low = std::min(low, value.asDouble());
        high = std::max(high, value.asDouble());
    }
    // Quietly: a range change must not write a clamped value into the person.
    const QSignalBlocker quiet(editor);
    editor->setRange(low, high);
    // Without a stored value the editor shows the bottom of the range.
    editor->setValue(hasValue ? value.asDouble() : low);
}

bool PersonWindowBase::SetJobParaSpinEditRange(int categoryId, QDoubleSpinBox* editor,
                                               double step) {
    QSqlQuery q = hub_.ADOConn().select(
        QStringLiteral("select MINPARAMETER,MAXPARAMETER from JC_JOBPARAMETER where ID=?"),
        {categoryId});
    // No row: the editor keeps its range and step.
    if (!q.next())
        return false;
    const double low = q.value(0).toDouble();
    const double high = q.value(1).toDouble();
    // Only a category with exactly one row has a range.
    if (q.next())
        return false;
    editor->setRange(low, high);
    editor->setSingleStep(step);
    return true;
}

void PersonWindowBase::updateCommands() {
    // Signals may arrive before setUpParts and createActions have set these up.
    if (!actSave || !record_)
        return;
    const UserTableSection* user = sections_ ? sections_->userTables() : nullptr;
    // Any record dataset in edit or a user-table row being edited makes the window dirty.
    const bool editing = record_->isEditing() || (user && user->isRowEditing());
    actSave->setEnabled(editing && !closing_ && !readOnly_);
    // Cancel follows the person dataset alone, not the satellite rows.
    actCancel->setEnabled(aqPerson->isEditing() && !closing_);
    actAdd->setEnabled(!readOnly_ && !closing_);
    actDelete->setEnabled(!readOnly_ && !closing_ && personHasRow());

    const bool hasRow = personHasRow();
    const Field state = hasRow ? aqPerson->field(QStringLiteral("STATE")) : Field();
    // -1 stands for a person without state, which directStateAllowed expects.
    const int code = state.isValid() && !state.isNull() ? state.asInt() : -1;
    const bool stateCommands = canChangeState_ && hasRow && !closing_ && !readOnly_;
    actToProbation->setEnabled(stateCommands && directStateAllowed(1, code));
    actToRegular->setEnabled(stateCommands && directStateAllowed(2, code));
    // Probation days need a person that has already been stored.
    actTryDays->setEnabled(aqPerson->isOpen() && hasRow &&
                           !aqPerson->field(QStringLiteral("EMPID")).isNull());
    actUpdateEducate->setEnabled(aqEducate->isOpen() && !aqEducate->isEmpty());
    // recNo() >= 0 means there is a current row to delete.
    actDelEducate->setEnabled(aqEducate->isOpen() && aqEducate->recNo() >= 0);
    actDelLinkMan->setEnabled(aqLinkMan->isOpen() && aqLinkMan->recNo() >= 0);
    if (tryDaysPanel_) {
        tryDaysPanel_->updateEditable();
        // updateEditable may make the editors writable again, so read-only is re-applied after it.
        if (readOnly_) {
            tryDaysPanel_->tryDaysEditor()->setReadOnly(true);
            tryDaysPanel_->stateDateEditor()->setReadOnly(true);
        }
    }
}

bool PersonWindowBase::directStateAllowed(int /*target*/, int code) const {
    // The base rule ignores the target: any code below 3 may go to either state.
    return code < 3;  // no state (-1) or one below the out-of-service states
}

void PersonWindowBase::cancelAll() {
    for (Dataset* ds : {aqPerson, aqEducate, aqLinkMan, aqProperty, aqPhoto})
        if (ds->isEditing())
            ds->cancel();
    if (UserTableSection* user = sections_->userTables())
        user->cancelRow();
}

void PersonWindowBase::closeEvent(QCloseEvent* event) {
    // Declining keeps the window open, but the lock setting is still stored.
    if (hasUnsavedWork() && !hub_.Dialogs().yesNo(kQuitUnsavedText, QStringLiteral("保存提示"))) {
        vv::Registry::setValue(QString(), kJobParaSetting, !jobParaLocked_);
        event->ignore();
        return;
    }
    // Set before cancelAll so the dataset signals it raises leave the commands disabled.
    closing_ = true;
    vv::Registry::setValue(QString(), kJobParaSetting, !jobParaLocked_);
    cancelAll();
    if (tryDaysWindow_)
        tryDaysWindow_->close();
    updateCommands();
    TPersonMDIChildTemplate::closeEvent(event);
}

bool PersonWindowBase::eventFilter(QObject* watched, QEvent* event) {
    // Reparented before the floating window is destroyed, so the panel survives and can be shown
    // again.
    if (watched == tryDaysWindow_ && event->type() == QEvent::Close && tryDaysPanel_) {
        // The floating window goes; the panel stays with this window for the next time.
        tryDaysPanel_->hide();
        tryDaysPanel_->setParent(this);
    }
    return TPersonMDIChildTemplate::eventFilter(watched, event);
}

}  // namespace vv::employee
