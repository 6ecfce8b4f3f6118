// The commands of the person window and what happens around storing a person: the store
// checks, the satellite rows, the state commands, the probation-days panel, the coefficient
// and the change-log buttons.

#include "employee/Vavavaroririnputfrm.h"

#include "dataset/Dataset.h"
#include "dataset/DateEdit.h"
#include "db/Connection.h"
#include "hub/EmployeeRowRules.h"
#include "common/EmployeeRules.h"
#include "employee/ProbationDaysPanel.h"
#include "host/AppManager.h"
#include "host/Dialogs.h"
#include "host/FormatGridEdit.h"
#include "hub/ChangeLog.h"
#include "hub/PersonRecordRestore.h"
#include "hub/Persondatamodule.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vv::employee {

namespace {

// kYes and kNo are the text values written into the property row's yes/no flag fields when a
// property row is inserted.
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
const QString kStateTitle = QStringLiteral("状态改变提示");
const QString kNoModifyLogText = QStringLiteral("当前记录的数据没有被修改过，没有修改日志可查看。");
const QString kNoDeleteLogText = QStringLiteral("没有记录被删除过，日志不可查看。");

// A field is blank when it is null or, for text fields only, when it holds nothing but whitespace;
// a non-text field with any value is never blank.
bool isBlank(const Field& f) {
    return f.isNull() || (f.type() == FieldType::Text && f.asString().trimmed().isEmpty());
}

}  // namespace

// Builds the window's commands. Each command made through make runs its method inside guarded. Its
// tooltip is the hint, or the text with '&' removed when the hint is empty. Its shortcuts work
// only while focus is inside this window, and it is added to the widget so those shortcuts are
// live.
void TVavavaRorirInput::createActions() {
    auto make = [this](const QString& text, const QString& hint, void (TVavavaRorirInput::*run)(),
                       const QList<QKeySequence>& keys = {}) {
        auto* a = new QAction(text, this);
        a->setToolTip(hint.isEmpty() ? QString(text).remove(QLatin1Char('&')) : hint);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The member pointer is called on this inside guarded, so every command body shares the
        // same wrapper.
        connect(a, &QAction::triggered, this, [this, run] { guarded([&] { (this->*run)(); }); });
        addAction(a);
        return a;
    };
    using K = QKeySequence;
    actAdd = make(QStringLiteral("增加(&A)"), QStringLiteral("增加新人员 (Ctrl+N)"),
                  &TVavavaRorirInput::actAddExecute,
                  {K(QStringLiteral("Ctrl+N")), K(QStringLiteral("Alt+A"))});
    actDelete = make(QStringLiteral("删除(&D)"), QStringLiteral("删除当前人员"),
                     &TVavavaRorirInput::actDeleteExecute, {K(QStringLiteral("Alt+D"))});
    actSave = make(QStringLiteral("保存(&S)"), QStringLiteral("保存 (Ctrl+S)"),
                   &TVavavaRorirInput::actSaveExecute,
                   {K(QStringLiteral("Ctrl+S")), K(QStringLiteral("Alt+S"))});
    actCancel = make(QStringLiteral("取消(&L)"), QStringLiteral("取消对当前人员的修改"),
                     &TVavavaRorirInput::actCancelExecute, {K(QStringLiteral("Alt+L"))});
    // Close is connected straight to QWidget::close and does not go through guarded.
    actClose = new QAction(QStringLiteral("关闭(&C)"), this);
    actClose->setShortcuts({K(QStringLiteral("Alt+C"))});
    actClose->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(actClose, &QAction::triggered, this, &QWidget::close);
    addAction(actClose);
    actTryDays = make(QStringLiteral("试用天数(&R)"), QStringLiteral("试用天数"),
                      &TVavavaRorirInput::actTryDaysExecute);
    // The two state commands get no shortcuts and are not added to the window. Probation passes 1
    // and regular passes 2 to changeState, which asks before writing STATE.
    actToProbation = new QAction(QStringLiteral("试用"), this);
    actToProbation->setToolTip(QStringLiteral("新建人员直接试用"));
    connect(actToProbation, &QAction::triggered, this,
            [this] { guarded([this] { changeState(1); }); });
    actToRegular = new QAction(QStringLiteral("正式"), this);
    actToRegular->setToolTip(QStringLiteral("新建人员直接作为正式人员"));
    connect(actToRegular, &QAction::triggered, this,
            [this] { guarded([this] { changeState(2); }); });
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
    // Refresh starts disabled. Its handler first empties the three pending tree-change lists, then
    // updates the command, then forces a rebuild so the tree is redrawn even when the filter text
    // has not changed.
    actRefreshTree = new QAction(QStringLiteral("刷新树(&R)"), this);
    actRefreshTree->setToolTip(QStringLiteral("刷新人员列表树"));
    actRefreshTree->setEnabled(false);
    connect(actRefreshTree, &QAction::triggered, this, [this] {
        guarded([this] {
            deletedList_.clear();
            addedList_.clear();
            changedList_.clear();
            updateRefreshTree();
            RefreshPersonTree(true);
        });
    });

    // Row commands for the sections run through guarded but are not added to the window, so they
    // have no shortcuts.
    auto rowCommand = [this](const QString& text, std::function<void()> run) {
        auto* a = new QAction(text, this);
        connect(a, &QAction::triggered, this, [this, run] { guarded(run); });
        return a;
    };
    actAddEducate = rowCommand(QStringLiteral("增加"), [this] { addSatellite(aqEducate); });
    actDelEducate = rowCommand(QStringLiteral("删除"), [this] { deleteSatellite(aqEducate); });
    actUpdateEducate =
        rowCommand(QStringLiteral("更新主学历信息"), [this] { actUpdateEducateExecute(); });
    actAddLinkMan = rowCommand(QStringLiteral("增加"), [this] { addSatellite(aqLinkMan); });
    actDelLinkMan = rowCommand(QStringLiteral("删除"), [this] { deleteSatellite(aqLinkMan); });
    actAddUserRow = rowCommand(QStringLiteral("增加"), [this] { actAddUserRowExecute(); });
    actDelUserRow = rowCommand(QStringLiteral("删除"), [this] { actDelUserRowExecute(); });
    actAddEducate->setToolTip(QStringLiteral("增加一条学历信息"));
    actAddLinkMan->setToolTip(QStringLiteral("增加一位联系人"));
    actUpdateEducate->setToolTip(QStringLiteral("把当前学历复制到最高学历信息"));
}

