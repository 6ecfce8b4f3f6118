/*
 * Runs the job-change window for one person: loading a person in the header reopens his JC_JOB
 * rows, and the shared editors edit the current row. Saving posts the row in a transaction whose
 * beforePost hook also stores the header's direct manager and writes the new post, category,
 * coefficient and unit into the person's record. After a store the window logs a category change,
 * announces the row, queues a transfer message and rebuilds the history text. Field changes
 * cascade: a new unit clears the post, a new post fills its category, and a category change is
 * kept for reporting.
 */
#include "events/Jobmanage.h"

#include "common/ErrorDisplay.h"
#include "common/HistoryMemoBox.h"
#include "common/NoticePrint.h"
#include "common/PendingNotifications.h"
#include "common/PersonHeader.h"
#include "common/RecordNotices.h"
#include "common/UnitPickers.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "events/JobChangeEditors.h"
#include "events/JobmanagePrior.h"
#include "host/AppManager.h"
#include "host/Dialogs.h"
#include "host/MainApp.h"
#include "host/UnitInstitution.h"
#include "host/ZomarMessage.h"
#include "hub/ChangeLog.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"
#include "widgets/DateEdit.h"
#include "widgets/FieldBinding.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::events {

using common::THistoryMemoBox;

VV_REGISTER_FORM_CLASS(TJobManage);

const QString TJobManage::kRightsKey = QStringLiteral("MMVAVAVARORIRACTJOBMANAGE");

// The pending capacity is the rules' content limit, the person pickers get the operator, and
// persons without a unit are not offered.
TJobManage::TJobManage(QWidget* parent)
    : TEventManage({QStringLiteral("JobManage"), QStringLiteral("岗位变动管理"), kRightsKey,
                    QStringLiteral("select  EMPID,NAME,ORGANIZATION,JOBID,JOBCORRESPONDID, TITLE,"
                                   "TITLELEVEAL,CADRELEVEAL,CADRETITLE,TELEPHONE,EMAIL,"
                                   "DIRECTMANAGER from JC_EMPLOYEE WHERE EMPID=:EmpID"),
                    JobChangeRules::kContentCapacity, true, false},
                   parent) {
    aqJob_ = new Dataset(hub_.ADOConn(), this);
    aqJob_->setObjectName(QStringLiteral("aqJob"));
    // The rows of one person, chosen through the empid parameter whenever the header loads
    // someone.
    aqJob_->setSql(QStringLiteral("select  * from  JC_JOB\nwhere empid = :empid"));
    aqJob_->setKeyFields({QStringLiteral("ID")});

    buildUi();
    // The rules share the window's connection and the header's name lookups.
    rules_ = std::make_unique<JobChangeRules>(hub_.ADOConn(), header().names());

    common::ShowDatasetErrors(*aqJob_, hub_.Dialogs());
    connect(aqJob_, &Dataset::afterInsert, this, &TJobManage::aqJobAfterInsert);
    connect(aqJob_, &Dataset::beforePost, this, &TJobManage::aqJobBeforePost);
    connect(aqJob_, &Dataset::afterPost, this, &TJobManage::aqJobAfterPost);
    // Deleting or refreshing rows rebuilds the history; a store does it through afterJobStored.
    connect(aqJob_, &Dataset::afterDelete, this, &TJobManage::RebuildMemo);
    // The host is told of each deleted row with the person's id and the row's id.
    common::OnRowDeleted(*aqJob_, this, [this](int empId, int id) {
        hub_.AppManager().SendZomarConvertMsg(false, host::InfoKind::Job, empId, id);
    });
    connect(aqJob_, &Dataset::afterRefresh, this, &TJobManage::RebuildMemo);
    // A category change that is not stored is not reported.
    connect(aqJob_, &Dataset::afterCancel, this, [this] { reportEmpId_ = reportCategory_ = 0; });
    connect(aqJob_, &Dataset::fieldChanged, this, &TJobManage::aqJobFieldChanged);
    // The picker edits show names rather than codes, so they are rewritten after every open,
    // close, scroll, cancel, post and edit of the rows.
    for (auto signal : {&Dataset::afterOpen, &Dataset::afterClose, &Dataset::afterScroll,
                        &Dataset::afterCancel, &Dataset::afterPost, &Dataset::afterEdit})
        connect(aqJob_, signal, this, &TJobManage::showCodedValues);
}

