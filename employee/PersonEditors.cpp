// The header of the person windows and the editor helpers every section uses: labelled
// editors bound to the record's rows, dictionary selectors that show names, and the unit,
// post and person pickers (Enter opens a picker, Delete clears its value).

#include "employee/PersonSections.h"

#include "dataset/Dataset.h"
#include "host/Dialogs.h"
#include "host/UnitInstitution.h"
#include "hub/PersonRecord.h"
#include "hub/Persondatamodule.h"
#include "widgets/DateEdit.h"
#include "widgets/FieldBinding.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace vv::employee {

namespace {

// Enter opens the picker, Delete clears the value; the field itself is read-only.
class PickerKeys : public QObject {
public:
    // Parents itself to the editor, so it is deleted along with it, and filters the editor's
    // events. The clear callback may be empty, as the header's name field passes it; Delete then
    // reaches the editor as usual.
    PickerKeys(QLineEdit* editor, std::function<void()> pick, std::function<void()> clear)
        : QObject(editor), pick_(std::move(pick)), clear_(std::move(clear)) {
        editor->installEventFilter(this);
    }

protected:
    // Acts only on key presses, and the keys it handles are swallowed. Return or Enter without
    // Ctrl runs the picker, so Ctrl+Enter passes through. Delete runs the clear callback when one
    // was given. Every other event goes on to the default filter.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ControlModifier)) {
            pick_();
            return true;
        }
        if (key->key() == Qt::Key_Delete && clear_) {
            clear_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> pick_;
    std::function<void()> clear_;
};

// Adds a trailing icon action inside the line edit: a folder icon for a tree picker and a list
// icon for a list picker. The caller connects the returned action's triggered signal.
QAction* pickerButton(QLineEdit* editor, const QString& hint, bool tree) {
    QAction* a =
        editor->addAction(editor->style()->standardIcon(tree ? QStyle::SP_DirOpenIcon
                                                             : QStyle::SP_FileDialogListView),
                          QLineEdit::TrailingPosition);
    a->setToolTip(hint);
    return a;
}

}  // namespace

// Records the label by its caption, so code that runs later can find it by caption, for example to
// move its buddy.
QLabel* PersonSections::label(const QString& caption) {
    auto* l = new QLabel(caption);
    labels_.insert(caption, l);
    return l;
}

// Each logical column takes two grid columns, the label at col*2 and the editor from col*2+1
// across span*2-1 columns. The row wraps first if the span does not fit. For example, with 3
// columns and col 2, a span of 2 wraps to a new row: the label goes in grid column 0, the editor
// fills grid columns 1–3, and col becomes 2. A filled row wraps afterwards.
void PersonSections::addRow(Form& f, const QString& caption, QWidget* editor, int span) {
    if (f.col + span > f.columns) {
        ++f.row;
        f.col = 0;
    }
    QLabel* l = label(caption);
    l->setBuddy(editor);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.grid->addWidget(l, f.row, f.col * 2);
    f.grid->addWidget(editor, f.row, f.col * 2 + 1, 1, span * 2 - 1);
    f.col += span;
    if (f.col >= f.columns) {
        ++f.row;
        f.col = 0;
    }
}

QLineEdit* PersonSections::lineEdit(Form& f, const QString& caption, const QString& field,
                                    int span) {
    auto* e = new QLineEdit;
    bindLineEdit(e, *f.ds, field);
    // The length limit comes from the field's size only when the dataset is open and has the
    // field. Otherwise, or when the size is 0, the editor has no limit.
    const Field def = f.ds->isOpen() && f.ds->hasField(field) ? f.ds->field(field) : Field();
    if (def.isValid() && def.size() > 0)
        e->setMaxLength(def.size());
    addRow(f, caption, e, span);
    // Keys are the field name in upper case, so later lookups of a field find its editor whatever
    // case the caller used.
    editors_.insert(field.toUpper(), e);
    return e;
}

