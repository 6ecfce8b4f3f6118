/*
 * Builds the probation-examination window on top of TCareerManage, with ExamRules attached before
 * anything else. The base tool bar loses its add button and gains a switch button, and the save
 * button moves to sit before close. The header's person chooser is replaced by the host's quick
 * search over persons on probation. Seven memo sections and a pass/fail combo are laid out in a
 * TInterfaceAdjust that replaces the usual body, and each one is bound to a field of the rows()
 * dataset. No history editor is created, and the history box is hidden.
 */
#include "career/Tryoutexam.h"

#include "career/CompetenceRules.h"
#include "career/InterfaceAdjust.h"
#include "common/HistoryEditor.h"
#include "common/HistoryMemoBox.h"
#include "common/PersonHeader.h"
#include "dataset/Dataset.h"
#include "host/HostServices.h"
#include "host/MainApp.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"
#include "widgets/FieldBinding.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::career {

VV_REGISTER_FORM_CLASS(TTryOutExamFrm);

namespace {

// Unlike the other setups, this query binds the person through :EmpID, and it sets no history tip.
TCareerManage::Setup examSetup() {
    TCareerManage::Setup s;
    s.objectName = QStringLiteral("TryOutExamFrm");
    s.caption = QStringLiteral("试用考核管理");
    s.rightsKey = TTryOutExamFrm::kRightsKey;
    s.rowsSql = QStringLiteral("Select * from JC_EXAMMANAGE Where EmpID=:EmpID");
    return s;
}

// A named memo with a minimum height of 48 pixels, used for every section and for the opinion
// text.
QPlainTextEdit* memo(QWidget* parent, const char* name) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setMinimumHeight(48);
    return m;
}

}  // namespace

const QString TTryOutExamFrm::kRightsKey = QStringLiteral("MMVAVAVARORIRACTTRYOUT");

TTryOutExamFrm::TTryOutExamFrm(QWidget* parent) : TCareerManage(examSetup(), parent) {
    SetRules(std::make_unique<ExamRules>(hub_.ADOConn(), header().names()));
    Dataset& row = rows();

    // Tool bar: delete, refresh, save, close, switch; a row starts when the first value is
    // typed for a person without one.
    QHBoxLayout* tools = toolBar();
    sbAdd->hide();
    // Removing the save button and re-inserting it at the close button's index places it directly
    // before close.
    tools->removeWidget(sbSave);
    tools->insertWidget(tools->indexOf(sbClose), sbSave);
    sbSwitch = AddTool(QStringLiteral("sbSwitch"), QStringLiteral("切换(&T)"), {});
    connect(sbSwitch, &QToolButton::clicked, this, &TTryOutExamFrm::sbSwitchClick);

    // The chooser ignores its argument and returns the EMPID picked in the quick search, or -1.
    header().SetChooser([this](int) { return choosePerson(); });

    sections_ = new TInterfaceAdjust(this);
    sections_->setObjectName(QStringLiteral("InterfaceAdjust"));
    meIndividualAbility = memo(this, "meIndividualAbility");
    meCollectivity = memo(this, "meCollectivity");
    meIndividualMoral = memo(this, "meIndividualMoral");
    meOrgSpirite = memo(this, "meOrgSpirite");
    meIndividualWisdom = memo(this, "meIndividualWisdom");
    meWordManner = memo(this, "meWordManner");

    // The "使用意见" section holds two things. Row 0 has the label and the pass combo, and the stretch
    // on column 2 keeps them left-aligned. Row 1 is the opinion memo across all three columns.
    auto* opinion = new QWidget(this);
    cbIsPassed = new QComboBox(opinion);
    cbIsPassed->setObjectName(QStringLiteral("cbIsPassed"));
    meUseIdeas = memo(opinion, "meUseIdeas");
    auto* opinionLayout = new QGridLayout(opinion);
    opinionLayout->setContentsMargins(0, 0, 0, 0);
    auto* passed = new QLabel(QStringLiteral("考核是否通过"), opinion);
    passed->setBuddy(cbIsPassed);
    opinionLayout->addWidget(passed, 0, 0);
    opinionLayout->addWidget(cbIsPassed, 0, 1);
    opinionLayout->setColumnStretch(2, 1);
    opinionLayout->addWidget(meUseIdeas, 1, 0, 1, 3);

    sections_->AddSection(QStringLiteral("个人能力"), meIndividualAbility);
    sections_->AddSection(QStringLiteral("总体印象"), meCollectivity);
    sections_->AddSection(QStringLiteral("个人品德"), meIndividualMoral);
    sections_->AddSection(QStringLiteral("团队精神"), meOrgSpirite);
    sections_->AddSection(QStringLiteral("使用意见"), opinion);
    sections_->AddSection(QStringLiteral("个人学识"), meIndividualWisdom);
    sections_->AddSection(QStringLiteral("工作态度"), meWordManner);
    // The history box is hidden because CreateHistoryEditor returns no editor. The sections then
    // become the whole body.
    historyBox()->hide();
    SetOwnBody(sections_);

    bindMemo(meIndividualAbility, row, QStringLiteral("INDIVIDUALABILITY"));
    bindMemo(meIndividualWisdom, row, QStringLiteral("INDIVIDUALWISDOM"));
    bindMemo(meIndividualMoral, row, QStringLiteral("INDIVIDUALMORAL"));
    bindMemo(meOrgSpirite, row, QStringLiteral("ORGSPIRITE"));
    bindMemo(meWordManner, row, QStringLiteral("WORDMANNER"));
    bindMemo(meCollectivity, row, QStringLiteral("COLLECTIVITY"));
    bindMemo(meUseIdeas, row, QStringLiteral("USEIDEAS"));
    // The pass field takes only the two listed texts.
    bindChoices(cbIsPassed, row, QStringLiteral("ISPASSED"),
                QStringList{QStringLiteral("是"), QStringLiteral("否")});
}

