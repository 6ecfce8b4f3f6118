/*
 * Runs the leave window: for the person chosen in the header it opens his JC_APARTPERSON records
 * and his hand-over checklist in JC_APARTPROCEDURE, and makes the checklist from the items in use
 * when he has none. Edits go through the bound fields and pickers into aqLeave_. Before a post
 * LeaveRules fills the archive number and refuses incomplete records, and after it the host is
 * told of the stored record. Approval runs in LeaveRules as one transaction, then the leave
 * message is queued in the pending list. The hand-over form prints the header, the current record,
 * the checklist rows and a note kept in a file and edited in a floating editor.
 */
#include "events/Leaveoffice.h"

#include "common/ErrorDisplay.h"
#include "common/FieldGrid.h"
#include "common/NoticePrint.h"
#include "common/PendingNotifications.h"
#include "common/PersonHeader.h"
#include "common/PickerEdit.h"
#include "common/RecordNotices.h"
#include "common/ReferenceNames.h"
#include "common/UnitPickers.h"
#include "dataset/Dataset.h"
#include "dataset/DatasetModel.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "events/ChoiceDelegate.h"
#include "events/SearchContractFrm.h"
#include "host/AppManager.h"
#include "host/Dialogs.h"
#include "host/MainApp.h"
#include "host/UnitInstitution.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"
#include "util/FileErrorText.h"
#include "util/Settings.h"
#include "util/Text.h"
#include "widgets/DateEdit.h"
#include "widgets/FieldBinding.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vv::events {

using common::NoticeTemplate;
using common::PlaceFields;
using common::ReferenceNames;
using common::TNoticePrint;
using common::TNoticeVariables;
using common::TPickerEdit;

VV_REGISTER_FORM_CLASS(TLeaveMana);

namespace {

// The note file's name; loadNote places it in the application environment folder.
const QString kNoteFile = QStringLiteral("LeaveMemo.Txt");

// Each section is a group box with its own grid, so the record page can place a whole section as
// one widget in its grid.
QGroupBox* group(QWidget* parent, const QString& title, const QString& name,
                 const QList<QPair<QString, QWidget*>>& fields, int pairs) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 4, 6, 4);
    PlaceFields(grid, box, fields, pairs);
    return box;
}

// The notes as printed: line breaks of any kind become new lines.
QString printedNote(QString note) {
    // CRLF is replaced first: replacing lone CR first would turn each CRLF into two line breaks.
    // For example, "a\r\nb" and "a\rb" both become "a\nb".
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    note.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return note;
}

DateEdit* dateEdit(QWidget* parent, const QString& name) {
    auto* d = new DateEdit(parent);
    d->setObjectName(name);
    return d;
}

}  // namespace

const QString TLeaveMana::kRightsKey = QStringLiteral("MMVAVAVARORIRACTLEAVEOFFICE");

