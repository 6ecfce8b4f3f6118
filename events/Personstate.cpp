/*
 * A person's probation-and-regular state window. Loading a person through the header reopens that
 * person's history rows (JC_ENACTMENTSTATE) and probation examination rows (JC_EXAMMANAGE), then
 * rebuilds the history memo. The "状态改变" group edits the current history row. Its pickers fill the
 * approving unit and the responsible person. Posting a row runs a chain: beforePost checks the row
 * and asks about a failed examination, then stamps the creator. afterPost writes the new state
 * into the employee record, rebuilds the memo, notifies the app manager and may queue a pending
 * message. Printing builds a one-row new-entrant notice from the current row and the header.
 */
#include "events/Personstate.h"

#include "common/ErrorDisplay.h"
#include "common/HistoryMemo.h"
#include "common/HistoryMemoBox.h"
#include "common/NoticePrint.h"
#include "common/PendingNotifications.h"
#include "common/PersonHeader.h"
#include "common/PickerEdit.h"
#include "common/UnitPickers.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "events/StateChangeRules.h"
#include "host/AppManager.h"
#include "host/Dialogs.h"
#include "host/InfoKinds.h"
#include "host/UnitInstitution.h"
#include "host/ZomarMessage.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"
#include "widgets/DateEdit.h"
#include "widgets/FieldBinding.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::events {

using common::HistoryMemo;
using common::ReferenceNames;
using common::THistoryMemoBox;

VV_REGISTER_FORM_CLASS(TStateManage);

namespace {

// Shown by both audit pickers through HeaderReady when no person is loaded in the header.
const QString kNoPersonForAudit = QStringLiteral("请先选择人员以后，在选择批准机构");
// The one state code whose notification ends in "进行试用"; every other queued state ends in "转正".
constexpr int kProbation = StateChangeRules::kProbation;
// The pending list's texts hold up to 200 characters.
constexpr int kContentCapacity = 200;

}  // namespace

const QString TStateManage::kRightsKey = QStringLiteral("MMVAVAVARORIRACTPERSONSTATE");

// The header statement also selects TELEPHONE and EMPLOYEECARD because NotificationText and
// NewEntrantNotice read them through header().value.
TStateManage::TStateManage(QWidget* parent)
    : TEventManage({QStringLiteral("StateManage"), QStringLiteral("试用转正管理"), kRightsKey,
                    QStringLiteral("select  EMPID,NAME,ORGANIZATION,JOBID,JOBCORRESPONDID,\n"
                                   "TITLE,TITLELEVEAL,CADRELEVEAL,CADRETITLE,TELEPHONE,EMAIL,\n"
                                   "EMPLOYEECARD\n"
                                   "from JC_EMPLOYEE\n"
                                   "WHERE EmpID = :EmpID"),
                    kContentCapacity, true},
                   parent) {
    // All three datasets share the hub's connection, and the two history datasets are keyed on ID.
    // Without the key, edits and deletes would not know which row they mean.
    Connection& conn = hub_.ADOConn();
    aqState_ = new Dataset(conn, this);
    aqState_->setObjectName(QStringLiteral("aqState"));
    aqState_->setSql(QStringLiteral("select * from JC_ENACTMENTSTATE\nwhere empid=:empid"));
    aqState_->setKeyFields({QStringLiteral("ID")});
    aqExam_ = new Dataset(conn, this);
    aqExam_->setObjectName(QStringLiteral("aqExam"));
    aqExam_->setSql(QStringLiteral("Select * from JC_EXAMMANAGE Where EMPID=:EMPID"));
    aqExam_->setKeyFields({QStringLiteral("ID")});
    // The state chooser offers the in-service states only.
    aqActiveStates_ = new Dataset(conn, this);
    aqActiveStates_->setObjectName(QStringLiteral("aqActiveStates"));
    aqActiveStates_->setSql(
        QStringLiteral("select STATEVALUE, PERSONSTATE from JC_PERSONSTATE where ISACTIVE='是' "
                       "order by STATEVALUE"));
    // STATEVALUE is the key because it is the value that bindDictionary writes into the history
    // row's STATE; PERSONSTATE is only the text shown.
    aqActiveStates_->setKeyFields({QStringLiteral("STATEVALUE")});

    // buildUi binds widgets to aqState_ and aqActiveStates_, so it must run after they exist and
    // before the signal connections below.
    buildUi();

    common::ShowDatasetErrors(*aqState_, hub_.Dialogs());
    // Qt runs slots in connection order, so after a post aqStateAfterPost updates the employee and
    // the memo before showAuditValues repaints the audit edits.
    connect(aqState_, &Dataset::afterInsert, this, &TStateManage::aqStateAfterInsert);
    connect(aqState_, &Dataset::beforePost, this, &TStateManage::aqStateBeforePost);
    connect(aqState_, &Dataset::afterPost, this, &TStateManage::aqStateAfterPost);
    connect(aqState_, &Dataset::afterRefresh, this, &TStateManage::RebuildMemo);
    // The audit edits show names rather than stored codes, so they are repainted on every dataset
    // event that can change the current row. fieldChanged catches values the pickers write while
    // the row stays current.
    for (auto signal : {&Dataset::afterOpen, &Dataset::afterClose, &Dataset::afterScroll,
                        &Dataset::afterCancel, &Dataset::afterPost, &Dataset::afterEdit})
        connect(aqState_, signal, this, &TStateManage::showAuditValues);
    connect(aqState_, &Dataset::fieldChanged, this, [this](const QString& f) {
        if (f == QLatin1String("AUDITORGANIZATION") || f == QLatin1String("AUDITPERSON"))
            showAuditValues();
    });
}

