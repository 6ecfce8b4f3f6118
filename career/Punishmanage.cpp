/*
 * Builds the window for a person's disciplinary cases on top of TCareerManage. The constructor
 * reorders the tool bar and adds the switch button. It puts four sections of editors, plus the
 * history box, into a TInterfaceAdjust and binds the plain editors to the row's columns. The
 * party, appellant and appeal unit are coded columns: the picker handlers write them through
 * PickPersonInto and PickUnitInto, and ShowCodedValues shows their names in the read-only edits.
 * The window also owns an employee data module, built from the hub's reference rows. PunishRules
 * is installed for the rows, and TPunishPriorForm edits them in a grid.
 */
#include "career/Punishmanage.h"

#include "career/InterfaceAdjust.h"
#include "career/PunishRules.h"
#include "common/EmployeeRules.h"
#include "common/FieldGrid.h"
#include "common/HistoryMemoBox.h"
#include "common/PersonHeader.h"
#include "common/PickerEdit.h"
#include "dataset/Dataset.h"
#include "hub/Employeedatamodule.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"
#include "widgets/DateEdit.h"
#include "widgets/FieldBinding.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::career {

using common::PlaceFields;

VV_REGISTER_FORM_CLASS(TPunishManage);

namespace {

// The parameter is written :empid here; the window and the history editor share this statement.
const QString kRowsSql = QStringLiteral("select * from JC_PUNISHRECORD\nwhere empid=:empid");

// No headerSql or gradeCaption is set, unlike the position window, so these keep the Setup's
// defaults.
TCareerManage::Setup punishSetup() {
    TCareerManage::Setup s;
    s.objectName = QStringLiteral("PunishManage");
    s.caption = QStringLiteral("纪律处分管理");
    s.rightsKey = TPunishManage::kRightsKey;
    s.rowsSql = kRowsSql;
    s.historyTitle = QStringLiteral("违纪历史记录");
    s.historyTip = QStringLiteral("点击打开纪律处分编辑窗口");
    return s;
}

// A memo under its caption, as the sections hold them.
QWidget* memoWithCaption(QWidget* parent, QPlainTextEdit*& memo, const char* name,
                         const QString& caption) {
    // The returned container holds the caption above the memo. The memo reaches the caller through
    // the reference and keeps a height of 48 to 80 pixels. The label's buddy is the memo, so the
    // label's mnemonic moves focus to the memo.
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    memo = new QPlainTextEdit(box);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setMinimumHeight(48);
    memo->setMaximumHeight(80);
    auto* label = new QLabel(caption, box);
    label->setBuddy(memo);
    layout->addWidget(label);
    layout->addWidget(memo);
    return box;
}

}  // namespace

const QString TPunishManage::kRightsKey = QStringLiteral("MMVAVAVARORIRACTPUBLISHMANAGE");