TLeaveMana::TLeaveMana(QWidget* parent)
    : TEventManage({QStringLiteral("LeaveMana"), QStringLiteral("离职管理"), kRightsKey,
                    QStringLiteral("select  EMPID,NAME,ORGANIZATION,JOBID,JOBCORRESPONDID,Gender,\n"
                                   "TITLE,TITLELEVEAL,CADRELEVEAL,CADRETITLE,TELEPHONE,EMAIL\n"
                                   "from JC_EMPLOYEE\n"
                                   "where empid = :empid"),
                    LeaveRules::kContentCapacity, false, false},
                   parent) {
    // All four datasets share the hub's connection, the same one that LeaveRules is given below
    // for the checklist and the approval.
    Connection& conn = hub_.ADOConn();
    aqLeave_ = new Dataset(conn, this);
    aqLeave_->setObjectName(QStringLiteral("aqLeave"));
    aqLeave_->setSql(QStringLiteral("select * from JC_APARTPERSON\nwhere empid=:empid"));
    aqLeave_->setKeyFields({QStringLiteral("ID")});
    aqItems_ = new Dataset(conn, this);
    aqItems_->setObjectName(QStringLiteral("aqItems"));
    aqItems_->setSql(QStringLiteral("Select * from JC_APARTITEMS"));
    aqItems_->setKeyFields({QStringLiteral("ITEMID")});
    aqProcedure_ = new Dataset(conn, this);
    aqProcedure_->setObjectName(QStringLiteral("aqProcedure"));
    aqProcedure_->setSql(QStringLiteral("Select * from JC_APARTPROCEDURE Where EmpID=:empid"));
    aqProcedure_->setKeyFields({QStringLiteral("ID")});
    // ITEMDES is a lookup showing DES of the JC_APARTITEMS row with the same ITEMID, so aqItems_
    // has to be open before the checklist is read; FormCreate opens it.
    aqProcedure_->addLookupField(QStringLiteral("ITEMDES"), QStringLiteral("ITEMID"), *aqItems_,
                                 QStringLiteral("ITEMID"), QStringLiteral("DES"));
    // The forms of leaving are the out-of-service states.
    aqLeaveStates_ = new Dataset(conn, this);
    aqLeaveStates_->setObjectName(QStringLiteral("aqLeaveStates"));
    // Only states with ISACTIVE='否' are offered as forms of leaving, ordered by their value.
    aqLeaveStates_->setSql(
        QStringLiteral("select STATEVALUE, PERSONSTATE from JC_PERSONSTATE where ISACTIVE='否' "
                       "order by STATEVALUE"));
    aqLeaveStates_->setKeyFields({QStringLiteral("STATEVALUE")});

    // buildUi binds the record page's fields to aqLeave_ and aqLeaveStates_, so both datasets have
    // to exist before it runs.
    buildUi();
    rules_ = std::make_unique<LeaveRules>(conn, header().names());

    common::ShowDatasetErrors(*aqLeave_, hub_.Dialogs());
    common::ShowDatasetErrors(*aqProcedure_, hub_.Dialogs());
    connect(aqLeave_, &Dataset::afterInsert, this, &TLeaveMana::aqLeaveAfterInsert);
    connect(aqLeave_, &Dataset::beforePost, this, &TLeaveMana::aqLeaveBeforePost);
    connect(aqLeave_, &Dataset::afterPost, this, &TLeaveMana::aqLeaveAfterPost);
    // A deleted leave row is reported to the host with false as the first argument; a stored row
    // is announced through AnnounceStored in aqLeaveAfterPost instead.
    common::OnRowDeleted(*aqLeave_, this, [this](int empId, int id) {
        hub_.AppManager().SendZomarConvertMsg(false, host::InfoKind::Leave, empId, id);
    });
    connect(aqLeave_, &Dataset::fieldChanged, this, &TLeaveMana::aqLeaveFieldChanged);
    // The coded fields show names rather than the stored codes, so the names are shown again after
    // every change of position or content of aqLeave_.
    for (auto signal :
         {&Dataset::afterOpen, &Dataset::afterClose, &Dataset::afterScroll, &Dataset::afterCancel,
          &Dataset::afterPost, &Dataset::afterEdit, &Dataset::afterRefresh})
        connect(aqLeave_, signal, this, &TLeaveMana::showCodedValues);
    // Save is enabled while either of the two datasets is being edited; see updateSaveEnabled.
    for (Dataset* ds : {aqLeave_, aqProcedure_})
        connect(ds, &Dataset::stateChanged, this, &TLeaveMana::updateSaveEnabled);
}

TLeaveMana::~TLeaveMana() = default;

void TLeaveMana::buildUi() {
    sbApprove = AddTool(QStringLiteral("sbApprove"), QStringLiteral("审核通过"),
                        QStringLiteral("CHECKBMP"), sbPrint);
    sbContract = AddTool(QStringLiteral("sbContract"), QStringLiteral("查看合同"),
                         QStringLiteral("FINDBMP"), sbPrint);
    sbNote = AddTool(QStringLiteral("sbNote"), QStringLiteral("报表说明"), QString(), sbClose);
    OnClick(sbAdd, [this] { sbAddClick(); });
    OnClick(sbDelete, [this] { sbDeleteClick(); });
    OnClick(sbSave, [this] { sbSaveClick(); });
    OnClick(sbRefresh, [this] { sbRefreshClick(); });
    OnClick(sbApprove, [this] { sbApproveClick(); });
    OnClick(sbContract, [this] { sbContractClick(); });
    OnClick(sbPrint, [this] { sbPrintClick(); });
    OnClick(sbNote, [this] { sbNoteClick(); });

    AddPersonItems();
    // personLoaded reopens every person-dependent dataset whenever the header loads someone.
    connect(&header(), &common::TPersonHeader::personLoaded, this, &TLeaveMana::personLoaded);

    // The two pages, chosen by name rather than by tabs.
    auto* choices = new QHBoxLayout;
    rbLeaveInfo = new QRadioButton(QStringLiteral("离职信息"), this);
    rbLeaveInfo->setObjectName(QStringLiteral("rbLeaveInfo"));
    rbChecklist = new QRadioButton(QStringLiteral("离职手续清单"), this);
    rbChecklist->setObjectName(QStringLiteral("rbChecklist"));
    // The button ids 0 and 1 are the page indexes, so idClicked can feed setCurrentIndex directly.
    auto* pageGroup = new QButtonGroup(this);
    pageGroup->addButton(rbLeaveInfo, 0);
    pageGroup->addButton(rbChecklist, 1);
    choices->addWidget(rbLeaveInfo);
    choices->addWidget(rbChecklist);
    choices->addStretch(1);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pcLeave"));
    // With its archive section the record is taller than the window's first size: it scrolls
    // rather than squeezing its fields, and the window grows to show it when there is room.
    recordScroll_ = new QScrollArea(this);
    recordScroll_->setObjectName(QStringLiteral("sbLeaveInfo"));
    recordScroll_->setWidgetResizable(true);
    recordScroll_->setFrameShape(QFrame::NoFrame);
    // buildRecordPage calls setArchiveLayout before setWidget, when the scroll area has no widget
    // yet; fitRecordPage returns early in that case, so the window is not resized during
    // construction.
    recordScroll_->setWidget(buildRecordPage());
    pages_->addWidget(recordScroll_);
    pages_->addWidget(buildChecklistPage());
    connect(pageGroup, &QButtonGroup::idClicked, pages_, &QStackedWidget::setCurrentIndex);
    rbLeaveInfo->setChecked(true);
    AddBody(choices);
    AddBody(pages_, 3);

    // The note editor floats over the window while "报表说明" is used.
    meNote = new QPlainTextEdit(this);
    meNote->setObjectName(QStringLiteral("meNote"));
    meNote->hide();
    // The event filter watches meNote for focus loss, which ends editing and writes the note file;
    // see eventFilter.
    meNote->installEventFilter(this);
}