TStateManage::~TStateManage() = default;

void TStateManage::buildUi() {
    OnClick(sbAdd, [this] { sbAddClick(); });
    OnClick(sbDelete, [this] { sbDeleteClick(); });
    OnClick(sbSave, [this] { sbSaveClick(); });
    OnClick(sbRefresh, [this] { sbRefreshClick(); });
    OnClick(sbPrint, [this] { sbPrintClick(); });

    AddPersonItems();
    // Each dataset is closed before its parameter is set, so the next open runs with the new
    // EmpID. The examination dataset is reopened before RebuildMemo because the memo reads its
    // first row.
    connect(&header(), &TPersonHeader::personLoaded, this, [this](int empId) {
        aqState_->close();
        aqState_->setParam(QStringLiteral("empid"), empId);
        aqState_->open();
        aqExam_->close();
        aqExam_->setParam(QStringLiteral("EMPID"), empId);
        aqExam_->open();
        RebuildMemo();
        ShowCurrentState();
    });

    // The state change of the current history row.
    auto* change = new QGroupBox(QStringLiteral("状态改变"), this);
    change->setObjectName(QStringLiteral("gbStateChange"));
    auto* form = new QGridLayout(change);
    cbState = new QComboBox(change);
    cbState->setObjectName(QStringLiteral("cbState"));
    deStateDate = new DateEdit(change);
    deStateDate->setObjectName(QStringLiteral("deStateDate"));
    auto* org = new TPickerEdit(QStringLiteral("edAuditOrg"), change);
    edAuditOrg = org->edit();
    connect(org, &TPickerEdit::buttonClicked, this,
            [this](int b) { Guarded([this, b] { edAuditOrgButtonClick(b); }); });
    auto* person = new TPickerEdit(QStringLiteral("edAuditPerson"), change);
    edAuditPerson = person->edit();
    connect(person, &TPickerEdit::buttonClicked, this,
            [this](int b) { Guarded([this, b] { edAuditPersonButtonClick(b); }); });
    deAuditDate = new DateEdit(change);
    deAuditDate->setObjectName(QStringLiteral("deAuditDate"));
    edAuditFileNo = new QLineEdit(change);
    edAuditFileNo->setObjectName(QStringLiteral("edAuditFileNo"));
    const QList<QPair<QString, QWidget*>> fields = {
        {QStringLiteral("员工状态："), cbState},     {QStringLiteral("状态日期："), deStateDate},
        {QStringLiteral("批准机构："), org},         {QStringLiteral("责任人："), person},
        {QStringLiteral("批准日期："), deAuditDate}, {QStringLiteral("文件编号："), edAuditFileNo},
    };
    // Six fields are laid out as two rows of three caption/editor pairs. For example, i = 4 (批准日期)
    // goes to row 4/3 = 1, with its caption in column (4%3)*2 = 2 and its editor in column 3. Only
    // editor columns stretch.
    for (int i = 0; i < fields.size(); ++i) {
        auto* caption = new QLabel(fields[i].first, change);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setBuddy(fields[i].second);
        form->addWidget(caption, i / 3, (i % 3) * 2);
        form->addWidget(fields[i].second, i / 3, (i % 3) * 2 + 1);
        form->setColumnStretch((i % 3) * 2 + 1, 1);
    }
    // The combo shows PERSONSTATE names of active states but stores STATEVALUE into STATE of the
    // current history row.
    bindDictionary(cbState, *aqState_, QStringLiteral("STATE"), *aqActiveStates_,
                   QStringLiteral("STATEVALUE"), QStringLiteral("PERSONSTATE"));
    bindDate(deStateDate, *aqState_, QStringLiteral("STATEDATE"));
    bindDate(deAuditDate, *aqState_, QStringLiteral("AUDITDATE"));
    bindLineEdit(edAuditFileNo, *aqState_, QStringLiteral("AUDITFILENO"));

    auto* history =
        new THistoryMemoBox(QStringLiteral("历史记录"), QStringLiteral("meHistory"), this);
    history->setObjectName(QStringLiteral("gbHistory"));
    meHistory = history->memo();

    AddBody(change);
    // The history box gets stretch 3, so it takes most of the spare height beside the change
    // group.
    AddBody(history, 3);
}

