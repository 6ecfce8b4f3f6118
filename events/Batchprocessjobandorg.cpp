/*
 * A batch wizard that gives each chosen person the same new unit, post, category, coefficient and
 * approval data. The settings page edits one unsaved JC_JOB row held in settings_. For each
 * person, ExecutePerson appends a row to rows_, fills it with the person's former unit and
 * category plus the settings, checks it, updates the employee record and posts it inside one
 * transaction. Only after that does it announce the store and queue a transfer message.
 */
#include "events/Batchprocessjobandorg.h"

#include "common/RecordNotices.h"
#include "common/ReferenceNames.h"
#include "common/UnitPickers.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "events/JobChangeEditors.h"
#include "host/AppManager.h"
#include "host/Dialogs.h"
#include "host/UnitInstitution.h"
#include "host/ZomarMessage.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace vv::events {

using common::ReferenceNames;

VV_REGISTER_FORM_CLASS(TBatchProcessJobFrm);

const QString TBatchProcessJobFrm::kRightsKey = QStringLiteral("MMVAVAVARORIRACTBATCHJOBCHANGE");

TBatchProcessJobFrm::TBatchProcessJobFrm(QWidget* parent)
    : TNormalMulti(QStringLiteral("批量岗位、机构变动"), QStringLiteral("岗位变动批量处理"),
                   kRightsKey, parent) {
    setObjectName(QStringLiteral("BatchProcessJobFrm"));
    names_ = std::make_unique<ReferenceNames>(hub_);
    rules_ = std::make_unique<JobChangeRules>(hub_.ADOConn(), *names_);
    if (hub_.aq_DA_DATADICTIONARY && !hub_.aq_DA_DATADICTIONARY->isOpen())
        hub_.aq_DA_DATADICTIONARY->open();
    if (hub_.aqJobParameter && !hub_.aqJobParameter->isOpen())
        hub_.aqJobParameter->open();
    // Both datasets open JC_JOB with a condition that matches nothing, so they start empty but
    // carry the table's fields; settings_ then gets the one row the editors write to.
    for (Dataset** ds : {&settings_, &rows_}) {
        *ds = new Dataset(hub_.ADOConn(), this);
        (*ds)->setSql(QStringLiteral("select  * from  JC_JOB\nwhere 1=2"));
        (*ds)->setKeyFields({QStringLiteral("ID")});
        (*ds)->open();
    }
    settings_->setObjectName(QStringLiteral("aqSettings"));
    rows_->setObjectName(QStringLiteral("aqRows"));
    settings_->append();
    CreateWizard();
    // Every settings change refreshes the shown names and the wizard buttons. A unit change also
    // clears any chosen post.
    connect(settings_, &Dataset::fieldChanged, this, [this](const QString& field) {
        // Another unit: the post chosen in the former one no longer fits.
        if (field.toUpper() == QLatin1String("NEWORGANIZATION") &&
            !settings_->field(QStringLiteral("JOBID")).isNull())
            settings_->field(QStringLiteral("JOBID")).clear();
        showNames();
        UpdateButtonState();
    });
}

TBatchProcessJobFrm::~TBatchProcessJobFrm() = default;

QList<BatchPerson> TBatchProcessJobFrm::ReadCandidates() {
    const QString columns =
        QStringLiteral("Select EmpID,Name,ORGANIZATION,JobID,EMPLOYEECARD from jc_employee ");
    // Newly created persons of the operator's units, and the persons lacking a unit or a
    // post whatever their state: those with a unit of the operator's units, and those without
    // a unit that he created (any of them when he may work on every unit).
    QList<BatchPerson> persons =
        ReadPersons(columns + QStringLiteral("where state=0 and ") + UnitCondition());
    // An operator allowed every unit sees all unitless persons; otherwise, for operator 7, only
    // "(ORGANIZATION is null and CREATEUSER=7)". A state-0 person lacking a post matches both
    // queries and is listed twice.
    const QString unitless =
        AllUnits() ? QStringLiteral("(ORGANIZATION is null)")
                   : QStringLiteral("(ORGANIZATION is null and CREATEUSER=%1)").arg(OperatorID());
    persons +=
        ReadPersons(columns +
                    QStringLiteral("where ((ORGANIZATION is null) or (jobid is "
                                   "null)) and (") +
                    unitless + QStringLiteral(" or ") + UnitCondition() + QStringLiteral(")"));
    return persons;
}