TJobManage::~TJobManage() = default;

void TJobManage::buildUi() {
    OnClick(sbAdd, [this] { sbAddClick(); });
    OnClick(sbDelete, [this] { sbDeleteClick(); });
    OnClick(sbSave, [this] { sbSaveClick(); });
    OnClick(sbRefresh, [this] { sbRefreshClick(); });
    OnClick(sbPrint, [this] { sbPrintClick(); });

    // The person header; the direct manager is the one value edited here.
    TPersonHeader* header_ = &header();
    header().AddItem(QStringLiteral("JOBID"), QStringLiteral("岗位："),
                     header().UnitNameOf(QStringLiteral("JOBID")));
    header().AddItem(QStringLiteral("CADRETITLE"), QStringLiteral("职务："),
                     header().PositionNameOf(QStringLiteral("CADRETITLE")));
    header().AddItem(QStringLiteral("TELEPHONE"), QStringLiteral("电话："),
                     header().FieldText(QStringLiteral("TELEPHONE")));
    header().AddItem(QStringLiteral("EMAIL"), QStringLiteral("邮件："),
                     header().FieldText(QStringLiteral("EMAIL")));
    header().AddItem(QStringLiteral("CADRELEVEAL"), QStringLiteral("等级："),
                     header().PositionLevelNameOf(QStringLiteral("CADRELEVEAL")));
    header().AddItem(QStringLiteral("JOBCORRESPONDID"), QStringLiteral("类别："),
                     header().JobParameterNameOf(QStringLiteral("JOBCORRESPONDID")));
    header().AddItem(QStringLiteral("ORGANIZATION"), QStringLiteral("机构："),
                     header().UnitNameOf(QStringLiteral("ORGANIZATION")));
    header().SetColumns(4);
    edDirectManager = new QLineEdit(this);
    edDirectManager->setObjectName(QStringLiteral("edDirectManager"));
    // Bound to the header's own query, so the direct manager is stored with the person record in
    // aqJobBeforePost, not with the job row.
    bindLineEdit(edDirectManager, header().query(), QStringLiteral("DIRECTMANAGER"));
    // Outside the org variant the editor exists but stays hidden, so its binding still holds.
    if (hub_.IsOrgVariant())
        header().AddEditor(QStringLiteral("直属上级："), edDirectManager);
    else
        edDirectManager->hide();
    connect(header_, &TPersonHeader::personLoaded, this, [this](int empId) {
        // A new person drops any unreported category change and reopens the rows with his id.
        reportEmpId_ = reportCategory_ = 0;
        aqJob_->close();
        aqJob_->setParam(QStringLiteral("empid"), empId);
        aqJob_->open();
    });
    connect(header_, &TPersonHeader::pickerClosed, this, [this] { RebuildMemo(); });

    // The post and the approval of the current row.
    BuildJobChangeEditors(this, hub_, *aqJob_,
                          [this](const std::function<void()>& f) { Guarded(f); });
    QGroupBox* post = gbPost;
    QGroupBox* approval = gbApproval;
    meReason = new QPlainTextEdit(approval);
    meReason->setObjectName(QStringLiteral("meReason"));
    meReason->setMaximumHeight(54);
    auto* reasonCaption = new QLabel(QStringLiteral("岗位变动原因"), approval);
    reasonCaption->setBuddy(meReason);
    reasonCaption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The reason takes row 2 under the approval fields, spanning three columns after its caption.
    approvalGrid->addWidget(reasonCaption, 2, 0);
    approvalGrid->addWidget(meReason, 2, 1, 1, 3);
    bindMemo(meReason, *aqJob_, QStringLiteral("REASON"));

    auto* history =
        new THistoryMemoBox(QStringLiteral("岗位变动历史记录"), QStringLiteral("meHistory"), this);
    history->setObjectName(QStringLiteral("gbHistory"));
    meHistory = history->memo();
    meHistory->setToolTip(QStringLiteral("点击打开岗位变动编辑窗口"));
    connect(history, &THistoryMemoBox::clicked, this,
            [this] { Guarded([this] { meHistoryClick(); }); });

    auto* main = new QWidget(this);
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(header_);
    auto* groups = new QHBoxLayout;
    groups->addWidget(post, 1);
    groups->addWidget(approval, 1);
    mainLayout->addLayout(groups);
    mainLayout->addWidget(history, 1);
    // The pending messages in a side pane, hidden until there is one.
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("spPending"));
    split->addWidget(main);
    split->addWidget(&pendingPanel());
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    // Collapsible children let the pending pane be dragged shut.
    split->setChildrenCollapsible(true);

    // The splitter holds the header and the pending panel itself, so SetOwnBody takes them out of
    // the base column.
    SetOwnBody(split);
}