void TStateManage::FormCreate() {
    TEventManage::FormCreate();
    // Opened after the base setup; this is the list cbState draws its choices from.
    aqActiveStates_->open();
}

// --- Approving unit and responsible person -------------------------------------------------------

void TStateManage::editHistory() {
    if (!aqState_->isEditing())
        aqState_->edit();
}

// An empty code means nothing was chosen, so no edit is started. editHistory runs before setValue
// so that the write lands in edit mode, and the fieldChanged connection then repaints edAuditOrg.
void TStateManage::edAuditOrgButtonClick(int button) {
    if (!HeaderReady(kNoPersonForAudit))
        return;
    const QString code = common::ChooseUnit(hub_.Units(), button, OperatorUnits());
    if (code.isEmpty())
        return;
    editHistory();
    aqState_->field(QStringLiteral("AUDITORGANIZATION")).setValue(code);
}

void TStateManage::edAuditPersonButtonClick(int button) {
    if (!HeaderReady(kNoPersonForAudit))
        return;
    if (header().value(QStringLiteral("EMPID")).isNull())
        return;
    const bool row = aqState_->isOpen() && aqState_->recNo() >= 0;
    // The approver choice is given the current row's AUDITORGANIZATION, or a null value when there
    // is no current row. A result of -1 means nothing was chosen, and the row is left untouched.
    const int empId = common::ChooseApprover(
        hub_.Units(), button,
        row ? aqState_->field(QStringLiteral("AUDITORGANIZATION")).value() : QVariant(),
        OperatorID());
    if (empId == -1)
        return;
    editHistory();
    aqState_->field(QStringLiteral("AUDITPERSON")).setValue(empId);
}

