// The person window: its record with this window's store checks, moving to another person,
// a new person on each "增加(&A)", deleting, the state filter of the tree and the change-log
// buttons. What it shares with the employee information window is in PersonWindowBase.

#include "employee/Vavavaroririnputfrm.h"

#include "common/EmployeeRules.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "employee/UserTableSection.h"
#include "host/AppManager.h"
#include "host/Dialogs.h"
#include "host/FormatGridEdit.h"
#include "hub/ChangeLog.h"
#include "hub/EmployeeRowRules.h"
#include "hub/FormRegistry.h"
#include "hub/PersonRecord.h"
#include "hub/PersonRecordRestore.h"
#include "hub/Persondatamodule.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::employee {

VV_REGISTER_FORM_CLASS(TVavavaRorirInput);

// Also used in CreatePersonTree to read the operator's units for this right.
const QString TVavavaRorirInput::kRightsKey = QStringLiteral("MMVAVAVARORIRACTPERSONBASEINFO");

namespace {

const QString kSaveFirstText = QStringLiteral("请首先保存数据。");
const QString kAllPersons = QStringLiteral("所有人员");
const QString kNoModifyLogText = QStringLiteral("当前记录的数据没有被修改过，没有修改日志可查看。");
const QString kNoDeleteLogText = QStringLiteral("没有记录被删除过，日志不可查看。");

// Only text fields can be blank by whitespace; for example, "  " in a text field counts as blank,
// while a numeric field is blank only when null.
bool isBlank(const Field& f) {
    return f.isNull() || (f.type() == FieldType::Text && f.asString().trimmed().isEmpty());
}

// Configures PersonWindowBase: the tree is rebuilt on request and shows states, nine pages are
// created in this order, and the user-table grid layouts are stored under the prefix followed by
// the table name.
PersonWindowBase::Setup inputSetup() {
    using S = PersonSections::Section;
    PersonWindowBase::Setup setup;
    setup.rightsKey = TVavavaRorirInput::kRightsKey;
    setup.treeUpdates = PersonTreePane::Updates::OnRefresh;
    setup.treeLook = PersonTreePane::Look::Input;
    setup.treeWithState = true;
    setup.sections.pages = {
        {S::Basic, QStringLiteral("基本信息(&1)")},
        {S::Education, QStringLiteral("学历信息(&2)")},
        {S::Work, QStringLiteral("工作信息(&3)")},
        {S::Career, QStringLiteral("调动/履历信息(&4)")},
        {S::Other, QStringLiteral("其他信息(&5)")},
        {S::LinkMan, QStringLiteral("联系人(&6)")},
        {S::UserTables, QStringLiteral("自建信息(&7)")},
        {S::Pictures, QStringLiteral("存档图片(&8)")},
        {S::InfoList, QStringLiteral("信息列表(&9)")},
    };
    setup.sections.userTableRegistryPrefix = QStringLiteral("VavavaRorirInput_");
    setup.sections.infoListRegistryKey = QStringLiteral("VavavaRorirInputInforList");
    return setup;
}

}  // namespace