TPunishManage::TPunishManage(QWidget* parent) : TCareerManage(punishSetup(), parent) {
    // The dataset of the current disciplinary row, the one the bindings below write to.
    Dataset& row = rows();

    // The employee data module of this window, with the hub's reference rows for its lookups.
    employee::EmployeeLookupSources lookups;
    // Copies the hub's reference-row pointers for the data module's lookups.
    lookups.unit = hub_.aqUnit;
    lookups.jobParameter = hub_.aqJobParameter;
    lookups.title = hub_.aq_DA_TITLE;
    lookups.titleLevel = hub_.aq_DA_TITLELEVEL;
    lookups.position = hub_.aq_DA_POSITION;
    // The data module receives *employeeRules_ by reference and this window as its Qt parent.
    employeeRules_ = std::make_unique<common::EmployeeRules>(hub_.ADOConn(), hub_.AppManager());
    employeeDM_ = new employee::TEmployeeDM(*employeeRules_, lookups, nullptr, this);

    // Tool bar: add, delete, save, refresh, close, switch.
    QHBoxLayout* tools = toolBar();
    // Taking sbSave out and putting it back at sbRefresh's index places it directly before
    // refresh.
    tools->removeWidget(sbSave);
    tools->insertWidget(tools->indexOf(sbRefresh), sbSave);
    sbSwitch = AddTool(QStringLiteral("sbSwitch"), QStringLiteral("切换(&T)"), {});
    // The switch button's click only toggles the section arrangement, through sbSwitchClick.
    connect(sbSwitch, &QToolButton::clicked, this, &TPunishManage::sbSwitchClick);

    sections_ = new TInterfaceAdjust(this);
    sections_->setObjectName(QStringLiteral("InterfaceAdjust"));

    // 违纪事实
    auto* facts = new QWidget(this);
    dePunishDate = new DateEdit(facts);
    dePunishDate->setObjectName(QStringLiteral("dePunishDate"));
    // MakePicker creates the line edit into edParty and returns the widget to place. The button
    // index it reports goes to edPartyButtonClick.
    QWidget* party = MakePicker(facts, edParty, QStringLiteral("edParty"),
                                [this](int b) { edPartyButtonClick(b); });
    auto* factsGrid = new QGridLayout(facts);
    factsGrid->setContentsMargins(0, 0, 0, 0);
    auto* factsTitle = new QLabel(QStringLiteral("违纪信息"), facts);
    // The title spans all four columns of row 0, and the memo below sits in row 2 across the same
    // width.
    factsGrid->addWidget(factsTitle, 0, 0, 1, 4);
    PlaceFields(
        factsGrid, facts,
        {{QStringLiteral("发生日期："), dePunishDate}, {QStringLiteral("当 事 人："), party}}, 2,
        1);
    factsGrid->addWidget(
        memoWithCaption(facts, mePunishRecord, "mePunishRecord", QStringLiteral("违纪事实")), 2, 0,
        1, 4);

    // 申诉情况
    auto* appeal = new QWidget(this);
    QWidget* appealMan = MakePicker(appeal, edAppealMan, QStringLiteral("edAppealMan"),
                                    [this](int b) { edAppealManButtonClick(b); });
    QWidget* appealOrg = MakePicker(appeal, edAppealOrg, QStringLiteral("edAppealOrg"),
                                    [this](int b) { edAppealOrgButtonClick(b); });
    deAppealDate = new DateEdit(appeal);
    deAppealDate->setObjectName(QStringLiteral("deAppealDate"));
    auto* appealGrid = new QGridLayout(appeal);
    appealGrid->setContentsMargins(0, 0, 0, 0);
    // Title row of the appeal section, spanning four columns like the others.
    appealGrid->addWidget(new QLabel(QStringLiteral("申述信息"), appeal), 0, 0, 1, 4);
    PlaceFields(appealGrid, appeal,
                {{QStringLiteral("申 诉 人："), appealMan},
                 {QStringLiteral("申诉机构："), appealOrg},
                 {QStringLiteral("处理日期："), deAppealDate}},
                2, 1);
    // With three fields placed, the memo goes in grid row 3.
    appealGrid->addWidget(
        memoWithCaption(appeal, meAppealResult, "meAppealResult", QStringLiteral("处理结果")), 3, 0,
        1, 4);

    // 最终结果
    auto* result = new QWidget(this);
    auto* resultLayout = new QVBoxLayout(result);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    // The final-result memo has no caption of its own; the section's title names it.
    meResult = new QPlainTextEdit(result);
    meResult->setObjectName(QStringLiteral("meResult"));
    meResult->setMinimumHeight(48);
    meResult->setMaximumHeight(80);
    resultLayout->addWidget(meResult);

    // 惩罚情况
    auto* punishment = new QWidget(this);
    // The processing unit and person are plain line edits, not pickers, so their text is stored as
    // typed.
    edProcessOrg = new QLineEdit(punishment);
    edProcessOrg->setObjectName(QStringLiteral("edProcessOrg"));
    edProcessPerson = new QLineEdit(punishment);
    edProcessPerson->setObjectName(QStringLiteral("edProcessPerson"));
    auto* punishmentGrid = new QGridLayout(punishment);
    punishmentGrid->setContentsMargins(0, 0, 0, 0);
    punishmentGrid->addWidget(new QLabel(QStringLiteral("处罚信息"), punishment), 0, 0, 1, 4);
    PlaceFields(punishmentGrid, punishment,
                {{QStringLiteral("处罚机构："), edProcessOrg},
                 {QStringLiteral("负 责 人："), edProcessPerson}},
                2, 1);
    punishmentGrid->addWidget(
        memoWithCaption(punishment, meProcessWay, "meProcessWay", QStringLiteral("处罚措施")), 2, 0,
        1, 4);

    // The sections are added in display order; the history box comes last as the fifth section and
    // is passed the extra argument 1.
    sections_->AddSection(QStringLiteral("违纪事实"), facts);
    sections_->AddSection(QStringLiteral("申诉情况"), appeal);
    sections_->AddSection(QStringLiteral("最终结果"), result);
    sections_->AddSection(QStringLiteral("惩罚情况"), punishment);
    // The history box's own title is cleared, since the section's caption stands over it.
    historyBox()->setTitle(QString());
    historyBox()->setMinimumHeight(180);
    sections_->AddSection(QStringLiteral("违纪记录"), historyBox(), 1);
    SetOwnBody(sections_);

    // Only the plain editors are bound here. PARTY, APPEALMAN and APPEALORGANIZATION are filled by
    // the pickers and shown by ShowCodedValues.
    bindDate(dePunishDate, row, QStringLiteral("PUNISHDATE"));
    bindMemo(mePunishRecord, row, QStringLiteral("PUNISHRECORD"));
    bindDate(deAppealDate, row, QStringLiteral("APPEALDATE"));
    bindMemo(meAppealResult, row, QStringLiteral("APPEALPROCESSRESULT"));
    bindLineEdit(edProcessOrg, row, QStringLiteral("PROCESSORGANIZATION"));
    bindLineEdit(edProcessPerson, row, QStringLiteral("PROCESSORGANIZATIONPERSON"));
    bindMemo(meProcessWay, row, QStringLiteral("PROCESSWAY"));
    bindMemo(meResult, row, QStringLiteral("RESULT"));

    // Rules are set after the bindings, with the hub's connection and the header's name lookups.
    SetRules(std::make_unique<PunishRules>(hub_.ADOConn(), header().names()));
    // Fills the three picker edits once for the row present when the window is built.
    ShowCodedValues();
}

