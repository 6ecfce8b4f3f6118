/*
 * Builds one person's record as parameterised queries on jc_employee and its satellite tables,
 * attaches display lookups to them, and wires the satellite tables' insert, post and delete
 * signals to handlers that fill keys and notify the host. EmployeeLookupSources gathers the
 * reference datasets, either from the host's shared dictionaries or from the hub's queries, and
 * the constructor passes them to addLookups. Callers load a person by calling reopen on each query
 * with the EMPID. A deletion is announced in two steps: the before-delete handler remembers the
 * row's keys, and the after-delete handler sends them and clears them.
 */
#include "hub/PersonRecord.h"

#include "dataset/Dataset.h"
#include "host/AppManager.h"
#include "host/InfoKinds.h"
#include "host/MainApp.h"
#include "hub/Persondatamodule.h"

namespace vv::employee {

namespace {

// The flag values that appendPropertyRow writes into the attribute row's string columns.
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

// The dataset is created as a child of parent, so the record's queries are destroyed with the
// record; keys become the dataset's key fields.
Dataset* makeQuery(Connection& conn, QObject* parent, const char* name, const QString& sql,
                   const QStringList& keys) {
    auto* ds = new Dataset(conn, parent);
    ds->setObjectName(QLatin1String(name));
    ds->setSql(sql);
    ds->setKeyFields(keys);
    return ds;
}

}  // namespace

// With unit and jobParameter null, addLookups leaves out the person row's six unit-code lookups
// and its three post lookups.
EmployeeLookupSources EmployeeLookupSources::fromHost(host::IDataServices& data) {
    EmployeeLookupSources s;
    s.educateLevel = data.sharedLookup(QStringLiteral("DA_EDUCATELEVEL"));
    s.degreeLevel = data.sharedLookup(QStringLiteral("DA_DEGREELEVEL"));
    s.special = data.sharedLookup(QStringLiteral("DA_SPECIAL"));
    s.title = data.sharedLookup(QStringLiteral("DA_TITLE"));
    s.titleLevel = data.sharedLookup(QStringLiteral("DA_TITLELEVEL"));
    s.position = data.sharedLookup(QStringLiteral("DA_POSITION"));
    s.foreignLanguage = data.sharedLookup(QStringLiteral("DA_FOREIGNLANGUAGE"));
    s.country = data.sharedLookup(QStringLiteral("DA_COUNTRY"));
    s.relation = data.sharedLookup(QStringLiteral("DA_RELATION"));
    return s;
}

EmployeeLookupSources EmployeeLookupSources::fromHub(hub::TVavavaRoriDM& h) {
    // A null query in the list is skipped rather than opened.
    for (Dataset* ref : {h.aqUnit, h.aqJobParameter, h.aq_DA_EDUCATELEVEL, h.aq_DA_DEGREELEVEL,
                         h.aq_DA_SPECIAL, h.aq_DA_TITLE, h.aq_DA_TITLELEVEL, h.aq_DA_POSITION,
                         h.aq_DA_POSITIONLEVEL, h.aq_DA_COUNTRY, h.aq_DA_FOREIGNLANGUAGE,
                         h.aq_DA_RELATION, h.aqProvince, h.aqPersonState})
        if (ref && !ref->isOpen())
            ref->open();
    EmployeeLookupSources s;
    s.unit = h.aqUnit;
    s.jobParameter = h.aqJobParameter;
    s.educateLevel = h.aq_DA_EDUCATELEVEL;
    s.degreeLevel = h.aq_DA_DEGREELEVEL;
    s.special = h.aq_DA_SPECIAL;
    s.title = h.aq_DA_TITLE;
    s.titleLevel = h.aq_DA_TITLELEVEL;
    s.position = h.aq_DA_POSITION;
    s.foreignLanguage = h.aq_DA_FOREIGNLANGUAGE;
    s.country = h.aq_DA_COUNTRY;
    s.relation = h.aq_DA_RELATION;
    return s;
}

// Nothing here opens the queries. The per-person queries take their person from the :empid
// parameter through reopen, while tableNames has no parameter and lists the tables flagged isused
// = '1'. Lookups are attached before any query opens. Each of the four satellite datasets gets the
// same four handlers, and each lambda passes along which dataset fired.
PersonRecord::PersonRecord(Connection& conn, host::TAppManager& app,
                           const EmployeeLookupSources& lookups, QObject* parent)
    : QObject(parent),
      person(makeQuery(conn, this, "aqPersonBase",
                       QStringLiteral("select * from jc_employee where empid=:empid"),
                       {QStringLiteral("EMPID")})),
      educate(makeQuery(conn, this, "aqEducate",
                        QStringLiteral("select * from JC_EDUCATE where empid = :empid"),
                        {QStringLiteral("ID")})),
      linkMan(makeQuery(conn, this, "aqUrgencyLinkMan",
                        QStringLiteral("select * from JC_URGENCYLINKMAN where empid = :empid"),
                        {QStringLiteral("ID")})),
      property(makeQuery(conn, this, "aqProperty",
                         QStringLiteral("select * from JC_PROPERTY where empid = :empid"),
                         {QStringLiteral("EMPID")})),
      photo(makeQuery(conn, this, "aqPersonPhoto",
                      QStringLiteral("select * from JC_PERSONPHOTO where empid=:empid"),
                      {QStringLiteral("EMPID")})),
      tableNames(makeQuery(conn, this, "aqTableName",
                           QStringLiteral("select * from JC_EmployeeTables where isused = '1'"),
                           {QStringLiteral("TABLENAME")})),
      app_(app) {
    addLookups(lookups);
    for (Dataset* satellite : {educate, linkMan, property, photo}) {
        connect(satellite, &Dataset::afterInsert, this,
                [this, satellite] { onSatelliteInserted(satellite); });
        connect(satellite, &Dataset::afterPost, this,
                [this, satellite] { onSatellitePosted(satellite); });
        connect(satellite, &Dataset::beforeDelete, this,
                [this, satellite](Veto& veto) { onSatelliteDeleting(satellite, veto); });
        connect(satellite, &Dataset::afterDelete, this,
                [this, satellite] { onSatelliteDeleted(satellite); });
    }
}

// Connections are cut before members the handlers read, such as satelliteEmpId_, are destroyed.
// The datasets are children and are deleted only later by the QObject base, so a signal they send
// meanwhile must not reach a half-destroyed record.
PersonRecord::~PersonRecord() {
    for (Dataset* ds : {person, educate, linkMan, property, photo, tableNames})
        disconnect(ds, nullptr, this, nullptr);
}

void PersonRecord::addLookups(const EmployeeLookupSources& l) {
    // A lookup is added only when its source exists. Example: lookup_unitname takes the person
    // row's ORGANIZATION, finds the unit row whose UNITCODE equals it, and shows that row's
    // UNITNAME.
    auto add = [](Dataset* ds, const char* name, const char* key, const Dataset* source,
                  const char* sourceKey, const char* sourceResult) {
        if (source)
            ds->addLookupField(QLatin1String(name), QLatin1String(key), *source,
                               QLatin1String(sourceKey), QLatin1String(sourceResult));
    };
    Dataset* p = person;
    add(p, "lookup_unitname", "ORGANIZATION", l.unit, "UNITCODE", "UNITNAME");
    add(p, "lookup_JobName", "JOBID", l.unit, "UNITCODE", "UNITNAME");
    add(p, "lookup_Orgname1", "ORGANIZATION1", l.unit, "UNITCODE", "UNITNAME");
    add(p, "lookup_Job1name", "JOB1ID", l.unit, "UNITCODE", "UNITNAME");
    add(p, "lookup_Orgname2", "ORGANIZATION2", l.unit, "UNITCODE", "UNITNAME");
    add(p, "lookup_Job2Name", "JOB2ID", l.unit, "UNITCODE", "UNITNAME");
    add(p, "lookup_jobcorrespondName", "JOBCORRESPONDID", l.jobParameter, "ID", "JOBNAME");
    add(p, "lookup_Job1CorrespondName", "JOB1CORRESPONDID", l.jobParameter, "ID", "JOBNAME");
    add(p, "lookup_Job2CorrespondName", "JOB2CORRESPONDID", l.jobParameter, "ID", "JOBNAME");
    add(p, "lookup_Education", "EDUCATIONALLEVEL", l.educateLevel, "IDCODE", "NAME");
    add(p, "lookup_Degree", "DEGREE", l.degreeLevel, "IDCODE", "NAME");
    add(p, "lookup_Special", "SPECIAL", l.special, "IDCODE", "NAME");
    add(p, "lookup_Title", "TITLE", l.title, "IDCODE", "NAME");
    add(p, "lookup_TITLELEVEAL", "TITLELEVEAL", l.titleLevel, "IDCODE", "NAME");
    add(p, "lookup_position", "CADRETITLE", l.position, "IDCODE", "NAME");

    Dataset* e = educate;
    add(e, "lookup_EducationalLevel", "EDUCATIONALLEVEL", l.educateLevel, "IDCODE", "NAME");
    add(e, "lookup_Degree", "DEGREE", l.degreeLevel, "IDCODE", "NAME");
    // The country lookup matches on ENAME rather than IDCODE, and shows CNAME.
    add(e, "lookup_DegreeCountry", "DEGREECOUNTRY", l.country, "ENAME", "CNAME");
    add(e, "lookup_ForeignLanguage", "FOREIGNLANGUAGE", l.foreignLanguage, "IDCODE", "NAME");
    add(e, "lookup_Speciality", "SPECIALITY", l.special, "IDCODE", "NAME");

    add(linkMan, "lookup_relation", "RELATION", l.relation, "IDCODE", "NAME");
}

// Returns null both when the person query is closed and when it has no current row.
QVariant PersonRecord::personEmpId() const {
    if (!personHasRow())
        return {};
    return person->field(QStringLiteral("EMPID")).value();
}

bool PersonRecord::personHasRow() const {
    // A negative record number is taken to mean there is no current row, as with an empty result.
    return person->isOpen() && person->recNo() >= 0;
}

bool PersonRecord::isEditing() const {
    // tableNames is left out of this check.
    for (const Dataset* ds : {person, educate, linkMan, property, photo})
        if (ds->isEditing())
            return true;
    return false;
}

// The person row's edits are kept; only satellite datasets that are in an edit state are
// cancelled.
void PersonRecord::cancelSatellites() {
    for (Dataset* ds : {educate, linkMan, property, photo})
        if (ds->isEditing())
            ds->cancel();
}

// Closing first lets the new parameter take effect when the dataset opens again; the parameter
// name matches :empid in the per-person queries.
void PersonRecord::reopen(Dataset* ds, const QVariant& empId) {
    ds->close();
    ds->setParam(QStringLiteral("empid"), empId);
    ds->open();
}

// The row is appended but not posted. When ventureCapital is false, ISVENTURECAPITAL is left
// untouched.
void PersonRecord::appendPropertyRow(const QVariant& empId, bool inInstitute, bool ventureCapital) {
    property->append();
    property->field(QStringLiteral("EMPID")).setValue(empId);
    for (const char* name : {"ISEXPERT", "ISMENTOR", "ISABILITY", "ISTRAIN"})
        property->field(QLatin1String(name)).setValue(kNo);
    if (ventureCapital)
        property->field(QStringLiteral("ISVENTURECAPITAL")).setValue(kNo);
    property->field(QStringLiteral("ISININSTITUTE")).setValue(inInstitute ? kYes : kNo);
}

void PersonRecord::onSatelliteInserted(Dataset* satellite) {
    // Only education and contact rows get a generated ID, and only when the row has none yet; the
    // generator is keyed by the table name.
    if (satellite == educate || satellite == linkMan) {
        const Field id = satellite->field(QStringLiteral("ID"));
        if (id.isNull())
            id.setValue(app_.GetNextID(satellite == educate ? QStringLiteral("JC_EDUCATE")
                                                            : QStringLiteral("JC_URGENCYLINKMAN")));
    }
    // A set satelliteEmpId_ takes precedence over the person row. A null result leaves EMPID as it
    // is, for example when no person is loaded.
    const QVariant empId = satelliteEmpId_ ? satelliteEmpId_() : personEmpId();
    if (!empId.isNull())
        satellite->field(QStringLiteral("EMPID")).setValue(empId);
}

void PersonRecord::onSatellitePosted(Dataset* satellite) {
    using host::InfoKind;
    // The first argument is true here and false in onSatelliteDeleted. Education and contact rows
    // report their own ID. An attribute row is reported as the employee row with
    // host::kEmployeeRowRecord. A posted photo row sends nothing.
    const int empId = satellite->field(QStringLiteral("EMPID")).asInt();
    if (satellite == educate)
        app_.SendZomarConvertMsg(true, InfoKind::Educate, empId,
                                 satellite->field(QStringLiteral("ID")).asInt());
    else if (satellite == linkMan)
        app_.SendZomarConvertMsg(true, InfoKind::LinkMan, empId,
                                 satellite->field(QStringLiteral("ID")).asInt());
    else if (satellite == property)
        app_.SendZomarConvertMsg(true, InfoKind::Employee, empId, host::kEmployeeRowRecord);
}

void PersonRecord::onSatelliteDeleting(Dataset* satellite, Veto& veto) {
    // A deletion that an earlier handler has already refused is ignored, so its keys are never
    // remembered. Attribute and photo deletions are not announced.
    if (veto.aborted() || (satellite != educate && satellite != linkMan))
        return;
    const Field empId = satellite->field(QStringLiteral("EMPID"));
    const Field id = satellite->field(QStringLiteral("ID"));
    // When either key is null nothing is stored; onSatelliteDeleted sends a message only if both
    // values differ from -1.
    if (!empId.isNull() && !id.isNull()) {
        // The keys are read here because the after-delete handler runs once the row is gone.
        deletingEmpId_ = empId.asInt();
        deletingId_ = id.asInt();
    }
}

void PersonRecord::onSatelliteDeleted(Dataset* satellite) {
    if (satellite != educate && satellite != linkMan)
        return;
    const int empId = deletingEmpId_;
    const int id = deletingId_;
    // The values are reset before sending, so each remembered pair is announced at most once.
    deletingEmpId_ = deletingId_ = -1;
    if (empId != -1 && id != -1)
        app_.SendZomarConvertMsg(
            false, satellite == educate ? host::InfoKind::Educate : host::InfoKind::LinkMan, empId,
            id);
}

}  // namespace vv::employee
