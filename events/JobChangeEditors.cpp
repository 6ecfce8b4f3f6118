/*
 * Builds the two editor groups a job change needs, binds them to the fields of a JC_JOB row, and
 * sends picker buttons and field entering to the owner's virtual handlers, each call wrapped in
 * the guarded function the window passes. The builder fills the public editor pointers and the
 * group and grid members, so the owner must call it before using any of them.
 */
#include "events/JobChangeEditors.h"

#include "common/FieldGrid.h"
#include "common/PickerEdit.h"
#include "dataset/Dataset.h"
#include "events/JobChangeRules.h"
#include "hub/Persondatamodule.h"
#include "widgets/DateEdit.h"
#include "widgets/FieldBinding.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace vv::events {

using common::PlaceFields;
using common::TPickerEdit;

namespace {

// Calls `entered` when the watched editor takes the focus from the keyboard or the mouse.
class EnterWatcher : public QObject {
public:
    // Parented to the editor, the watcher is deleted together with it.
    EnterWatcher(QWidget* editor, std::function<void()> entered)
        : QObject(editor), entered_(std::move(entered)) {
        editor->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Focus that comes back when the window is activated again or a popup closes is not
            // counted, so returning from a picker dialog does not run the handler a second time.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                entered_();
        }
        // The event is never consumed: the editor still handles its own focus as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> entered_;
};

// Makes a picker and hands its line edit back through edit, so the caller can keep the edit in a
// member while the picker widget itself goes into the layout.
TPickerEdit* picker(QWidget* parent, QLineEdit*& edit, const QString& name, int buttons,
                    const std::function<void(int)>& onButton) {
    auto* p = new TPickerEdit(name, parent, buttons);
    edit = p->edit();
    edit->setMinimumWidth(80);
    QObject::connect(p, &TPickerEdit::buttonClicked, p, onButton);
    return p;
}

template <typename T>
T* named(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

JobChangeEditors::~JobChangeEditors() = default;

void JobChangeEditors::BuildJobChangeEditors(
    QWidget* parent, hub::TVavavaRoriDM& hub, Dataset& row,
    const std::function<void(const std::function<void()>&)>& guarded) {
    // The adapters capture the handler and self by value, so the returned lambdas stay valid after
    // this call returns; each handler call runs inside guarded.
    auto button = [guarded](void (JobChangeEditors::*handler)(int), JobChangeEditors* self) {
        return [guarded, handler, self](int b) { guarded([=] { (self->*handler)(b); }); };
    };
    auto plain = [guarded](void (JobChangeEditors::*handler)(), JobChangeEditors* self) {
        return [guarded, handler, self] { guarded([=] { (self->*handler)(); }); };
    };
    QGroupBox* post = gbPost = new QGroupBox(QStringLiteral("岗位信息"), parent);
    post->setObjectName(QStringLiteral("gbPost"));
    QWidget* newOrg = picker(post, edNewOrg, QStringLiteral("edNewOrg"), 2,
                             button(&JobChangeEditors::edNewOrgButtonClick, this));
    QWidget* job = picker(post, edJob, QStringLiteral("edJob"), 1,
                          [job = plain(&JobChangeEditors::edJobButtonClick, this)](int) { job(); });
    cbCategory = named<QComboBox>(post, "cbCategory");
    new EnterWatcher(cbCategory, plain(&JobChangeEditors::cbCategoryEnter, this));
    seCoefficient = named<QDoubleSpinBox>(post, "seCoefficient");
    // The coefficient starts read-only; the owner's enter handler decides when it may be typed in.
    seCoefficient->setReadOnly(true);
    new EnterWatcher(seCoefficient, plain(&JobChangeEditors::seCoefficientEnter, this));
    deNewJobTime = named<DateEdit>(post, "deNewJobTime");
    cbChangeType = named<QComboBox>(post, "cbChangeType");
    PlaceFields(new QGridLayout(post), post,
                {{QStringLiteral("新任机构："), newOrg},
                 {QStringLiteral("岗位名称："), job},
                 {QStringLiteral("岗位类别："), cbCategory},
                 {QStringLiteral("岗位系数："), seCoefficient},
                 {QStringLiteral("任岗时间："), deNewJobTime},
                 {QStringLiteral("转岗形式："), cbChangeType}},
                2);
    // Without the category query the list is left unbound instead of dereferencing a null pointer.
    if (hub.aqJobParameter)
        bindDictionary(cbCategory, row, QStringLiteral("JOBCORRESPONDID"), *hub.aqJobParameter,
                       QStringLiteral("ID"), QStringLiteral("JOBNAME"));
    // Bound with a range of 0 to 999 in steps of 0.01 and two decimals until ApplyCoefficientRange
    // narrows it to a category's bounds.
    bindSpin(seCoefficient, row, QStringLiteral("JOBPARAMETER"), NumberRange{0, 999, 0.01, 2});
    bindDate(deNewJobTime, row, QStringLiteral("NEWJOBTIME"));
    hub.BindDictionary(cbChangeType, row, QStringLiteral("CHANGETYPE"), QStringLiteral("RM"));

    QGroupBox* approval = gbApproval = new QGroupBox(QStringLiteral("审批信息"), parent);
    approval->setObjectName(QStringLiteral("gbApproval"));
    QWidget* allowOrg = picker(approval, edAllowOrg, QStringLiteral("edAllowOrg"), 2,
                               button(&JobChangeEditors::edAllowOrgButtonClick, this));
    QWidget* allowMan = picker(approval, edAllowMan, QStringLiteral("edAllowMan"), 2,
                               button(&JobChangeEditors::edAllowManButtonClick, this));
    edFileNo = named<QLineEdit>(approval, "edFileNo");
    deAllowDate = named<DateEdit>(approval, "deAllowDate");
    // Kept in a member so the owner can add rows below the fields placed here, as the job window
    // does at row 2.
    approvalGrid = new QGridLayout(approval);
    PlaceFields(approvalGrid, approval,
                {{QStringLiteral("批准机构："), allowOrg},
                 {QStringLiteral("责 任 人："), allowMan},
                 {QStringLiteral("批准文件："), edFileNo},
                 {QStringLiteral("批准时间："), deAllowDate}},
                2);
    bindLineEdit(edFileNo, row, QStringLiteral("FILENO"));
    bindDate(deAllowDate, row, QStringLiteral("ALLOWDATE"));
}

void ApplyCoefficientRange(QDoubleSpinBox* editor, const CoefficientRange& range) {
    // Blocking the editor's signals keeps setRange from reporting a value change when it clamps
    // the shown value, so the bound field keeps its value; e.g. a stored 5 with range 1 to 3 shows
    // 3 while the row still holds 5.
    const QSignalBlocker block(editor);
    editor->setRange(range.minimum, range.maximum);
    editor->setSingleStep(range.step);
}

}  // namespace vv::events
