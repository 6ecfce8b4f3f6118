// The hub's reference queries, the host's shared dictionaries and the dictionary selectors.

#include "dataset/Dataset.h"
#include "dataset/LookupSource.h"
#include "db/Connection.h"
#include "host/MainApp.h"
#include "hub/ChangeLog.h"
#include "hub/Persondatamodule.h"
#include "widgets/FieldBinding.h"

#include <QComboBox>
#include <QSet>

namespace vv::hub {

namespace {

// The dictionary as selectors may offer it: items in use of categories in use.
const QString kDictionarySql = QStringLiteral(
    "SELECT da_datadictionary.CODE,da_datadictionary.ID,\n"
    "da_datadictionary.IDCODE,da_datadictionary.NAME ,\n"
    "da_datadictionary.PARENTID\n"
    "FROM\n"
    "da_datadictionary,da_dataindex\n"
    "where da_dataindex.ISUSED = '是' and\n"
    "  da_dataindex.CODE = da_datadictionary.CODE and\n"
    "  da_datadictionary.ISUSED = '是'");

// Marks a combo box made by BindDictionary with its category code.
const char* const kDictionaryCodeProperty = "vvDictionaryCode";

}  // namespace

// Builds a dataset on the hub's connection with the hub as its QObject parent, so the hub deletes
// it. The dataset is named and given its SQL but is not opened here; callers open it when needed.
Dataset* TVavavaRoriDM::newQuery(const QString& name, const QString& sql) {
    auto* d = new Dataset(ADOConn(), this);
    d->setObjectName(name);
    d->setSql(sql);
    return d;
}

// Creates every reference dataset the hub keeps. None of them is opened here, so no query reaches
// the database until a dataset is first opened.
void TVavavaRoriDM::DataModuleCreate() {
    aq_DA_TITLE = newQuery(QStringLiteral("aq_DA_TITLE"),
                           QStringLiteral("select * from  DA_TITLE where IsUsed = '是'"));
    aq_DA_TITLELEVEL =
        newQuery(QStringLiteral("aq_DA_TITLELEVEL"), QStringLiteral("select * from DA_TITLELEVEL"));
    aq_DA_POSITIONLEVEL = newQuery(QStringLiteral("aq_DA_POSITIONLEVEL"),
                                   QStringLiteral("select  *  from  DA_POSITIONLEVEL"));
    aq_DA_POSITION =
        newQuery(QStringLiteral("aq_DA_POSITION"), QStringLiteral("SELECT  *  FROM  DA_POSITION"));
    aq_DA_COUNTRY =
        newQuery(QStringLiteral("aq_DA_COUNTRY"), QStringLiteral("SELECT  *  FROM  DA_COUNTRY"));
    aq_DA_EDUCATELEVEL = newQuery(QStringLiteral("aq_DA_EDUCATELEVEL"),
                                  QStringLiteral("SELECT  *  FROM  DA_EDUCATELEVEL"));
    aq_DA_RELATION =
        newQuery(QStringLiteral("aq_DA_RELATION"), QStringLiteral("SELECT  *  FROM  DA_RELATION"));
    aq_DA_DEGREELEVEL = newQuery(QStringLiteral("aq_DA_DEGREELEVEL"),
                                 QStringLiteral("SELECT  *  FROM  DA_DEGREELEVEL"));
    aq_DA_SPECIAL =
        newQuery(QStringLiteral("aq_DA_SPECIAL"), QStringLiteral("SELECT *  FROM  DA_SPECIAL"));
    aq_DA_FOREIGNLANGUAGE = newQuery(QStringLiteral("aq_DA_FOREIGNLANGUAGE"),
                                     QStringLiteral("SELECT * FROM DA_FOREIGNLANGUAGE"));
    aq_DA_DATADICTIONARY = newQuery(QStringLiteral("aq_DA_DATADICTIONARY"), kDictionarySql);
    // A row whose parentid equals its own idcode is taken as a province. Every other row of
    // DA_PROVINCEANDCITY is taken as a city, as in the query below.
    aqProvince =
        newQuery(QStringLiteral("aqProvince"),
                 QStringLiteral("SELECT  *  FROM  DA_PROVINCEANDCITY  where parentid=idcode"));
    aqCity = newQuery(QStringLiteral("aqCity"),
                      QStringLiteral("select * from DA_PROVINCEANDCITY  where parentid<>idcode"));

    // The key fields set on this dataset and the two below name the column that identifies a row,
    // as their lookups use it.
    aqUnit = newQuery(QStringLiteral("aqUnit"), QStringLiteral("select * from jc_unit"));
    aqUnit->setKeyFields({QStringLiteral("UNITCODE")});
    aqAllPerson =
        newQuery(QStringLiteral("aqAllPerson"),
                 QStringLiteral("SELECT empid,name,state,organization  from jc_employee"));
    aqAllPerson->setKeyFields({QStringLiteral("EMPID")});
    aqPersonState =
        newQuery(QStringLiteral("aqPersonState"), QStringLiteral("select * from JC_PERSONSTATE "));
    aqPersonState->setKeyFields({QStringLiteral("STATEVALUE")});

    // The post categories with their names: the official series, the grade as two characters
    // (a one-digit grade padded with a blank) and "级".
    const SqlDialect& d = ADOConn().dialect();
    // The grade is JOBLEVEL as text followed by two blanks, cut to two characters. For example, 5
    // gives "5  " and then "5 ", while 12 gives "12  " and then "12". Every grade is therefore
    // exactly two characters wide.
    const QString grade =
        QStringLiteral("substr(%1, 1, 2)")
            .arg(d.concat({d.castToText(QStringLiteral("JOBLEVEL")), QStringLiteral("'  '")}));
    // JOBNAME joins the series description, the two-character grade and "级". For example, a series
    // "des" with grade 5 gives "des5 级".
    aqJobParameter = newQuery(
        QStringLiteral("aqJobParameter"),
        QStringLiteral("select  jc_jobparameter.id,job,MINPARAMETER,MAXPARAMETER,%1 as JOBNAME "
                       "from JC_JOBPARAMETER,jc_officialseries where "
                       "jc_jobparameter.JOBTYPE=jc_officialseries.ID order by jc_jobparameter.id")
            .arg(d.concat(
                {QStringLiteral("jc_officialseries.des"), grade, QStringLiteral("'级'")})));
    aqJobParameter->setKeyFields({QStringLiteral("ID")});

    // No roatWindow_ exists until one is made later.
    roatWindow_ = nullptr;
}

// If the host has a shared dataset under tableKey, UpdateLookupDataSet is given the hub, the
// shared dataset and the old query, and the caller's pointer is then moved to the shared dataset.
// The old dataset is not deleted here. With no shared dataset, or when the pointer already refers
// to it, nothing changes.
void TVavavaRoriDM::ReplaceDataDictionary(const QString& tableKey, Dataset*& query,
                                          const QString& /*name*/) {
    // Our host keys its shared datasets by the table key alone.
    Dataset* shared = mainApp_.dataServices().sharedLookup(tableKey);
    if (!shared || shared == query)
        return;
    vv::UpdateLookupDataSet(this, shared, query);
    query = shared;
}

Dataset& TVavavaRoriDM::DictionaryItems(const QString& code) {
    // The code is trimmed and upper-cased, so " abc" and "ABC" share one cached dataset and one
    // CODE parameter.
    const QString key = code.trimmed().toUpper();
    // operator[] inserts a null entry for a new key. Assigning through this reference fills that
    // map entry directly.
    Dataset*& items = dictionaryItems_[key];
    // The dataset for a code is made once and reused on every later call. It selects only that
    // category, ordered by ID.
    if (!items) {
        items = newQuery(QStringLiteral("dictionary_") + key,
                         kDictionarySql + QStringLiteral("\n  and da_datadictionary.CODE = :CODE\n"
                                                         "order by da_datadictionary.ID"));
        items->setParam(QStringLiteral("CODE"), key);
        items->setKeyFields({QStringLiteral("ID")});
    }
    // The dataset is opened on first use only. An open dataset is returned as it is, without
    // refreshing it.
    if (!items->isOpen())
        items->open();
    return *items;
}

FieldBinding* TVavavaRoriDM::BindDictionary(QComboBox* editor, Dataset& dataset,
                                            const QString& field, const QString& code) {
    // The normalised code is stored on the combo box so SetDBImageRetrieve can later find which
    // dictionaries its editors show.
    editor->setProperty(kDictionaryCodeProperty, code.trimmed().toUpper());
    return bindDictionary(editor, dataset, field, DictionaryItems(code));
}

// The caller owns the list through parent. It is not opened, because SetProvince must first supply
// PROVINCE.
Dataset* TVavavaRoriDM::CreateCityList(QObject* parent) {
    auto* cities = new Dataset(ADOConn(), parent);
    cities->setObjectName(QStringLiteral("aqCityOfProvince"));
    cities->setSql(
        QStringLiteral("select * from DA_PROVINCEANDCITY  where parentid<>idcode and "
                       "parentid=:PROVINCE order by IDCODE"));
    cities->setKeyFields({QStringLiteral("IDCODE")});
    return cities;
}

void TVavavaRoriDM::SetProvince(Dataset& cityList, const QString& provinceCode) {
    // The parameter is set before the dataset is opened or refreshed, so the rows always match the
    // given province.
    cityList.setParam(QStringLiteral("PROVINCE"), provinceCode);
    if (cityList.isOpen())
        cityList.refresh();
    else
        cityList.open();
}

void TVavavaRoriDM::SetDBImageRetrieve(QWidget* container) {
    if (!container)
        return;
    // A set is used so that a code shared by several combo boxes is refreshed only once.
    // findChildren searches the whole subtree of container.
    QSet<QString> codes;
    for (QComboBox* box : container->findChildren<QComboBox*>()) {
        const QString code = box->property(kDictionaryCodeProperty).toString();
        if (!code.isEmpty())
            codes.insert(code);
    }
    for (const QString& code : std::as_const(codes)) {
        Dataset& items = DictionaryItems(code);
        // DictionaryItems opens a closed dataset, and the refresh then runs on it as well.
        items.refresh();
    }
}

void TVavavaRoriDM::ReFreshDataSet(Dataset& query) {
    // A closed dataset is opened rather than refreshed.
    if (query.isOpen())
        query.refresh();
    else
        query.open();
}

int TVavavaRoriDM::GetJobCoID(const QString& unitCode) {
    return hub::GetJobCoID(ADOConn(), unitCode);
}

}  // namespace vv::hub