TVavavaRorirInput::TVavavaRorirInput(QWidget* parent) : PersonWindowBase(inputSetup(), parent) {
    setObjectName(QStringLiteral("VavavaRorirInput"));
    setWindowTitle(QStringLiteral("人员基本信息"));
    ownRecord_ = new PersonRecord(hub_.ADOConn(), hub_.AppManager(),
                                  EmployeeLookupSources::fromHub(hub_), this);
    // Rows added for a new person belong to the key "增加(&A)" has taken for it.
    ownRecord_->setSatelliteEmpId(
        [this] { return currentEmpId_ != -1 ? QVariant(currentEmpId_) : personEmpId(); });
    Dataset* person = ownRecord_->person;

    // The store checks of this window are collected around the shared person-row rules:
    // the name is remembered before them, the message is put together after them and
    // shown once the tree knows about the stored person.
    connect(person, &Dataset::beforePost, this, &TVavavaRorirInput::onPersonBeforePost);
    EmployeeRowRules::Options options;
    // The rules show no message of their own; onPersonChecks collects the text and onPersonStored
    // shows it.
    options.storeMessage = false;
    options.fill.unknownGenderIsEmpty = true;
    options.fill.unsetGender = QStringLiteral("未知");
    options.changeLog = &hub_.changeLog();
    options.deleteArchive = true;
    options.notifyDeleted = false;
    // "增加(&A)" has taken the new person's key already.
    options.newRowKey = [this] { return currentEmpId_; };
    rules_ = new EmployeeRowRules(hub_.employeeRules(), *person, options, this);
    // Qt calls slots in connection order, so this handler runs after onPersonBeforePost and after
    // any beforePost handler the rules object connected while being built.
    connect(person, &Dataset::beforePost, this, &TVavavaRorirInput::onPersonChecks);
    connect(rules_, &EmployeeRowRules::stored, this, &TVavavaRorirInput::onPersonStored);
    connect(rules_, &EmployeeRowRules::deleted, this, &TVavavaRorirInput::CurrentEmployeeDeleted);

    setUpParts(*ownRecord_);
    // Must run before the toolbar and the refresh button are filled, because both use the actions
    // it creates.
    createOwnActions();
    for (QAction* a : {actAdd, actDelete, actSave, actCancel})
        bar_->addAction(a);
    bar_->addSeparator();
    for (QAction* a : {actToProbation, actToRegular, actTryDays})
        bar_->addAction(a);
    bar_->addSeparator();
    for (QAction* a : {actChangeLog, actDeleteLog})
        bar_->addAction(a);
    bar_->addSeparator();
    bar_->addAction(actClose);

    stateFilter_ = new QToolButton;
    stateFilter_->setText(kAllPersons);
    stateFilter_->setToolTip(QStringLiteral("按人员状态过滤"));
    stateFilter_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    stateFilter_->setArrowType(Qt::NoArrow);
    stateFilter_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    stateFilter_->setPopupMode(QToolButton::InstantPopup);
    treePane_->topArea()->addWidget(stateFilter_);
    // The push button mirrors actRefreshTree's text, tooltip and enabled state, and starts
    // disabled just as the action does.
    auto* refresh = new QPushButton(actRefreshTree->text());
    refresh->setToolTip(actRefreshTree->toolTip());
    refresh->setAutoDefault(false);
    refresh->setEnabled(false);
    connect(refresh, &QPushButton::clicked, actRefreshTree, &QAction::trigger);
    connect(actRefreshTree, &QAction::changed, refresh,
            [this, refresh] { refresh->setEnabled(actRefreshTree->isEnabled()); });
    treePane_->buttonRow()->addWidget(refresh);
    // Pending tree changes enable refreshing; triggering the action clears them again.
    connect(treePane_, &PersonTreePane::pendingChanged, this,
            [this] { actRefreshTree->setEnabled(treePane_->hasPending()); });
}

TVavavaRorirInput::~TVavavaRorirInput() = default;

void TVavavaRorirInput::createOwnActions() {
    actChangeLog = new QAction(QStringLiteral("修改日志"), this);
    actChangeLog->setToolTip(
        QStringLiteral("当前人员所有修改历史记录，并可指定某次修改恢复为当前信息"));
    connect(actChangeLog, &QAction::triggered, this,
            [this] { guarded([this] { showChangeLog(hub::kChangeModified); }); });
    actDeleteLog = new QAction(QStringLiteral("删除日志"), this);
    actDeleteLog->setToolTip(
        QStringLiteral("所有由本人所删除的人员历史记录，可指定恢复某个删除记录"));
    connect(actDeleteLog, &QAction::triggered, this,
            [this] { guarded([this] { showChangeLog(hub::kChangeDeleted); }); });
    actRefreshTree = new QAction(QStringLiteral("刷新树(&R)"), this);
    actRefreshTree->setToolTip(QStringLiteral("刷新人员列表树"));
    actRefreshTree->setEnabled(false);
    connect(actRefreshTree, &QAction::triggered, this, [this] {
        guarded([this] {
            // Pending changes are cleared first, and the rebuild is forced even when the state
            // filter text has not changed.
            treePane_->clearPending();
            RefreshPersonTree(true);
        });
    });
}