// --- Person -------------------------------------------------------------------------------------

void TJobManage::LoadPerson(int empId) {
    // The history is rebuilt once the base has loaded the person.
    TEventManage::LoadPerson(empId);
    RebuildMemo();
}

JobChangePerson TJobManage::HeaderPerson() const {
    return {header().value(QStringLiteral("NAME")), header().value(QStringLiteral("ORGANIZATION")),
            header().value(QStringLiteral("JOBID")), header().value(QStringLiteral("CADRETITLE"))};
}

void TJobManage::openJobIfNeeded() {
    // Opens the rows only when needed, for the header's person; with no person (-1) they stay
    // closed.
    if (!aqJob_->isOpen() && header().empId() != -1) {
        aqJob_->setParam(QStringLiteral("empid"), header().empId());
        aqJob_->open();
    }
}

void TJobManage::editJob() {
    openJobIfNeeded();
    // The current row is put into edit only when it is not being edited already.
    if (!aqJob_->isEditing())
        aqJob_->edit();
}

// --- Pickers and entered fields
// -------------------------------------------------------------------

void TJobManage::edNewOrgButtonClick(int button) {
    // A new unit can only be chosen for a loaded person; an empty code means no unit was chosen.
    if (header().empId() == -1) {
        hub_.Dialogs().message(QStringLiteral("请先选择人员以后，再选择新任机构！"));
        return;
    }
    const QString code = common::ChooseUnit(hub_.Units(), button);
    if (code.isEmpty())
        return;
    editJob();
    // Setting the unit runs aqJobFieldChanged, which clears the post chosen under the old unit.
    aqJob_->field(QStringLiteral("NEWORGANIZATION")).setValue(code);
}

void TJobManage::edJobButtonClick() {
    openJobIfNeeded();
    const bool row = aqJob_->isOpen() && aqJob_->recNo() >= 0;
    const QVariant unit =
        row ? aqJob_->field(QStringLiteral("NEWORGANIZATION")).value() : QVariant();
    // The post tree is that of the row's new unit, so a unit with no known name stops the pick;
    // with no current row the unit is empty and the pick stops too.
    if (header().names().unitName(unit).isEmpty()) {
        hub_.Dialogs().message(QStringLiteral("请先选择人员所属机构，然后再选择岗位"));
        return;
    }
    const QString code = hub_.Units().GetJobCodeFromTree(unit.toString().trimmed());
    if (code.isEmpty())
        return;
    editJob();
    // Setting the post runs aqJobFieldChanged, which fills in that post's category.
    aqJob_->field(QStringLiteral("JOBID")).setValue(code);
}

void TJobManage::cbCategoryEnter() {
    openJobIfNeeded();
    const bool row = aqJob_->isOpen() && aqJob_->recNo() >= 0;
    // Only a message: the list can still be used without a unit.
    if (!row || ReferenceNames::blank(aqJob_->field(QStringLiteral("NEWORGANIZATION")).value()))
        hub_.Dialogs().message(QStringLiteral("请先选择人员新任机构，然后再选择岗位类别"));
    // Entering the category list makes the coefficient read-only again; seCoefficientEnter unlocks
    // it only when a category is set.
    seCoefficient->setReadOnly(true);
}

