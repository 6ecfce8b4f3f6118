#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

namespace vv {
class Connection;
class Dataset;
class Veto;
}  // namespace vv

namespace vv::host {
class IDataServices;
class TAppManager;
}  // namespace vv::host

namespace vv::hub {
class TVavavaRoriDM;
}

namespace vv::employee {

// The reference rows the record's display lookups read. Any of them may be missing; its
// lookups are then left out.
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
    // All of them from the hub's reference queries, opened when they are not yet.
    static EmployeeLookupSources fromHub(hub::TVavavaRoriDM& hub);
};

// One person's record as the windows edit it: the person's row of jc_employee with its
// education, contact, attribute and photo rows and the list of user tables in use, with the
// display lookups every window shows. The satellite rows look after themselves: a new
// education or contact row takes its key from the generator, every new satellite row the
// person's EMPID, and each stored or deleted satellite row is announced to the host.
// The employee data module and the person window are both built on it; what they do when
// the person changes is theirs.
class PersonRecord : public QObject {
    Q_OBJECT
public:
    PersonRecord(Connection& conn, host::TAppManager& app, const EmployeeLookupSources& lookups,
                 QObject* parent = nullptr);
    ~PersonRecord() override;

    Dataset* const person;
    Dataset* const educate;
    Dataset* const linkMan;
    Dataset* const property;
    Dataset* const photo;
    Dataset* const tableNames;

    // The EMPID new satellite rows get; by default the person row's.
    void setSatelliteEmpId(std::function<QVariant()> empId) { satelliteEmpId_ = std::move(empId); }

    // The person row's EMPID; null when there is no row.
    QVariant personEmpId() const;
    bool personHasRow() const;
    // Whether the person row or one of the satellite rows is being edited or inserted.
    bool isEditing() const;
    // Drops the edits of the satellite rows.
    void cancelSatellites();

    void reopen(Dataset* ds, const QVariant& empId);
    // Appends an attribute row (not stored): "否" for the four flags, inInstitute for
    // ISININSTITUTE and, with ventureCapital, "否" for ISVENTURECAPITAL too.
    void appendPropertyRow(const QVariant& empId, bool inInstitute, bool ventureCapital);

private:
    void addLookups(const EmployeeLookupSources& lookups);
    void onSatelliteInserted(Dataset* satellite);
    void onSatellitePosted(Dataset* satellite);
    void onSatelliteDeleting(Dataset* satellite, Veto& veto);
    void onSatelliteDeleted(Dataset* satellite);

    host::TAppManager& app_;
    std::function<QVariant()> satelliteEmpId_;
    // The satellite row being deleted, remembered for the notification (-1 = none).
    int deletingEmpId_ = -1;
    int deletingId_ = -1;
};

}  // namespace vv::employee