QWidget* TLeaveMana::buildRecordPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsLeaveInfo"));

    cbLeaveType = new QComboBox(page);
    cbLeaveType->setObjectName(QStringLiteral("cbLeaveType"));
    cbExpectation = new QComboBox(page);
    cbExpectation->setObjectName(QStringLiteral("cbExpectation"));
    deEndSalary = dateEdit(page, QStringLiteral("deEndSalary"));
    deLeaveDate = dateEdit(page, QStringLiteral("deLeaveDate"));
    QGroupBox* leave = group(page, QStringLiteral("离职情况"), QStringLiteral("gbLeave"),
                             {{QStringLiteral("离职形式："), cbLeaveType},
                              {QStringLiteral("期望离职："), cbExpectation},
                              {QStringLiteral("止薪时间："), deEndSalary},
                              {QStringLiteral("离职时间："), deLeaveDate}},
                             2);

    edLeaveReason = new QLineEdit(page);
    edLeaveReason->setObjectName(QStringLiteral("edLeaveReason"));
    edLeaveReason->setMaxLength(100);
    QGroupBox* reason = group(page, QStringLiteral("离职原因"), QStringLiteral("gbReason"),
                              {{QStringLiteral("离职原因："), edLeaveReason}}, 1);

    // Builds a person picker for one field of aqLeave_. Its buttons run PickPersonInto for that
    // field through Guarded, and the caller's pointer receives the picker's line edit so that
    // showCodedValues can write the person's name into it.
    auto personPicker = [this, page](QLineEdit*& edit, const QString& name, const QString& field) {
        auto* p = new TPickerEdit(name, page);
        edit = p->edit();
        edit->setMinimumWidth(80);
        connect(p, &TPickerEdit::buttonClicked, this,
                [this, field](int b) { Guarded([&] { PickPersonInto(field, b); }); });
        return p;
    };

    cbContractExec = new QComboBox(page);
    cbContractExec->setObjectName(QStringLiteral("cbContractExec"));
    deContractDate = dateEdit(page, QStringLiteral("deContractDate"));
    deContractDate->setEnabled(false);  // set by the approval
    QGroupBox* contract = group(page, QStringLiteral("合同情况"), QStringLiteral("gbContract"),
                                {{QStringLiteral("合同执行："), cbContractExec},
                                 {QStringLiteral("合同责任人："),
                                  personPicker(edContractMan, QStringLiteral("edContractMan"),
                                               QStringLiteral("CONTRACTMAN"))},
                                 {QStringLiteral("审核通过时间："), deContractDate}},
                                3);

    cbConnected = new QComboBox(page);
    cbConnected->setObjectName(QStringLiteral("cbConnected"));
    deReceiveDate = dateEdit(page, QStringLiteral("deReceiveDate"));
    QGroupBox* work =
        group(page, QStringLiteral("工作情况"), QStringLiteral("gbWork"),
              {{QStringLiteral("工作交接："), cbConnected},
               {QStringLiteral("交接责任人："),
                personPicker(edReceiver, QStringLiteral("edReceiver"), QStringLiteral("RECEIVER"))},
               {QStringLiteral("工作交接时间："), deReceiveDate}},
              3);

    // The approving unit and person have their own handlers: a unit needs a chosen person, and the
    // approving person's list depends on the chosen unit.
    auto* org = new TPickerEdit(QStringLiteral("edConfirmOrg"), page);
    edConfirmOrg = org->edit();
    connect(org, &TPickerEdit::buttonClicked, this,
            [this](int b) { Guarded([this, b] { edConfirmOrgButtonClick(b); }); });
    auto* confirmer = new TPickerEdit(QStringLiteral("edConfirmPerson"), page);
    edConfirmPerson = confirmer->edit();
    connect(confirmer, &TPickerEdit::buttonClicked, this,
            [this](int b) { Guarded([this, b] { edConfirmPersonButtonClick(b); }); });
    edFileNo = new QLineEdit(page);
    edFileNo->setObjectName(QStringLiteral("edFileNo"));
    edApproveArchiveNo = new QLineEdit(page);
    edApproveArchiveNo->setObjectName(QStringLiteral("edApproveArchiveNo"));
    QGroupBox* approval = group(page, QStringLiteral("批准情况"), QStringLiteral("gbApproval"),
                                {{QStringLiteral("批准单位："), org},
                                 {QStringLiteral("批准责任人："), confirmer},
                                 {QStringLiteral("文 件 编 号："), edFileNo},
                                 {QStringLiteral("档案转递单："), edApproveArchiveNo}},
                                2);

    deSendDate = dateEdit(page, QStringLiteral("deSendDate"));
    edArchiveNo = new QLineEdit(page);
    edArchiveNo->setObjectName(QStringLiteral("edArchiveNo"));
    edArchiveReceiver = new QLineEdit(page);
    edArchiveReceiver->setObjectName(QStringLiteral("edArchiveReceiver"));
    gbArchive =
        group(page, QStringLiteral("档案情况"), QStringLiteral("gbArchive"),
              {{QStringLiteral("转出时间："), deSendDate},
               {QStringLiteral("档案转递单："), edArchiveNo},
               {QStringLiteral("转 出 人："),
                personPicker(edSender, QStringLiteral("edSender"), QStringLiteral("SENDER"))},
               {QStringLiteral("档案收件人："), edArchiveReceiver}},
              2);

    cbPayWyj = new QComboBox(page);
    cbPayWyj->setObjectName(QStringLiteral("cbPayWyj"));
    cbProcedureDone = new QComboBox(page);
    cbProcedureDone->setObjectName(QStringLiteral("cbProcedureDone"));
    QGroupBox* procedures = group(page, QStringLiteral("离职手续"), QStringLiteral("gbProcedures"),
                                  {{QStringLiteral("是否交纳违约金："), cbPayWyj},
                                   {QStringLiteral("是否办完离职手续："), cbProcedureDone}},
                                  2);

    Dataset& ds = *aqLeave_;
    bindDictionary(cbLeaveType, ds, QStringLiteral("LEAVETYPE"), *aqLeaveStates_,
                   QStringLiteral("STATEVALUE"), QStringLiteral("PERSONSTATE"));
    const QStringList yesNo{QStringLiteral("是"), QStringLiteral("否")};
    bindChoices(cbExpectation, ds, QStringLiteral("EXPECTATION"), yesNo);
    bindDate(deEndSalary, ds, QStringLiteral("ENDSALARY"));
    bindDate(deLeaveDate, ds, QStringLiteral("LEAVEDATE"));
    bindLineEdit(edLeaveReason, ds, QStringLiteral("LEAVEREASON"));
    // These two combos take their choices from the hub's dictionary under the codes given as the
    // last argument.
    hub_.BindDictionary(cbContractExec, ds, QStringLiteral("CONTRACTEXEC"), QStringLiteral("LG"));
    bindDate(deContractDate, ds, QStringLiteral("CONTRACTDATE"));
    hub_.BindDictionary(cbConnected, ds, QStringLiteral("CONNECTED"), QStringLiteral("BB"));
    bindDate(deReceiveDate, ds, QStringLiteral("RECEIVEDATE"));
    bindLineEdit(edFileNo, ds, QStringLiteral("FILENO"));
    // ARCHIVENO is bound twice, here and to edArchiveNo below; setArchiveLayout shows exactly one
    // of the two, so the number is edited in one place at a time.
    bindLineEdit(edApproveArchiveNo, ds, QStringLiteral("ARCHIVENO"));
    bindDate(deSendDate, ds, QStringLiteral("SENDDATE"));
    bindLineEdit(edArchiveNo, ds, QStringLiteral("ARCHIVENO"));
    bindLineEdit(edArchiveReceiver, ds, QStringLiteral("ARCHIVERESIVEPERSON"));
    bindChoices(cbPayWyj, ds, QStringLiteral("ISPAYWYJ"),
                QStringList{QStringLiteral("不需缴纳"), QStringLiteral("已缴纳"),
                            QStringLiteral("未缴纳")});
    bindChoices(cbProcedureDone, ds, QStringLiteral("ISOVERAPARTPROCEDURE"), yesNo);

    // The page grid has two columns in a 3:2 width ratio; the wide sections span both columns, and
    // the empty row 5 takes the spare height so the sections stay at the top.
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(leave, 0, 0);
    grid->addWidget(reason, 0, 1);
    grid->addWidget(contract, 1, 0, 1, 2);
    grid->addWidget(work, 2, 0, 1, 2);
    grid->addWidget(approval, 3, 0);
    grid->addWidget(procedures, 3, 1);
    grid->addWidget(gbArchive, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    // Starts in the layout without the archive section; personLoaded sets the layout for each
    // person.
    setArchiveLayout(false);
    return page;
}