QWidget* TBatchProcessJobFrm::CreateSettingsPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsSettings"));

    BuildJobChangeEditors(page, hub_, *settings_,
                          [this](const std::function<void()>& f) { Guarded(f); });

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(gbPost);
    layout->addWidget(gbApproval);
    layout->addStretch(1);
    return page;
}

// Reads the single settings row; an unset field gives a null QVariant.
QVariant TBatchProcessJobFrm::setting(const char* field) const {
    return settings_->field(QString::fromLatin1(field)).value();
}

void TBatchProcessJobFrm::showNames() {
    edNewOrg->setText(names_->unitName(setting("NEWORGANIZATION")));
    edJob->setText(names_->unitName(setting("JOBID")));
    edAllowOrg->setText(names_->unitName(setting("ALLOWORGANIZATION")));
    edAllowMan->setText(names_->personName(setting("ALLOWMAN")));
}

// --- Settings page ------------------------------------------------------------------------------

void TBatchProcessJobFrm::edNewOrgButtonClick(int button) {
    // An empty code means nothing was chosen, and the settings stay as they were.
    const QString code = common::ChooseUnit(hub_.Units(), button);
    if (code.isEmpty())
        return;
    settings_->field(QStringLiteral("NEWORGANIZATION")).setValue(code);
    // The category can be chosen only once a unit is set.
    cbCategory->setEnabled(true);
}

void TBatchProcessJobFrm::edJobButtonClick() {
    const QVariant unit = setting("NEWORGANIZATION");
    // Posts are chosen under the new unit, so a unit whose name cannot be found blocks the choice.
    if (names_->unitName(unit).isEmpty()) {
        hub_.Dialogs().message(QStringLiteral("请先选择人员所属机构，然后再选择岗位"));
        return;
    }
    // The post does not set the category here: it is chosen.
    const QString code = hub_.Units().GetJobCodeFromTree(unit.toString().trimmed());
    if (!code.isEmpty())
        settings_->field(QStringLiteral("JOBID")).setValue(code);
}

void TBatchProcessJobFrm::cbCategoryEnter() {
    if (ReferenceNames::blank(setting("NEWORGANIZATION")))
        hub_.Dialogs().message(QStringLiteral("请先选择人员新任机构，然后再选择岗位类别"));
    // The coefficient is locked on entering the category. seCoefficientEnter unlocks it only when
    // a category is set, then applies that category's range if rules_ has one.
    seCoefficient->setReadOnly(true);
}

void TBatchProcessJobFrm::seCoefficientEnter() {
    const QVariant category = setting("JOBCORRESPONDID");
    if (ReferenceNames::blank(category)) {
        hub_.Dialogs().message(QStringLiteral("请先选择岗位类别，再选择岗位参数"));
        seCoefficient->setReadOnly(true);
        return;
    }
    seCoefficient->setReadOnly(false);
    if (const std::optional<CoefficientRange> range = rules_->CoefficientRangeOf(category))
        ApplyCoefficientRange(seCoefficient, *range);
}

void TBatchProcessJobFrm::edAllowOrgButtonClick(int button) {
    const QString code = common::ChooseUnit(hub_.Units(), button);
    if (!code.isEmpty())
        settings_->field(QStringLiteral("ALLOWORGANIZATION")).setValue(code);
}

void TBatchProcessJobFrm::edAllowManButtonClick(int /*button*/) {
    // Both buttons choose from the tree of the approving unit.
    const int empId = common::ChooseApprover(hub_.Units(), 0, setting("ALLOWORGANIZATION"), 0);
    if (empId != -1)
        settings_->field(QStringLiteral("ALLOWMAN")).setValue(empId);
}

bool TBatchProcessJobFrm::SettingsComplete() const {
    // Approval data, job time and file number may stay blank; these four may not.
    for (const char* field : {"NEWORGANIZATION", "JOBID", "JOBCORRESPONDID", "JOBPARAMETER"}) {
        if (ReferenceNames::blank(setting(field)))
            return false;
    }
    return true;
}

// --- Summary and execution ----------------------------------------------------------------------