void TStateManage::showAuditValues() {
    // Without an open dataset or a current row (recNo < 0), both edits are cleared; otherwise the
    // stored codes are turned into names through the header's reference names.
    const bool row = aqState_->isOpen() && aqState_->recNo() >= 0;
    const ReferenceNames& names = header().names();
    edAuditOrg->setText(
        row ? names.unitName(aqState_->field(QStringLiteral("AUDITORGANIZATION")).value())
            : QString());
    edAuditPerson->setText(
        row ? names.personName(aqState_->field(QStringLiteral("AUDITPERSON")).value()) : QString());
}

// --- History rows
// ---------------------------------------------------------------------------------

void TStateManage::sbAddClick() {
    AddRow(*aqState_);
}

void TStateManage::sbDeleteClick() {
    // Only the row goes: the person keeps the state it set, and nobody is notified.
    if (DeleteRow(*aqState_))
        RebuildMemo();
}

void TStateManage::sbSaveClick() {
    // Posting happens only while a row is being edited. post runs the beforePost checks, and the
    // status message appears only when the post succeeds.
    if (aqState_->isOpen() && aqState_->isEditing() && aqState_->post())
        hub_.MainApp().shell().statusMessage(QStringLiteral("保存成功。"));
}

void TStateManage::sbRefreshClick() {
    if (!header().isOpen())
        return;
    // Nothing is refreshed until a person is open. Reloading goes through the hub, then the memo
    // is rebuilt from the reloaded rows.
    if (header().empId() != -1)
        sbRefresh->setEnabled(true);
    hub_.ReFreshDataSet(*aqState_);
    RebuildMemo();
}

void TStateManage::aqStateAfterInsert() {
    // ID and EMPID are filled only when empty, so values already set on the new row are kept. The
    // ID comes from the app manager's counter for JC_ENACTMENTSTATE, and EMPID from the loaded
    // person.
    if (aqState_->field(QStringLiteral("ID")).isNull())
        aqState_->field(QStringLiteral("ID"))
            .setValue(hub_.AppManager().GetNextID(QStringLiteral("JC_ENACTMENTSTATE")));
    if (aqState_->field(QStringLiteral("EMPID")).isNull())
        aqState_->field(QStringLiteral("EMPID")).setValue(header().value(QStringLiteral("EMPID")));
    sbRefresh->setEnabled(true);
}

void TStateManage::aqStateBeforePost(Veto& veto) {
    // STATE is checked before STATEDATE, and the first missing one aborts with its own message.
    if (aqState_->field(QStringLiteral("STATE")).isNull()) {
        veto.abort(QStringLiteral("请您先输入人员的状态，然后再保存！"));
        return;
    }
    if (aqState_->field(QStringLiteral("STATEDATE")).isNull()) {
        veto.abort(QStringLiteral("请您输入人员的状态日期，然后再保存！"));
        return;
    }
    // The probation examination is asked about whatever the new state is.
    if (aqExam_->isOpen() && aqExam_->recordCount() > 0) {
        // Only the first examination row is consulted. A trimmed ISPASSED of "否" asks the
        // question, and declining aborts with no message.
        const QVariant passed =
            aqExam_->valueAt(0, aqExam_->fieldIndex(QStringLiteral("ISPASSED")));
        if (!passed.isNull() && passed.toString().trimmed() == QStringLiteral("否") &&
            !hub_.Dialogs().yesNo(StateChangeRules::kExamNotPassedQuestion,
                                  QStringLiteral("确认"))) {
            veto.abort();
            return;
        }
    }
    // The creation stamp takes the database server's time and the operator's id, and is written
    // only once every check has passed.
    aqState_->field(QStringLiteral("CREATEDATE")).setValue(vv::GetSysDatetime(hub_.ADOConn()));
    aqState_->field(QStringLiteral("CREATEUSER")).setValue(OperatorID());
}

