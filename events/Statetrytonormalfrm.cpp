/*
 * Turns persons on probation into regular staff in a batch wizard built on TNormalMulti. The
 * settings live in one appended, unsaved row of a JC_ENACTMENTSTATE dataset; the page's controls
 * edit that row, and the pickers write codes into it. The overrides give the base the candidates,
 * the completeness check, the summary lines and the per-person step. ExecutePerson writes each
 * person inside a transaction through StateChangeRules and, after the commit, notifies the host
 * and queues the message.
 */
#include "events/Statetrytonormalfrm.h"

#include "common/FieldGrid.h"
#include "common/PickerEdit.h"
#include "common/ReferenceNames.h"
#include "common/UnitPickers.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "host/AppManager.h"
#include "host/Dialogs.h"
#include "host/InfoKinds.h"
#include "host/UnitInstitution.h"
#include "host/ZomarMessage.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"
#include "widgets/DateEdit.h"
#include "widgets/FieldBinding.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vv::events {

using common::ReferenceNames;
using common::TPickerEdit;

VV_REGISTER_FORM_CLASS(TStateTryToNormal);

const QString TStateTryToNormal::kRightsKey = QStringLiteral("MMVAVAVARORIRACTBATCHTRYTONORMAL");

TStateTryToNormal::TStateTryToNormal(QWidget* parent)
    : TNormalMulti(QStringLiteral("人员批量试用转正"), QStringLiteral("人员批量试用转正"),
                   kRightsKey, parent),
      rules_(hub_.ADOConn()) {
    setObjectName(QStringLiteral("StateTryToNormal"));
    settings_ = new Dataset(hub_.ADOConn(), this);
    settings_->setObjectName(QStringLiteral("aqSettings"));
    // 1=2 returns no rows, so opening gives only the table's columns for the settings row.
    settings_->setSql(QStringLiteral("select * from JC_ENACTMENTSTATE\nwhere 1=2"));
    settings_->setKeyFields({QStringLiteral("ID")});
    settings_->open();
    // The appended row is the single settings row; setting() and the bindings all use it, and it
    // is not posted here.
    settings_->append();
    CreateWizard();
    // Any settings change refreshes the unit and person names and the base's button state.
    connect(settings_, &Dataset::fieldChanged, this, [this] {
        showNames();
        UpdateButtonState();
    });
}

TStateTryToNormal::~TStateTryToNormal() = default;

QList<BatchPerson> TStateTryToNormal::ReadCandidates() {
    // state=1 is StateChangeRules::kProbation; UnitCondition is appended after "and " to narrow
    // the persons further.
    return ReadPersons(QStringLiteral("Select EmpID,Name,ORGANIZATION,JobID,EMPLOYEECARD from "
                                      "jc_employee where state=1 and ") +
                       UnitCondition());
}

QWidget* TStateTryToNormal::CreateSettingsPage() {
    auto* page = new QGroupBox(QStringLiteral("其他设置"), this);
    page->setObjectName(QStringLiteral("tsSettings"));
    auto* org = new TPickerEdit(QStringLiteral("edAuditOrg"), page);
    // The two picker texts only show names; the codes are in the settings row, and showNames fills
    // the texts from it.
    edAuditOrg = org->edit();
    connect(org, &TPickerEdit::buttonClicked, this,
            [this](int b) { Guarded([this, b] { edAuditOrgButtonClick(b); }); });
    auto* person = new TPickerEdit(QStringLiteral("edAuditPerson"), page);
    edAuditPerson = person->edit();
    connect(person, &TPickerEdit::buttonClicked, this,
            [this](int b) { Guarded([this, b] { edAuditPersonButtonClick(b); }); });
    deStateDate = new DateEdit(page);
    deStateDate->setObjectName(QStringLiteral("deStateDate"));
    deAuditDate = new DateEdit(page);
    deAuditDate->setObjectName(QStringLiteral("deAuditDate"));
    edAuditFileNo = new QLineEdit(page);
    edAuditFileNo->setObjectName(QStringLiteral("edAuditFileNo"));
    // The dates and the document number are bound to the row directly, unlike the two pickers.
    bindDate(deStateDate, *settings_, QStringLiteral("STATEDATE"));
    bindDate(deAuditDate, *settings_, QStringLiteral("AUDITDATE"));
    bindLineEdit(edAuditFileNo, *settings_, QStringLiteral("AUDITFILENO"));

    auto* grid = new QGridLayout;
    const QList<QPair<QString, QWidget*>> fields = {
        {QStringLiteral("批准机构："), org},           {QStringLiteral("转正日期："), deStateDate},
        {QStringLiteral("责 任 人："), person},        {QStringLiteral("批准日期："), deAuditDate},
        {QStringLiteral("文件编号："), edAuditFileNo},
    };
    common::PlaceFields(grid, page, fields, 2);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addStretch(1);
    return page;
}

QVariant TStateTryToNormal::setting(const char* field) const {
    return settings_->field(QString::fromLatin1(field)).value();
}

