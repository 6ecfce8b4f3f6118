#include "hub/Employeedatamodule.h"

#include "common/EmployeeRules.h"
#include "dataset/Dataset.h"
#include "hub/EmployeeRowRules.h"

namespace vv::employee {

TEmployeeDM::TEmployeeDM(EmployeeRules& rules, const EmployeeLookupSources& lookups,
                         IEmployeeWindow* window, QObject* owner)
    : QObject(owner),
      record_(new PersonRecord(rules.connection(), rules.appManager(), lookups, this)),
      aqPersonBase(record_->person),
      aqEducate(record_->educate),
      aqUrgencyLinkMan(record_->linkMan),
      aqProperty(record_->property),
      aqPersonPhoto(record_->photo),
      aqTableName(record_->tableNames),
      window_(window) {
    EmployeeRowRules::Options options;
    if (window)
        options.identityType = [window] { return window->shownIdentityType(); };
    // Attached first: its defaults are in place before the satellites follow a new person.
    personRules_ = new EmployeeRowRules(rules, *aqPersonBase, options, this);

    connect(aqPersonBase, &Dataset::afterInsert, this, &TEmployeeDM::onPersonInserted);
    connect(aqPersonBase, &Dataset::afterScroll, this, &TEmployeeDM::onPersonScrolled);
    connect(aqPersonBase, &Dataset::fieldChanged, this, &TEmployeeDM::onPersonFieldChanged);
    connect(personRules_, &EmployeeRowRules::stored, this, [this](bool inserted) {
        if (!window_)
            return;
        if (inserted)
            window_->NewEmployeeAdded();
        else
            window_->CurrentEmployeeChanged();
    });
    connect(personRules_, &EmployeeRowRules::deleted, this, [this] {
        if (!window_)
            return;
        window_->setSaveEnabled(false);
        window_->CurrentEmployeeDeleted();
    });
    for (Dataset* ds : {aqPersonBase, aqEducate, aqUrgencyLinkMan, aqProperty})
        connect(ds, &Dataset::stateChanged, this, &TEmployeeDM::updateSaveEnabled);

    aqTableName->open();
}

TEmployeeDM::~TEmployeeDM() {
    // The owning window is already half gone when its children are destroyed.
    window_ = nullptr;
    for (Dataset* ds : {aqPersonBase, aqEducate, aqUrgencyLinkMan, aqProperty, aqPersonPhoto})
        disconnect(ds, nullptr, this, nullptr);
}

void TEmployeeDM::onPersonInserted() {
    const QVariant empId = record_->personEmpId();
    record_->reopen(aqUrgencyLinkMan, empId);
    record_->reopen(aqEducate, empId);
    // The photo and property rows of the previous person must not stay editable next to the
    // new one.
    if (aqPersonPhoto->isEditing())
        aqPersonPhoto->post();
    record_->reopen(aqPersonPhoto, empId);
    record_->reopen(aqProperty, empId);
    record_->appendPropertyRow(empId, false, false);
}

void TEmployeeDM::onPersonScrolled() {
    // A new row has its satellites set up by onPersonInserted.
    if (aqPersonBase->state() == DatasetState::Insert)
        return;
    const QVariant empId = record_->personEmpId();
    PersonChanged(empId.isNull() ? -1 : empId.toInt());
}

void TEmployeeDM::onPersonFieldChanged(const QString& name) {
    // A new row that is given another key (a restored deletion) takes its pending property
    // row along.
    if (name == QLatin1String("EMPID") && aqPersonBase->state() == DatasetState::Insert &&
        aqProperty->state() == DatasetState::Insert)
        aqProperty->field(QStringLiteral("EMPID")).setValue(record_->personEmpId());
}

void TEmployeeDM::PersonChanged(int empId) {
    aqUrgencyLinkMan->close();
    aqProperty->close();
    if (aqPersonPhoto->isEditing())
        aqPersonPhoto->post();
    aqPersonPhoto->close();
    if (empId == -1) {
        // No person: no other person's education rows either.
        aqEducate->close();
        return;
    }
    record_->reopen(aqEducate, empId);
    record_->reopen(aqUrgencyLinkMan, empId);
    QVariant rowEmpId = record_->personEmpId();
    if (rowEmpId.isNull())
        rowEmpId = empId;
    record_->reopen(aqProperty, rowEmpId);
    record_->reopen(aqPersonPhoto, rowEmpId);
    if (aqPersonPhoto->isEmpty()) {
        aqPersonPhoto->append();
        aqPersonPhoto->field(QStringLiteral("EMPID")).setValue(rowEmpId);
        aqPersonPhoto->post();
    }
    if (aqProperty->isEmpty())
        record_->appendPropertyRow(rowEmpId, true, true);
}

void TEmployeeDM::updateSaveEnabled() {
    if (!window_)
        return;
    bool editing = false;
    for (const Dataset* ds : {aqPersonBase, aqEducate, aqUrgencyLinkMan, aqProperty})
        editing = editing || ds->isEditing();
    window_->setSaveEnabled(editing);
}

}  // namespace vv::employee
