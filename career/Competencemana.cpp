/*
 * Runs the qualification window. Three radio buttons switch a stacked edit area between the
 * practising-and-aptitude, vocational and technical pages, all bound to the current
 * JC_PROFESSIONCOMPETENCE row. A read-only grid lists every row of the person, with coded values
 * shown as names through lookup fields. Text fields listed in kRecentFields get completers of the
 * values already stored in the table, read once in FormCreate. The update button stores the row,
 * writes its technical qualification into the person's record through CompetenceRules and tells
 * the host the person changed.
 */
#include "career/Competencemana.h"

#include "career/CompetenceRules.h"
#include "common/FieldGrid.h"
#include "common/HistoryEditor.h"
#include "common/HistoryMemoBox.h"
#include "common/PersonHeader.h"
#include "common/PickerEdit.h"
#include "dataset/Dataset.h"
#include "dataset/DatasetModel.h"
#include "db/Connection.h"
#include "host/AppManager.h"
#include "host/Dialogs.h"
#include "host/InfoKinds.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"
#include "widgets/DateEdit.h"
#include "widgets/FieldBinding.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vv::career {

VV_REGISTER_FORM_CLASS(TCompetenceMana);

namespace {

// This message is passed to PickUnitInto when the engagement-unit picker is used with no person
// loaded.
const QString kNoPerson = QStringLiteral("请先选择人员以后，在选择批准机构");
// This yes/no question is asked before the row is written into the person's record.
const QString kUpdateQuestion =
    QStringLiteral("您确定要把该条记录保存到人员基本信息表中作为主技术职务信息吗？");

TCareerManage::Setup competenceSetup() {
    TCareerManage::Setup s;
    s.objectName = QStringLiteral("CompetenceMana");
    s.caption = QStringLiteral("资格证书管理");
    s.rightsKey = TCompetenceMana::kRightsKey;
    // Selects every qualification row of the person; the base window sets the parameter when a
    // person loads.
    s.rowsSql = QStringLiteral("Select * from JC_PROFESSIONCOMPETENCE Where EmpID=:empid");
    return s;
}

// The text fields that offer their earlier values.
const char* const kRecentFields[] = {
    "AACOMPETENCENAME",   "REGISTUNIT",         "REGEDITGRADE",
    "PERSONAPTITUDENAME", "ALLOWORG",           "PERSONAPTITUDEGRADE",
    "BBCERTIFICATENAME",  "BBCERTIFICATEGRADE", "BBCERTIFICATEALLOWORG",
    "TECHNICALTITLEMEMO", "COMPETENCEALLOWORG",
};

// The grid's columns: caption and field (coded values through a lookup field of their name).
struct GridColumn {
    const char* caption;
    const char* field;
};
// The fields ending in TEXT, and EMPNAME, are the lookup fields buildGrid adds; the rest are table
// columns. The order here is the grid's column order.
const GridColumn kGridColumns[] = {
    {"人员姓名", "EMPNAME"},
    {"专业技术名称", "TECHNICNAMETEXT"},
    {"专业技术职务描述", "TECHNICALTITLEMEMO"},
    {"专业技术职称证书编号", "BBTITLENO"},
    {"专业技术资格审批单位", "COMPETENCEALLOWORG"},
    {"专业技术资格年限", "BBTECHNICALCOMPETENCETIME"},
    {"专业技术资格取得途径", "FETCHAPPROACHTEXT"},
    {"取得资格时间", "FETCHDATE"},
    {"聘任专业技术职务名称", "ENGAGECOMPETENCENAMETEXT"},
    {"聘任开始时间", "BEGINDATE"},
    {"聘任结束时间", "ENDDATE"},
    {"专业技术职务聘任单位", "ENGAGEORGTEXT"},
    {"专业技术职务聘任情况", "ENGAGEINFOTEXT"},
    {"执业资格名称", "AACOMPETENCENAME"},
    {"执业资格注册单位", "REGISTUNIT"},
    {"执业资格注册等级", "REGEDITGRADE"},
    {"执业资格注册号码", "AACERTIFICATEREGEDITNO"},
    {"执业资格有效期", "AACERTIFICATEAVAILABLITYTIME"},
    {"执业资格证书编号", "AACERTIFICATENO"},
    {"执业资格注册时间", "REGEDITDATE"},
    {"个人资质名称", "PERSONAPTITUDENAME"},
    {"个人资质等级", "PERSONAPTITUDEGRADE"},
    {"个人资质批准时间", "ALLOWDATE"},
    {"个人资质审批单位", "ALLOWORG"},
    {"个人资质证书编号", "APTITUDENO"},
    {"职业资格名称", "BBCERTIFICATENAME"},
    {"职业资格等级", "BBCERTIFICATEGRADE"},
    {"职业资格证书编号", "BBCERTIFICATENO"},
    {"职业资格审批单位", "BBCERTIFICATEALLOWORG"},
    {"有何种专长", "EXCELLENT"},
};

QGroupBox* groupBox(QWidget* parent, const QString& title, const char* name) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

const QString TCompetenceMana::kRightsKey = QStringLiteral("MMVAVAVARORIRACTCOMPETENC");

TCompetenceMana::TCompetenceMana(QWidget* parent) : TCareerManage(competenceSetup(), parent) {
    // The rules read names through the header's ReferenceNames, the same object the grid's lookup
    // fields use.
    auto rules = std::make_unique<CompetenceRules>(hub_.ADOConn(), header().names());
    // competence_ keeps a typed pointer for UpdateEmployee; after SetRules, the rules object
    // itself is owned by the base.
    competence_ = rules.get();
    SetRules(std::move(rules));

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* choices = new QHBoxLayout;
    rbPractise = new QRadioButton(QStringLiteral("执业资格管理"), body);
    rbPractise->setObjectName(QStringLiteral("rbPractise"));
    rbVocational = new QRadioButton(QStringLiteral("职业资格管理"), body);
    rbVocational->setObjectName(QStringLiteral("rbVocational"));
    rbTechnical = new QRadioButton(QStringLiteral("专业技术资格"), body);
    rbTechnical->setObjectName(QStringLiteral("rbTechnical"));
    auto* group = new QButtonGroup(body);
    // Button ids 0, 1 and 2 follow the order in which the pages are added below, so the clicked id
    // is the page index.
    int id = 0;
    for (QRadioButton* rb : {rbPractise, rbVocational, rbTechnical}) {
        group->addButton(rb, id++);
        choices->addWidget(rb);
    }
    choices->addStretch(1);
    connect(group, &QButtonGroup::idClicked, this, &TCompetenceMana::ShowPage);
    layout->addLayout(choices);

    pages = new QStackedWidget(body);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addWidget(practisePage());
    pages->addWidget(vocationalPage());
    pages->addWidget(technicalPage());
    layout->addWidget(pages);

    // The grid comes after the pages with stretch 1, taking the space the history text would
    // otherwise use.
    buildGrid();
    layout->addWidget(grid, 1);

    // The rows are listed in the grid; there is no history text.
    historyBox()->hide();
    SetOwnBody(body);
    // The window starts on the practising page with its button checked.
    ShowPage(0);
    // Fills the engagement-unit text while no row is current; RowValue then gives null.
    ShowCodedValues();
}

TCompetenceMana::~TCompetenceMana() = default;

void TCompetenceMana::FormCreate() {
    // The base's creation runs first; recent_ was already filled by the constructor's textField
    // calls.
    TCareerManage::FormCreate();
    readRecentValues();
}

QLineEdit* TCompetenceMana::textField(QWidget* parent, const QString& field) {
    auto* edit = new QLineEdit(parent);
    // Edits are named "ed" plus the field, e.g. edREGISTUNIT.
    edit->setObjectName(QStringLiteral("ed") + field);
    bindLineEdit(edit, rows(), field);
    // The match against kRecentFields is exact and case sensitive.
    for (const char* f : kRecentFields) {
        if (field == QLatin1String(f))
            recent_.insert(field, edit);
    }
    return edit;
}

DateEdit* TCompetenceMana::dateField(QWidget* parent, const QString& field) {
    auto* edit = new DateEdit(parent);
    // Date edits are named "de" plus the field.
    edit->setObjectName(QStringLiteral("de") + field);
    bindDate(edit, rows(), field);
    return edit;
}

QWidget* TCompetenceMana::practisePage() {
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    QGroupBox* practise = groupBox(page, QStringLiteral("执业资格信息"), "gbPractise");
    common::PlaceFields(
        new QGridLayout(practise), practise,
        {{QStringLiteral("执业资格名称："), textField(practise, "AACOMPETENCENAME")},
         {QStringLiteral("资格注册单位："), textField(practise, "REGISTUNIT")},
         {QStringLiteral("资格注册等级："), textField(practise, "REGEDITGRADE")},
         {QStringLiteral("资格注册时间："), dateField(practise, "REGEDITDATE")},
         {QStringLiteral("注册证书号："), textField(practise, "AACERTIFICATEREGEDITNO")},
         {QStringLiteral("执业印章号："), textField(practise, "AACERTIFICATENO")},
         {QStringLiteral("资格有效日期："), dateField(practise, "AACERTIFICATEAVAILABLITYTIME")}},
        2);
    QGroupBox* aptitude = groupBox(page, QStringLiteral("个人资质信息"), "gbAptitude");
    common::PlaceFields(
        new QGridLayout(aptitude), aptitude,
        {{QStringLiteral("个人资质名称："), textField(aptitude, "PERSONAPTITUDENAME")},
         {QStringLiteral("个人资质等级："), textField(aptitude, "PERSONAPTITUDEGRADE")},
         {QStringLiteral("资质审批单位："), textField(aptitude, "ALLOWORG")},
         {QStringLiteral("资质审批时间："), dateField(aptitude, "ALLOWDATE")},
         {QStringLiteral("资质证书编号："), textField(aptitude, "APTITUDENO")}},
        1);
    // The practising group gets two thirds of the width and the aptitude group one third.
    layout->addWidget(practise, 2);
    layout->addWidget(aptitude, 1);
    return page;
}

QWidget* TCompetenceMana::vocationalPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    QGroupBox* vocational = groupBox(page, QStringLiteral("职业资格信息"), "gbVocational");
    auto* grid = new QGridLayout(vocational);
    common::PlaceFields(
        grid, vocational,
        {{QStringLiteral("职业资格名称："), textField(vocational, "BBCERTIFICATENAME")},
         {QStringLiteral("职业资格等级："), textField(vocational, "BBCERTIFICATEGRADE")},
         {QStringLiteral("职业资格证书编号："), textField(vocational, "BBCERTIFICATENO")},
         {QStringLiteral("职业资格审批单位："), textField(vocational, "BBCERTIFICATEALLOWORG")},
         {QStringLiteral("资格注册时间："), dateField(vocational, "BBCERTIFICATEDATE")}},
        2);
    QGroupBox* skills = groupBox(page, QStringLiteral("有何特长"), "gbExcellent");
    auto* memo = new QPlainTextEdit(skills);
    memo->setObjectName(QStringLiteral("meExcellent"));
    // The height cap of 70 leaves most of the page to the vocational group.
    memo->setMaximumHeight(70);
    (new QVBoxLayout(skills))->addWidget(memo);
    bindMemo(memo, rows(), QStringLiteral("EXCELLENT"));
    layout->addWidget(vocational);
    layout->addWidget(skills);
    return page;
}

