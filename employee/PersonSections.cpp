// The sections of the person windows and what holds them together.

#include "employee/PersonSections.h"

#include "common/CommandButton.h"
#include "common/ErrorDisplay.h"
#include "dataset/Dataset.h"
#include "dataset/DatasetModel.h"
#include "db/Connection.h"
#include "db/Identifiers.h"
#include "employee/UserTableSection.h"
#include "host/Dialogs.h"
#include "host/FormatGridEdit.h"
#include "host/MainApp.h"
#include "hub/PersonRecord.h"
#include "hub/Persondatamodule.h"
#include "widgets/DateEdit.h"
#include "widgets/FieldBinding.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::employee {

namespace {

// A page that scrolls when the window is small.
QWidget* scrolled(QWidget* content) {
    auto* area = new QScrollArea;
    // widgetResizable lets the content grow to the area's width, so scroll bars appear only when
    // the window is smaller than the page.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

// Hands the new box's grid back through the reference, so callers reuse one grid variable for each
// group in turn.
QGroupBox* groupBox(const QString& title, QGridLayout*& grid) {
    auto* box = new QGroupBox(title);
    grid = new QGridLayout(box);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    return box;
}

// Stretches only the odd, editor columns. For 3 columns these are 1, 3 and 5, while the labels
// keep their width.
void stretchEditors(QGridLayout* grid, int columns) {
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c * 2 + 1, 1);
}

// A read-only list of the rows of a satellite query; the row is edited in the fields below.
QTableView* rowGrid(Dataset& ds, const QStringList& fields, const QStringList& captions,
                    QObject* owner) {
    auto* view = new QTableView;
    // The model is parented to the owner, not the view, and shows only the listed fields. Edits
    // are made in the detail form.
    auto* model = new DatasetModel(ds, owner);
    model->setFields(fields);
    model->setReadOnly(true);
    // The dataset names its fields in upper case; the lists may spell them otherwise.
    model->setCaptionProvider([fields, captions](const QString& name) {
        // A field missing from the list gets an empty caption.
        for (int i = 0; i < fields.size(); ++i) {
            if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return captions.value(i);
        }
        return QString();
    });
    view->setModel(model);
    // The view creates its selection model in setModel, so this call has to follow it.
    model->setSelectionModel(view->selectionModel());
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setAlternatingRowColors(true);
    view->setMinimumHeight(120);
    return view;
}

}  // namespace

// The five dataset pointers all come from the record, so every section edits the record's own
// datasets.
PersonSections::PersonSections(hub::TVavavaRoriDM& hub, PersonRecord& record, const Setup& setup,
                               QWidget* parent)
    : QWidget(parent),
      hub_(hub),
      record_(record),
      aqPerson(record.person),
      aqEducate(record.educate),
      aqLinkMan(record.linkMan),
      aqProperty(record.property),
      aqPhoto(record.photo),
      setup_(setup) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QGroupBox(this);
    header->setObjectName(QStringLiteral("PersonHeader"));
    header_ = header;
    // The header is built before the pages, so its editors are registered in editors_ before any
    // section's.
    buildHeader(header_);
    layout->addWidget(header_);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("Sections"));
    layout->addWidget(tabs_, 1);
    // Builds one tab for each configured page, in setup order; only sections named in the setup
    // are ever built.
    for (const Page& p : setup_.pages) {
        QWidget* page = build(p.section);
        pages_ << page;
        tabs_->addTab(page, p.caption);
    }
}

void PersonSections::guarded(const std::function<void()>& f) {
    // Runs the action and shows any error through the hub's dialogs. Every picker, button and key
    // handler goes through this.
    common::RunShowingErrors(hub_.Dialogs(), f);
}

bool PersonSections::personHasRow() const {
    return record_.personHasRow();
}

// The pickers read this operator and unit list when they run, so it must be set before the user
// picks.
void PersonSections::setOperator(int operatorId, const QStringList& units) {
    operatorId_ = operatorId;
    units_ = units;
}

QWidget* PersonSections::build(Section section) {
    switch (section) {
        case Section::Basic:
            return buildBasicSection();
        case Section::Education:
            return buildEducationSection();
        case Section::Work:
            return buildWorkSection();
        case Section::Career:
            return buildCareerSection();
        case Section::Other:
            return buildOtherSection();
        case Section::LinkMan:
            return buildLinkManSection();
        case Section::UserTables:
            // The section asks for the person's empId each time it needs one, rather than storing
            // it at build time.
            userTables_ = new UserTableSection(
                hub_, *record_.tableNames, [this] { return record_.personEmpId(); },
                setup_.commands.addUserRow, setup_.commands.delUserRow,
                setup_.userTableRegistryPrefix);
            return userTables_;
        case Section::Pictures:
            return buildPictureSection();
        case Section::InfoList:
            return buildInfoListSection();
    }
    // Reached only for a section value that no case handles; such a section gets an empty page.
    return new QWidget;
}