// --- Person commands ---------------------------------------------------------------------------

void TVavavaRorirInput::actAddExecute() {
    // Asks for the next jc_employee id and hands it to PersonChanged. That call returns false and
    // changes nothing when the shown person has unsaved work.
    PersonChanged(hub_.AppManager().GetNextID(QStringLiteral("jc_employee")));
}

// A delete that goes through always ends by triggering Add, so the window then shows a fresh new
// person.
void TVavavaRorirInput::actDeleteExecute() {
    if (readOnly_ || !personHasRow())
        return;
    const int empId = currentEmpId_;
    // Rows waiting to be stored go only once the operator has said yes.
    const auto dropWaitingRows = [this] {
        for (Dataset* ds : {aqEducate, aqLinkMan, aqProperty, aqPhoto})
            if (ds->isEditing())
                ds->cancel();
    };
    // A person in Insert state was never stored, so it is cancelled rather than removed. Satellite
    // rows already stored under its id are deleted through the shared rules, unless the id is -1.
    if (aqPerson->state() == DatasetState::Insert) {
        // Never stored: nothing to log, but rows stored for it meanwhile go with it.
        if (!hub_.Dialogs().yesNo(kDeletePersonText, kDeletePersonTitle))
            return;
        dropWaitingRows();
        aqPerson->cancel();
        if (empId != -1)
            hub_.employeeRules().DeleteSatellites(empId, true);
    } else if (aqPerson->remove()) {
        dropWaitingRows();
    } else {
        return;  // the operator said no
    }
    actAdd->trigger();
}

// Posts every dataset being edited in a fixed order, person first, so the person row exists before
// its photo and satellite rows. The first post that fails ends the save: later datasets stay in
// edit state and no status message is shown.
void TVavavaRorirInput::actSaveExecute() {
    if (readOnly_)
        return;
    bool stored = false;
    for (Dataset* ds : {aqPerson, aqPhoto, aqEducate, aqLinkMan, aqProperty}) {
        if (!ds->isEditing())
            continue;
        if (!ds->post())
            return;
        stored = true;
    }
    // storeUserRow is written first in the expression, so it runs even when an earlier dataset was
    // already stored.
    stored = storeUserRow() || stored;
    updateCommands();
    if (stored)
        hub_.MainApp().shell().statusMessage(QStringLiteral("保存成功。"));
}