QWidget* TLeaveMana::buildChecklistPage() {
    grdProcedure = new QTableView(this);
    grdProcedure->setObjectName(QStringLiteral("grdProcedure"));
    procedureModel_ = new DatasetModel(*aqProcedure_, grdProcedure);
    // Only the item description and the received flag are shown; the description is read-only, so
    // ISRECEIVED is the one editable column.
    procedureModel_->setFields({QStringLiteral("ITEMDES"), QStringLiteral("ISRECEIVED")});
    procedureModel_->setReadOnlyFields({QStringLiteral("ITEMDES")});
    procedureModel_->setCaptionProvider([](const QString& field) {
        return field == QLatin1String("ITEMDES") ? QStringLiteral("交接情况")
                                                 : QStringLiteral("是否已经交接");
    });
    grdProcedure->setModel(procedureModel_);
    procedureModel_->setSelectionModel(grdProcedure->selectionModel());
    // Column 1 is ISRECEIVED, edited by choosing 是 or 否 rather than by typing.
    grdProcedure->setItemDelegateForColumn(
        1, new TChoiceDelegate({QStringLiteral("是"), QStringLiteral("否")}, grdProcedure));
    grdProcedure->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grdProcedure->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The item text takes the width; the columns are there once the rows are read.
    auto fit = [view = grdProcedure] {
        // The modes are set only once both sections exist; both a reset and a column insertion
        // call this again.
        if (view->model()->columnCount() < 2)
            return;
        view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        view->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    };
    connect(grdProcedure->model(), &QAbstractItemModel::modelReset, grdProcedure, fit);
    connect(grdProcedure->model(), &QAbstractItemModel::columnsInserted, grdProcedure, fit);
    return grdProcedure;
}