void TStateManage::aqStateAfterPost() {
    // The posted row's values are read first, before any of the calls below can move or change the
    // current row.
    const QVariant state = aqState_->field(QStringLiteral("STATE")).value();
    const QDateTime stateDate = aqState_->field(QStringLiteral("STATEDATE")).asDateTime();
    const int empId = aqState_->field(QStringLiteral("EMPID")).asInt();
    const int id = aqState_->field(QStringLiteral("ID")).asInt();

    // The person takes the new state; a separate statement after the history row.
    StateChangeRules(hub_.ADOConn()).UpdateEmployee(empId, state, stateDate);
    RebuildMemo();
    // After the memo is rebuilt, the app manager is given the changed person's empId under
    // InfoKind::Employee.
    hub_.AppManager().SendZomarConvertMsg(true, host::InfoKind::Employee, empId,
                                          host::kEmployeeRowRecord);

    const int code = state.toInt();
    // MessageTypeOf returning 0 means the state queues nothing. Otherwise the message carries the
    // history row's ID as its other id.
    if (const int type = StateChangeRules::MessageTypeOf(code); type != 0)
        pendingPanel().Queue(type, id, NotificationText(code), empId);
    ShowCurrentState();
}

// Builds one text of lines joined by "\r": the name, the ORGANIZATION unit name, the JOBID name,
// "电话：" with the phone (or HistoryMemo::kEmptyText when absent), and the closing word chosen by
// state.
QString TStateManage::NotificationText(int state) const {
    const ReferenceNames& names = header().names();
    const QString cr = QStringLiteral("\r");
    const QString phone =
        ReferenceNames::text(header().value(QStringLiteral("TELEPHONE")), HistoryMemo::kEmptyText);
    return ReferenceNames::text(header().value(QStringLiteral("NAME"))) + cr +
           names.unitName(header().value(QStringLiteral("ORGANIZATION"))) + cr +
           names.unitName(header().value(QStringLiteral("JOBID"))) + cr + QStringLiteral("电话：") +
           phone + cr +
           (state == kProbation ? QStringLiteral("进行试用；") : QStringLiteral("转正；"));
}

// --- History memo
// -----------------------------------------------------------------------------------

void TStateManage::RebuildMemo() {
    // With no person, the memo is emptied rather than left showing the previous person.
    if (!header().isOpen() || header().empId() == -1) {
        meHistory->clear();
        return;
    }
    const ReferenceNames& names = header().names();
    const QString& empty = HistoryMemo::kEmptyText;
    HistoryMemo memo;
    // Rows are read by index through valueAt rather than by scrolling, so building the memo does
    // not move the current row or fire afterScroll.
    const int rows = aqState_->isOpen() ? aqState_->recordCount() : 0;
    memo.add(QStringLiteral("人员状态履历共（有%d条）"), rows);
    memo.add(QStringLiteral("机构:%s "),
             names.unitName(header().value(QStringLiteral("ORGANIZATION"))));
    memo.add(QStringLiteral("职员:%s"), header().value(QStringLiteral("NAME")));
    memo.add(QStringLiteral("职务:%s \r\n"),
             names.positionName(header().value(QStringLiteral("CADRETITLE"))));

    // The examination block appears only when the person has an examination row, and it uses that
    // first row only.
    if (aqExam_->isOpen() && aqExam_->recordCount() > 0) {
        auto exam = [this](const char* field) {
            return aqExam_->valueAt(0, aqExam_->fieldIndex(QString::fromLatin1(field)));
        };
        memo.add(QStringLiteral("人员试用考核信息"));
        memo.add(QStringLiteral("考核是否通过：%S "), exam("ISPASSED"));
        memo.add(QStringLiteral("工作态度：%s "), exam("WORDMANNER"));
        memo.add(QStringLiteral("个人能力：%s "), exam("INDIVIDUALABILITY"));
        memo.add(QStringLiteral("个人学识：%s "), exam("INDIVIDUALWISDOM"));
        memo.add(QStringLiteral("个人品德：%s "), exam("INDIVIDUALMORAL"));
        memo.add(QStringLiteral("团队精神：%s "), exam("ORGSPIRITE"));
        memo.add(QStringLiteral("总体印象：%s "), exam("COLLECTIVITY"));
        memo.add(QStringLiteral("使用意见：%S "), exam("USEIDEAS"));
        memo.separator();
    }

    auto at = [this](int row, const char* field) {
        return aqState_->valueAt(row, aqState_->fieldIndex(QString::fromLatin1(field)));
    };
    // One block is written per history row, in the dataset's row order, each ended by a separator.
    for (int r = 0; r < rows; ++r) {
        memo.add(QStringLiteral("状态改变信息："));
        memo.add(QStringLiteral("人员状态：%s；"), names.stateName(at(r, "STATE")));
        memo.add(QStringLiteral("状态日期：%s；"), ReferenceNames::dateText(at(r, "STATEDATE")));
        memo.add(QStringLiteral("批准机构：%s；"), names.unitName(at(r, "AUDITORGANIZATION")),
                 empty);
        memo.add(QStringLiteral("批准日期：%s；"), ReferenceNames::dateText(at(r, "AUDITDATE")),
                 empty);
        memo.add(QStringLiteral("批准文件：%s；"), at(r, "AUDITFILENO"), empty);
        memo.add(QStringLiteral("责 任 人：%s；"), names.personName(at(r, "AUDITPERSON")), empty);
        memo.separator();
    }
    memo.showIn(meHistory);
}