void TVavavaRorirInput::formCreated() {
    buildStateFilter();
    if (hub_.IsOrgVariant()) {
        // Each pair replaces one label's text; labels that cannot be found are skipped.
        const struct {
            const char* from;
            const char* to;
        } relabel[] = {{"证件号码", "身份证号码"},
                       {"户口地址", "户口本地址"},
                       {"是否作为后备人才", "是否后备干部"}};
        for (const auto& r : relabel)
            if (QLabel* l = labelOf(QString::fromUtf8(r.from)))
                l->setText(QString::fromUtf8(r.to));
        if (auto* ability = qobject_cast<QCheckBox*>(editorOf(QStringLiteral("ISABILITY"))))
            ability->setText(QStringLiteral("是否后备干部"));
    }
    // When adding is allowed, the window opens on a fresh new person.
    if (actAdd->isEnabled())
        actAdd->trigger();
}

// --- Sections ----------------------------------------------------------------------------------

host::TFormatGridEdit* TVavavaRorirInput::userTableGrid() const {
    return sections_->userTables()->grid();
}

host::TFormatGridEdit* TVavavaRorirInput::infoGrid() const {
    return sections_->infoGrid();
}

QListView* TVavavaRorirInput::userTableList() const {
    return sections_->userTables()->list();
}

void TVavavaRorirInput::ShowUserTable(int row) {
    sections_->userTables()->ShowUserTable(row);
}

// --- Person ------------------------------------------------------------------------------------

bool TVavavaRorirInput::hasUnsavedWork() const {
    // For example, after "增加(&A)" with nothing typed, NAME is still null, so moving to another
    // person is not blocked.
    if (!PersonWindowBase::hasUnsavedWork())
        return false;
    // A new person nobody has named yet (with the photo and property rows waiting for it).
    return !(aqPerson->state() == DatasetState::Insert &&
             aqPerson->field(QStringLiteral("NAME")).isNull());
}

bool TVavavaRorirInput::PersonChanged(int empId) {
    if (hasUnsavedWork()) {
        hub_.Dialogs().message(kSaveFirstText);
        return false;
    }
    // Returns false both when unsaved work blocks the move and when the id is already shown; true
    // means the window switched.
    if (empId == currentEmpId_)
        return false;
    // The untouched new person is dropped with the rows waiting for it.
    for (Dataset* ds : {aqPerson, aqEducate, aqLinkMan, aqProperty, aqPhoto})
        if (ds->isEditing())
            ds->cancel();
    // Identity-number filling starts over for each person.
    identityFill_ = {};
    currentEmpId_ = empId;
    // -1 means no person: only the state name, the tree's current person and the commands are
    // updated.
    if (empId != -1) {
        infoGrid()->SetSQL(
            QStringLiteral("Select jc_employee.* from jc_employee where EmpID=%1").arg(empId));
        infoGrid()->SetActive(true);
        record_->reopen(aqPerson, empId);
        // Posts the user-table grid's waiting row before ShowUserTable(-1) reloads that grid.
        sections_->userTables()->storeRow();
        for (Dataset* ds : {aqLinkMan, aqProperty, aqPhoto, aqEducate})
            ds->close();
        for (Dataset* ds : {aqEducate, aqLinkMan, aqProperty, aqPhoto})
            record_->reopen(ds, empId);
        // An empty result means the id has no stored person, as with a key just taken by
        // actAddExecute. An insert row with that EMPID, a photo row and a property row are then
        // appended.
        if (aqPerson->isEmpty()) {
            aqPerson->append();
            aqPerson->field(QStringLiteral("EMPID")).setValue(empId);
            aqPhoto->append();
            record_->appendPropertyRow(empId, true, true);
        }
        ShowUserTable(-1);
        showAge();
    }
    showStateName();
    treePane_->setCurrentPerson(currentEmpId_);
    updateCommands();
    return true;
}