void TLeaveMana::FormCreate() {
    TEventManage::FormCreate();
    // The data dictionary is opened only when the hub has one and it is closed, so an open
    // dictionary is not read again.
    for (Dataset* lookup : {hub_.aq_DA_DATADICTIONARY}) {
        if (lookup && !lookup->isOpen())
            lookup->open();
    }
    // Both lookups are opened before any person is loaded, because the leave type combo and the
    // checklist's ITEMDES read from them.
    aqLeaveStates_->open();
    aqItems_->open();
    // The pending panel stays hidden; approvals still place their messages in its list.
    pendingPanel().hide();
    rbLeaveInfo->setChecked(true);
    pages_->setCurrentIndex(0);
    // Approve and Save start disabled until a person's records are read and edited.
    sbApprove->setEnabled(false);
    sbSave->setEnabled(false);
    // loadNote also sets noteFile_, which NoteEditorExit later writes to.
    loadNote();
}

// --- Person -------------------------------------------------------------------------------------

void TLeaveMana::personLoaded(int empId) {
    // Closing before setting the parameter makes open read the new person's rows. Approve is then
    // enabled only for exactly one record, so with none or several it stays off until a post
    // enables it.
    aqLeave_->close();
    aqLeave_->setParam(QStringLiteral("empid"), empId);
    aqLeave_->open();
    // Approval is for the one record a person is expected to have.
    sbApprove->setEnabled(aqLeave_->recordCount() == 1);

    aqProcedure_->close();
    aqProcedure_->setParam(QStringLiteral("empid"), empId);
    aqProcedure_->open();
    // The checklist is made only when the person has none, and the reopen shows the rows just
    // inserted. For example, three items in use give three rows with ISRECEIVED '否'.
    if (aqProcedure_->isEmpty() && rules_->CreateChecklist(empId, OperatorID()) > 0) {
        aqProcedure_->close();
        aqProcedure_->open();
    }

    // ISININSTITUTE decides the layout: exactly '是' after trimming shows the archive section,
    // while null, blank or any other value shows the approval layout.
    const QVariant inInstitute = hub_.ADOConn().scalar(
        QStringLiteral("select ISININSTITUTE from JC_PROPERTY where empid=?"), {empId});
    setArchiveLayout(ReferenceNames::text(inInstitute).trimmed() == QStringLiteral("是"));
    // Loading leaves nothing edited, so Save starts disabled.
    sbSave->setEnabled(false);
    ShowCurrentState();
}

// Copies the header values that Approve needs for the message text; these fields come from the
// header query given in the constructor.
LeavePerson TLeaveMana::HeaderPerson() const {
    const common::TPersonHeader& h = header();
    return {h.value(QStringLiteral("NAME")), h.value(QStringLiteral("ORGANIZATION")),
            h.value(QStringLiteral("JOBID")), h.value(QStringLiteral("TELEPHONE"))};
}

void TLeaveMana::setArchiveLayout(bool withArchive) {
    archiveLayout_ = withArchive;
    gbArchive->setVisible(withArchive);
    // Without the archive section the form number sits with the approval.
    edApproveArchiveNo->setVisible(!withArchive);
    // The caption beside edApproveArchiveNo is found through its buddy, so it hides along with the
    // edit and no empty caption remains.
    for (QLabel* l : edApproveArchiveNo->parentWidget()->findChildren<QLabel*>()) {
        if (l->buddy() == edApproveArchiveNo)
            l->setVisible(!withArchive);
    }
    fitRecordPage();
}