TTryOutExamFrm::~TTryOutExamFrm() = default;

// The base FormCreate runs first. The switch button is then handed to AssignToSpdBtn with the
// FORMALPERSON key.
void TTryOutExamFrm::FormCreate() {
    TCareerManage::FormCreate();
    AssignToSpdBtn(sbSwitch, QStringLiteral("FORMALPERSON"));
}

void TTryOutExamFrm::sbSwitchClick() {
    // 0 becomes 1, and any other value becomes 0.
    sections_->SetDisplayType(sections_->DisplayType() != 0 ? 0 : 1);
}

// The operator's unit list is spelled into a condition inside parentheses, so any OR it contains
// stays under the preceding AND. After the SQL, carriage-return-separated parts give the key field
// (empid) and field=caption pairs for the columns.
QString TTryOutExamFrm::PersonSearch() const {
    // Persons on probation (state 1), limited to the units the operator may see.
    return QStringLiteral(
               "Select Jc_unit.unitname as OrgName ,jc_employee.empid,jc_employee.NAME,"
               "jc_employee.EMPLOYEECARD From jc_employee ,jc_unit Where "
               "jc_employee.organization=jc_unit.unitcode and jc_employee.state=1 and (") +
           hub_.SpellUnitListByRight(OperatorUnits()) +
           QStringLiteral(")\rempid\rname=员工姓名\rorgname=所属机构\rEMPLOYEECARD=工作证号\r");
}

// Returns -1 when the search is cancelled or its key is not an integer. Otherwise it returns the
// key as the EMPID.
int TTryOutExamFrm::choosePerson() {
    const std::optional<QString> key =
        hub_.MainApp().services().CreateQSFrm(hub_.ADOConn(), host::qsByStrRes, PersonSearch(),
                                              &hub_.Dialogs(), QStringLiteral("快速查找"), nullptr);
    if (!key)
        return -1;
    bool ok = false;
    const int empId = key->toInt(&ok);
    return ok ? empId : -1;
}

// No history editor exists for examinations.
std::unique_ptr<common::THistoryEditor> TTryOutExamFrm::CreateHistoryEditor() {
    return nullptr;
}

}  // namespace vv::career
