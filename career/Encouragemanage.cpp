/*
 * Builds the reward window and the modal editor of one person's reward rows, both reading
 * JC_ENCRECORD with the same kRowsSql. The constructor lays out one group box of four line
 * editors, a date and two memos. It binds each to a column of the base's row dataset, hands the
 * box over as the body, and then installs EncourageRules. CreateHistoryEditor returns a
 * TEncouragePriorFrm when the base asks for a history editor.
 */
#include "career/Encouragemanage.h"

#include "career/EncourageRules.h"
#include "common/FieldGrid.h"
#include "common/PersonHeader.h"
#include "dataset/Dataset.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"
#include "widgets/DateEdit.h"
#include "widgets/FieldBinding.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace vv::career {

using common::PlaceFields;

VV_REGISTER_FORM_CLASS(TEncourageManage);

namespace {

// The :EmpID parameter limits the rows to one person; the window and the history editor share this
// statement, so both list the same rows.
const QString kRowsSql = QStringLiteral("Select * from JC_ENCRECORD Where EmpID=:EmpID");

// Gathers what the base constructor needs to know about this window: object name, caption, rights
// key, row query and the history button tip.
TCareerManage::Setup encourageSetup() {
    TCareerManage::Setup s;
    s.objectName = QStringLiteral("EncourageManage");
    s.caption = QStringLiteral("奖励管理");
    s.rightsKey = TEncourageManage::kRightsKey;
    s.rowsSql = kRowsSql;
    s.historyTip = QStringLiteral("点击打开奖励情况编辑窗口");
    return s;
}

}  // namespace

const QString TEncourageManage::kRightsKey = QStringLiteral("MMVAVAVARORIRACTENCOURAGE");

TEncourageManage::TEncourageManage(QWidget* parent) : TCareerManage(encourageSetup(), parent) {
    // Every bind call below ties its editor to this one dataset, so all seven editors work on the
    // same rows.
    Dataset& row = rows();
    auto* award = new QGroupBox(QStringLiteral("获奖信息"), this);
    award->setObjectName(QStringLiteral("gbAward"));
    // The lambda creates the editor and also stores it in the member passed by reference, so the
    // member is already set when the bind calls below use it.
    auto line = [award](QLineEdit*& edit, const char* name) {
        edit = new QLineEdit(award);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    deRecordTime = new DateEdit(award);
    deRecordTime->setObjectName(QStringLiteral("deRecordTime"));
    auto* grid = new QGridLayout(award);
    PlaceFields(
        grid, award,
        {{QStringLiteral("奖励项目名称"), line(edEncItem, "edEncItem")},
         {QStringLiteral("颁奖机构"), line(edEncourageOrganization, "edEncourageOrganization")},
         {QStringLiteral("颁奖文件"), line(edFileNo, "edFileNo")},
         {QStringLiteral("记 录 人"), line(edRecordMen, "edRecordMen")},
         {QStringLiteral("记录时间"), deRecordTime}},
        3);
    meEncDetail = new QPlainTextEdit(award);
    meEncDetail->setObjectName(QStringLiteral("meEncDetail"));
    meEncWay = new QPlainTextEdit(award);
    meEncWay->setObjectName(QStringLiteral("meEncWay"));
    // Each memo takes a whole grid row, with its label in column 0 and its editor spanning columns
    // 1 to 5, so 获奖事实 lands in row 2 and 奖励措施 in row 3.
    int memoRow = 2;
    for (const auto& [caption, memo] : {qMakePair(QStringLiteral("获奖事实"), meEncDetail),
                                        qMakePair(QStringLiteral("奖励措施"), meEncWay)}) {
        // Caps each memo at 60 pixels, so the two memos do not take up the free height of the box.
        memo->setMaximumHeight(60);
        auto* label = new QLabel(caption, award);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        label->setBuddy(memo);
        grid->addWidget(label, memoRow, 0);
        grid->addWidget(memo, memoRow, 1, 1, 5);
        ++memoRow;
    }

    bindLineEdit(edEncItem, row, QStringLiteral("ENCITEM"));
    bindLineEdit(edEncourageOrganization, row, QStringLiteral("ENCOURAGEORAGNIZATION"));
    bindLineEdit(edFileNo, row, QStringLiteral("FILENO"));
    bindLineEdit(edRecordMen, row, QStringLiteral("RECORDMEN"));
    bindDate(deRecordTime, row, QStringLiteral("RECORDTIME"));
    bindMemo(meEncDetail, row, QStringLiteral("ENCDETAIL"));
    bindMemo(meEncWay, row, QStringLiteral("ENCWAY"));
    SetBody(award);

    // The rules get the hub's database connection and the header's name lookup; History uses that
    // lookup to turn the unit column into a name.
    SetRules(std::make_unique<EncourageRules>(hub_.ADOConn(), header().names()));
}

std::unique_ptr<common::THistoryEditor> TEncourageManage::CreateHistoryEditor() {
    return std::make_unique<TEncouragePriorFrm>(hub_, this);
}

TEncouragePriorFrm::TEncouragePriorFrm(common::IWindowContext& context, QWidget* parent)
    : THistoryEditor(context, QStringLiteral("奖励情况编辑"), parent) {
    setObjectName(QStringLiteral("EncouragePriorFrm"));
    SetSQL(kRowsSql);
    SetColumns({
        {QStringLiteral("ORGANIZATION"), QStringLiteral("获奖机构")},
        {QStringLiteral("EMPID"), QStringLiteral("获奖人"), true},
        {QStringLiteral("ENCITEM"), QStringLiteral("获奖项目名称")},
        {QStringLiteral("ENCDETAIL"), QStringLiteral("获奖事实")},
        {QStringLiteral("ENCOURAGEORAGNIZATION"), QStringLiteral("颁奖机构")},
        {QStringLiteral("FILENO"), QStringLiteral("颁奖时间")},
        {QStringLiteral("ENCWAY"), QStringLiteral("奖励措施")},
        {QStringLiteral("RECORDTIME"), QStringLiteral("记录时间")},
        {QStringLiteral("RECORDMEN"), QStringLiteral("记录人")},
    });
    // Matches the notice given by EncourageRules: kind Encourage with the same false flag.
    SetRecordKind(host::InfoKind::Encourage, false);
    sbPrint->hide();
}

}  // namespace vv::career
