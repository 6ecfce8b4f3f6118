// The employee information window: its own employee data module under the shared person
// window parts, a tree that takes stored and deleted persons in when their nodes are painted,
// a new person from an empty query, and the job-category and coefficient rules of its
// part-time posts.

#include "employee/Empleerinfo.h"

#include "dataset/Dataset.h"
#include "employee/UserTableSection.h"
#include "host/Dialogs.h"
#include "host/FormatGridEdit.h"
#include "host/MainApp.h"
#include "host/ToolWindows.h"
#include "hub/FormRegistry.h"
#include "hub/PersonRecord.h"
#include "hub/Persondatamodule.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace vv::employee {

VV_REGISTER_FORM_CLASS(TEmpleerInfo);

const QString TEmpleerInfo::kRightsKey = QStringLiteral("MMVAVAVARORIRACTPERSONBASEINFO");

namespace {

const QString kSaveBeforeNewText = QStringLiteral("请保存数据后增添新的人员信息。");
const QString kUnitBeforeCategoryText = QStringLiteral("请先选择人员所属机构，然后再选择岗位类别");
const QString kCategoryBeforeCoefficientText = QStringLiteral("请先选择岗位类别，再选择岗位参数");

PersonWindowBase::Setup infoSetup() {
    using S = PersonSections::Section;
    PersonWindowBase::Setup setup;
    setup.rightsKey = TEmpleerInfo::kRightsKey;
    setup.treeUpdates = PersonTreePane::Updates::OnPaint;
    setup.treeLook = PersonTreePane::Look::Information;
    setup.treeWithState = false;
    setup.sections.pages = {
        {S::Basic, QStringLiteral("基本信息")},     {S::Career, QStringLiteral("调动/履历信息")},
        {S::Work, QStringLiteral("工作信息")},      {S::Other, QStringLiteral("其他信息")},
        {S::LinkMan, QStringLiteral("联系信息")},   {S::UserTables, QStringLiteral("自建信息")},
        {S::Education, QStringLiteral("学历信息")}, {S::Pictures, QStringLiteral("个人图片")},
        {S::InfoList, QStringLiteral("信息列表")},
    };
    setup.sections.userTableRegistryPrefix = QStringLiteral("EmpleerInfo_");
    setup.sections.infoListRegistryKey = QStringLiteral("EmpleerInfoPersonBase");
    return setup;
}

bool isBlank(const Field& f) {
    return f.isNull() || f.asString().trimmed().isEmpty();
}

// The window as a command of the host's tools menu; it needs the module's hub.
[[maybe_unused]] const bool registered = [] {
    host::RegisterToolWindow(QStringLiteral("员工信息(&E)"), [](host::IMainApp& app, QWidget*) {
        if (!hub::VavavaRoriDM) {
            app.dialogs().message(QStringLiteral("人员信息模块没有加载，无法打开员工信息。"));
            return;
        }
        hub::VavavaRoriDM->CreateOrDisplayChild(QStringLiteral("TEmpleerInfo"), nullptr);
    });
    return true;
}();

}  // namespace