void TVavavaRorirInput::actAddExecute() {
    PersonChanged(hub_.AppManager().GetNextID(QStringLiteral("jc_employee")));
}

void TVavavaRorirInput::actDeleteExecute() {
    if (readOnly_ || !personHasRow())
        return;
    const int empId = currentEmpId_;
    // A person row still in Insert state was never stored, so there is nothing to log.
    if (aqPerson->state() == DatasetState::Insert) {
        // Never stored: nothing to log, but rows stored for it meanwhile go with it.
        if (!hub_.Dialogs().yesNo(kDeletePersonText, kDeletePersonTitle))
            return;
        // Rows waiting to be stored go only once the operator has said yes.
        record_->cancelSatellites();
        aqPerson->cancel();
        // Satellite rows already stored under this id are deleted through the employee rules.
        if (empId != -1)
            hub_.employeeRules().DeleteSatellites(empId, true);
    } else if (aqPerson->remove()) {
        record_->cancelSatellites();
    } else {
        return;  // the operator said no
    }
    // Either way the window then moves on to a fresh new person.
    actAdd->trigger();
}

void TVavavaRorirInput::actCancelExecute() {
    if (!aqPerson->isEditing())
        return;
    const bool inserting = aqPerson->state() == DatasetState::Insert;
    aqPerson->cancel();
    // A cancelled new person is appended again with the same EMPID, so the window stays on that
    // key; a stored row simply returns to its stored values.
    if (inserting && currentEmpId_ != -1) {
        // The same new person, empty again.
        aqPerson->append();
        aqPerson->field(QStringLiteral("EMPID")).setValue(currentEmpId_);
    }
    showAge();
    showStateName();
}

bool TVavavaRorirInput::directStateAllowed(int target, int code) const {
    // Probation from new or regular, regular from new or probation.
    return target == 1 ? (code == 0 || code == 2) : (code == 0 || code == 1);
}

// --- Store checks --------------------------------------------------------------------------------

QString TVavavaRorirInput::VarifyIdentify(const QString& typeName, const QString& number,
                                          const QDate& birthday) {
    try {
        // The returned text is appended to the store message by onPersonChecks.
        return common::VarifyIdentify(typeName, number, birthday);
    } catch (const DatasetError&) {
        // Date characters that are not digits: the number is wrong, the store goes on.
        return kBadIdentityText;
    }
}

void TVavavaRorirInput::onPersonBeforePost(Veto& veto) {
    // Does nothing once an earlier handler has vetoed the store.
    if (veto.aborted())
        return;
    // NAME is checked before the shared rules can put their placeholder in it, and any message
    // left from an earlier store is cleared.
    nameWasBlank_ = isBlank(aqPerson->field(QStringLiteral("NAME")));
    storeMessage_.clear();
}