// False only clears the flag that the pickers check. Widgets already made read-only or disabled
// stay that way.
void PersonSections::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    if (!readOnly)
        return;
    auto readOnlyAll = [](QWidget* container) {
        for (QLineEdit* e : container->findChildren<QLineEdit*>())
            e->setReadOnly(true);
        for (QPlainTextEdit* e : container->findChildren<QPlainTextEdit*>())
            e->setReadOnly(true);
        for (QAbstractSpinBox* e : container->findChildren<QAbstractSpinBox*>())
            e->setReadOnly(true);
        // Combo boxes have no read-only mode, so they are disabled.
        for (QComboBox* e : container->findChildren<QComboBox*>())
            e->setEnabled(false);
        // Only buttons marked vvEditsData are disabled, such as the coefficient lock and the
        // picture load/clear buttons. Command buttons and the zoom toggle stay active. The line
        // edits' picker icons are actions, not buttons, so pickUnit and pickJob stop on readOnly_
        // themselves.
        for (QAbstractButton* b : container->findChildren<QAbstractButton*>())
            if (b->property("vvEditsData").toBool())
                b->setEnabled(false);
        for (QAbstractItemView* v : container->findChildren<QAbstractItemView*>())
            v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    };
    readOnlyAll(header_);
    for (QWidget* page : std::as_const(pages_))
        readOnlyAll(page);
    if (infoGrid_)
        infoGrid_->SetReadOnly(true);
    if (userTables_)
        userTables_->setReadOnly(true);
}

std::optional<QString> PersonSections::shownIdentityType() const {
    // Empty when the basic section was not built or no identity type is selected.
    if (!identityType_ || identityType_->currentIndex() < 0)
        return std::nullopt;
    return identityType_->currentText();
}

bool PersonSections::eventFilter(QObject* watched, QEvent* event) {
    // When the city combo gains focus, its list is brought into line with the current province
    // before the user opens it. The event is always passed on.
    if (watched == static_cast<QObject*>(city_) && event->type() == QEvent::FocusIn)
        guarded([this] { SetCityContent(); });
    return QWidget::eventFilter(watched, event);
}

