#include "hub/Employeedatamodule.h"

#include "dataset/Dataset.h"
#include "hub/EmployeeRowRules.h"
#include "common/EmployeeRules.h"
#include "host/AppManager.h"
#include "host/MainApp.h"

namespace vv::employee {

namespace {

Dataset* makeQuery(EmployeeRules& rules, QObject* parent, const char* name, const QString& sql,
                   const QStringList& keys) {
    auto* ds = new Dataset(rules.connection(), parent);
    ds->setObjectName(QLatin1String(name));
    ds->setSql(sql);
    ds->setKeyFields(keys);
    return ds;
}

const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

}  // namespace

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

TEmployeeDM::TEmployeeDM(EmployeeRules& rules, const EmployeeLookupSources& lookups,
                         IEmployeeWindow* window, QObject* owner)
    : QObject(owner),
      aqPersonBase(makeQuery(rules, this, "aqPersonBase",
                             QStringLiteral("select * from jc_employee where empid=:empid"),
                             {QStringLiteral("EMPID")})),
      aqEducate(makeQuery(rules, this, "aqEducate",
                          QStringLiteral("select * from JC_EDUCATE where empid = :empid"),
                          {QStringLiteral("ID")})),
      aqUrgencyLinkMan(
          makeQuery(rules, this, "aqUrgencyLinkMan",
                    QStringLiteral("select * from JC_URGENCYLINKMAN where empid = :empid"),
                    {QStringLiteral("ID")})),
      aqProperty(makeQuery(rules, this, "aqProperty",
                           QStringLiteral("select * from JC_PROPERTY where empid = :empid"),
                           {QStringLiteral("EMPID")})),
      aqPersonPhoto(makeQuery(rules, this, "aqPersonPhoto",
                              QStringLiteral("select * from JC_PERSONPHOTO where empid=:empid"),
                              {QStringLiteral("EMPID")})),
      aqTableName(makeQuery(rules, this, "aqTableName",
                            QStringLiteral("select * from JC_EmployeeTables where isused = '1'"),
                            {QStringLiteral("TABLENAME")})),
      rules_(rules),
      window_(window) {
    addLookups(lookups);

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

    for (Dataset* satellite : {aqEducate, aqUrgencyLinkMan, aqProperty, aqPersonPhoto}) {
        connect(satellite, &Dataset::afterInsert, this,
                [this, satellite] { onSatelliteInserted(satellite); });
        connect(satellite, &Dataset::afterPost, this,
                [this, satellite] { onSatellitePosted(satellite); });
        connect(satellite, &Dataset::beforeDelete, this,
                [this, satellite](Veto& veto) { onSatelliteDeleting(satellite, veto); });
        connect(satellite, &Dataset::afterDelete, this,
                [this, satellite] { onSatelliteDeleted(satellite); });
    }
    for (Dataset* ds : {aqPersonBase, aqEducate, aqUrgencyLinkMan, aqProperty})
        connect(ds, &Dataset::stateChanged, this, &TEmployeeDM::updateSaveEnabled);

    aqTableName->open();
}

TEmployeeDM::~TEmployeeDM() {
    // The owning window is already half gone when its children are destroyed.
    window_ = nullptr;
    for (Dataset* ds :
         {aqPersonBase, aqEducate, aqUrgencyLinkMan, aqProperty, aqPersonPhoto, aqTableName})
        disconnect(ds, nullptr, this, nullptr);
}

void TEmployeeDM::addLookups(const EmployeeLookupSources& l) {
    auto add = [](Dataset* ds, const char* name, const char* key, const Dataset* source,
                  const char* sourceKey, const char* sourceResult) {
        if (source)
            ds->addLookupField(QLatin1String(name), QLatin1String(key), *source,
                               QLatin1String(sourceKey), QLatin1String(sourceResult));
    };
    Dataset* p = aqPersonBase;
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

    Dataset* e = aqEducate;
    add(e, "lookup_EducationalLevel", "EDUCATIONALLEVEL", l.educateLevel, "IDCODE", "NAME");
    add(e, "lookup_Degree", "DEGREE", l.degreeLevel, "IDCODE", "NAME");
    add(e, "lookup_DegreeCountry", "DEGREECOUNTRY", l.country, "ENAME", "CNAME");
    add(e, "lookup_ForeignLanguage", "FOREIGNLANGUAGE", l.foreignLanguage, "IDCODE", "NAME");
    add(e, "lookup_Speciality", "SPECIALITY", l.special, "IDCODE", "NAME");

    add(aqUrgencyLinkMan, "lookup_relation", "RELATION", l.relation, "IDCODE", "NAME");
}

QVariant TEmployeeDM::personEmpId() const {
    if (!aqPersonBase->isOpen() || aqPersonBase->recNo() < 0)
        return {};
    return aqPersonBase->field(QStringLiteral("EMPID")).value();
}

void TEmployeeDM::reopen(Dataset* ds, const QVariant& empId) {
    ds->close();
    ds->setParam(QStringLiteral("empid"), empId);
    ds->open();
}

void TEmployeeDM::appendPropertyRow(const QVariant& empId, const QString& inInstitute) {
    aqProperty->append();
    aqProperty->field(QStringLiteral("EMPID")).setValue(empId);
    for (const char* name : {"ISEXPERT", "ISMENTOR", "ISABILITY", "ISTRAIN"})
        aqProperty->field(QLatin1String(name)).setValue(kNo);
    aqProperty->field(QStringLiteral("ISININSTITUTE")).setValue(inInstitute);
}

void TEmployeeDM::onPersonInserted() {
    const QVariant empId = personEmpId();
    reopen(aqUrgencyLinkMan, empId);
    reopen(aqEducate, empId);
    // The photo and property rows of the previous person must not stay editable next to the
    // new one.
    if (aqPersonPhoto->isEditing())
        aqPersonPhoto->post();
    reopen(aqPersonPhoto, empId);
    reopen(aqProperty, empId);
    appendPropertyRow(empId, kNo);
}

void TEmployeeDM::onPersonScrolled() {
    // A new row has its satellites set up by onPersonInserted.
    if (aqPersonBase->state() == DatasetState::Insert)
        return;
    const QVariant empId = personEmpId();
    PersonChanged(empId.isNull() ? -1 : empId.toInt());
}

void TEmployeeDM::onPersonFieldChanged(const QString& name) {
    // A new row that is given another key (a restored deletion) takes its pending property
    // row along.
    if (name == QLatin1String("EMPID") && aqPersonBase->state() == DatasetState::Insert &&
        aqProperty->state() == DatasetState::Insert)
        aqProperty->field(QStringLiteral("EMPID")).setValue(personEmpId());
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
    reopen(aqEducate, empId);
    reopen(aqUrgencyLinkMan, empId);
    QVariant rowEmpId = personEmpId();
    if (rowEmpId.isNull())
        rowEmpId = empId;
    reopen(aqProperty, rowEmpId);
    reopen(aqPersonPhoto, rowEmpId);
    if (aqPersonPhoto->isEmpty()) {
        aqPersonPhoto->append();
        aqPersonPhoto->field(QStringLiteral("EMPID")).setValue(rowEmpId);
        aqPersonPhoto->post();
    }
    if (aqProperty->isEmpty()) {
        appendPropertyRow(rowEmpId, kYes);
        aqProperty->field(QStringLiteral("ISVENTURECAPITAL")).setValue(kNo);
    }
}

void TEmployeeDM::onSatelliteInserted(Dataset* satellite) {
    if (satellite == aqEducate || satellite == aqUrgencyLinkMan) {
        const Field id = satellite->field(QStringLiteral("ID"));
        if (id.isNull())
            id.setValue(rules_.appManager().GetNextID(satellite == aqEducate
                                                          ? QStringLiteral("JC_EDUCATE")
                                                          : QStringLiteral("JC_URGENCYLINKMAN")));
    }
    const QVariant empId = personEmpId();
    if (!empId.isNull())
        satellite->field(QStringLiteral("EMPID")).setValue(empId);
}

void TEmployeeDM::onSatellitePosted(Dataset* satellite) {
    host::TAppManager& app = rules_.appManager();
    const int empId = satellite->field(QStringLiteral("EMPID")).asInt();
    if (satellite == aqEducate)
        app.SendZomarConvertMsg(true, 4, empId, satellite->field(QStringLiteral("ID")).asInt());
    else if (satellite == aqUrgencyLinkMan)
        app.SendZomarConvertMsg(true, 5, empId, satellite->field(QStringLiteral("ID")).asInt());
    else if (satellite == aqProperty)
        app.SendZomarConvertMsg(true, 0, empId, -1);
}

void TEmployeeDM::onSatelliteDeleting(Dataset* satellite, Veto& veto) {
    if (veto.aborted() || (satellite != aqEducate && satellite != aqUrgencyLinkMan))
        return;
    const Field empId = satellite->field(QStringLiteral("EMPID"));
    const Field id = satellite->field(QStringLiteral("ID"));
    if (!empId.isNull() && !id.isNull()) {
        deletingEmpId_ = empId.asInt();
        deletingId_ = id.asInt();
    }
}

void TEmployeeDM::onSatelliteDeleted(Dataset* satellite) {
    if (satellite != aqEducate && satellite != aqUrgencyLinkMan)
        return;
    const int empId = deletingEmpId_;
    const int id = deletingId_;
    deletingEmpId_ = deletingId_ = -1;
    if (empId != -1 && id != -1)
        rules_.appManager().SendZomarConvertMsg(false, satellite == aqEducate ? 4 : 5, empId, id);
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