TPunishManage::~TPunishManage() = default;

void TPunishManage::FormCreate() {
    // The base setup runs first; AssignToSpdBtn is then given the switch button and the name
    // FORMALPERSON.
    TCareerManage::FormCreate();
    AssignToSpdBtn(sbSwitch, QStringLiteral("FORMALPERSON"));
}

void TPunishManage::sbSwitchClick() {
    // Any nonzero display type switches to 0, and 0 switches to 1.
    sections_->SetDisplayType(sections_->DisplayType() != 0 ? 0 : 1);
}

void TPunishManage::edPartyButtonClick(int button) {
    // The chosen person's code goes into PARTY; the two empty arguments leave the other options
    // unset.
    PickPersonInto(button, QStringLiteral("PARTY"), {}, {});
}

void TPunishManage::edAppealOrgButtonClick(int button) {
    // An empId of -1 means no person is loaded, and then the appeal unit picker does nothing; the
    // other two pickers have no such check here.
    if (header().empId() == -1)
        return;
    PickUnitInto(button, QStringLiteral("APPEALORGANIZATION"), {});
}

void TPunishManage::edAppealManButtonClick(int button) {
    // APPEALORGANIZATION is passed along with the target column APPEALMAN.
    PickPersonInto(button, QStringLiteral("APPEALMAN"), QStringLiteral("APPEALORGANIZATION"), {});
}

// Turns the three coded columns of the current row into names with the header's lookups; the edits
// show names while the row keeps codes.
void TPunishManage::ShowCodedValues() {
    const common::ReferenceNames& names = header().names();
    edParty->setText(names.personName(RowValue(QStringLiteral("PARTY"))));
    edAppealMan->setText(names.personName(RowValue(QStringLiteral("APPEALMAN"))));
    edAppealOrg->setText(names.unitName(RowValue(QStringLiteral("APPEALORGANIZATION"))));
}

// A new editor is made on each call, with the hub as context and ownership passed to the caller.
std::unique_ptr<common::THistoryEditor> TPunishManage::CreateHistoryEditor() {
    return std::make_unique<TPunishPriorForm>(hub_, this);
}

TPunishPriorForm::TPunishPriorForm(common::IWindowContext& context, QWidget* parent)
    : THistoryEditor(context, QStringLiteral("纪律处分编辑"), parent) {
    setObjectName(QStringLiteral("PunishPriorForm"));
    // Same statement as the window, so the editor shows the same rows.
    SetSQL(kRowsSql);
    SetColumns({
        {QStringLiteral("EMPID"), QStringLiteral("人员姓名"), true},
        {QStringLiteral("PUNISHDATE"), QStringLiteral("违纪日期")},
        {QStringLiteral("PUNISHRECORD"), QStringLiteral("违纪事实")},
        {QStringLiteral("PARTY"), QStringLiteral("当事人")},
        {QStringLiteral("APPEALDATE"), QStringLiteral("申诉日期")},
        {QStringLiteral("APPEALPROCESSRESULT"), QStringLiteral("申诉处理结果")},
        {QStringLiteral("RESULT"), QStringLiteral("最终处理结果")},
        {QStringLiteral("PROCESSORGANIZATION"), QStringLiteral("处理机构")},
        {QStringLiteral("PROCESSORGANIZATIONPERSON"), QStringLiteral("处理人")},
        {QStringLiteral("APPEALMAN"), QStringLiteral("申诉人")},
        {QStringLiteral("APPEALORGANIZATION"), QStringLiteral("申诉机构")},
        // The punishment measures are free text: shown as written.
        {QStringLiteral("PROCESSWAY"), QStringLiteral("处理方式")},
    });
    // Matches PunishRules::notice(), so the editor reports its rows under the same kind as the
    // window.
    SetRecordKind(host::InfoKind::Punish, false);
    // The editor offers no printing.
    sbPrint->hide();
}

}  // namespace vv::career