TEmpleerInfo::TEmpleerInfo(QWidget* parent) : PersonWindowBase(infoSetup(), parent) {
    setObjectName(QStringLiteral("EmpleerInfo"));
    setWindowTitle(QStringLiteral("员工信息"));
    employeeDM_ =
        new TEmployeeDM(hub_.employeeRules(), EmployeeLookupSources::fromHub(hub_), this, this);
    setUpParts(employeeDM_->record());
    treePane_->setExpandsAll(true);

    actAddMainInfor = actAdd;
    actEducateInsert = actAddEducate;
    actRelationInsert = actAddLinkMan;
    actUpdateInoforMain = actUpdateEducate;
    actDirectToTry = actToProbation;
    actDirectToNormal = actToRegular;
    actSetTryDays = actTryDays;
    actSelfAdd = actAddUserRow;
    actSelfDel = actDelUserRow;
    actFoldHeader = new QAction(QStringLiteral("隐藏主要信息"), this);
    actFoldHeader->setToolTip(QStringLiteral("收起或展开人员主要信息"));
    connect(actFoldHeader, &QAction::triggered, this, [this] {
        headerFolded_ = !headerFolded_;
        sections_->header()->setMaximumHeight(headerFolded_ ? 1 : QWIDGETSIZE_MAX);
        actFoldHeader->setText(headerFolded_ ? QStringLiteral("显示主要信息")
                                             : QStringLiteral("隐藏主要信息"));
    });

    const struct {
        QAction* action;
        const char* key;
    } buttons[] = {{actAdd, "ADDBMP"},        {actDelete, "DELBMP"},
                   {actSave, "SAVEBMP"},      {actCancel, "CANCELBMP"},
                   {actToProbation, nullptr}, {actToRegular, "FORMALPERSON"},
                   {actTryDays, nullptr},     {actFoldHeader, "LITTLECOLLAPSE"},
                   {actClose, "CLOSEBMP"}};
    for (const auto& b : buttons) {
        if (b.action == actToProbation || b.action == actFoldHeader || b.action == actClose)
            bar_->addSeparator();
        bar_->addAction(b.action);
        if (auto* button = qobject_cast<QToolButton*>(bar_->widgetForAction(b.action));
            button && b.key)
            AssignToSpdBtn(button, QLatin1String(b.key));
    }

    // Ctrl+1 ... Ctrl+9 bring the sections to the top.
    for (int i = 0; i < sections()->count() && i < 9; ++i) {
        auto* a = new QAction(this);
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, i] { sections()->setCurrentIndex(i); });
        addAction(a);
    }

    if (QWidget* category = editorOf(QStringLiteral("JOBCORRESPONDID")))
        category->installEventFilter(this);
    for (int n : {1, 2})
        if (QWidget* para = editorOf(QStringLiteral("JOB%1PARAMETER").arg(n)))
            para->installEventFilter(this);
    // Another person's part-time coefficients start usable again.
    connect(aqPerson, &Dataset::afterScroll, this, [this] {
        for (int n : {1, 2})
            if (QWidget* para = editorOf(QStringLiteral("JOB%1PARAMETER").arg(n)))
                para->setEnabled(!readOnly_);
    });
}

TEmpleerInfo::~TEmpleerInfo() {
    // While the window is whole: the data module reports to it as the rows leave editing.
    closing_ = true;
    cancelAll();
}

void TEmpleerInfo::formCreated() {
    // The header and the sections follow the person's rows from the start.
    showAge();
    showStateName();
    updateCommands();
}

void TEmpleerInfo::sbPostClick() {
    actSave->trigger();
}

void TEmpleerInfo::sbCloseClick() {
    close();
}

// --- Person ------------------------------------------------------------------------------------

bool TEmpleerInfo::PersonChanged(int empId) {
    if (empId == -1 || empId == currentEmpId_)
        return false;
    // The shown person's pending edits are stored first; a store that fails keeps him.
    if (!saveAll())
        return false;
    currentEmpId_ = empId;
    if (host::TFormatGridEdit* info = sections_->infoGrid()) {
        info->SetSQL(
            QStringLiteral("Select jc_employee.* from jc_employee where EmpID=%1").arg(empId));
        info->SetActive(true);
    }
    // The data module moves the satellite rows along with the person row.
    record_->reopen(aqPerson, empId);
    if (UserTableSection* user = sections_->userTables())
        user->ShowUserTable(-1);
    showAge();
    showStateName();
    treePane_->setCurrentPerson(empId);
    updateCommands();
    return true;
}

void TEmpleerInfo::actAddExecute() {
    if (aqPerson->isEditing()) {
        hub_.Dialogs().message(kSaveBeforeNewText);
        return;
    }
    // Satellite rows still waiting (an attribute row made for the shown person, say) are
    // stored rather than lost with the rows they belong to.
    if (!saveAll())
        return;
    record_->reopen(aqPerson, -1);
    aqPerson->append();  // the data module's defaults fill the row, with a new key
    const QVariant empId = personEmpId();
    currentEmpId_ = empId.isNull() ? -1 : empId.toInt();
    treePane_->setCurrentPerson(currentEmpId_);
    showAge();
    showStateName();
    updateCommands();
}