DateEdit* PersonSections::dateEdit(Form& f, const QString& caption, const QString& field) {
    auto* e = new DateEdit;
    bindDate(e, *f.ds, field);
    addRow(f, caption, e);
    editors_.insert(field.toUpper(), e);
    return e;
}

QComboBox* PersonSections::dictCombo(Form& f, const QString& caption, const QString& field,
                                     const QString& code) {
    auto* e = new QComboBox;
    hub_.BindDictionary(e, *f.ds, field, code);
    addRow(f, caption, e);
    editors_.insert(field.toUpper(), e);
    return e;
}

QComboBox* PersonSections::refCombo(Form& f, const QString& caption, const QString& field,
                                    Dataset& items, const QString& key, const QString& name) {
    auto* e = new QComboBox;
    // Opens the item dataset before binding, so the combo can list its names.
    if (!items.isOpen())
        items.open();
    bindDictionary(e, *f.ds, field, items, key, name);
    addRow(f, caption, e);
    editors_.insert(field.toUpper(), e);
    return e;
}

QComboBox* PersonSections::choiceCombo(Form& f, const QString& caption, const QString& field,
                                       const QStringList& choices, bool editable) {
    auto* e = new QComboBox;
    e->setEditable(editable);
    bindChoices(e, *f.ds, field, choices);
    addRow(f, caption, e);
    editors_.insert(field.toUpper(), e);
    return e;
}

// The check box shows its own caption, so no label is made. It gets only the editor column,
// col*2+1, and wraps the same way addRow does.
QCheckBox* PersonSections::yesNoBox(Form& f, const QString& caption, const QString& field) {
    auto* e = new QCheckBox(caption);
    // A null entry records the caption without a label widget.
    labels_.insert(caption, nullptr);
    bindYesNo(e, *f.ds, field);
    if (f.col + 1 > f.columns) {
        ++f.row;
        f.col = 0;
    }
    f.grid->addWidget(e, f.row, f.col * 2 + 1);
    if (++f.col >= f.columns) {
        ++f.row;
        f.col = 0;
    }
    editors_.insert(field.toUpper(), e);
    return e;
}

QDoubleSpinBox* PersonSections::paraSpin(Form& f, const QString& caption, const QString& field) {
    auto* e = new QDoubleSpinBox;
    // Allows 0 to 9999 in steps of 0.01, with two decimals.
    bindSpin(e, *f.ds, field, {0, 9999, 0.01, 2});
    addRow(f, caption, e);
    editors_.insert(field.toUpper(), e);
    return e;
}

// A read-only line edit shows the lookup field's name. Changes happen only through the pickers and
// through Delete, which clears the key field.
QLineEdit* PersonSections::unitPicker(Form& f, const QString& caption, const QString& lookupField,
                                      const QString& keyField, bool job, const QString& unitField) {
    auto* e = new QLineEdit;
    e->setReadOnly(true);
    e->setPlaceholderText(job ? QStringLiteral("回车选择岗位") : QStringLiteral("回车选择机构"));
    bindLineEdit(e, *f.ds, lookupField);
    addRow(f, caption, e);
    editors_.insert(lookupField.toUpper(), e);
    // Registered under both the lookup name and the key name, so editorOf finds the picker by
    // either one.
    editors_.insert(keyField.toUpper(), e);
    // Post pickers call pickJob with the unit field. Unit pickers call pickUnit from the tree or
    // the list. Errors are shown through guarded.
    auto pick = [this, keyField, unitField, job](bool tree) {
        guarded([&] {
            if (job)
                pickJob(keyField, unitField);
            else
                pickUnit(keyField, tree);
        });
    };
    QAction* treeButton = pickerButton(e, QStringLiteral("从机构树中选择"), true);
    connect(treeButton, &QAction::triggered, this, [pick] { pick(true); });
    // Post pickers offer only the tree button; unit pickers also get a list button.
    if (!job) {
        QAction* listButton = pickerButton(e, QStringLiteral("从列表中选择"), false);
        connect(listButton, &QAction::triggered, this, [pick] { pick(false); });
    }
    new PickerKeys(
        e, [pick] { pick(true); },
        [this, keyField] {
            // Delete does nothing in read-only mode or when the key is already null. Otherwise it
            // puts the person row into edit before clearing the key.
            if (readOnly_)
                return;
            guarded([&] {
                if (aqPerson->field(keyField).isNull())
                    return;
                aqPerson->edit();
                aqPerson->field(keyField).clear();
            });
        });
    return e;
}