void TLeaveMana::fitRecordPage() {
    // Does nothing while the window is hidden, or while the scroll area has no page yet, because
    // the viewport height is not final then.
    if (!recordScroll_ || !recordScroll_->widget() || !isVisible())
        return;
    // missing is how much taller the page wants to be than the visible area; for example, a hint
    // of 700 in a 560 viewport gives 140.
    const int missing =
        recordScroll_->widget()->sizeHint().height() - recordScroll_->viewport()->height();
    if (missing <= 0)
        return;
    QWidget* frame = window();
    // When one of the parents is an MDI sub-window, that frame is what gets resized; otherwise the
    // top-level window is.
    for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(p)) {
            frame = p;
            break;
        }
    }
    // A top-level frame has no area to stay within, so it simply grows by missing.
    QWidget* area = frame->isWindow() ? nullptr : frame->parentWidget();
    if (!area) {
        frame->resize(frame->width(), frame->height() + missing);
        return;
    }
    // Within the MDI area: taller by what is missing, as far as the area allows, moved up
    // when the bottom would leave it.
    const int height = std::min(frame->height() + missing, area->height());
    // For example, with an area 800 tall and a frame 400 tall at y 500 missing 140, the height is
    // 540 and the top becomes min(500, 260) = 260, so the frame moves up and ends at 800.
    const int top = std::max(0, std::min(frame->y(), area->height() - height));
    frame->setGeometry(frame->x(), top, frame->width(), height);
}

// --- Pickers ------------------------------------------------------------------------------------

void TLeaveMana::editLeave() {
    // Puts aqLeave_ where a picked value can be written: a person without a record gets a new one,
    // a record not being edited is edited in place, and an edit already under way is left as it
    // is.
    if (!aqLeave_->isOpen())
        return;
    if (aqLeave_->isEmpty())
        aqLeave_->append();
    else if (!aqLeave_->isEditing())
        aqLeave_->edit();
}

void TLeaveMana::edConfirmOrgButtonClick(int button) {
    // No unit is chosen without a person, since the value would go into a record with no person.
    if (header().empId() == -1) {
        hub_.Dialogs().message(QStringLiteral("请先选择人员以后，在选择新任机构！"));
        return;
    }
    const QString code = common::ChooseUnit(hub_.Units(), button);
    // An empty code is taken as a cancelled choice and changes nothing.
    if (code.isEmpty())
        return;
    editLeave();
    aqLeave_->field(QStringLiteral("CONFIRMORGANIZATION")).setValue(code);
}

void TLeaveMana::edConfirmPersonButtonClick(int button) {
    PickPersonInto(QStringLiteral("CONFIRMPERSON"), button);
}

void TLeaveMana::PickPersonInto(const QString& field, int button) {
    if (header().empId() == -1 || !aqLeave_->isOpen())
        return;
    // The approving person comes from the approving unit when one is chosen.
    const QVariant unit = field == QLatin1String("CONFIRMPERSON") && aqLeave_->recNo() >= 0
                              ? aqLeave_->field(QStringLiteral("CONFIRMORGANIZATION")).value()
                              : QVariant();
    // For the other person fields, or with no current record, the unit is null, so the choice is
    // not narrowed to a unit; -1 means nothing was chosen.
    const int empId = common::ChooseApprover(hub_.Units(), button, unit, 0);
    if (empId == -1)
        return;
    // editLeave creates the record when the person had none, so a pick can start a new leave
    // record.
    editLeave();
    aqLeave_->field(field).setValue(empId);
}

void TLeaveMana::aqLeaveFieldChanged(const QString& field) {
    // Another approving unit: the approving person chosen for the former one no longer fits.
    if (field.toUpper() == QLatin1String("CONFIRMORGANIZATION") &&
        !aqLeave_->field(QStringLiteral("CONFIRMPERSON")).isNull())
        aqLeave_->field(QStringLiteral("CONFIRMPERSON")).clear();
    // The names are refreshed on every field change, so a picked code shows its name at once.
    showCodedValues();
}

void TLeaveMana::showCodedValues() {
    // With no open dataset or no current row, every edit is given the name of a null value, which
    // replaces the names shown for the previous person or row.
    const bool row = aqLeave_->isOpen() && aqLeave_->recNo() >= 0;
    const ReferenceNames& names = header().names();
    auto value = [&](const char* field) {
        return row ? aqLeave_->field(QString::fromLatin1(field)).value() : QVariant();
    };
    edConfirmOrg->setText(names.unitName(value("CONFIRMORGANIZATION")));
    edConfirmPerson->setText(names.personName(value("CONFIRMPERSON")));
    edContractMan->setText(names.personName(value("CONTRACTMAN")));
    edReceiver->setText(names.personName(value("RECEIVER")));
    edSender->setText(names.personName(value("SENDER")));
}

// --- The leave record ---------------------------------------------------------------------------

void TLeaveMana::sbAddClick() {
    AddRow(*aqLeave_);
}

void TLeaveMana::sbDeleteClick() {
    // Only the record goes: the person keeps the state an approval gave him.
    DeleteRow(*aqLeave_);
}

void TLeaveMana::sbSaveClick() {
    // When the leave post is refused or fails, the checklist is not posted either; a leave record
    // that is not being edited does not hold back the checklist.
    if (aqLeave_->isOpen() && aqLeave_->isEditing() && !aqLeave_->post())
        return;
    if (aqProcedure_->isOpen() && aqProcedure_->isEditing())
        aqProcedure_->post();
}