void TEmpleerInfo::NewEmployeeAdded() {
    PersonWindowBase::NewEmployeeAdded();
}

void TEmpleerInfo::CurrentEmployeeChanged() {
    PersonWindowBase::CurrentEmployeeChanged();
}

void TEmpleerInfo::CurrentEmployeeDeleted() {
    PersonWindowBase::CurrentEmployeeDeleted(currentEmpId_);
    currentEmpId_ = -1;
    treePane_->setCurrentPerson(-1);
    showAge();
    showStateName();
    updateCommands();
}

void TEmpleerInfo::setSaveEnabled(bool /*enabled*/) {
    // The save command follows every row the window edits, the user tables' too.
    updateCommands();
}

std::optional<QString> TEmpleerInfo::shownIdentityType() const {
    return sections_ ? sections_->shownIdentityType() : std::nullopt;
}

// --- Unit, category and coefficient ------------------------------------------------------------

void TEmpleerInfo::onPersonFieldChanged(const QString& name) {
    if (name == QLatin1String("ORGANIZATION")) {
        // Another unit: the post chosen under the old one no longer fits.
        const Field job = aqPerson->field(QStringLiteral("JOBID"));
        if (!job.isNull())
            job.clear();
    } else if (name == QLatin1String("JOB1CORRESPONDID")) {
        partTimeCategoryChanged(1);
    } else if (name == QLatin1String("JOB2CORRESPONDID")) {
        partTimeCategoryChanged(2);
    }
    PersonWindowBase::onPersonFieldChanged(name);
}

void TEmpleerInfo::partTimeCategoryChanged(int n) {
    // Unlike the main post's, a part-time coefficient follows its category whatever the lock.
    const Field category = aqPerson->field(QStringLiteral("JOB%1CORRESPONDID").arg(n));
    auto* para = qobject_cast<QDoubleSpinBox*>(editorOf(QStringLiteral("JOB%1PARAMETER").arg(n)));
    if (category.isNull() || !para)
        return;
    para->setEnabled(!readOnly_);
    if (SetJobParaSpinEditRange(category.asInt(), para))
        aqPerson->field(QStringLiteral("JOB%1PARAMETER").arg(n)).setValue(para->minimum());
}

void TEmpleerInfo::enterCategory() {
    if (!personHasRow() || !isBlank(aqPerson->field(QStringLiteral("ORGANIZATION"))))
        return;
    hub_.Dialogs().message(kUnitBeforeCategoryText);
    // Back to the unit, so that the message does not come again with the focus.
    if (QWidget* unit = editorOf(QStringLiteral("ORGANIZATION")))
        unit->setFocus();
}

void TEmpleerInfo::enterPartTimeCoefficient(int n) {
    auto* para = qobject_cast<QDoubleSpinBox*>(editorOf(QStringLiteral("JOB%1PARAMETER").arg(n)));
    if (!para || !personHasRow())
        return;
    const Field category = aqPerson->field(QStringLiteral("JOB%1CORRESPONDID").arg(n));
    if (category.isNull()) {
        hub_.Dialogs().message(kCategoryBeforeCoefficientText);
        para->setEnabled(false);
        return;
    }
    SetJobParaSpinEditRange(category.asInt(), para, 0.1);
}

bool TEmpleerInfo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == editorOf(QStringLiteral("JOBCORRESPONDID")))
            guarded([this] { enterCategory(); });
        for (int n : {1, 2})
            if (watched == editorOf(QStringLiteral("JOB%1PARAMETER").arg(n)))
                guarded([this, n] { enterPartTimeCoefficient(n); });
    }
    return PersonWindowBase::eventFilter(watched, event);
}

}  // namespace vv::employee
