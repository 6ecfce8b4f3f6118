/*
 * Builds the window for a person's position changes on top of TCareerManage. A Setup gives the
 * queries: the person's header from JC_EMPLOYEE and the rows of JC_POSITION, both by :EmpID. The
 * constructor lays out six combo boxes bound to the NEW columns of the current row, an approval
 * box and a memo box, then installs PositionRules, which checks, fills and describes the rows.
 * CreateHistoryEditor supplies TPositionPriorFrm, a grid editor over the same rows with their OLD
 * and NEW columns side by side.
 */
#include "career/Positionmanage.h"

#include "career/PositionRules.h"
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

// Registers TPositionManage with the form registry.
VV_REGISTER_FORM_CLASS(TPositionManage);

namespace {

// The approval box receives this message for a pick made before a person is chosen.
const QString kNoPerson = QStringLiteral("请先选择人员以后，在选择批准机构");
// Used both by the window's Setup and by the history editor, so both read the same rows of the
// person.
const QString kRowsSql = QStringLiteral("Select * from JC_POSITION Where EmpID=:EmpID");

TCareerManage::Setup positionSetup() {
    TCareerManage::Setup s;
    s.objectName = QStringLiteral("PositionManage");
    s.caption = QStringLiteral("职务变动管理");
    s.rightsKey = TPositionManage::kRightsKey;
    // Among these columns are the ones PositionRules::FillNewRow copies from the person
    // (CADRETITLE, CADRELEVEAL, ELEVATETYPE, GROUPMEMBER, HOLDTITLETYPE, LEVEALSYMBOL), so they
    // must stay in the select list.
    s.headerSql = QStringLiteral(
        "select  EMPID,NAME,ORGANIZATION,JOBID,JOBCORRESPONDID,\n"
        "TITLE,TITLELEVEAL,CADRELEVEAL,CADRETITLE,TELEPHONE,EMAIL,\n"
        "LEVEALSYMBOL,HOLDTITLETYPE,GROUPMEMBER,ELEVATETYPE\n"
        "from JC_EMPLOYEE\n"
        "WHERE EmpID = :EmpID");
    s.rowsSql = kRowsSql;
    s.gradeCaption = QStringLiteral("类别：");
    s.historyTip = QStringLiteral("点击打开职务变动编辑窗口");
    return s;
}

}  // namespace

const QString TPositionManage::kRightsKey = QStringLiteral("MMVAVAVARORIRACTPOSITIONCHANGE");

