/*
 * Builds the title-change window on top of TCareerManage. The layout has a group with two
 * dictionary combo boxes for the new title and grade, an approval box, and a reason memo. All of
 * them are bound to the rows() dataset. TitleRules is attached last and decides saving and
 * storing. The history editor, TTitlePriorForm, lists the same JC_TITILE rows of the person in a
 * grid with fixed columns.
 */
#include "career/Titlemanage.h"

#include "career/TitleRules.h"
#include "common/FieldGrid.h"
#include "common/MemoBox.h"
#include "common/PersonHeader.h"
#include "common/PickerEdit.h"
#include "dataset/Dataset.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"
#include "widgets/DateEdit.h"
#include "widgets/FieldBinding.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::career {

using common::PlaceFields;

// Registers the class with the hub's form registry, so the window can be created by its class.
VV_REGISTER_FORM_CLASS(TTitleManage);

namespace {

// The message the approval box shows when an approver or unit is picked before a person is chosen.
const QString kNoPerson = QStringLiteral("请先选择人员以后，在选择批准机构");

// The window's name, caption, rights key and the rows query, which is bound to the chosen person
// through :empID.
TCareerManage::Setup titleSetup() {
    TCareerManage::Setup s;
    s.objectName = QStringLiteral("TitleManage");
    s.caption = QStringLiteral("职称变动管理");
    s.rightsKey = TTitleManage::kRightsKey;
    s.rowsSql = QStringLiteral("Select * from JC_TITILE Where EmpID=:empID");
    s.historyTip = QStringLiteral("点击打开职称变动编辑窗口");
    return s;
}

}  // namespace

const QString TTitleManage::kRightsKey = QStringLiteral("MMVAVAVARORIRACTTITLECHANGE");

TTitleManage::TTitleManage(QWidget* parent) : TCareerManage(titleSetup(), parent) {
    Dataset& row = rows();

    // The new title and grade are placed one to a row. The grid's stretch below them keeps them at
    // the top of the group.
    auto* title = new QGroupBox(QStringLiteral("新职称信息"), this);
    title->setObjectName(QStringLiteral("gbNewTitle"));
    cbTitle = new QComboBox(title);
    cbTitle->setObjectName(QStringLiteral("cbTitle"));
    cbTitleLevel = new QComboBox(title);
    cbTitleLevel->setObjectName(QStringLiteral("cbTitleLevel"));
    auto* titleGrid = new QGridLayout(title);
    PlaceFields(
        titleGrid, title,
        {{QStringLiteral("新职称名称："), cbTitle}, {QStringLiteral("新职称等级："), cbTitleLevel}},
        1);
    titleGrid->setRowStretch(2, 1);
    // Each combo is bound only if its dictionary query exists in the hub. It stores the
    // dictionary's IDCODE in the row's field and shows its NAME. Without the query the combo stays
    // unbound.
    if (hub_.aq_DA_TITLE)
        bindDictionary(cbTitle, row, QStringLiteral("TITLE"), *hub_.aq_DA_TITLE,
                       QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    if (hub_.aq_DA_TITLELEVEL)
        bindDictionary(cbTitleLevel, row, QStringLiteral("TITLELEVEL"), *hub_.aq_DA_TITLELEVEL,
                       QStringLiteral("IDCODE"), QStringLiteral("NAME"));

    // The Setup values follow its field order: unit field, person field, date field, file-number
    // field, unit caption and unit edit name. The approver edit keeps its default name.
    common::TApprovalBox* approval =
        AddApprovalBox(QStringLiteral("审批信息："),
                       {QStringLiteral("ALLOWCOMPANY"), QStringLiteral("ALLOWPERSON"),
                        QStringLiteral("ALLOWDATE"), QStringLiteral("ALLOWFILENO"),
                        QStringLiteral("批准单位："), QStringLiteral("edAllowCompany")},
                       kNoPerson);
    // The window keeps its own pointers to the approval box's widgets, so they can be reached by
    // name as with the other fields.
    edAllowCompany = approval->unitPicker()->edit();
    edAllowPerson = approval->personPicker()->edit();
    deAllowDate = approval->date();
    edAllowFileNo = approval->fileNo();

    // The memo is bound to the row's REASON field by TMemoBox itself.
    auto* reason = new common::TMemoBox(QStringLiteral("职称变动原因"), QStringLiteral("meReason"),
                                        row, QStringLiteral("REASON"), this);
    reason->setObjectName(QStringLiteral("gbReason"));
    meReason = reason->memo();

    SetBody(title, 2, approval, 3, reason);
    SetRules(std::make_unique<TitleRules>(hub_.ADOConn(), header().names()));
}

// Each call creates a fresh editor, with the hub as its window context.
std::unique_ptr<common::THistoryEditor> TTitleManage::CreateHistoryEditor() {
    return std::make_unique<TTitlePriorForm>(hub_, this);
}

TTitlePriorForm::TTitlePriorForm(common::IWindowContext& context, QWidget* parent)
    : THistoryEditor(context, QStringLiteral("职位变动编辑"), parent) {
    setObjectName(QStringLiteral("TitlePriorForm"));
    // The same query as the window's rows, so the editor shows exactly the rows the window
    // manages.
    SetSQL(QStringLiteral("Select * from JC_TITILE Where EmpID=:empID"));
    // The columns in display order, each a field with its caption. The third value is set only for
    // EMPID.
    SetColumns({
        {QStringLiteral("EMPID"), QStringLiteral("姓名"), true},
        {QStringLiteral("TITLE"), QStringLiteral("新职称名称")},
        {QStringLiteral("TITLELEVEL"), QStringLiteral("新职称等级")},
        {QStringLiteral("OLDTITLE"), QStringLiteral("原职位名称")},
        {QStringLiteral("OLDTITLELEVEL"), QStringLiteral("原职位等级")},
        {QStringLiteral("ALLOWCOMPANY"), QStringLiteral("批准部门")},
        {QStringLiteral("ALLOWPERSON"), QStringLiteral("批准人")},
        {QStringLiteral("ALLOWDATE"), QStringLiteral("批准日期")},
        {QStringLiteral("ALLOWFILENO"), QStringLiteral("批准文件编号")},
        {QStringLiteral("REASON"), QStringLiteral("职位变动原因")},
        {QStringLiteral("ORGANIZATION"), QStringLiteral("职称变动时所在单位")},
    });
    // The host keeps the title information of the person: it hears of corrections too.
    SetRecordKind(host::InfoKind::Title, false);
    // In this editor the refresh button is hidden and the edit button is shown.
    sbRefresh->hide();
    sbEdit->show();
}

}  // namespace vv::career