QString TStateManage::HistoryText() const {
    // Returns the memo exactly as last built by RebuildMemo.
    return meHistory->toPlainText();
}

// --- Printing
// -------------------------------------------------------------------------------------------

NoticeTemplate TStateManage::NewEntrantNotice() const {
    NoticeTemplate n;
    n.title = QStringLiteral("新入人员通知单");
    // Seven columns with seven weights; the two lists must stay the same length.
    n.columns = QStringList{QStringLiteral("序号"),     QStringLiteral("职工代码"),
                            QStringLiteral("姓名"),     QStringLiteral("由何处来"),
                            QStringLiteral("工作部门"), QStringLiteral("调入日期"),
                            QStringLiteral("备注")};
    n.columnWeights = {1.8, 1.2, 1.0, 1.4, 1.6, 1.3, 1.1};
    // Without a current history row, the file number and state date are null and print as empty
    // text. "由何处来" and "备注" are always left blank.
    const bool row = aqState_->isOpen() && aqState_->recNo() >= 0;
    auto history = [&](const char* field) {
        return row ? aqState_->field(QString::fromLatin1(field)).value() : QVariant();
    };
    n.rows = {{ReferenceNames::text(history("AUDITFILENO")),
               ReferenceNames::text(header().value(QStringLiteral("EMPLOYEECARD"))),
               ReferenceNames::text(header().value(QStringLiteral("NAME"))), QString(),
               header().names().unitName(header().value(QStringLiteral("ORGANIZATION"))),
               ReferenceNames::dateText(history("STATEDATE")), QString()}};
    n.footer = QStringList{QStringLiteral("人力资源部主管部长："),
                           QStringLiteral("制表：[MAKEPERSON]"), QStringLiteral("签收：")};
    return n;
}

void TStateManage::sbPrintClick() {
    // The second argument is the message PreviewNotice is given for when no person is chosen.
    PreviewNotice(NewEntrantNotice(),
                  QStringLiteral("请您先选择要新入人员，然后在打印新入人员通知单"));
}

bool TStateManage::PrintNoticeToPdf(const QString& fileName) {
    // Uses the same template as the preview, so the PDF and the printed notice match.
    return NoticeToPdf(NewEntrantNotice(), fileName);
}

}  // namespace vv::events