QWidget* PersonSections::buildBasicSection() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    QGridLayout* grid = nullptr;

    layout->addWidget(groupBox(QStringLiteral("基本信息"), grid));
    // The basic section uses three label/editor columns. LIVEPLACE spans two of them and ADDRESS
    // spans all three, a full row.
    Form f{aqPerson, grid, 3};
    lineEdit(f, QStringLiteral("曾用名"), QStringLiteral("EVERNAME"));
    dictCombo(f, QStringLiteral("民    族"), QStringLiteral("NATIONALITY"), QStringLiteral("AE"));
    lineEdit(f, QStringLiteral("籍    贯"), QStringLiteral("NATIVEPLACE2"));
    identityType_ = dictCombo(f, QStringLiteral("证件类别"), QStringLiteral("IDENTIFYTYPE"),
                              QStringLiteral("CG"));
    lineEdit(f, QStringLiteral("证件号码"), QStringLiteral("IDENTIFYNUM"));
    dictCombo(f, QStringLiteral("婚姻状况"), QStringLiteral("ISMARRIED"), QStringLiteral("BG"));
    dictCombo(f, QStringLiteral("健康状况"), QStringLiteral("HEALTHSTATE"), QStringLiteral("AC"));
    choiceCombo(f, QStringLiteral("户口性质"), QStringLiteral("RESIDENCECHAR"),
                {QStringLiteral("城镇"), QStringLiteral("农村")});
    choiceCombo(f, QStringLiteral("本地户口"), QStringLiteral("ISINDIGENE"),
                {QStringLiteral("是"), QStringLiteral("否")});
    lineEdit(f, QStringLiteral("户口地址"), QStringLiteral("LIVEPLACE"), 2);
    choiceCombo(f, QStringLiteral("有无子女"), QStringLiteral("HASCHILDREN"),
                {QStringLiteral("未指定"), QStringLiteral("有"), QStringLiteral("无")});
    lineEdit(f, QStringLiteral("护照号码"), QStringLiteral("PASSPORT"));
    dateEdit(f, QStringLiteral("签发时间"), QStringLiteral("PASSPORTDATE"));
    auto* years = new QSpinBox;
    bindSpin(years, *aqPerson, QStringLiteral("PASSPORTVALIDYEAR"), {0, 99, 1, 0});
    addRow(f, QStringLiteral("有效年限"), years);
    editors_.insert(QStringLiteral("PASSPORTVALIDYEAR"), years);
    stretchEditors(grid, 3);

    layout->addWidget(groupBox(QStringLiteral("党派信息"), grid));
    f = Form{aqPerson, grid, 3};
    dictCombo(f, QStringLiteral("政治面貌"), QStringLiteral("POLICVISAGE"), QStringLiteral("AT"));
    dateEdit(f, QStringLiteral("入党时间"), QStringLiteral("JOINPARTYTIME"));
    dateEdit(f, QStringLiteral("转正时间"), QStringLiteral("CHANGETIME"));
    lineEdit(f, QStringLiteral("介 绍 人"), QStringLiteral("RECOMMANDER"));
    // The choices are the distinct values already stored in this column, and the combo is
    // editable, so new values can still be typed.
    choiceCombo(f, QStringLiteral("所属支部"), QStringLiteral("BEPARTOFDEPT"),
                InitMRUDropDown(QStringLiteral("JC_EMPLOYEE"), QStringLiteral("BEPARTOFDEPT")),
                true);
    lineEdit(f, QStringLiteral("入党单位"), QStringLiteral("JOINPARTYOFCOMPANY"));
    stretchEditors(grid, 3);

    layout->addWidget(groupBox(QStringLiteral("联系信息"), grid));
    f = Form{aqPerson, grid, 3};
    refCombo(f, QStringLiteral("所在省份"), QStringLiteral("PROVINCE"), *hub_.aqProvince,
             QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    // The city list is a separate dataset filtered by province. It starts with an empty province
    // until a person row supplies one.
    cityList_ = hub_.CreateCityList(this);
    hub::TVavavaRoriDM::SetProvince(*cityList_, QString());
    city_ = refCombo(f, QStringLiteral("所在城市"), QStringLiteral("CITY"), *cityList_,
                     QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    city_->installEventFilter(this);
    lineEdit(f, QStringLiteral("所属街道"), QStringLiteral("STREET"));
    lineEdit(f, QStringLiteral("联系电话"), QStringLiteral("TELEPHONE"));
    lineEdit(f, QStringLiteral("移动电话"), QStringLiteral("MOBILEPHONE"));
    lineEdit(f, QStringLiteral("电子邮件"), QStringLiteral("EMAIL"));
    lineEdit(f, QStringLiteral("有效地址"), QStringLiteral("ADDRESS"), 3);
    stretchEditors(grid, 3);

    layout->addWidget(groupBox(QStringLiteral("最高学历信息"), grid));
    f = Form{aqPerson, grid, 3};
    refCombo(f, QStringLiteral("学    历"), QStringLiteral("EDUCATIONALLEVEL"),
             *hub_.aq_DA_EDUCATELEVEL, QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    refCombo(f, QStringLiteral("学    位"), QStringLiteral("DEGREE"), *hub_.aq_DA_DEGREELEVEL,
             QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    dateEdit(f, QStringLiteral("授予时间"), QStringLiteral("DEGREEDATE"));
    refCombo(f, QStringLiteral("所学专业"), QStringLiteral("SPECIAL"), *hub_.aq_DA_SPECIAL,
             QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    lineEdit(f, QStringLiteral("毕业学校"), QStringLiteral("DEGREESCHOOL"));
    lineEdit(f, QStringLiteral("专业描述"), QStringLiteral("SPECIALDESCRIBE"));
    refCombo(f, QStringLiteral("外语语种"), QStringLiteral("FOREIGNLANGUAGE"),
             *hub_.aq_DA_FOREIGNLANGUAGE, QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    lineEdit(f, QStringLiteral("外语等级"), QStringLiteral("FOREIGNLEVEL"));
    stretchEditors(grid, 3);
    layout->addStretch(1);

    // The city list follows the person's province whenever the field changes, a dataset opens or a
    // row is inserted.
    connect(aqPerson, &Dataset::fieldChanged, this, [this](const QString& name) {
        if (name == QLatin1String("PROVINCE"))
            SetCityContent();
    });
    connect(aqPerson, &Dataset::afterOpen, this, &PersonSections::SetCityContent);
    connect(aqPerson, &Dataset::afterInsert, this, &PersonSections::SetCityContent);
    return scrolled(page);
}

void PersonSections::SetCityContent() {
    if (!cityList_)
        return;
    // Without a person row, the province is empty.
    const QString province =
        personHasRow() ? aqPerson->field(QStringLiteral("PROVINCE")).asString() : QString();
    // Re-filters only when the province differs or the list is closed. Focusing the city twice for
    // the same province re-queries nothing.
    if (cityList_->param(QStringLiteral("PROVINCE")).toString() != province || !cityList_->isOpen())
        hub::TVavavaRoriDM::SetProvince(*cityList_, province);
}

QWidget* PersonSections::buildEducationSection() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    // Only the commands the setup supplies get buttons.
    for (QAction* a :
         {setup_.commands.addEducate, setup_.commands.delEducate, setup_.commands.updateEducate})
        if (a)
            buttons->addWidget(common::commandButton(a));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    educateGrid_ = rowGrid(
        *aqEducate,
        {QStringLiteral("lookup_EducationalLevel"), QStringLiteral("lookup_Degree"),
         QStringLiteral("lookup_Speciality"), QStringLiteral("GRADUATESCHOOL"),
         QStringLiteral("DEGREEDATE"), QStringLiteral("AFTEREDUCATION")},
        {QStringLiteral("学历"), QStringLiteral("学位"), QStringLiteral("专业"),
         QStringLiteral("毕业学校"), QStringLiteral("学位授予时间"), QStringLiteral("工作后取得")},
        this);
    layout->addWidget(educateGrid_, 1);

    QGridLayout* grid = nullptr;
    layout->addWidget(groupBox(QStringLiteral("学历详细信息"), grid));
    Form f{aqEducate, grid, 3};
    refCombo(f, QStringLiteral("学    历"), QStringLiteral("EDUCATIONALLEVEL"),
             *hub_.aq_DA_EDUCATELEVEL, QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    refCombo(f, QStringLiteral("学    位"), QStringLiteral("DEGREE"), *hub_.aq_DA_DEGREELEVEL,
             QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    refCombo(f, QStringLiteral("所学专业"), QStringLiteral("SPECIALITY"), *hub_.aq_DA_SPECIAL,
             QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    lineEdit(f, QStringLiteral("毕业学校"), QStringLiteral("GRADUATESCHOOL"));
    dictCombo(f, QStringLiteral("教育类型"), QStringLiteral("EDUCATETYPE"), QStringLiteral("XY"));
    choiceCombo(f, QStringLiteral("工作后取得"), QStringLiteral("AFTEREDUCATION"),
                {QStringLiteral("是"), QStringLiteral("否")});
    lineEdit(f, QStringLiteral("授予单位"), QStringLiteral("DEGREESCHOOL"));
    refCombo(f, QStringLiteral("授予国家"), QStringLiteral("DEGREECOUNTRY"), *hub_.aq_DA_COUNTRY,
             QStringLiteral("ENAME"), QStringLiteral("CNAME"));
    dateEdit(f, QStringLiteral("授予时间"), QStringLiteral("DEGREEDATE"));
    refCombo(f, QStringLiteral("外语语种"), QStringLiteral("FOREIGNLANGUAGE"),
             *hub_.aq_DA_FOREIGNLANGUAGE, QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    lineEdit(f, QStringLiteral("外语水平"), QStringLiteral("SKILL"));
    lineEdit(f, QStringLiteral("备    注"), QStringLiteral("MEMO"), 3);
    stretchEditors(grid, 3);
    // The detail editors of satellites are kept apart from the person's editors.
    for (const char* name : {"EDUCATIONALLEVEL", "DEGREE", "DEGREEDATE", "FOREIGNLANGUAGE",
                             "DEGREESCHOOL", "SPECIALITY", "GRADUATESCHOOL", "EDUCATETYPE",
                             "AFTEREDUCATION", "DEGREECOUNTRY", "SKILL", "MEMO"})
        editors_.remove(QLatin1String(name));
    return page;
}

// n is 1 or 2. The unit picker registered under ORGANIZATIONn fills JOBnID and moves focus to the
// JOBnCORRESPONDID combo made below. The combo is looked up at pick time, so it only has to exist
// by then.
QWidget* PersonSections::partTimeGroup(const QString& title, int n) {
    QGridLayout* grid = nullptr;
    QGroupBox* box = groupBox(title, grid);
    Form f{aqPerson, grid, 1};
    const QString unitField = QStringLiteral("ORGANIZATION%1").arg(n);
    unitPicker(f, QStringLiteral("机    构"), QStringLiteral("lookup_Orgname%1").arg(n), unitField,
               false);
    unitPicker(f, QStringLiteral("岗    位"),
               n == 1 ? QStringLiteral("lookup_Job1name") : QStringLiteral("lookup_Job2Name"),
               QStringLiteral("JOB%1ID").arg(n), true, unitField);
    refCombo(f, QStringLiteral("类    别"), QStringLiteral("JOB%1CORRESPONDID").arg(n),
             *hub_.aqJobParameter, QStringLiteral("ID"), QStringLiteral("JOBNAME"));
    paraSpin(f, QStringLiteral("系    数"), QStringLiteral("JOB%1PARAMETER").arg(n));
    dateEdit(f, QStringLiteral("任职时间"), QStringLiteral("JOB%1DATE").arg(n));
    stretchEditors(grid, 1);
    return box;
}

QWidget* PersonSections::buildWorkSection() {
    auto* page = new QWidget;
    // The page grid has full-width groups in rows 0 and 3, and two half-width groups side by side
    // in rows 1 and 2. Row 4 takes the spare height.
    auto* layout = new QGridLayout(page);
    QGridLayout* grid = nullptr;

    layout->addWidget(groupBox(QStringLiteral("基础信息"), grid), 0, 0, 1, 2);
    Form f{aqPerson, grid, 3};
    dateEdit(f, QStringLiteral("参加工作"), QStringLiteral("JOINWORKTIME"));
    dateEdit(f, QStringLiteral("进入本单位"), QStringLiteral("JOINCOMPANYTIME"));
    dateEdit(f, QStringLiteral("岗位任职"), QStringLiteral("TAKEJOBTIME"));
    dateEdit(f, QStringLiteral("来院时间"), QStringLiteral("ACADEMETIME"));
    dictCombo(f, QStringLiteral("原 身 份"), QStringLiteral("OLDIDENTITY"), QStringLiteral("XK"));
    lineEdit(f, QStringLiteral("直属上级"), QStringLiteral("DIRECTMANAGER"));
    stretchEditors(grid, 3);

    layout->addWidget(groupBox(QStringLiteral("现从事专业信息"), grid), 1, 0);
    f = Form{aqPerson, grid, 1};
    refCombo(f, QStringLiteral("专    业"), QStringLiteral("NOWSPECIALITY"), *hub_.aq_DA_SPECIAL,
             QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    dateEdit(f, QStringLiteral("开始时间"), QStringLiteral("NOWSPECIALITYDATE"));
    lineEdit(f, QStringLiteral("专业描述"), QStringLiteral("NOWSPECIALITYDESCRIBE"));
    stretchEditors(grid, 1);

    layout->addWidget(groupBox(QStringLiteral("原从事专业信息"), grid), 1, 1);
    f = Form{aqPerson, grid, 1};
    refCombo(f, QStringLiteral("专    业"), QStringLiteral("OLDSPECIALITY"), *hub_.aq_DA_SPECIAL,
             QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    dateEdit(f, QStringLiteral("开始时间"), QStringLiteral("OLDSPECIALITYDATE"));
    lineEdit(f, QStringLiteral("专业描述"), QStringLiteral("OLDSPECIALITYDESCRIBE"));
    stretchEditors(grid, 1);

    layout->addWidget(partTimeGroup(QStringLiteral("兼职岗位（一）"), 1), 2, 0);
    layout->addWidget(partTimeGroup(QStringLiteral("兼职岗位（二）"), 2), 2, 1);

    layout->addWidget(groupBox(QStringLiteral("职称信息"), grid), 3, 0, 1, 2);
    f = Form{aqPerson, grid, 3};
    refCombo(f, QStringLiteral("职    称"), QStringLiteral("TITLE"), *hub_.aq_DA_TITLE,
             QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    refCombo(f, QStringLiteral("职称等级"), QStringLiteral("TITLELEVEAL"), *hub_.aq_DA_TITLELEVEL,
             QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    dateEdit(f, QStringLiteral("获取时间"), QStringLiteral("TITLEOFDATE"));
    dateEdit(f, QStringLiteral("变动时间"), QStringLiteral("CHANGEDATE"));
    dictCombo(f, QStringLiteral("变动方式"), QStringLiteral("CHANGETYPE"), QStringLiteral("XN"));
    stretchEditors(grid, 3);
    layout->setRowStretch(4, 1);
    return scrolled(page);
}

QWidget* PersonSections::buildCareerSection() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    QGridLayout* grid = nullptr;

    layout->addWidget(groupBox(QStringLiteral("调动信息"), grid), 0, 0, 1, 2);
    Form f{aqPerson, grid, 3};
    dictCombo(f, QStringLiteral("调动标志"), QStringLiteral("REDEPLOYSYMBOL"),
              QStringLiteral("XD"));
    dictCombo(f, QStringLiteral("调动类型"), QStringLiteral("REDEPLOYTYPE"), QStringLiteral("XH"));
    dictCombo(f, QStringLiteral("调动原因"), QStringLiteral("REDEPLOYREASON"),
              QStringLiteral("XE"));
    lineEdit(f, QStringLiteral("调动单位"), QStringLiteral("REDEPLOYCOMPANY"), 3);
    dateEdit(f, QStringLiteral("增加时间"), QStringLiteral("INCREASEDATE"));
    dictCombo(f, QStringLiteral("增加原因"), QStringLiteral("INCREASEREASON"),
              QStringLiteral("ZB"));
    // Forces the next editor onto a new row. Trace: the three REDEPLOY combos fill row 0,
    // REDEPLOYCOMPANY fills row 1, and INCREASEDATE and INCREASEREASON leave col at 2. Setting col
    // to 3 makes addRow wrap, so the decrease pair starts row 3 under the increase pair.
    f.col = f.columns;
    dateEdit(f, QStringLiteral("减少时间"), QStringLiteral("DECREASEDATE"));
    dictCombo(f, QStringLiteral("减少原因"), QStringLiteral("DECREASEREASON"),
              QStringLiteral("ZA"));
    stretchEditors(grid, 3);

    layout->addWidget(groupBox(QStringLiteral("专业技术资格、专业技术职务"), grid), 1, 0);
    f = Form{aqPerson, grid, 1};
    // TITLECOEFFICIENT and TECHNICTITLE are bound to the same dictionary code.
    dictCombo(f, QStringLiteral("技术资格"), QStringLiteral("TITLECOEFFICIENT"),
              QStringLiteral("AJ"));
    dictCombo(f, QStringLiteral("技术职务"), QStringLiteral("TECHNICTITLE"), QStringLiteral("AJ"));
    dictCombo(f, QStringLiteral("评聘方式"), QStringLiteral("AUDITTYPE"), QStringLiteral("BY"));
    dateEdit(f, QStringLiteral("聘任时间"), QStringLiteral("RETAINTIME"));
    dateEdit(f, QStringLiteral("续聘时间"), QStringLiteral("CONTINUERETAINTIME"));
    stretchEditors(grid, 1);

    layout->addWidget(groupBox(QStringLiteral("其他"), grid), 1, 1);
    f = Form{aqPerson, grid, 1};
    lineEdit(f, QStringLiteral("专业技能"), QStringLiteral("SKILL"));
    auto* memo = new QPlainTextEdit;
    bindMemo(memo, *aqPerson, QStringLiteral("MEMO1"));
    addRow(f, QStringLiteral("工作备注"), memo);
    editors_.insert(QStringLiteral("MEMO1"), memo);
    stretchEditors(grid, 1);

    // Memo groups have no label. Tab moves focus instead of inserting a tab. The field name is
    // stored as given, and the callers pass upper case.
    auto memoGroup = [this](const QString& title, const QString& field) {
        auto* box = new QGroupBox(title);
        auto* l = new QVBoxLayout(box);
        auto* e = new QPlainTextEdit;
        e->setTabChangesFocus(true);
        bindMemo(e, *aqPerson, field);
        l->addWidget(e);
        editors_.insert(field, e);
        return box;
    };
    layout->addWidget(memoGroup(QStringLiteral("个人履历"), QStringLiteral("RESUME")), 2, 0);
    layout->addWidget(memoGroup(QStringLiteral("有何特长"), QStringLiteral("SPECIALTY")), 2, 1);
    layout->setRowStretch(2, 1);
    return page;
}

QWidget* PersonSections::buildOtherSection() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    QGridLayout* grid = nullptr;

    layout->addWidget(groupBox(QStringLiteral("人员附属信息"), grid), 0, 0);
    // The first five check boxes are bound to the property dataset. The last one switches f.ds to
    // the person dataset but keeps the same grid position, so the six boxes fill three rows of
    // two.
    Form f{aqProperty, grid, 2};
    yesNoBox(f, QStringLiteral("是否专家"), QStringLiteral("ISEXPERT"));
    yesNoBox(f, QStringLiteral("是否导师"), QStringLiteral("ISMENTOR"));
    QCheckBox* ability =
        yesNoBox(f, QStringLiteral("是否作为后备人才"), QStringLiteral("ISABILITY"));
    yesNoBox(f, QStringLiteral("是否参加培训"), QStringLiteral("ISTRAIN"));
    yesNoBox(f, QStringLiteral("档案是否在本单位"), QStringLiteral("ISININSTITUTE"));
    f.ds = aqPerson;
    yesNoBox(f, QStringLiteral("是否享受住房补贴"), QStringLiteral("HOUSINGAWARD"));
    // The check boxes carry their captions; the organisation variant relabels through this.
    labels_.remove(QStringLiteral("是否作为后备人才"));
    Q_UNUSED(ability);

    layout->addWidget(groupBox(QStringLiteral("定制服装信息"), grid), 0, 1);
    f = Form{aqPerson, grid, 2};
    lineEdit(f, QStringLiteral("身    高"), QStringLiteral("STATURE"));
    choiceCombo(f, QStringLiteral("鞋    号"), QStringLiteral("SHOESSIZE"),
                InitMRUDropDown(QStringLiteral("JC_EMPLOYEE"), QStringLiteral("SHOESSIZE")), true);
    choiceCombo(f, QStringLiteral("衬衣尺码"), QStringLiteral("SHIRTSIZE"),
                InitMRUDropDown(QStringLiteral("JC_EMPLOYEE"), QStringLiteral("SHIRTSIZE")), true);
    lineEdit(f, QStringLiteral("服装备注"), QStringLiteral("DRESSMEMO"), 2);
    stretchEditors(grid, 2);

    layout->addWidget(groupBox(QStringLiteral("党政/行政职务"), grid), 1, 0, 1, 2);
    f = Form{aqPerson, grid, 3};
    refCombo(f, QStringLiteral("职务名称"), QStringLiteral("CADRETITLE"), *hub_.aq_DA_POSITION,
             QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    refCombo(f, QStringLiteral("职务级别"), QStringLiteral("CADRELEVEAL"),
             *hub_.aq_DA_POSITIONLEVEL, QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    dateEdit(f, QStringLiteral("任职时间"), QStringLiteral("HOLDTITLETIME"));
    dictCombo(f, QStringLiteral("任职方式"), QStringLiteral("HOLDTITLETYPE"), QStringLiteral("XM"));
    dictCombo(f, QStringLiteral("提拔类型"), QStringLiteral("ELEVATETYPE"), QStringLiteral("XX"));
    dictCombo(f, QStringLiteral("职级标志"), QStringLiteral("LEVEALSYMBOL"), QStringLiteral("XT"));
    dictCombo(f, QStringLiteral("班子成员"), QStringLiteral("GROUPMEMBER"), QStringLiteral("XQ"));
    dictCombo(f, QStringLiteral("任职前身份"), QStringLiteral("OLDPOLICVISAGE"),
              QStringLiteral("XK"));
    dateEdit(f, QStringLiteral("聘用时间"), QStringLiteral("ENGAGETIME"));
    dateEdit(f, QStringLiteral("续聘时间"), QStringLiteral("CONTINUENGAGETIME"));
    stretchEditors(grid, 3);
    layout->setRowStretch(2, 1);
    return scrolled(page);
}

QWidget* PersonSections::buildLinkManSection() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    for (QAction* a : {setup_.commands.addLinkMan, setup_.commands.delLinkMan})
        if (a)
            buttons->addWidget(common::commandButton(a));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    linkManGrid_ = rowGrid(
        *aqLinkMan,
        {QStringLiteral("URGENCYLINKMAN"), QStringLiteral("lookup_relation"),
         QStringLiteral("TELEPHONE"), QStringLiteral("MOBILEPHONE"), QStringLiteral("ADDRESS")},
        {QStringLiteral("姓名"), QStringLiteral("关系"), QStringLiteral("电话"),
         QStringLiteral("手机"), QStringLiteral("地址")},
        this);
    layout->addWidget(linkManGrid_, 1);
    QGridLayout* grid = nullptr;
    layout->addWidget(groupBox(QStringLiteral("联系人详细信息"), grid));
    Form f{aqLinkMan, grid, 3};
    lineEdit(f, QStringLiteral("姓    名"), QStringLiteral("URGENCYLINKMAN"));
    refCombo(f, QStringLiteral("关    系"), QStringLiteral("RELATION"), *hub_.aq_DA_RELATION,
             QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    lineEdit(f, QStringLiteral("联系电话"), QStringLiteral("TELEPHONE"));
    lineEdit(f, QStringLiteral("移动电话"), QStringLiteral("MOBILEPHONE"));
    lineEdit(f, QStringLiteral("电子邮件"), QStringLiteral("EMAIL"));
    lineEdit(f, QStringLiteral("邮政编码"), QStringLiteral("ZIPCODE"));
    lineEdit(f, QStringLiteral("联系地址"), QStringLiteral("ADDRESS"), 3);
    stretchEditors(grid, 3);
    // Keep the person's own editors under these names.
    for (const char* name :
         {"URGENCYLINKMAN", "RELATION", "TELEPHONE", "MOBILEPHONE", "EMAIL", "ZIPCODE", "ADDRESS"})
        editors_.remove(QLatin1String(name));
    return page;
}

QWidget* PersonSections::buildPictureSection() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    auto* stretch = new QToolButton;
    stretch->setText(QStringLiteral("放缩"));
    stretch->setCheckable(true);
    stretch->setToolTip(QStringLiteral("图片是否放缩"));
    connect(stretch, &QToolButton::toggled, this, &PersonSections::SetPicturesStretched);
    auto* top = new QHBoxLayout;
    QGridLayout* grid = nullptr;
    QGroupBox* dateBox = groupBox(QString(), grid);
    dateBox->setFlat(true);
    Form f{aqPerson, grid, 1};
    dateEdit(f, QStringLiteral("拍照时间"), QStringLiteral("PICTUREDATE"));
    top->addWidget(dateBox);
    top->addStretch(1);
    top->addWidget(stretch);
    layout->addLayout(top, 0, 0, 1, 2);

    struct Picture {
        QString title;
        QString field;
        QString format;
    } pictures[] = {
        {QStringLiteral("照片及拍照时间"), QStringLiteral("PHOTO"),
         QStringLiteral("PHOTOGRAPHICTYPE")},
        {QStringLiteral("身份证存档"), QStringLiteral("IDENTITYPHOTO"),
         QStringLiteral("IDENTITYPHOTOGRAPHICTYPE")},
        {QStringLiteral("其他图片一"), QStringLiteral("OTHERPHOTO1"),
         QStringLiteral("OTHERPHOTO1GRAPHICTYPE")},
        {QStringLiteral("其他图片二"), QStringLiteral("OTHERPHOTO2"),
         QStringLiteral("OTHERPHOTO2GRAPHICTYPE")},
    };
    int i = 0;
    for (const Picture& p : pictures) {
        auto* box = new QGroupBox(p.title);
        auto* l = new QVBoxLayout(box);
        auto* view = new QLabel;
        view->setAlignment(Qt::AlignCenter);
        view->setMinimumSize(200, 150);
        view->setFrameShape(QFrame::StyledPanel);
        view->setStyleSheet(QStringLiteral("background-color: white"));
        // Each picture is bound to a field of the photo dataset. The view and its binding are kept
        // in matching order for SetPicturesStretched.
        PictureBinding* binding = bindPicture(view, *aqPhoto, p.field);
        pictures_ << view;
        pictureBindings_ << binding;
        l->addWidget(view, 1);
        auto* row = new QHBoxLayout;
        auto* load = new QPushButton(QStringLiteral("选择图片…"));
        auto* clear = new QPushButton(QStringLiteral("清除"));
        load->setProperty("vvEditsData", true);
        clear->setProperty("vvEditsData", true);
        row->addStretch(1);
        row->addWidget(load);
        row->addWidget(clear);
        l->addLayout(row);
        // Each picture has a format field beside the image. Loading "photo.jpg" sets it to "JPG",
        // and clearing empties it along with the image.
        const QString format = p.format;
        connect(load, &QPushButton::clicked, this, [this, binding, format] {
            guarded([&] {
                const std::optional<QString> file = hub_.Dialogs().openFile(
                    QStringLiteral("选择图片"),
                    QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp *.gif)"),
                    QStringLiteral("jpg"));
                // Cancelling the file dialog changes nothing.
                if (!file)
                    return;
                binding->loadFile(*file);
                aqPhoto->field(format).setValue(QFileInfo(*file).suffix().toUpper());
            });
        });
        connect(clear, &QPushButton::clicked, this, [this, binding, format] {
            guarded([&] {
                binding->clearImage();
                aqPhoto->field(format).clear();
            });
        });
        // Places the four boxes two per row: i=0,1 go in row 1 and i=2,3 in row 2. Row 0 holds the
        // date and zoom toggle.
        layout->addWidget(box, 1 + i / 2, i % 2);
        ++i;
    }
    layout->setRowStretch(1, 1);
    layout->setRowStretch(2, 1);
    return page;
}

void PersonSections::SetPicturesStretched(bool on) {
    // Refreshes the bindings after changing the scaling, so the images are redrawn at the new
    // mode.
    for (QLabel* view : std::as_const(pictures_))
        view->setScaledContents(on);
    for (PictureBinding* b : std::as_const(pictureBindings_))
        b->refresh();
}

QWidget* PersonSections::buildInfoListSection() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    adjustButton_ = new QPushButton(QStringLiteral("调整属性"));
    adjustButton_->setCheckable(true);
    buttons->addWidget(adjustButton_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // The grid comes from the host's services, then gets its connection, dialogs, hidden and key
    // fields, registry key and title.
    infoGrid_ = hub_.MainApp().services().CreateFormatGrid(nullptr);
    infoGrid_->SetADOConn(hub_.ADOConn());
    infoGrid_->SetDialogService(&hub_.Dialogs());
    infoGrid_->DefaultInvisibleFields() = {QStringLiteral("EMPID"), QStringLiteral("CREATEDATA"),
                                           QStringLiteral("CREATEUSER")};
    // Copies the hidden list as it stands, so EMPID, CREATEDATA and CREATEUSER are also read-only.
    infoGrid_->ReadOnlyFields() = infoGrid_->DefaultInvisibleFields();
    infoGrid_->SetKeyFields({QStringLiteral("EMPID")});
    infoGrid_->SetRegistryKey(setup_.infoListRegistryKey);
    infoGrid_->SetTitle(QStringLiteral("人员信息列表"));
    layout->addWidget(infoGrid_, 1);
    // While the button is down, the grid is in display-adjust mode and shows its group panel.
    // Releasing the button ends both.
    connect(adjustButton_, &QPushButton::toggled, this, [this](bool on) {
        if (on)
            infoGrid_->BeginAdjustDisplay();
        else
            infoGrid_->EndAdjustDisplay();
        infoGrid_->SetGroupPanelVisible(on);
    });
    return page;
}

QStringList PersonSections::InitMRUDropDown(const QString& table, const QString& column) {
    // Both names are this window's own constants.
    QSqlQuery q = hub_.ADOConn().select(
        QStringLiteral("select distinct %1 from %2")
            .arg(Identifiers::requirePlain(column), Identifiers::requirePlain(table)));
    QStringList values;
    // Drops null and blank values but keeps the rest untrimmed. The list is then sorted with
    // QStringList's default, case-sensitive order.
    while (q.next())
        if (!q.value(0).isNull() && !q.value(0).toString().trimmed().isEmpty())
            values << q.value(0).toString();
    values.sort();
    return values;
}

}  // namespace vv::employee