void TJobManage::seCoefficientEnter() {
    if (!aqJob_->isOpen() || aqJob_->recNo() < 0)
        return;
    const QVariant category = aqJob_->field(QStringLiteral("JOBCORRESPONDID")).value();
    if (ReferenceNames::blank(category))
        return;
    // The coefficient becomes editable once a category exists, even when its bounds cannot be
    // read.
    seCoefficient->setReadOnly(false);
    const std::optional<CoefficientRange> range = rules_->CoefficientRangeOf(category);
    if (!range)
        return;
    ApplyCoefficientRange(seCoefficient, *range);
    // A blank coefficient is set to the category's minimum, e.g. bounds 1.2 to 1.8 store 1.2; a
    // value already there is kept.
    if (aqJob_->field(QStringLiteral("JOBPARAMETER")).isNull()) {
        editJob();
        aqJob_->field(QStringLiteral("JOBPARAMETER")).setValue(range->minimum);
    }
}

void TJobManage::edAllowOrgButtonClick(int button) {
    if (!HeaderReady(QStringLiteral("请先选择人员以后，再选择批准机构")))
        return;
    const QString code = common::ChooseUnit(hub_.Units(), button);
    if (code.isEmpty())
        return;
    editJob();
    aqJob_->field(QStringLiteral("ALLOWORGANIZATION")).setValue(code);
}

void TJobManage::edAllowManButtonClick(int /*button*/) {
    if (!HeaderReady(QStringLiteral("请先选择人员以后，再选择批准机构")))
        return;
    // A header with no EMPID value stops here without a message.
    if (header().value(QStringLiteral("EMPID")).isNull())
        return;
    const bool row = aqJob_->isOpen() && aqJob_->recNo() >= 0;
    // Both buttons choose from the tree of the approving unit.
    const int empId = common::ChooseApprover(
        hub_.Units(), 0,
        row ? aqJob_->field(QStringLiteral("ALLOWORGANIZATION")).value() : QVariant(), 0);
    // -1 means no approver was chosen.
    if (empId == -1)
        return;
    editJob();
    aqJob_->field(QStringLiteral("ALLOWMAN")).setValue(empId);
}

void TJobManage::aqJobFieldChanged(const QString& field) {
    // Field names are compared in upper case, so the dataset's spelling of them does not matter.
    const QString f = field.toUpper();
    if (f == QLatin1String("NEWORGANIZATION")) {
        if (!aqJob_->field(QStringLiteral("JOBID")).isNull())
            aqJob_->field(QStringLiteral("JOBID")).clear();
    } else if (f == QLatin1String("JOBID")) {
        const QVariant job = aqJob_->field(QStringLiteral("JOBID")).value();
        if (!ReferenceNames::blank(job)) {
            // -1 from GetJobCoID leaves the category as it is.
            const int category = hub_.GetJobCoID(job.toString().trimmed());
            if (category != -1)
                aqJob_->field(QStringLiteral("JOBCORRESPONDID")).setValue(category);
        }
    } else if (f == QLatin1String("JOBCORRESPONDID")) {
        const QVariant category = aqJob_->field(QStringLiteral("JOBCORRESPONDID")).value();
        if (!ReferenceNames::blank(category)) {
            // Only the last non-blank category is kept; a cancel or a new person resets it, and
            // afterJobStored reports it after a store.
            reportEmpId_ = aqJob_->field(QStringLiteral("EMPID")).asInt();
            reportCategory_ = category.toInt();
        }
    }
    // Runs for every field, so the name edits follow any change of a code.
    showCodedValues();
}

void TJobManage::showCodedValues() {
    const bool row = aqJob_->isOpen() && aqJob_->recNo() >= 0;
    const ReferenceNames& names = header().names();
    // With no current row each name is looked up from an empty value.
    auto value = [&](const char* field) {
        return row ? aqJob_->field(QString::fromLatin1(field)).value() : QVariant();
    };
    edNewOrg->setText(names.unitName(value("NEWORGANIZATION")));
    edJob->setText(names.unitName(value("JOBID")));
    edAllowOrg->setText(names.unitName(value("ALLOWORGANIZATION")));
    edAllowMan->setText(names.personName(value("ALLOWMAN")));
}