// Cancel does nothing unless the person row is being edited.
void TVavavaRorirInput::actCancelExecute() {
    if (!aqPerson->isEditing())
        return;
    const bool inserting = aqPerson->state() == DatasetState::Insert;
    aqPerson->cancel();
    // Cancelling a new person does not leave the window empty. A blank row is appended again with
    // the same EMPID, so the id Add handed out is kept.
    if (inserting && currentEmpId_ != -1) {
        // The same new person, empty again.
        aqPerson->append();
        aqPerson->field(QStringLiteral("EMPID")).setValue(currentEmpId_);
    }
    // Age and state name are shown again because cancel restored the row's earlier birthday and
    // state.
    showAge();
    showStateName();
}

// Stores the pending row of the user-table grid, but only when that grid is active and its preview
// dataset is being edited. A row without an EMPID gets the shown person's. Returns the result of
// post, or false when there was nothing to store.
bool TVavavaRorirInput::storeUserRow() {
    Dataset* rows = userGrid_ && userGrid_->Active() ? userGrid_->GetaqPreview() : nullptr;
    if (!rows || !rows->isEditing())
        return false;
    const Field empId = rows->field(QStringLiteral("EMPID"));
    if (empId.isNull())
        empId.setValue(personEmpId());
    return rows->post();
}

// --- Store checks --------------------------------------------------------------------------------

QString TVavavaRorirInput::VarifyIdentify(const QString& typeName, const QString& number,
                                          const QDate& birthday) {
    // The shared check reports an all-good number with an empty string.
    try {
        return common::VarifyIdentify(typeName, number, birthday);
    } catch (const DatasetError&) {
        // Date characters that are not digits: the number is wrong, the store goes on.
        return kBadIdentityText;
    }
}

// Runs before the person row is posted, unless a veto already stopped it. The blank-name flag is
// taken here because, by the time onPersonChecks runs, the shared rules have put a placeholder
// into a blank name. The previous store's message is cleared here.
void TVavavaRorirInput::onPersonBeforePost(Veto& veto) {
    if (veto.aborted())
        return;
    nameWasBlank_ = isBlank(aqPerson->field(QStringLiteral("NAME")));
    storeMessage_.clear();
}

// Collects the warnings shown after the store into storeMessage_. The veto is only read, never
// set, so these checks never stop a store.
void TVavavaRorirInput::onPersonChecks(Veto& veto) {
    if (veto.aborted())
        return;
    // The shared rules have filled state, gender and birthday by now (a blank name got a
    // placeholder there; this window stores it empty and says so).
    QString text;
    const Field name = aqPerson->field(QStringLiteral("NAME"));
    // A name that was blank before posting is written back as empty, and the no-name text is
    // added.
    if (nameWasBlank_) {
        text += kNoNameText;
        name.setValue(QStringLiteral(""));
    }
    const Field birthday = aqPerson->field(QStringLiteral("BIRTHDAY"));
    const QDate today = QDate::currentDate();
    // A birthday that is null, has serial 0, or equals today counts as missing. The warning is
    // added and the birthday is set to the start of today. A person really born today therefore
    // also gets the warning.
    if (birthday.isNull() || birthday.asSerial() == 0 || birthday.asDate() == today) {
        text += kNoBirthdayText;
        birthday.setValue(today.startOfDay());
    }
    const Field type = aqPerson->field(QStringLiteral("IDENTIFYTYPE"));
    const Field number = aqPerson->field(QStringLiteral("IDENTIFYNUM"));
    // The identity number is checked only when a type is set, the number is not blank, and the
    // type id has a NAME in the CG dictionary. The check gets the trimmed number and the birthday,
    // which may have been filled just above. An empty result adds nothing.
    if (!type.isNull() && !isBlank(number)) {
        const QVariant typeName =
            hub_.DictionaryItems(QStringLiteral("CG"))
                .lookup(QStringLiteral("ID"), type.asInt(), QStringLiteral("NAME"));
        if (!typeName.isNull())
            text +=
                VarifyIdentify(typeName.toString(), number.asString().trimmed(), birthday.asDate());
    }
    storeMessage_ = text;
}