void TLeaveMana::sbRefreshClick() {
    // Without an open header there is no person whose rows could be refreshed.
    if (!header().isOpen())
        return;
    if (header().empId() != -1)
        sbRefresh->setEnabled(true);
    hub_.ReFreshDataSet(*aqLeave_);
    hub_.ReFreshDataSet(*aqProcedure_);
}

void TLeaveMana::aqLeaveAfterInsert() {
    // Defaults are set only where the insert left them null, so values already present are kept.
    // The key comes from the application's generator and EMPID from the header.
    if (aqLeave_->field(QStringLiteral("ID")).isNull())
        aqLeave_->field(QStringLiteral("ID"))
            .setValue(hub_.AppManager().GetNextID(QStringLiteral("JC_APARTPERSON")));
    if (aqLeave_->field(QStringLiteral("EMPID")).isNull())
        aqLeave_->field(QStringLiteral("EMPID")).setValue(header().value(QStringLiteral("EMPID")));
    sbRefresh->setEnabled(true);
}

void TLeaveMana::aqLeaveBeforePost(Veto& veto) {
    // One server time serves both the default archive number and the creation stamp, so the two
    // agree. A refusal aborts the post with the rule's message.
    const QDateTime now = vv::GetSysDatetime(hub_.ADOConn());
    const QString error = LeaveRules::PrepareSave(*aqLeave_, now.date());
    if (!error.isEmpty()) {
        veto.abort(error);
        return;
    }
    // The creation stamp and user are written on every post, for an edited record as well as a new
    // one.
    aqLeave_->field(QStringLiteral("CREATEDATE")).setValue(now);
    aqLeave_->field(QStringLiteral("CREATEUSER")).setValue(OperatorID());
}

void TLeaveMana::aqLeaveAfterPost() {
    // Any stored record makes approval available again, even when the person has several records.
    sbApprove->setEnabled(true);
    const int empId = aqLeave_->field(QStringLiteral("EMPID")).asInt();
    const int id = aqLeave_->field(QStringLiteral("ID")).asInt();
    // The person's state stays until the record is approved.
    common::AnnounceStored(hub_.AppManager(), host::InfoKind::Leave, empId, id);
}

void TLeaveMana::updateSaveEnabled() {
    sbSave->setEnabled((aqLeave_->isOpen() && aqLeave_->isEditing()) ||
                       (aqProcedure_->isOpen() && aqProcedure_->isEditing()));
}

// --- Approval -----------------------------------------------------------------------------------

void TLeaveMana::sbApproveClick() {
    // Does nothing without an open header, an open dataset, a current row or an EMPID.
    if (!header().isOpen() || !aqLeave_->isOpen() || aqLeave_->recNo() < 0 ||
        aqLeave_->field(QStringLiteral("EMPID")).isNull())
        return;
    // Approve reads the stored row, so unsaved changes would be ignored; the user has to save
    // first.
    if (aqLeave_->isEditing()) {
        hub_.Dialogs().message(QStringLiteral("请您先保存记录，然后再审核！"));
        return;
    }
    const int id = aqLeave_->field(QStringLiteral("ID")).asInt();
    common::TPendingPanel& pending = pendingPanel();
    // The record, the person and the question whether the host holds the message already
    // are one transaction; only then is the message queued, which cannot fail.
    const LeaveRules::Approval a = rules_->Approve(id, HeaderPerson(), pending.MessageService());
    // Approval is turned off once done, and a later post or a load with a single record turns it
    // on again.
    sbApprove->setEnabled(false);
    // Without a message service nothing is queued, and when the host already holds the message for
    // this record it is not queued a second time.
    if (!a.alreadyHeld && pending.MessageService())
        pending.list().Place(a.type, a.id, a.text, a.empId);
    // The refresh shows the CONTRACTDATE that the approval has just stamped.
    hub_.ReFreshDataSet(*aqLeave_);
    ShowCurrentState();
}

// --- Contracts ----------------------------------------------------------------------------------

void TLeaveMana::sbContractClick() {
    // The contract search runs modally for the header's person; with no person chosen nothing
    // happens.
    if (!header().isOpen() || header().empId() == -1)
        return;
    TSearchContractFrm frm(hub_, this);
    frm.OpenFor(header().empId());
    hub_.Dialogs().runModal(frm);
}

// --- The checklist and the hand-over form -------------------------------------------------------