QWidget* TCompetenceMana::technicalPage() {
    auto* page = new QGroupBox(QStringLiteral("专业技术资格"), this);
    page->setObjectName(QStringLiteral("gbTechnical"));
    // Creates each combo on the page and stores it into the member passed by reference.
    auto combo = [page](QComboBox*& box, const char* name) {
        box = new QComboBox(page);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    combo(cbTechnicName, "cbTechnicName");
    combo(cbFetchApproach, "cbFetchApproach");
    combo(cbEngageCompetenceName, "cbEngageCompetenceName");
    combo(cbEngageInfo, "cbEngageInfo");
    // Each combo is bound to a row field together with the category string given to
    // BindDictionary; the qualification name and the engaged post name share one.
    hub_.BindDictionary(cbTechnicName, rows(), QStringLiteral("TECHNICNAME"), QStringLiteral("AJ"));
    hub_.BindDictionary(cbFetchApproach, rows(), QStringLiteral("FETCHAPPROACH"),
                        QStringLiteral("BY"));
    hub_.BindDictionary(cbEngageCompetenceName, rows(), QStringLiteral("ENGAGECOMPETENCENAME"),
                        QStringLiteral("AJ"));
    hub_.BindDictionary(cbEngageInfo, rows(), QStringLiteral("ENGAGEINFO"), QStringLiteral("CL"));
    // The picker's buttons store a unit into ENGAGEORG through PickUnitInto; ShowCodedValues then
    // shows that unit's name.
    QWidget* engageOrg = MakePicker(page, edEngageOrg, QStringLiteral("edEngageOrg"),
                                    [this](int b) { edEngageOrgButtonClick(b); });

    // The engagement situation with the button that makes the row the person's main post.
    auto* situation = new QWidget(page);
    auto* situationLayout = new QHBoxLayout(situation);
    situationLayout->setContentsMargins(0, 0, 0, 0);
    sbUpdateEmployee = new QPushButton(QStringLiteral("更新到人员基本信息"), situation);
    sbUpdateEmployee->setObjectName(QStringLiteral("sbUpdateEmployee"));
    sbUpdateEmployee->setToolTip(QStringLiteral("更新到人员基本信息中去"));
    connect(sbUpdateEmployee, &QPushButton::clicked, this,
            [this] { Guarded([this] { sbUpdateEmployeeClick(); }); });
    // cbEngageInfo, created above on the page, is moved into the situation row next to the button.
    situationLayout->addWidget(cbEngageInfo, 1);
    situationLayout->addWidget(sbUpdateEmployee);

    common::PlaceFields(
        new QGridLayout(page), page,
        {{QStringLiteral("专业技术资格名称："), cbTechnicName},
         {QStringLiteral("专业技术职称描述："), textField(page, "TECHNICALTITLEMEMO")},
         {QStringLiteral("技术资格取得途径："), cbFetchApproach},
         {QStringLiteral("技术资格取得时间："), dateField(page, "FETCHDATE")},
         {QStringLiteral("专业技术资格年限："), textField(page, "BBTECHNICALCOMPETENCETIME")},
         {QStringLiteral("聘任专业技术职务名称："), cbEngageCompetenceName},
         {QStringLiteral("专业技术资格审批单位："), textField(page, "COMPETENCEALLOWORG")},
         {QStringLiteral("专业技术职称证书编号："), textField(page, "BBTITLENO")},
         {QStringLiteral("技术职务聘任开始时间："), dateField(page, "BEGINDATE")},
         {QStringLiteral("技术职务聘任终止时间："), dateField(page, "ENDDATE")},
         {QStringLiteral("技术职务聘任单位："), engageOrg},
         {QStringLiteral("专业技术职务聘任情况："), situation}},
        2);
    return page;
}

void TCompetenceMana::buildGrid() {
    Dataset& row = rows();
    const common::ReferenceNames& names = header().names();
    // Lookup fields show names for codes: EMPNAME comes from EMPID via person names, and
    // ENGAGEORGTEXT from ENGAGEORG via unit names.
    row.addLookupField(QStringLiteral("EMPNAME"), QStringLiteral("EMPID"),
                       [&names](const QVariant& v) -> QVariant { return names.personName(v); });
    row.addLookupField(QStringLiteral("ENGAGEORGTEXT"), QStringLiteral("ENGAGEORG"),
                       [&names](const QVariant& v) -> QVariant { return names.unitName(v); });
    // Each dictionary field gets a lookup named after it plus TEXT, e.g. TECHNICNAME gives
    // TECHNICNAMETEXT, matching the grid's columns.
    for (const char* field : {"TECHNICNAME", "FETCHAPPROACH", "ENGAGECOMPETENCENAME", "ENGAGEINFO"})
        row.addLookupField(
            QString::fromLatin1(field) + QStringLiteral("TEXT"), QString::fromLatin1(field),
            [&names](const QVariant& v) -> QVariant { return names.dictionaryName(v); });

    QStringList fields;
    QHash<QString, QString> captions;
    for (const GridColumn& c : kGridColumns) {
        fields << QString::fromLatin1(c.field);
        // Captions are keyed by field names as written in kGridColumns, all upper case. The
        // provider upper-cases the requested name, so a lower-case field still finds its caption,
        // and an unknown field gets an empty one.
        captions.insert(QString::fromLatin1(c.field), QString::fromUtf8(c.caption));
    }
    model_ = new DatasetModel(row, this);
    model_->setFields(fields);
    model_->setCaptionProvider(
        [captions](const QString& f) { return captions.value(f.toUpper()); });
    // The grid only lists rows; they are edited on the pages.
    model_->setReadOnly(true);

    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(model_);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->setMinimumHeight(120);
    // The view's selection model exists only after setModel, so it is handed to the model here.
    model_->setSelectionModel(grid->selectionModel());
    // The columns fit their contents whenever the rows are read.
    connect(&row, &Dataset::afterOpen, grid, [this] { grid->resizeColumnsToContents(); });
}

void TCompetenceMana::readRecentValues() {
    Connection& conn = hub_.ADOConn();
    // One query is run per registered field.
    for (auto it = recent_.cbegin(); it != recent_.cend(); ++it) {
        // The column names are the window's own.
        QSqlQuery q = conn.select(
            QStringLiteral("Select Distinct %1 From JC_PROFESSIONCOMPETENCE").arg(it.key()));
        QStringList values;
        while (q.next()) {
            const QString v = q.value(0).toString();
            // Blank and whitespace-only values are left out of the suggestions.
            if (!v.trimmed().isEmpty())
                values << v;
        }
        values.sort();
        // The completer is parented to its edit and is deleted with it.
        auto* completer = new QCompleter(values, it.value());
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        // Matching works anywhere in the value and ignores case: typing "ab" offers both "AB-1"
        // and "xab".
        completer->setFilterMode(Qt::MatchContains);
        it.value()->setCompleter(completer);
    }
}

QStringList TCompetenceMana::RecentValues(const QString& field) const {
    // Upper-casing the requested name finds the edit registered under the kRecentFields spelling.
    QLineEdit* edit = recent_.value(field.toUpper());
    // Returns empty before FormCreate has set the completers, or for a field not in the list.
    if (!edit || !edit->completer())
        return {};
    QStringList values;
    QAbstractItemModel* m = edit->completer()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        values << m->index(r, 0).data().toString();
    return values;
}

void TCompetenceMana::ShowPage(int page) {
    pages->setCurrentIndex(page);
    QRadioButton* buttons[] = {rbPractise, rbVocational, rbTechnical};
    // The range check keeps an out-of-range page from indexing past the three buttons.
    if (page >= 0 && page < 3)
        buttons[page]->setChecked(true);
}

int TCompetenceMana::CurrentPage() const {
    return pages->currentIndex();
}

void TCompetenceMana::edEngageOrgButtonClick(int button) {
    PickUnitInto(button, QStringLiteral("ENGAGEORG"), kNoPerson);
}

void TCompetenceMana::ShowCodedValues() {
    // Shows the unit name of the current row's ENGAGEORG; with no current row, RowValue gives
    // null.
    edEngageOrg->setText(header().names().unitName(RowValue(QStringLiteral("ENGAGEORG"))));
}

void TCompetenceMana::sbUpdateEmployeeClick() {
    // A loaded person with a non-null EMPID is required.
    if (!header().isOpen() || header().value(QStringLiteral("EMPID")).isNull())
        return;
    // Without a person and a technical qualification name on the row, the click does nothing and
    // asks nothing.
    if (!CompetenceRules::CanUpdateEmployee(rows()))
        return;
    if (!hub_.Dialogs().yesNo(kUpdateQuestion, QStringLiteral("确认")))
        return;
    // The person's record takes what the row holds as stored.
    if (rows().isEditing() && !sbSaveClick())
        return;
    // EMPID is read after the save, so it belongs to the stored row's person.
    const int empId = rows().field(QStringLiteral("EMPID")).asInt();
    competence_->UpdateEmployee(rows());
    // The host is told that the person's own record changed.
    hub_.AppManager().SendZomarConvertMsg(true, host::InfoKind::Employee, empId,
                                          host::kEmployeeRowRecord);
}

std::unique_ptr<common::THistoryEditor> TCompetenceMana::CreateHistoryEditor() {
    // The base's meHistoryClick stops at this null, and the history box is hidden in any case.
    return nullptr;
}

}  // namespace vv::career