void TStateTryToNormal::showNames() {
    const ReferenceNames names(hub_);
    edAuditOrg->setText(names.unitName(setting("AUDITORGANIZATION")));
    edAuditPerson->setText(names.personName(setting("AUDITPERSON")));
}

// An empty code means nothing was chosen, and the field is left as it is; a chosen code fires
// fieldChanged and so refreshes the names.
void TStateTryToNormal::edAuditOrgButtonClick(int button) {
    const QString code = common::ChooseUnit(hub_.Units(), button, OperatorUnits());
    if (!code.isEmpty())
        settings_->field(QStringLiteral("AUDITORGANIZATION")).setValue(code);
}

void TStateTryToNormal::edAuditPersonButtonClick(int button) {
    // -1 means nothing was chosen; the current approving unit is passed to the chooser.
    const int empId =
        common::ChooseApprover(hub_.Units(), button, setting("AUDITORGANIZATION"), OperatorID());
    if (empId != -1)
        settings_->field(QStringLiteral("AUDITPERSON")).setValue(empId);
}

bool TStateTryToNormal::SettingsComplete() const {
    // The document number is optional; a value whose text is empty after trimming counts as
    // missing.
    for (const char* field : {"AUDITORGANIZATION", "STATEDATE", "AUDITPERSON", "AUDITDATE"}) {
        if (ReferenceNames::text(setting(field)).trimmed().isEmpty())
            return false;
    }
    return true;
}

QStringList TStateTryToNormal::SummarySettings() const {
    const ReferenceNames names(hub_);
    return {QStringLiteral("        审核机构：") + names.unitName(setting("AUDITORGANIZATION")),
            QStringLiteral("        责 任 人：") + names.personName(setting("AUDITPERSON")),
            QStringLiteral("        转正日期：") + ReferenceNames::dateText(setting("STATEDATE")),
            QStringLiteral("        批准日期：") + ReferenceNames::dateText(setting("AUDITDATE")),
            QStringLiteral("        文件编号：") + ReferenceNames::text(setting("AUDITFILENO"))};
}

QString TStateTryToNormal::SummaryPersonsCaption() const {
    return QStringLiteral("    以下人员将转正：");
}

QString TStateTryToNormal::SummaryPersonLine(const BatchPerson& person) const {
    // A failed examination is pointed out; it does not keep the person from the list.
    const QString lead = rules_.FailedExaminations(person.empId) < 1
                             ? QStringLiteral("        ")
                             : QStringLiteral("        *（考核未通过）");
    return lead + person.unitName + QStringLiteral("：") + person.name;
}

bool TStateTryToNormal::ExecutePerson(const BatchPerson& person) {
    // Declining the question returns false before anything is written or an id is taken.
    if (rules_.FailedExaminations(person.empId) > 0 &&
        !hub_.Dialogs().yesNo(StateChangeRules::kExamNotPassedQuestion, person.name))
        return false;

    StateChange change;
    change.empId = person.empId;
    change.state = StateChangeRules::kRegular;
    // Only the state date is converted to a date-time; the audit values are passed on as stored.
    change.stateDate = settings_->field(QStringLiteral("STATEDATE")).asDateTime();
    change.auditOrganization = setting("AUDITORGANIZATION");
    change.auditPerson = setting("AUDITPERSON");
    change.auditDate = setting("AUDITDATE");
    change.auditFileNo = setting("AUDITFILENO");

    const int type = StateChangeRules::MessageTypeOf(change.state);
    Connection& conn = hub_.ADOConn();
    // The id, history row, employee update and message check happen together; if any of them
    // throws, the commit is not reached.
    Transaction tx(conn);
    change.id = hub_.AppManager().GetNextID(QStringLiteral("JC_ENACTMENTSTATE"));
    rules_.StoreHistory(change, OperatorID());
    rules_.UpdateEmployee(change.empId, change.state, change.stateDate);
    // Whether a message of this type already exists for the new id; QueueMessage gets this after
    // the commit.
    const bool held = MessageService().MessageExist(type, change.id);
    tx.commit();

    // The host is told that the employee row was stored only after the commit.
    hub_.AppManager().SendZomarConvertMsg(true, host::InfoKind::Employee, change.empId,
                                          host::kEmployeeRowRecord);
    // Lines are joined with \r, and empty unit, post or card lines are left out. E.g. a person
    // with only a unit gives name\runit\r\r转正；.
    const QString cr = QStringLiteral("\r");
    QString text = person.name + cr;
    if (!person.unitName.isEmpty())
        text += person.unitName + cr;
    if (!person.postName.isEmpty())
        text += person.postName + cr;
    if (!person.card.trimmed().isEmpty())
        text += QStringLiteral("人员编号：") + person.card + cr;
    QueueMessage(held, type, change.id, text + cr + QStringLiteral("转正；"), change.empId);
    return true;
}

}  // namespace vv::events
