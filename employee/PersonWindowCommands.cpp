// The commands the person windows share: save, cancel, delete, the education, contact and
// user-table rows, the direct state changes and the probation-days panel.

#include "employee/PersonWindowBase.h"

#include "common/EmployeeRules.h"
#include "dataset/Dataset.h"
#include "employee/ProbationDaysPanel.h"
#include "employee/UserTableSection.h"
#include "host/Dialogs.h"
#include "host/MainApp.h"
#include "hub/PersonRecord.h"
#include "hub/Persondatamodule.h"

#include <QAction>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vv::employee {

namespace {

// Title of the confirmation that changeState asks before it writes a new STATE value.
const QString kStateTitle = QStringLiteral("状态改变提示");
// Question asked before deleteSatellite removes a stored education or contact row; rows still
// being inserted are dropped without it.
const QString kDeleteRowText = QStringLiteral("确定要删除当前这条记录吗？");

}  // namespace

// Builds the window's commands. The main commands are added to the window and get shortcuts. The
// row commands are only returned, carry no shortcuts, and are left for whoever places them. Every
// handler runs through guarded.
void PersonWindowBase::createActions() {
    using K = QKeySequence;
    // An empty hint falls back to the text with its '&' mnemonic marker removed, so 关闭(&C) gets
    // the tooltip 关闭(C).
    auto make = [this](const QString& text, const QString& hint, std::function<void()> run,
                       const QList<QKeySequence>& keys = {}) {
        auto* a = new QAction(text, this);
        a->setToolTip(hint.isEmpty() ? QString(text).remove(QLatin1Char('&')) : hint);
        a->setShortcuts(keys);
        // WidgetWithChildrenShortcut makes the keys fire only while focus is in this window or one
        // of its children, so two open person windows do not both react to Ctrl+S.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // run is captured by value, so each action keeps its own handler after make returns.
        connect(a, &QAction::triggered, this, [this, run] { guarded(run); });
        addAction(a);
        return a;
    };
    actAdd = make(QStringLiteral("增加(&A)"), QStringLiteral("增加新人员 (Ctrl+N)"),
                  [this] { actAddExecute(); },
                  {K(QStringLiteral("Ctrl+N")), K(QStringLiteral("Alt+A"))});
    actDelete = make(QStringLiteral("删除(&D)"), QStringLiteral("删除当前人员"),
                     [this] { actDeleteExecute(); }, {K(QStringLiteral("Alt+D"))});
    actSave = make(QStringLiteral("保存(&S)"), QStringLiteral("保存 (Ctrl+S)"),
                   [this] { actSaveExecute(); },
                   {K(QStringLiteral("Ctrl+S")), K(QStringLiteral("Alt+S"))});
    actCancel = make(QStringLiteral("取消(&L)"), QStringLiteral("取消对当前人员的修改"),
                     [this] { actCancelExecute(); }, {K(QStringLiteral("Alt+L"))});
    actClose = make(QStringLiteral("关闭(&C)"), QString(), [this] { close(); },
                    {K(QStringLiteral("Alt+C"))});
    actTryDays = make(QStringLiteral("试用天数(&R)"), QStringLiteral("试用天数"),
                      [this] { actTryDaysExecute(); });
    // 1 and 2 are the STATE values that changeState writes. changeState goes on only while the
    // matching action is enabled.
    actToProbation = make(QStringLiteral("试用"), QStringLiteral("新建人员直接试用"),
                          [this] { changeState(1); });
    actToRegular = make(QStringLiteral("正式"), QStringLiteral("新建人员直接作为正式人员"),
                        [this] { changeState(2); });

    // Unlike make, this adds no action to the window and sets no shortcuts. An empty hint leaves
    // Qt's default tooltip, which is the action text.
    auto rowCommand = [this](const QString& text, const QString& hint, std::function<void()> run) {
        auto* a = new QAction(text, this);
        if (!hint.isEmpty())
            a->setToolTip(hint);
        connect(a, &QAction::triggered, this, [this, run] { guarded(run); });
        return a;
    };
    actAddEducate = rowCommand(QStringLiteral("增加"), QStringLiteral("增加一条学历信息"),
                               [this] { addSatellite(aqEducate); });
    actDelEducate =
        rowCommand(QStringLiteral("删除"), QString(), [this] { deleteSatellite(aqEducate); });
    actUpdateEducate =
        rowCommand(QStringLiteral("更新主学历信息"), QStringLiteral("把当前学历复制到最高学历信息"),
                   [this] { actUpdateEducateExecute(); });
    actAddLinkMan = rowCommand(QStringLiteral("增加"), QStringLiteral("增加一位联系人"),
                               [this] { addSatellite(aqLinkMan); });
    actDelLinkMan =
        rowCommand(QStringLiteral("删除"), QString(), [this] { deleteSatellite(aqLinkMan); });
    // The user-table section may be absent. Both row commands do nothing without it or in
    // read-only mode.
    actAddUserRow = rowCommand(QStringLiteral("增加"), QString(), [this] {
        if (UserTableSection* user = sections_->userTables(); user && !readOnly_)
            user->addRow();
    });
    actDelUserRow = rowCommand(QStringLiteral("删除"), QString(), [this] {
        if (UserTableSection* user = sections_->userTables(); user && !readOnly_)
            user->deleteRow();
    });
}