// If the hub has no unit dataset, the code is left alone. pickJob passes post codes through here
// as well.
void PersonSections::showUnitName(const QString& code) {
    // The pickers read the units as they are now; the hub's unit names were read at start-up
    // and learn a unit added since then here, so that its name shows.
    Dataset* names = hub_.aqUnit;
    if (names &&
        names->lookup(QStringLiteral("UNITCODE"), code, QStringLiteral("UNITCODE")).isNull())
        hub_.ReFreshDataSet(*names);
}

// Returns without change in read-only mode or when there is no person row. An empty code means the
// picker was cancelled.
void PersonSections::pickUnit(const QString& keyField, bool fromTree) {
    if (readOnly_ || !personHasRow())
        return;
    host::TUnitInstitution& org = hub_.Units();
    const QString code =
        fromTree ? org.GetUnitCodeFromTree(units_, false) : org.GetUnitCodeFromList(units_, false);
    if (code.isEmpty())
        return;
    showUnitName(code);
    aqPerson->edit();
    aqPerson->field(keyField).setValue(code);
    // A part-time unit also names its part-time post; the category comes next.
    const QString n = keyField.right(1);
    if (n == QLatin1String("1") || n == QLatin1String("2")) {
        bool ok = false;
        // Example: unit "3021" on ORGANIZATION1 sets JOB1ID to "103021". A code that is not a
        // number leaves the post field untouched.
        const qlonglong number = code.toLongLong(&ok);
        if (ok)
            aqPerson->field(QStringLiteral("JOB%1ID").arg(n))
                .setValue(QString::number(number + 100000));
        // Moves focus to the category combo registered for the same part-time slot, if it exists.
        if (QWidget* next = editorOf(QStringLiteral("JOB%1CORRESPONDID").arg(n)))
            next->setFocus();
    }
}

// The post tree is limited to the unit now held in unitField. Cancelling gives an empty code, and
// nothing is written.
void PersonSections::pickJob(const QString& keyField, const QString& unitField) {
    if (readOnly_ || !personHasRow())
        return;
    const QString unit = aqPerson->field(unitField).asString();
    const QString code = hub_.Units().GetJobCodeFromTree(unit);
    if (code.isEmpty())
        return;
    showUnitName(code);
    aqPerson->edit();
    aqPerson->field(keyField).setValue(code);
}

// Does not check readOnly_ and only emits a signal, so person picking works in read-only mode as
// well. -1 means no person was chosen.
void PersonSections::pickPerson(bool fromTree) {
    host::TUnitInstitution& org = hub_.Units();
    const int empId = fromTree ? org.GetEmpIDFromTree(units_, false, false, operatorId_, true)
                               : org.GetEmpIDFromList(units_, false, false, operatorId_, true);
    if (empId != -1)
        emit personPicked(empId);
}