void TVavavaRorirInput::onPersonChecks(Veto& veto) {
    if (veto.aborted())
        return;
    // The shared rules have filled state, gender and birthday by now (a blank name got a
    // placeholder there; this window stores it empty and says so).
    QString text;
    const Field name = aqPerson->field(QStringLiteral("NAME"));
    if (nameWasBlank_) {
        text += kNoNameText;
        name.setValue(QStringLiteral(""));
    }
    const Field birthday = aqPerson->field(QStringLiteral("BIRTHDAY"));
    const QDate today = QDate::currentDate();
    // A missing birthday, serial 0 or today's date counts as not given. A message is added and the
    // value becomes the start of today; for example, a birthday equal to today still gets the
    // message.
    if (birthday.isNull() || birthday.asSerial() == 0 || birthday.asDate() == today) {
        text += kNoBirthdayText;
        birthday.setValue(today.startOfDay());
    }
    const Field type = aqPerson->field(QStringLiteral("IDENTIFYTYPE"));
    const Field number = aqPerson->field(QStringLiteral("IDENTIFYNUM"));
    // Checked only when there is a type and a non-blank number; the type id is looked up in the CG
    // dictionary, and an unknown id skips the check.
    if (!type.isNull() && !isBlank(number)) {
        const QVariant typeName =
            hub_.DictionaryItems(QStringLiteral("CG"))
                .lookup(QStringLiteral("ID"), type.asInt(), QStringLiteral("NAME"));
        if (!typeName.isNull())
            text +=
                VarifyIdentify(typeName.toString(), number.asString().trimmed(), birthday.asDate());
    }
    // The message is kept until onPersonStored; if the store does not happen, the next
    // onPersonBeforePost clears it.
    storeMessage_ = text;
}

void TVavavaRorirInput::onPersonStored(bool inserted, int /*empId*/) {
    // An inserted person is announced to the tree as new, and an updated one as changed.
    if (inserted)
        NewEmployeeAdded();
    else
        CurrentEmployeeChanged();
    // Toggling the active state makes the info grid read the stored row again.
    if (infoGrid()->Active()) {
        infoGrid()->SetActive(false);
        infoGrid()->SetActive(true);
    }
    showStateName();
    showAge();
    const QString text = storeMessage_;
    // Cleared before showing, so the same text is shown at most once.
    storeMessage_.clear();
    if (!text.isEmpty())
        hub_.Dialogs().message(text);
}

void TVavavaRorirInput::onPersonFieldChanged(const QString& name) {
    // The identity fields are handled only here and are not passed to the base; identityFill_
    // carries the filling state between calls until PersonChanged resets it.
    if (name == QLatin1String("IDENTIFYNUM") || name == QLatin1String("IDENTIFYTYPE")) {
        // Gender and birthday follow the number as soon as it is a whole one.
        FillOptions fill;
        fill.unknownGenderIsEmpty = true;
        hub_.employeeRules().FillFromIdentityNumber(*aqPerson, fill, identityFill_);
        return;
    }
    PersonWindowBase::onPersonFieldChanged(name);
}

// --- Tree and state filter ---------------------------------------------------------------------

void TVavavaRorirInput::CreatePersonTree(const QString& states) {
    QList<int> codes;
    // For example, "1, 2,,x" gives codes 1 and 2; an empty string gives no codes.
    for (const QString& s : states.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int code = s.trimmed().toInt(&ok);
        if (ok)
            codes << code;
    }
    // The operator's units as they are now: a grant changed since the window opened counts.
    units_ = hub_.OperatorUnitList(kRightsKey);
    sections_->setOperator(operatorId_, units_);
    buildTree(treeQuery().sql(operatorId_, hub_.GetUnitListByRight(units_), codes));
}

