#pragma once

#include "hub/PersonRecord.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

namespace vv {
class Dataset;
class Veto;
}  // namespace vv

namespace vv::common {
class EmployeeRules;
}

namespace vv::employee {

using common::EmployeeRules;
class EmployeeRowRules;

// What the employee data module tells the employee window that owns it.
class IEmployeeWindow {
public:
    virtual ~IEmployeeWindow() = default;
    // After the person row was stored: a new person, or the shown one changed.
    virtual void NewEmployeeAdded() = 0;
    virtual void CurrentEmployeeChanged() = 0;
    // After the shown person was deleted.
    virtual void CurrentEmployeeDeleted() = 0;
    // The window's save command.
    virtual void setSaveEnabled(bool enabled) = 0;
    // The document type the window's identity-type selector shows; nothing when the
    // selector's value is not one of its items.
    virtual std::optional<QString> shownIdentityType() const = 0;
};

// The employee data module: one person's record (PersonRecord: the row of jc_employee with
// the person's education, contact, attribute and photo rows) for the window that creates it
// (its owner). The person-row rules (EmployeeRowRules) run on aqPersonBase; the satellite
// rows follow the person as the employee record says.
class TEmployeeDM : public QObject {
    Q_OBJECT
    // Built first: the dataset members below are its datasets.
    PersonRecord* const record_;

public:
    // window: the employee window when it owns the module, else nullptr (the window
    // notifications and the identity-number check are then left out).
    TEmployeeDM(EmployeeRules& rules, const EmployeeLookupSources& lookups, IEmployeeWindow* window,
                QObject* owner = nullptr);
    ~TEmployeeDM() override;

    PersonRecord& record() const { return *record_; }

    Dataset* const aqPersonBase;
    Dataset* const aqEducate;
    Dataset* const aqUrgencyLinkMan;
    Dataset* const aqProperty;
    Dataset* const aqPersonPhoto;
    Dataset* const aqTableName;

    // Moves the satellite queries to the person (-1: none).
    void PersonChanged(int empId);

private:
    void onPersonInserted();
    void onPersonScrolled();
    void onPersonFieldChanged(const QString& name);
    void updateSaveEnabled();

    IEmployeeWindow* window_;
    EmployeeRowRules* personRules_;
};

}  // namespace vv::employee