// --- History rows -----------------------------------------------------------------------------

void TJobManage::sbAddClick() {
    // A row being edited is stored the window's way first.
    AddRow(*aqJob_, [this] { return sbSaveClick(); });
}

void TJobManage::sbDeleteClick() {
    // Only the row goes: the person keeps the unit and post it gave him.
    DeleteRow(*aqJob_);
}

bool TJobManage::sbSaveClick() {
    // Nothing to store counts as success, so adding a row or refreshing goes ahead.
    if (!aqJob_->isOpen() || !aqJob_->isEditing())
        return true;
    bool stored = false;
    // Reset on each save, so the catch below refreshes the header only when this save posted it.
    headerPosted_ = false;
    try {
        // The row, the person's record and the direct manager land together or not at all.
        Transaction tx(hub_.ADOConn());
        // saving_ keeps aqJobAfterPost from running afterJobStored inside the transaction; it runs
        // below, after the commit.
        const QScopedValueRollback<bool> saving(saving_, true);
        stored = aqJob_->post();
        // A post that is vetoed or fails leaves stored false, skips the commit and leaves the row
        // in edit.
        if (stored)
            tx.commit();
    } catch (...) {
        // The direct manager was rolled back with the rest: show what the database holds.
        if (headerPosted_)
            header().query().refresh();
        // The error goes on to the caller to be shown.
        throw;
    }
    if (stored)
        afterJobStored();
    return stored;
}

void TJobManage::sbRefreshClick() {
    if (!header().isOpen())
        return;
    if (header().empId() != -1)
        sbRefresh->setEnabled(true);
    // Unsaved edits are stored first; a save that does not store cancels the refresh.
    if (aqJob_->isEditing() && !sbSaveClick())
        return;
    hub_.ReFreshDataSet(*aqJob_);
    RebuildMemo();
}

void TJobManage::aqJobAfterInsert() {
    // A new row takes the next JC_JOB id and the header's person, unless they are already set.
    if (aqJob_->field(QStringLiteral("ID")).isNull())
        aqJob_->field(QStringLiteral("ID"))
            .setValue(hub_.AppManager().GetNextID(QStringLiteral("JC_JOB")));
    if (aqJob_->field(QStringLiteral("EMPID")).isNull())
        aqJob_->field(QStringLiteral("EMPID")).setValue(header().value(QStringLiteral("EMPID")));
    // The current unit is both the row's old unit and its new unit until another is picked.
    const QVariant unit = header().value(QStringLiteral("ORGANIZATION"));
    aqJob_->field(QStringLiteral("ORGANIZATION")).setValue(unit);
    aqJob_->field(QStringLiteral("NEWORGANIZATION")).setValue(unit);
    // The category he leaves, as the batch change records it too.
    const QVariant category = header().value(QStringLiteral("JOBCORRESPONDID"));
    if (!ReferenceNames::blank(category))
        aqJob_->field(QStringLiteral("OLDJOBCORRESPONDID")).setValue(category);
    aqJob_->field(QStringLiteral("NEWJOBTIME"))
        .setValue(QDateTime(vv::GetSysDatetime(hub_.ADOConn()).date(), QTime(0, 0)));
    sbRefresh->setEnabled(true);
}

void TJobManage::aqJobBeforePost(Veto& veto) {
    host::IDialogService& dialogs = hub_.Dialogs();
    const JobChangeRules::SaveCheck check = JobChangeRules::CheckSave(*aqJob_);
    if (!check.error.isEmpty()) {
        veto.abort(check.error);
        return;
    }
    if (!check.warning.isEmpty())
        dialogs.message(check.warning);
    // The creation stamp takes the server time and the operator on every post, edits included.
    aqJob_->field(QStringLiteral("CREATEDATE")).setValue(vv::GetSysDatetime(hub_.ADOConn()));
    aqJob_->field(QStringLiteral("CREATEUSER")).setValue(OperatorID());

    // Written before the row itself, inside the save's transaction: a failure here or in
    // the row's own write leaves both unchanged and the row still in edit.
    Dataset& person = header().query();
    if (person.isEditing()) {
        person.post();
        headerPosted_ = true;
    }
    // Reads the row's edit buffer, so the record gets the values being stored.
    rules_->UpdateEmployee(JobAssignment::fromRow(*aqJob_));
}