// After a store, an inserted person goes to NewEmployeeAdded and a changed one to
// CurrentEmployeeChanged.
void TVavavaRorirInput::onPersonStored(bool inserted, int /*empId*/) {
    if (inserted)
        NewEmployeeAdded();
    else
        CurrentEmployeeChanged();
    // Turning the info grid off and on again reloads it after the store; a grid that was not
    // active stays inactive.
    if (infoGrid_->Active()) {
        infoGrid_->SetActive(false);
        infoGrid_->SetActive(true);
    }
    showStateName();
    showAge();
    // The message is taken and cleared before the dialog opens, so each store shows it at most
    // once.
    const QString text = storeMessage_;
    storeMessage_.clear();
    if (!text.isEmpty())
        hub_.Dialogs().message(text);
}

// Reacts to edits of single person fields; fields not named here are ignored.
void TVavavaRorirInput::onPersonFieldChanged(const QString& name) {
    if (name == QLatin1String("IDENTIFYNUM") || name == QLatin1String("IDENTIFYTYPE")) {
        // Gender and birthday follow the number as soon as it is a whole one.
        FillOptions fill;
        // Gender is left empty, rather than filled, when the number does not decide it. The same
        // identityFill_ member is passed on every call.
        fill.unknownGenderIsEmpty = true;
        hub_.employeeRules().FillFromIdentityNumber(*aqPerson, fill, identityFill_);
    } else if (name == QLatin1String("BIRTHDAY")) {
        showAge();
    } else if (name == QLatin1String("STATE")) {
        showStateName();
        updateCommands();
    } else if (name == QLatin1String("JOBCORRESPONDID") && !jobParaLocked_) {
        const Field category = aqPerson->field(name);
        if (category.isNull())
            return;
        // SetJobParaSpinEditRange stores in vvRangeFound whether the category has a range row.
        // Only then is JOBPARAMETER reset. Example: a category range of 1.00 to 1.50 sets the
        // coefficient to 1.00.
        SetJobParaSpinEditRange(category.asInt(), jobPara_);
        // The coefficient starts again from the bottom of the new category's range.
        if (jobPara_->property("vvRangeFound").toBool())
            aqPerson->field(QStringLiteral("JOBPARAMETER")).setValue(jobPara_->minimum());
    }
}

// --- Coefficient -------------------------------------------------------------------------------

void TVavavaRorirInput::ToggleJobParaLock() {
    // A locked coefficient shows √ and an unlocked one shows X. The editor is read-only when it is
    // locked or the window is read-only, and it takes no focus while locked.
    jobParaLocked_ = !jobParaLocked_;
    lockButton_->setText(jobParaLocked_ ? QStringLiteral("√") : QStringLiteral("X"));
    jobPara_->setReadOnly(jobParaLocked_ || readOnly_);
    jobPara_->setFocusPolicy(jobParaLocked_ ? Qt::NoFocus : Qt::StrongFocus);
}

// The shown range starts from the defaults and is replaced by the category's range when that row
// exists. It is then widened to include the stored value. Example: category range 1.0–1.5 with a
// stored 1.8 gives 1.0–1.8, so the stored value is shown unclamped.
void TVavavaRorirInput::showJobParaRange() {
    if (!jobPara_)
        return;
    double low = kJobParaMinimum;
    double high = kJobParaMaximum;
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
    if (hasValue) {
        low = std::min(low, value.asDouble());
        high = std::max(high, value.asDouble());
    }
    // Quietly: a range change must not write a clamped value into the person.
    const QSignalBlocker quiet(jobPara_);
    jobPara_->setRange(low, high);
    // Without a stored value the editor shows the lower bound.
    jobPara_->setValue(hasValue ? value.asDouble() : low);
}

// Without a matching row the editor keeps its current range and step.
void TVavavaRorirInput::SetJobParaSpinEditRange(int categoryId, QDoubleSpinBox* editor) {
    QSqlQuery q = hub_.ADOConn().select(
        QStringLiteral("select MINPARAMETER,MAXPARAMETER from JC_JOBPARAMETER where ID=?"),
        {categoryId});
    const bool found = q.next();
    editor->setProperty("vvRangeFound", found);
    if (!found)
        return;
    editor->setRange(q.value(0).toDouble(), q.value(1).toDouble());
    editor->setSingleStep(0.01);
}

// --- Satellite rows --------------------------------------------------------------------------