NoticeTemplate TLeaveMana::HandOverForm() const {
    NoticeTemplate n;
    n.title = QStringLiteral("职工离职移交单");
    n.copies = 1;
    // Without a current record the leave reason and date print as empty text.
    const bool row = aqLeave_->isOpen() && aqLeave_->recNo() >= 0;
    auto leave = [&](const char* field) {
        return row ? aqLeave_->field(QString::fromLatin1(field)).value() : QVariant();
    };
    const common::TPersonHeader& h = header();
    n.details = {
        {QStringLiteral("姓名：") + ReferenceNames::text(h.value(QStringLiteral("NAME"))),
         QStringLiteral("性别：") + ReferenceNames::text(h.value(QStringLiteral("GENDER"))),
         QStringLiteral("机构：") + h.names().unitName(h.value(QStringLiteral("ORGANIZATION")))},
        {QStringLiteral("离职原因：") + ReferenceNames::text(leave("LEAVEREASON")),
         QStringLiteral("离职日期：") + ReferenceNames::dateText(leave("LEAVEDATE"))},
    };
    n.columns = QStringList{QStringLiteral("序号"), QStringLiteral("离职手续"),
                            QStringLiteral("签名或盖章")};
    n.columnWeights = {0.6, 2.6, 2.0};
    // One numbered row per checklist item, in the dataset's order, with an empty cell left for the
    // signature; for example, three items give rows 1 to 3.
    if (aqProcedure_->isOpen()) {
        const int des = aqProcedure_->fieldIndex(QStringLiteral("ITEMDES"));
        for (int r = 0; r < aqProcedure_->recordCount(); ++r)
            n.rows << QStringList{QString::number(r + 1),
                                  ReferenceNames::text(aqProcedure_->valueAt(r, des)), QString()};
    }
    // A last remarks row always follows the items, even when the checklist is empty or closed.
    n.rows << QStringList{QString(), QStringLiteral("备  注"), QString()};
    // [LEAVEMEMO] is filled from the variables that the print commands set to the note text.
    n.note = QStringLiteral("说明：[LEAVEMEMO]");
    // The page holds at least 40 lines and grows by 2.2 lines per row. For example, 3 items plus
    // the remarks row give 24 + 8.8 = 32.8, so 40 is used, while 10 items and remarks give 48.2.
    n.linesPerCopy = qMax(40.0, 24 + 2.2 * static_cast<double>(n.rows.size()));
    return n;
}

void TLeaveMana::sbPrintClick() {
    // Needs a chosen person; the note is passed with its line breaks made uniform.
    if (!header().isOpen()) {
        hub_.Dialogs().message(
            QStringLiteral("请您先选择要离职的人员，然后再打印离职手续移交单！"));
        return;
    }
    TNoticeVariables variables(hub_, OperatorID());
    variables.Set(QStringLiteral("LEAVEMEMO"), printedNote(note_));
    TNoticePrint(HandOverForm(), variables).Preview(hub_.Dialogs(), this);
}

// Builds the same form as sbPrintClick but writes it straight to a PDF without a preview; false
// when no person is open.
bool TLeaveMana::PrintHandOverToPdf(const QString& fileName) {
    if (!header().isOpen())
        return false;
    TNoticeVariables variables(hub_, OperatorID());
    variables.Set(QStringLiteral("LEAVEMEMO"), printedNote(note_));
    return TNoticePrint(HandOverForm(), variables).PrintToPdf(fileName);
}

// --- Report notes -------------------------------------------------------------------------------

void TLeaveMana::loadNote() {
    // The notes live in the user's data folder: the program's own folder is not writable
    // once the program is installed.
    noteFile_ = QDir(vv::AppEnvironmentPath()).filePath(kNoteFile);
    QFile f(noteFile_);
    // A missing or unreadable file falls back to the default note; noteFile_ is already set, so a
    // later edit creates the file.
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
        note_ = LeaveRules::DefaultNote();
        return;
    }
    const QByteArray bytes = f.readAll();
    // Notes written elsewhere may be in GBK.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    note_ = utf8.hasError() ? fromGbk(bytes) : text;
}

void TLeaveMana::sbNoteClick() {
    meNote->setPlainText(note_);
    // The editor is at most 420 wide and 40 narrower than the window, 160 tall, and centred 30
    // above the middle; a 600-wide window gives 420, a 300-wide one 260.
    const QSize size(qMin(width() - 40, 420), 160);
    QPoint centre = rect().center();
    centre.ry() -= 30;
    meNote->setGeometry(QRect(centre - QPoint(size.width() / 2, size.height() / 2), size));
    meNote->show();
    meNote->raise();
    meNote->setFocus();
}

void TLeaveMana::NoteEditorExit() {
    // Runs only while the editor is showing, so a later focus loss does not write the file again.
    if (meNote->isHidden())
        return;
    meNote->hide();
    // The note is taken over before writing, so the text in use changes even when the file cannot
    // be written.
    note_ = meNote->toPlainText();
    // QSaveFile writes to a temporary file and replaces the note file only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile f(noteFile_);
    // The note is written as UTF-8, the encoding loadNote tries first; the error is thrown to the
    // Guarded call in eventFilter.
    if (!f.open(QIODevice::WriteOnly) || f.write(note_.toUtf8()) < 0 || !f.commit())
        throw DatasetError(
            QStringLiteral("报表说明没有保存到文件“%1”：%2")
                .arg(QDir::toNativeSeparators(noteFile_), fileErrorReason(f, FileAccess::Write)));
}

bool TLeaveMana::eventFilter(QObject* watched, QEvent* event) {
    // Focus leaving the note editor ends editing, and the event still goes on to the base class
    // filter.
    if (watched == meNote && event->type() == QEvent::FocusOut)
        Guarded([this] { NoteEditorExit(); });
    return TEventManage::eventFilter(watched, event);
}

}  // namespace vv::events