void TJobManage::aqJobAfterPost() {
    // Posts not started by sbSaveClick run the after-store steps here; sbSaveClick runs them
    // itself after its commit.
    if (!saving_)
        afterJobStored();
}

void TJobManage::afterJobStored() {
    // A category change is reported once: the kept ids are cleared before logging, so a failed log
    // is shown and not tried again.
    if (reportEmpId_ != 0) {
        const int empId = reportEmpId_;
        const int category = reportCategory_;
        reportEmpId_ = reportCategory_ = 0;
        if (!hub::LogJobCoHistory(hub_.AppManager(), empId, category, 0))
            hub_.Dialogs().error(
                QStringLiteral("岗位类别变动信息没有发送到服务器，请检查服务器设置。"));
    }
    RebuildMemo();
    // The stored row's ids name it in the announcement and in the queued message.
    const int empId = aqJob_->field(QStringLiteral("EMPID")).asInt();
    const int id = aqJob_->field(QStringLiteral("ID")).asInt();
    common::AnnounceStored(hub_.AppManager(), host::InfoKind::Job, empId, id);
    // The header still shows the person before the change: the message names the unit and
    // post he leaves.
    pendingPanel().Queue(host::HostMessageType::Transfer, id, rules_->MessageText(HeaderPerson()),
                         empId);
}

// --- History text and editor
// -----------------------------------------------------------------------

void TJobManage::RebuildMemo() {
    // Without a person the history is emptied instead of built.
    if (!header().isOpen() || header().empId() == -1) {
        meHistory->clear();
        return;
    }
    rules_->History(HeaderPerson(), *aqJob_).showIn(meHistory);
}

QString TJobManage::HistoryText() const {
    return meHistory->toPlainText();
}

void TJobManage::meHistoryClick() {
    if (header().empId() == -1)
        return;
    TJobManagePrior editor(hub_, this);
    // The editor runs modally, so this method returns only after it closes.
    editor.OpenFor(header().empId());
    hub_.Dialogs().runModal(editor);
}

// --- Printing -----------------------------------------------------------------------------------

NoticeTemplate TJobManage::TransferNotice() const {
    NoticeTemplate n;
    n.title = QStringLiteral("内部调动通知单");
    n.columns =
        QStringList{QStringLiteral("序号"),   QStringLiteral("姓名"),     QStringLiteral("原部门"),
                    QStringLiteral("现部门"), QStringLiteral("调动日期"), QStringLiteral("备注")};
    // Six weights, one for each column.
    n.columnWeights = {1.6, 1.0, 1.6, 1.6, 1.3, 1.1};
    // Without a current row the row's cells fall back to empty values; the name and the old unit
    // come from the header.
    const bool row = aqJob_->isOpen() && aqJob_->recNo() >= 0;
    auto job = [&](const char* field) {
        return row ? aqJob_->field(QString::fromLatin1(field)).value() : QVariant();
    };
    const ReferenceNames& names = header().names();
    // The first column, titled as the serial number, carries the row's document number.
    n.rows = {{ReferenceNames::text(job("FILENO")),
               ReferenceNames::text(header().value(QStringLiteral("NAME"))),
               names.unitName(header().value(QStringLiteral("ORGANIZATION"))),
               names.unitName(job("NEWORGANIZATION")), ReferenceNames::dateText(job("ALLOWDATE")),
               QString()}};
    n.footer =
        QStringList{QStringLiteral("人力资源部主管部长:"), QStringLiteral("制表:[MAKEPERSON]")};
    return n;
}

void TJobManage::sbPrintClick() {
    // The preview shows this message and stops when no person is chosen.
    PreviewNotice(TransferNotice(),
                  QStringLiteral("请您先选择要岗位变动的人员，然后再打印内部调动通知单！"));
}

bool TJobManage::PrintNoticeToPdf(const QString& fileName) {
    return NoticeToPdf(TransferNotice(), fileName);
}

}  // namespace vv::events