void TVavavaRorirInput::addSatellite(Dataset* ds) {
    // A satellite row needs an open person dataset with a current row and an EMPID. Otherwise a
    // message is shown: the education text for aqEducate, and the link-man text for any other
    // dataset.
    if (readOnly_)
        return;
    if (!aqPerson->isOpen() || !personHasRow() ||
        aqPerson->field(QStringLiteral("EMPID")).isNull()) {
        hub_.Dialogs().message(ds == aqEducate
                                   ? QStringLiteral("请先选择人员，然后再添加学历信息")
                                   : QStringLiteral("请先选择人员，然后再添加联系人信息"));
        return;
    }
    ds->append();
}

void TVavavaRorirInput::deleteSatellite(Dataset* ds) {
    // Nothing happens when the window is read-only, the dataset is closed, or there is no current
    // record (recNo below 0). A row never stored is cancelled without asking.
    if (readOnly_ || !ds->isOpen() || ds->recNo() < 0)
        return;
    if (ds->state() == DatasetState::Insert) {
        ds->cancel();
        return;
    }
    if (!hub_.Dialogs().yesNo(QStringLiteral("确定要删除当前这条记录吗？"), kDeletePersonTitle))
        return;
    // EMPID and ID are read before remove, because afterwards the current record is another row.
    // The message goes out only after a successful remove, with 4 for education and 5 for any
    // other dataset.
    const int empId = ds->field(QStringLiteral("EMPID")).asInt();
    const int id = ds->field(QStringLiteral("ID")).asInt();
    if (ds->remove())
        hub_.AppManager().SendZomarConvertMsg(false, ds == aqEducate ? 4 : 5, empId, id);
}

// Fills each newly inserted satellite row. EMPID is currentEmpId_, or the person row's id when
// that is -1. Education and link-man rows without an ID get the next id from their own table.
// Property rows start with five flags set to kNo and ISININSTITUTE set to kYes.
void TVavavaRorirInput::onSatelliteInserted(Dataset* ds) {
    const QVariant empId = currentEmpId_ != -1 ? QVariant(currentEmpId_) : personEmpId();
    if (ds == aqEducate || ds == aqLinkMan) {
        const Field id = ds->field(QStringLiteral("ID"));
        if (id.isNull())
            id.setValue(hub_.AppManager().GetNextID(ds == aqEducate
                                                        ? QStringLiteral("JC_EDUCATE")
                                                        : QStringLiteral("JC_URGENCYLINKMAN")));
    }
    ds->field(QStringLiteral("EMPID")).setValue(empId);
    if (ds == aqProperty) {
        for (const char* name :
             {"ISEXPERT", "ISMENTOR", "ISABILITY", "ISVENTURECAPITAL", "ISTRAIN"})
            ds->field(QLatin1String(name)).setValue(kNo);
        ds->field(QStringLiteral("ISININSTITUTE")).setValue(kYes);
    }
}

// After a satellite row is posted, a message is sent with 4 for education or 5 for a link man,
// each with the row's ID. A property row sends 0 with -1 as the id. Any other dataset sends
// nothing.
void TVavavaRorirInput::onSatellitePosted(Dataset* ds) {
    host::TAppManager& app = hub_.AppManager();
    const int empId = ds->field(QStringLiteral("EMPID")).asInt();
    if (ds == aqEducate)
        app.SendZomarConvertMsg(true, 4, empId, ds->field(QStringLiteral("ID")).asInt());
    else if (ds == aqLinkMan)
        app.SendZomarConvertMsg(true, 5, empId, ds->field(QStringLiteral("ID")).asInt());
    else if (ds == aqProperty)
        app.SendZomarConvertMsg(true, 0, empId, -1);
}

// Copies the current education row into the person's highest-education fields, putting the person
// into edit first. Three targets have names different from their source. Null source fields leave
// the person's value unchanged. Nothing is posted here; the copy waits for Save.
void TVavavaRorirInput::actUpdateEducateExecute() {
    if (readOnly_ || !aqEducate->isOpen() || aqEducate->isEmpty() || !personHasRow())
        return;
    aqPerson->edit();
    const struct {
        const char* from;
        const char* to;
    } copies[] = {{"EDUCATIONALLEVEL", "EDUCATIONALLEVEL"},
                  {"DEGREE", "DEGREE"},
                  {"DEGREEDATE", "DEGREEDATE"},
                  {"SPECIALITY", "SPECIAL"},
                  {"FOREIGNLANGUAGE", "FOREIGNLANGUAGE"},
                  {"SKILL", "FOREIGNLEVEL"},
                  {"GRADUATESCHOOL", "DEGREESCHOOL"}};
    for (const auto& c : copies) {
        const Field from = aqEducate->field(QLatin1String(c.from));
        if (!from.isNull())
            aqPerson->field(QLatin1String(c.to)).setValue(from.value());
    }
}