// Creates one checkbox per jc_personstate row, ordered by StateValue, each carrying its value in a
// property. The popup is only built here in formCreated, which is why RefreshPersonTree checks
// allPersons_ for null.
void TVavavaRorirInput::buildStateFilter() {
    statePopup_ = new QFrame(this, Qt::Popup);
    statePopup_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(statePopup_);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* boxes = new QWidget;
    auto* boxLayout = new QVBoxLayout(boxes);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    QSqlQuery q = hub_.ADOConn().select(
        QStringLiteral("Select StateValue,Personstate from jc_personstate order by StateValue"));
    while (q.next()) {
        auto* box = new QCheckBox(q.value(1).toString());
        box->setProperty("stateValue", q.value(0).toInt());
        boxLayout->addWidget(box);
        stateBoxes_ << box;
        // Checking any state unticks "all persons", which would otherwise override the chosen
        // states.
        connect(box, &QCheckBox::toggled, this, [this](bool on) {
            if (on)
                allPersons_->setChecked(false);
        });
    }
    auto* area = new QScrollArea;
    area->setWidget(boxes);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    layout->addWidget(area, 1);
    allPersons_ = new QCheckBox(kAllPersons);
    allPersons_->setChecked(true);
    layout->addWidget(allPersons_);
    auto* none = new QPushButton(QStringLiteral("全不选"));
    // Unticks only the state boxes and leaves "all persons" as it is.
    connect(none, &QPushButton::clicked, this, [this] {
        for (QCheckBox* box : std::as_const(stateBoxes_))
            box->setChecked(false);
    });
    layout->addWidget(none);
    // The popup's height is capped at 250 pixels; a longer list scrolls inside the area.
    statePopup_->setFixedHeight(std::min(250, statePopup_->sizeHint().height()));
    statePopup_->installEventFilter(this);
    connect(stateFilter_, &QToolButton::clicked, this, [this] {
        // The popup is placed directly under the button and is at least 160 pixels wide.
        statePopup_->setFixedWidth(std::max(stateFilter_->width(), 160));
        statePopup_->move(stateFilter_->mapToGlobal(QPoint(0, stateFilter_->height())));
        statePopup_->show();
    });
    // Both texts start equal, so closing the popup without changes does not rebuild the tree.
    filterText_ = shownFilterText_ = kAllPersons;
}

bool TVavavaRorirInput::eventFilter(QObject* watched, QEvent* event) {
    // Closing the popup applies the chosen filter.
    if (watched == statePopup_ && event->type() == QEvent::Hide)
        guarded([this] { RefreshPersonTree(false); });
    return PersonWindowBase::eventFilter(watched, event);
}

void TVavavaRorirInput::RefreshPersonTree(bool force) {
    QStringList captions;
    QStringList values;
    // "All persons" wins over any ticked states and contributes no state values.
    if (allPersons_ && allPersons_->isChecked()) {
        captions << kAllPersons;
    } else {
        for (QCheckBox* box : std::as_const(stateBoxes_))
            if (box->isChecked()) {
                captions << box->text();
                values << QString::number(box->property("stateValue").toInt());
            }
    }
    // For example, ticking states 1 and 3 gives their captions joined by commas and the values
    // "1,3". Ticking nothing gives an empty text, a placeholder caption and a tree built with no
    // codes.
    filterText_ = captions.join(QLatin1Char(','));
    stateFilter_->setText(filterText_.isEmpty() ? QStringLiteral("（未选择状态）") : filterText_);
    // The tree is rebuilt only when forced or when the filter differs from the one last built.
    if (force || filterText_ != shownFilterText_) {
        CreatePersonTree(values.join(QLatin1Char(',')));
        shownFilterText_ = filterText_;
    }
}

// --- Change log --------------------------------------------------------------------------------

void TVavavaRorirInput::showChangeLog(int action) {
    hub::TPersonRecordRestore restore(hub_.changeLog(), this);
    restore.SetToDataSet(aqPerson);
    restore.SetAction(action);
    // A count of zero or less means there is no log to show, and only a message appears.
    if (restore.PrepareData() <= 0) {
        hub_.Dialogs().message(action == hub::kChangeModified ? kNoModifyLogText
                                                              : kNoDeleteLogText);
        return;
    }
    hub_.Dialogs().runModal(restore);
    // A restored deletion is a person of its own: show it with its satellites.
    const QVariant shown = personEmpId();
    if (!shown.isNull() && shown.toInt() != currentEmpId_) {
        // The new person the restore replaced leaves its waiting rows behind.
        record_->cancelSatellites();
        // -1 detaches the window from the replaced new person, so the restored person is opened as
        // a different one.
        currentEmpId_ = -1;
        PersonChanged(shown.toInt());
    }
    // The tree is rebuilt only when a restored deletion actually changed something.
    if (action == hub::kChangeDeleted && restore.GetChangeCount() > 0)
        RefreshPersonTree(true);
}

}  // namespace vv::employee