TPositionManage::TPositionManage(QWidget* parent) : TCareerManage(positionSetup(), parent) {
    // The dataset of the current position row; every binding below writes to it.
    Dataset& row = rows();

    auto* position = new QGroupBox(QStringLiteral("职务信息"), this);
    position->setObjectName(QStringLiteral("gbPosition"));
    // Creates a combo box inside the group box, stores it in the member given by reference and
    // returns it, so each member is set as its field entry is built.
    auto combo = [position](QComboBox*& box, const char* name) {
        box = new QComboBox(position);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    auto* positionGrid = new QGridLayout(position);
    PlaceFields(positionGrid, position,
                {{QStringLiteral("新职务名称："), combo(cbNewPosition, "cbNewPosition")},
                 {QStringLiteral("新职务等级："), combo(cbNewPositionLevel, "cbNewPositionLevel")},
                 {QStringLiteral("职级标志："), combo(cbLevealSymbol, "cbLevealSymbol")},
                 {QStringLiteral("班子成员："), combo(cbGroupMember, "cbGroupMember")},
                 {QStringLiteral("任职方式："), combo(cbHoldTitleType, "cbHoldTitleType")},
                 {QStringLiteral("提拔类型："), combo(cbElevateType, "cbElevateType")}},
                2);
    // The position and grade lists are bound only when the hub holds those reference rows. The row
    // column is tied to their IDCODE and NAME columns; without the reference rows the combo box
    // stays unbound.
    if (hub_.aq_DA_POSITION)
        bindDictionary(cbNewPosition, row, QStringLiteral("NEWPOSITION"), *hub_.aq_DA_POSITION,
                       QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    if (hub_.aq_DA_POSITIONLEVEL)
        bindDictionary(cbNewPositionLevel, row, QStringLiteral("NEWPOSITIONLEVLE"),
                       *hub_.aq_DA_POSITIONLEVEL, QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    // The four marks bind through hub dictionaries named by their codes. Each of these NEW columns
    // has an OLD counterpart that FillNewRow fills from the person.
    hub_.BindDictionary(cbLevealSymbol, row, QStringLiteral("NEWLEVEALSYMBOL"),
                        QStringLiteral("XT"));
    hub_.BindDictionary(cbGroupMember, row, QStringLiteral("NEWGROUPMEMBER"), QStringLiteral("XQ"));
    hub_.BindDictionary(cbHoldTitleType, row, QStringLiteral("NEWHOLDTITLETYPE"),
                        QStringLiteral("XM"));
    hub_.BindDictionary(cbElevateType, row, QStringLiteral("NEWELEVATETYPE"), QStringLiteral("XX"));

    // The approval box gets the four approval columns of the row, then the caption and object name
    // of its unit picker, and the message used when no person is chosen.
    common::TApprovalBox* approval =
        AddApprovalBox(QStringLiteral("审批信息"),
                       {QStringLiteral("ALLOWORGANIZATION"), QStringLiteral("ALLOWPERSON"),
                        QStringLiteral("ALLOWDATE"), QStringLiteral("ALLOWFILENO"),
                        QStringLiteral("批准机构："), QStringLiteral("edAllowOrg")},
                       kNoPerson);
    // Grid row 2 of the approval box takes the spare height.
    approval->grid()->setRowStretch(2, 1);
    // These members point at widgets owned by the approval box, so they stay valid only as long as
    // that box exists.
    edAllowOrg = approval->unitPicker()->edit();
    edAllowPerson = approval->personPicker()->edit();
    deAllowDate = approval->date();
    edAllowFileNo = approval->fileNo();

    auto* memo = new common::TMemoBox(QStringLiteral("备注"), QStringLiteral("meMemo"), row,
                                      QStringLiteral("MEMO"), this);
    memo->setObjectName(QStringLiteral("gbMemo"));
    meMemo = memo->memo();

    // The position box, the approval box and the memo box form the body, in this order.
    SetBody(position, 1, approval, 1, memo);
    // The rules are installed last, after all bindings exist; they get the hub's connection and
    // the header's name lookups, which History uses to turn codes into names.
    SetRules(std::make_unique<PositionRules>(hub_.ADOConn(), header().names()));
}

// A new editor is made on each call, with the hub as its window context and ownership passed to
// the caller.
std::unique_ptr<common::THistoryEditor> TPositionManage::CreateHistoryEditor() {
    return std::make_unique<TPositionPriorFrm>(hub_, this);
}

TPositionPriorFrm::TPositionPriorFrm(common::IWindowContext& context, QWidget* parent)
    : THistoryEditor(context, QStringLiteral("职务变动编辑"), parent) {
    setObjectName(QStringLiteral("PositionPriorFrm"));
    // The same statement as the window, so the editor lists exactly the rows the window shows.
    SetSQL(kRowsSql);
    SetColumns({
        {QStringLiteral("EMPID"), QStringLiteral("员工姓名"), true},
        {QStringLiteral("OLDPOSITION"), QStringLiteral("原职务名称")},
        {QStringLiteral("NEWPOSITION"), QStringLiteral("新职务名称")},
        {QStringLiteral("OLDPOSITIONLEVEL"), QStringLiteral("原职务等级")},
        {QStringLiteral("NEWPOSITIONLEVLE"), QStringLiteral("新职务等级")},
        {QStringLiteral("OLDLEVEALSYMBOL"), QStringLiteral("原职级标志")},
        {QStringLiteral("NEWLEVEALSYMBOL"), QStringLiteral("新职级标志")},
        {QStringLiteral("OLDHOLDTITLETYPE"), QStringLiteral("原任职方式")},
        {QStringLiteral("NEWHOLDTITLETYPE"), QStringLiteral("新任职方式")},
        {QStringLiteral("OLDGROUPMEMBER"), QStringLiteral("原班子成员标志")},
        {QStringLiteral("NEWGROUPMEMBER"), QStringLiteral("新班子成员标志")},
        {QStringLiteral("OLDELEVATETYPE"), QStringLiteral("原提拔类型")},
        {QStringLiteral("NEWELEVATETYPE"), QStringLiteral("新提拔类型")},
        {QStringLiteral("ALLOWORGANIZATION"), QStringLiteral("批准机构")},
        {QStringLiteral("ALLOWDATE"), QStringLiteral("批准日期")},
        {QStringLiteral("ALLOWFILENO"), QStringLiteral("批准文件")},
        {QStringLiteral("ALLOWPERSON"), QStringLiteral("批准人")},
        {QStringLiteral("MEMO"), QStringLiteral("备注")},
        {QStringLiteral("ORGANIZATION"), QStringLiteral("职务变动时员工所在机构")},
    });
    // Positions have no information kind of their own: the host is not told.
    SetRecordKind(std::nullopt);
    // The editor offers no printing.
    sbPrint->hide();
}

}  // namespace vv::career