QStringList TBatchProcessJobFrm::SummarySettings() const {
    const QVariant coefficient = setting("JOBPARAMETER");
    return {
        QStringLiteral("        新任机构：") + names_->unitName(setting("NEWORGANIZATION")),
        QStringLiteral("        岗位名称：") + names_->unitName(setting("JOBID")),
        QStringLiteral("        岗位类别：") + names_->jobParameterName(setting("JOBCORRESPONDID")),
        QStringLiteral("        岗位系数：") +
            (ReferenceNames::blank(coefficient) ? QString()
                                                : QString::number(coefficient.toDouble(), 'f', 2)),
        QStringLiteral("        任岗时间：") + ReferenceNames::dateText(setting("NEWJOBTIME")),
        QStringLiteral("        批准机构：") + names_->unitName(setting("ALLOWORGANIZATION")),
        QStringLiteral("        批 准 人：") + names_->personName(setting("ALLOWMAN")),
        QStringLiteral("        批准时间：") + ReferenceNames::dateText(setting("ALLOWDATE")),
        QStringLiteral("        文件编号：") + ReferenceNames::text(setting("FILENO")),
    };
}

QString TBatchProcessJobFrm::SummaryPersonsCaption() const {
    return QStringLiteral("    以下人员将转岗：");
}

bool TBatchProcessJobFrm::ExecutePerson(const BatchPerson& person) {
    Connection& conn = hub_.ADOConn();
    int id = -1;
    bool held = false;
    QString text;
    try {
        Transaction tx(conn);
        rows_->append();
        // The new row gets its ID from GetNextID. That ID is also the message and notice key used
        // after the commit.
        id = hub_.AppManager().GetNextID(QStringLiteral("JC_JOB"));
        rows_->field(QStringLiteral("ID")).setValue(id);
        rows_->field(QStringLiteral("EMPID")).setValue(person.empId);
        // The row records the unit and category the person leaves.
        QSqlQuery former = conn.select(
            QStringLiteral("Select ORGANIZATION,JOBCORRESPONDID from Jc_employee Where empid=?"),
            {person.empId});
        if (former.next()) {
            // Blank former units and null former categories are left unset on the row.
            if (!ReferenceNames::blank(former.value(0)))
                rows_->field(QStringLiteral("ORGANIZATION")).setValue(former.value(0));
            if (!former.value(1).isNull())
                rows_->field(QStringLiteral("OLDJOBCORRESPONDID")).setValue(former.value(1));
        }
        // The former-values query is finished before the row is checked and posted on the same
        // connection.
        former.finish();
        for (const char* field :
             {"NEWORGANIZATION", "JOBID", "JOBCORRESPONDID", "JOBPARAMETER", "NEWJOBTIME",
              "CHANGETYPE", "ALLOWMAN", "ALLOWDATE", "ALLOWORGANIZATION", "FILENO"}) {
            const QVariant value = setting(field);
            // Null settings are skipped, so the row keeps its own empty value for them.
            if (!value.isNull())
                rows_->field(QString::fromLatin1(field)).setValue(value);
        }
        const JobChangeRules::SaveCheck check = JobChangeRules::CheckSave(*rows_);
        if (!check.error.isEmpty())
            throw DatasetError(check.error);
        // A batch gives every person the same category and coefficient: both are needed.
        if (ReferenceNames::blank(rows_->field(QStringLiteral("JOBCORRESPONDID")).value()))
            throw DatasetError(QStringLiteral("请您先填写岗位类别，然后再保存！"));
        if (ReferenceNames::blank(rows_->field(QStringLiteral("JOBPARAMETER")).value()))
            throw DatasetError(QStringLiteral("请您先填写岗位系数，然后再保存！"));
        // Creation time comes from the database server via the connection, and the creator is the
        // operator.
        rows_->field(QStringLiteral("CREATEDATE")).setValue(vv::GetSysDatetime(conn));
        rows_->field(QStringLiteral("CREATEUSER")).setValue(OperatorID());
        // The person's record as the job window writes it, in the row's transaction.
        rules_->UpdateEmployee(JobAssignment::fromRow(*rows_));
        if (!rows_->post())
            throw DatasetError(QStringLiteral("岗位变动记录没有保存。"));
        // held records whether a transfer message for this ID already exists, and is read before
        // the commit.
        held = MessageService().MessageExist(host::HostMessageType::Transfer, id);
        const QVariant name = conn.scalar(
            QStringLiteral("Select Name From Jc_employee Where empid=?"), {person.empId});
        text = rules_->BatchMessageText(name, setting("NEWORGANIZATION"), setting("JOBID"));
        tx.commit();
    } catch (...) {
        // Nothing of this person was kept: neither may the rows read.
        rows_->close();
        rows_->open();
        throw;
    }

    // Announcing and queueing run only after a commit. Any failure above propagates to the caller
    // instead.
    common::AnnounceStored(hub_.AppManager(), host::InfoKind::Job, person.empId, id);
    QueueMessage(held, host::HostMessageType::Transfer, id, text, person.empId);
    return true;
}

}  // namespace vv::events