// Posts every dataset still in edit, person first, and stops at the first post that fails, leaving
// the later datasets in edit. The user-table row is stored last, so its result is the final
// answer.
bool PersonWindowBase::saveAll() {
    for (Dataset* ds : {aqPerson, aqPhoto, aqEducate, aqLinkMan, aqProperty}) {
        if (ds->isEditing() && !ds->post())
            return false;
    }
    if (UserTableSection* user = sections_->userTables(); user && user->isRowEditing())
        return user->storeRow();
    return true;
}

void PersonWindowBase::actSaveExecute() {
    if (readOnly_)
        return;
    // Whether anything needed saving is read before saveAll, while the edits are still pending.
    const UserTableSection* user = sections_->userTables();
    const bool anything = record_->isEditing() || (user && user->isRowEditing());
    const bool stored = saveAll();
    // Commands are refreshed even after a failed post, so their enabled state matches whatever was
    // left in edit.
    updateCommands();
    // The status message appears only when there were edits and every step stored them. A save
    // with nothing pending stays silent.
    if (anything && stored)
        hub_.MainApp().shell().statusMessage(QStringLiteral("保存成功。"));
}

// Cancels only the person row; satellite and user-table edits stay as they are. Age and state name
// are redrawn from the restored values.
void PersonWindowBase::actCancelExecute() {
    if (!aqPerson->isEditing())
        return;
    aqPerson->cancel();
    showAge();
    showStateName();
}

void PersonWindowBase::actDeleteExecute() {
    // personHasRow keeps the command away from an empty person dataset.
    if (readOnly_ || !personHasRow())
        return;
    if (aqPerson->state() == DatasetState::Insert) {
        // Never stored: nothing to delete but the edits.
        if (!hub_.Dialogs().yesNo(common::kDeletePersonText, common::kDeletePersonTitle))
            return;
        cancelAll();
        return;
    }
    // The person-row rules ask, log and remove the satellite rows.
    if (aqPerson->remove())
        record_->cancelSatellites();
}

// Appends an education or contact row for the current person. The person must be open, positioned
// on a row and carry an EMPID. Otherwise a message is shown: the education wording for aqEducate,
// the contact wording for any other dataset.
void PersonWindowBase::addSatellite(Dataset* ds) {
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

void PersonWindowBase::deleteSatellite(Dataset* ds) {
    // recNo below zero means there is no current row, so there is nothing to remove.
    if (readOnly_ || !ds->isOpen() || ds->recNo() < 0)
        return;
    // A row still being inserted was never stored, so it is cancelled without asking.
    if (ds->state() == DatasetState::Insert) {
        ds->cancel();
        return;
    }
    if (!hub_.Dialogs().yesNo(kDeleteRowText, common::kDeletePersonTitle))
        return;
    ds->remove();  // the record announces the deleted row
}

// Copies the current education row into the person row, which is put into edit and left there for
// a later save or cancel. Null source fields are skipped, so they never blank a person value that
// is already set.
void PersonWindowBase::actUpdateEducateExecute() {
    if (readOnly_ || !aqEducate->isOpen() || aqEducate->isEmpty() || !personHasRow())
        return;
    aqPerson->edit();
    // Pairs of education field and person field. Most names match, but SPECIALITY goes to SPECIAL,
    // SKILL to FOREIGNLEVEL and GRADUATESCHOOL to DEGREESCHOOL.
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

void PersonWindowBase::changeState(int state) {
    // The enabled check repeats the action's gate, so a direct call while the matching action is
    // disabled does nothing.
    if (!(state == 1 ? actToProbation : actToRegular)->isEnabled())
        return;
    const QString question = state == 1 ? QStringLiteral("是否要把人员状态设置为试用？")
                                        : QStringLiteral("是否要把人员状态设置为正式？");
    if (!hub_.Dialogs().yesNo(question, kStateTitle))
        return;
    // The person row stays in edit. The new STATE is stored only by a later save, and cancel
    // discards it.
    aqPerson->edit();
    aqPerson->field(QStringLiteral("STATE")).setValue(state);
    showStateName();
}

// Shows the probation-days panel in a tool window centred on this window. The tool window is built
// on first use. WA_DeleteOnClose deletes it when it closes, and this window filters its events.
void PersonWindowBase::actTryDaysExecute() {
    if (!actTryDays->isEnabled())
        return;
    if (!tryDaysWindow_) {
        auto* w = new QWidget(this, Qt::Tool);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowTitle(QStringLiteral("试用天数"));
        auto* layout = new QVBoxLayout(w);
        layout->setContentsMargins(7, 7, 7, 7);
        // Adding the panel to the layout reparents it into the tool window.
        layout->addWidget(tryDaysPanel_);
        w->installEventFilter(this);
        tryDaysWindow_ = w;
    }
    // updateEditable runs on every show, not only when the tool window is built.
    tryDaysPanel_->updateEditable();
    tryDaysPanel_->show();
    // The extra 14 pixels cover the 7-pixel margin on each side, so the panel gets its preferred
    // size.
    tryDaysWindow_->resize(tryDaysPanel_->sizeHint() + QSize(14, 14));
    // The top-left is placed at this window's centre, in global coordinates, minus half the tool
    // window's size. For example, a 200x100 tool window starts 100 pixels left and 50 pixels up
    // from the centre.
    tryDaysWindow_->move(mapToGlobal(rect().center()) -
                         QPoint(tryDaysWindow_->width() / 2, tryDaysWindow_->height() / 2));
    tryDaysWindow_->show();
    tryDaysWindow_->raise();
    tryDaysPanel_->tryDaysEditor()->setFocus();
}

}  // namespace vv::employee