void PersonSections::buildHeader(QWidget* host) {
    auto* grid = new QGridLayout(host);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    // The header form lays out four label/editor columns over the person dataset.
    Form f{aqPerson, grid, 4};

    auto* name = new QLineEdit;
    // The name has a fixed limit of 30 characters and does not read the field's size.
    name->setMaxLength(30);
    bindLineEdit(name, *aqPerson, QStringLiteral("NAME"));
    addRow(f, QStringLiteral("姓    名"), name);
    editors_.insert(QStringLiteral("NAME"), name);
    QAction* treeButton = pickerButton(name, QStringLiteral("从机构树中选择人员"), true);
    QAction* listButton = pickerButton(name, QStringLiteral("从人员列表中选择人员"), false);
    connect(treeButton, &QAction::triggered, this,
            [this] { guarded([this] { pickPerson(true); }); });
    connect(listButton, &QAction::triggered, this,
            [this] { guarded([this] { pickPerson(false); }); });
    // Enter on the name opens the tree picker. No clear callback is given, so Delete edits the
    // text normally.
    new PickerKeys(name, [this] { guarded([this] { pickPerson(true); }); }, {});

    DateEdit* birthday = dateEdit(f, QStringLiteral("生    日"), QStringLiteral("BIRTHDAY"));
    Q_UNUSED(birthday);
    // Age and state are not bound to any field here. They are read-only, take no focus and get a
    // tinted background.
    age_ = new QLineEdit;
    age_->setReadOnly(true);
    age_->setFocusPolicy(Qt::NoFocus);
    addRow(f, QStringLiteral("年    龄"), age_);
    stateName_ = new QLineEdit;
    stateName_->setReadOnly(true);
    stateName_->setFocusPolicy(Qt::NoFocus);
    addRow(f, QStringLiteral("员工状态"), stateName_);
    for (QLineEdit* e : {age_, stateName_})
        e->setStyleSheet(QStringLiteral("background-color: #f5f5f0"));

    dateEdit(f, QStringLiteral("状态日期"), QStringLiteral("STATEDATE"));
    choiceCombo(f, QStringLiteral("性    别"), QStringLiteral("GENDER"),
                {QStringLiteral("未知"), QStringLiteral("男"), QStringLiteral("女")});
    unitPicker(f, QStringLiteral("所属机构"), QStringLiteral("lookup_unitname"),
               QStringLiteral("ORGANIZATION"), false);
    unitPicker(f, QStringLiteral("岗位名称"), QStringLiteral("lookup_JobName"),
               QStringLiteral("JOBID"), true, QStringLiteral("ORGANIZATION"));

    refCombo(f, QStringLiteral("岗位类别"), QStringLiteral("JOBCORRESPONDID"), *hub_.aqJobParameter,
             QStringLiteral("ID"), QStringLiteral("JOBNAME"));
    // Built by hand so the lock button can sit beside the spin box, sharing one grid cell.
    jobPara_ = new QDoubleSpinBox;
    bindSpin(jobPara_, *aqPerson, QStringLiteral("JOBPARAMETER"),
             {kJobParaMinimum, kJobParaMaximum, 0.01, 2});
    lockButton_ = new QToolButton;
    lockButton_->setText(QStringLiteral("√"));
    lockButton_->setToolTip(QStringLiteral("是否允许修改系数"));
    lockButton_->setFocusPolicy(Qt::NoFocus);
    // The vvEditsData property marks the button for setReadOnly to disable.
    lockButton_->setProperty("vvEditsData", true);
    auto* paraBox = new QWidget;
    auto* paraLayout = new QHBoxLayout(paraBox);
    paraLayout->setContentsMargins(0, 0, 0, 0);
    paraLayout->setSpacing(2);
    paraLayout->addWidget(jobPara_, 1);
    paraLayout->addWidget(lockButton_);
    addRow(f, QStringLiteral("岗位系数"), paraBox);
    // addRow made the wrapping widget the label's buddy; this points the label at the spin box
    // instead.
    labels_.value(QStringLiteral("岗位系数"))->setBuddy(jobPara_);
    editors_.insert(QStringLiteral("JOBPARAMETER"), jobPara_);
    // The coefficient starts read-only.
    jobPara_->setReadOnly(true);

    lineEdit(f, QStringLiteral("办公电话"), QStringLiteral("OFFICETEL"));
    lineEdit(f, QStringLiteral("员工编号"), QStringLiteral("EMPLOYEECARD"));
    dictCombo(f, QStringLiteral("用工形式"), QStringLiteral("USETYPE"), QStringLiteral("BI"));
    // Stretches only the editor columns 1, 3, 5 and 7, so the labels keep their natural width.
    for (int c = 1; c < 8; c += 2)
        grid->setColumnStretch(c, 1);
}

}  // namespace vv::employee
