#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

namespace vv {
class Dataset;
class Veto;
}  // namespace vv

namespace vv::host {
class IDataServices;
}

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

// The reference rows the data module's display lookups read. Any of them may be missing;
// its lookups are then left out.
struct EmployeeLookupSources {
    const Dataset* unit = nullptr;             // jc_unit: UNITCODE -> UNITNAME
    const Dataset* jobParameter = nullptr;     // post categories: ID -> JOBNAME
    const Dataset* educateLevel = nullptr;     // DA_EDUCATELEVEL: IDCODE -> NAME
    const Dataset* degreeLevel = nullptr;      // DA_DEGREELEVEL
    const Dataset* special = nullptr;          // DA_SPECIAL
    const Dataset* title = nullptr;            // DA_TITLE
    const Dataset* titleLevel = nullptr;       // DA_TITLELEVEL
    const Dataset* position = nullptr;         // DA_POSITION
    const Dataset* foreignLanguage = nullptr;  // DA_FOREIGNLANGUAGE
    const Dataset* country = nullptr;          // DA_COUNTRY: ENAME -> CNAME
    const Dataset* relation = nullptr;         // DA_RELATION

    // The dictionary tables as the host shares them; unit and jobParameter stay empty (they
    // are the hub's own queries).
    static EmployeeLookupSources fromHost(host::IDataServices& data);
};

// The employee data module: one person's row of jc_employee with the person's education,
// contact, attribute and photo rows, for the window that creates it (its owner). The
// person-row rules (EmployeeRowRules) run on aqPersonBase; the satellite rows get their keys,
// follow the person and notify the host.
class TEmployeeDM : public QObject {
    Q_OBJECT
public:
    // window: the employee window when it owns the module, else nullptr (the window
    // notifications and the identity-number check are then left out).
    TEmployeeDM(EmployeeRules& rules, const EmployeeLookupSources& lookups, IEmployeeWindow* window,
                QObject* owner = nullptr);
    ~TEmployeeDM() override;

    Dataset* const aqPersonBase;
    Dataset* const aqEducate;
    Dataset* const aqUrgencyLinkMan;
    Dataset* const aqProperty;
    Dataset* const aqPersonPhoto;
    Dataset* const aqTableName;

    EmployeeRowRules& personRules() const { return *personRules_; }

    // Moves the satellite queries to the person (-1: none).
    void PersonChanged(int empId);

private:
    void addLookups(const EmployeeLookupSources& lookups);
    void onPersonInserted();
    void onPersonScrolled();
    void onPersonFieldChanged(const QString& name);
    void onSatelliteInserted(Dataset* satellite);
    void onSatellitePosted(Dataset* satellite);
    void onSatelliteDeleting(Dataset* satellite, Veto& veto);
    void onSatelliteDeleted(Dataset* satellite);
    void updateSaveEnabled();
    void reopen(Dataset* ds, const QVariant& empId);
    void appendPropertyRow(const QVariant& empId, const QString& inInstitute);
    QVariant personEmpId() const;

    EmployeeRules& rules_;
    IEmployeeWindow* window_;
    EmployeeRowRules* personRules_;
    // The satellite row being deleted, remembered for the notification (-1 = none).
    int deletingEmpId_ = -1;
    int deletingId_ = -1;
};

}  // namespace vv::employee