// A user-table row is added only when the grid is active, the window is writable and the person
// has an EMPID. storeUserRow fills the row's EMPID at save.
void TVavavaRorirInput::actAddUserRowExecute() {
    Dataset* rows = userGrid_->Active() ? userGrid_->GetaqPreview() : nullptr;
    if (readOnly_ || !rows || personEmpId().isNull())
        return;
    rows->append();
}

void TVavavaRorirInput::actDelUserRowExecute() {
    Dataset* rows = userGrid_->Active() ? userGrid_->GetaqPreview() : nullptr;
    if (readOnly_ || !rows || rows->isEmpty())
        return;
    // A row that was never stored is removed without asking; a stored row needs a yes first.
    if (rows->state() != DatasetState::Insert &&
        !hub_.Dialogs().yesNo(QStringLiteral("确定要删除当前这条记录吗？"), kDeletePersonTitle))
        return;
    rows->remove();
}

// --- States --------------------------------------------------------------------------------------

void TVavavaRorirInput::changeState(int state) {
    // Does nothing while the matching action is disabled, even when called directly. STATE is
    // written only after the operator confirms, and it is not posted here.
    if (!(state == 1 ? actToProbation : actToRegular)->isEnabled())
        return;
    const QString question = state == 1 ? QStringLiteral("是否要把人员状态设置为试用？")
                                        : QStringLiteral("是否要把人员状态设置为正式？");
    if (!hub_.Dialogs().yesNo(question, kStateTitle))
        return;
    aqPerson->edit();
    aqPerson->field(QStringLiteral("STATE")).setValue(state);
    showStateName();
}

void TVavavaRorirInput::actTryDaysExecute() {
    if (!actTryDays->isEnabled())
        return;
    // The panel's tool window is made once and is deleted when it closes. This window filters its
    // events.
    if (!tryDaysWindow_) {
        auto* w = new QWidget(this, Qt::Tool);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowTitle(QStringLiteral("试用天数"));
        auto* layout = new QVBoxLayout(w);
        layout->setContentsMargins(7, 7, 7, 7);
        layout->addWidget(tryDaysPanel_);
        w->installEventFilter(this);
        tryDaysWindow_ = w;
    }
    tryDaysPanel_->updateEditable();
    tryDaysPanel_->show();
    // The window gets the panel's size plus the 7-pixel margins on each side, then is centred over
    // this window.
    tryDaysWindow_->resize(tryDaysPanel_->sizeHint() + QSize(14, 14));
    tryDaysWindow_->move(mapToGlobal(rect().center()) -
                         QPoint(tryDaysWindow_->width() / 2, tryDaysWindow_->height() / 2));
    tryDaysWindow_->show();
    tryDaysWindow_->raise();
    tryDaysPanel_->tryDaysEditor()->setFocus();
}

// --- Change log --------------------------------------------------------------------------------

void TVavavaRorirInput::showChangeLog(int action) {
    // Opens the restore dialog on the person dataset for the given log kind. A PrepareData result
    // of zero or less means there is nothing to list, and the matching message is shown instead.
    hub::TPersonRecordRestore restore(hub_.changeLog(), this);
    restore.SetToDataSet(aqPerson);
    restore.SetAction(action);
    if (restore.PrepareData() <= 0) {
        hub_.Dialogs().message(action == hub::kChangeModified ? kNoModifyLogText
                                                              : kNoDeleteLogText);
        return;
    }
    restore.exec();
    // A restored deletion is a person of its own: show it with its satellites.
    const QVariant shown = personEmpId();
    // When the person row now holds an id other than currentEmpId_, a restore brought in another
    // person. currentEmpId_ is set to -1 before PersonChanged shows that person with its
    // satellites.
    if (!shown.isNull() && shown.toInt() != currentEmpId_) {
        // The new person the restore replaced leaves its waiting rows behind.
        for (Dataset* ds : {aqEducate, aqLinkMan, aqProperty, aqPhoto})
            if (ds->isEditing())
                ds->cancel();
        currentEmpId_ = -1;
        PersonChanged(shown.toInt());
    }
    // The tree is rebuilt only after a deletion log in which at least one change was made.
    if (action == hub::kChangeDeleted && restore.GetChangeCount() > 0)
        RefreshPersonTree(true);
}

}  // namespace vv::employee
