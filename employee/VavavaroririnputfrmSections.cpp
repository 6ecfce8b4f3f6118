// The nine sections of the person window.

#include "employee/Vavavaroririnputfrm.h"
#include "employee/VavavaroririnputfrmForm.h"

#include "dataset/Dataset.h"
#include "dataset/DatasetModel.h"
#include "dataset/DateEdit.h"
#include "dataset/FieldBinding.h"
#include "db/Connection.h"
#include "db/Identifiers.h"
#include "host/AppManager.h"
#include "host/Common.h"
#include "host/FormatGridEdit.h"
#include "host/MainApp.h"
#include "hub/Persondatamodule.h"
#include "schema/RowKey.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::employee {

namespace {

// A page that scrolls when the window is small.
QWidget* scrolled(QWidget* content) {
    // setWidget gives the scroll area ownership of content. With setWidgetResizable, the content
    // is resized to the viewport, so the page only scrolls once the viewport is smaller than the
    // content's minimum size.
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    return area;
}

// Returns the box and hands back, through the grid reference, the layout installed on it. Callers
// pass that grid to a fresh Form, so groupBox must run before the Form is built; otherwise the
// Form would still hold the previous group's grid.
QGroupBox* groupBox(const QString& title, QGridLayout*& grid) {
    auto* box = new QGroupBox(title);
    grid = new QGridLayout(box);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    return box;
}

// Labels sit in even grid columns and editors in odd ones. With columns = 3, columns 1, 3 and 5
// get stretch 1 and take all spare width, while labels keep their natural width. The count passed
// here must match the Form's columns, or some editor columns will not stretch.
void stretchEditors(QGridLayout* grid, int columns) {
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c * 2 + 1, 1);
}

// setDefaultAction makes the button trigger the action and follow its text and enabled state.
// Enabling or disabling a command is therefore done on the action, not on these buttons.
QToolButton* commandButton(QAction* action) {
    auto* b = new QToolButton;
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// A read-only list of the rows of a satellite query; the row is edited in the fields below.
QTableView* rowGrid(Dataset& ds, const QStringList& fields, const QStringList& captions,
                    QObject* owner) {
    auto* view = new QTableView;
    // The model is parented to owner rather than to the view, so its lifetime follows the window.
    auto* model = new DatasetModel(ds, owner);
    model->setFields(fields);
    model->setReadOnly(true);
    // The dataset names its fields in upper case; the lists may spell them otherwise.
    model->setCaptionProvider([fields, captions](const QString& name) {
        // Returns the caption at the same index as the first field that matches
        // case-insensitively. A name with no matching field, or a field with no caption at that
        // index, yields an empty string.
        for (int i = 0; i < fields.size(); ++i) {
            if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return captions.value(i);
        }
        return QString();
    });
    view->setModel(model);
    // QAbstractItemView::setModel creates a new selection model. The view's selection model can
    // therefore only be handed to the dataset model after setModel; done earlier, it would track
    // an object that gets replaced.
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

// Each entry pairs a tab caption with the member that builds its page. The array order is the tab
// order and also the index order of sectionPages_. The &1…&9 mnemonics give each tab an Alt+digit
// shortcut. Adding a section means adding one more entry here and a builder with the same
// signature.
void TVavavaRorirInput::buildSections() {
    struct Page {
        QString caption;
        QWidget* (TVavavaRorirInput::*build)();
    } pages[] = {
        {QStringLiteral("基本信息(&1)"), &TVavavaRorirInput::buildBasicSection},
        {QStringLiteral("学历信息(&2)"), &TVavavaRorirInput::buildEducationSection},
        {QStringLiteral("工作信息(&3)"), &TVavavaRorirInput::buildWorkSection},
        {QStringLiteral("调动/履历信息(&4)"), &TVavavaRorirInput::buildCareerSection},
        {QStringLiteral("其他信息(&5)"), &TVavavaRorirInput::buildOtherSection},
        {QStringLiteral("联系人(&6)"), &TVavavaRorirInput::buildLinkManSection},
        {QStringLiteral("自建信息(&7)"), &TVavavaRorirInput::buildUserTableSection},
        {QStringLiteral("存档图片(&8)"), &TVavavaRorirInput::buildPictureSection},
        {QStringLiteral("信息列表(&9)"), &TVavavaRorirInput::buildInfoListSection},
    };
    for (const Page& p : pages) {
        // The builder is called through the member pointer. Its page is stored before it is added,
        // so each index in sectionPages_ matches the tab index of the same page.
        QWidget* page = (this->*p.build)();
        sectionPages_ << page;
        tabs_->addTab(page, p.caption);
    }
}

QWidget* TVavavaRorirInput::buildBasicSection() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    QGridLayout* grid = nullptr;

    layout->addWidget(groupBox(QStringLiteral("基本信息"), grid));
    // Three label/editor pairs per line. Each group below reassigns f, so row and col restart at
    // zero inside the new group's grid.
    Form f{aqPerson, grid, 3};
    lineEdit(f, QStringLiteral("曾用名"), QStringLiteral("EVERNAME"));
    dictCombo(f, QStringLiteral("民    族"), QStringLiteral("NATIONALITY"), QStringLiteral("AE"));
    lineEdit(f, QStringLiteral("籍    贯"), QStringLiteral("NATIVEPLACE2"));
    // The identity-type combo is kept in identityType_ so it can be reached outside this builder.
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
    // The spin box is built directly rather than through a Form helper. It is therefore bound,
    // placed and registered in editors_ under its field name by hand.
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
    // The branch choices are every distinct non-blank value already stored in
    // JC_EMPLOYEE.BEPARTOFDEPT. The same MRU pattern, with the trailing true, is used for the shoe
    // and shirt sizes.
    choiceCombo(f, QStringLiteral("所属支部"), QStringLiteral("BEPARTOFDEPT"),
                InitMRUDropDown(QStringLiteral("JC_EMPLOYEE"), QStringLiteral("BEPARTOFDEPT")),
                true);
    lineEdit(f, QStringLiteral("入党单位"), QStringLiteral("JOINPARTYOFCOMPANY"));
    stretchEditors(grid, 3);

    layout->addWidget(groupBox(QStringLiteral("联系信息"), grid));
    f = Form{aqPerson, grid, 3};
    refCombo(f, QStringLiteral("所在省份"), QStringLiteral("PROVINCE"), *hub_.aqProvince,
             QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    // The city list is a separate dataset created for this window. It starts with an empty
    // province filter until SetCityContent sets the person's province.
    cityList_ = hub_.CreateCityList(this);
    hub::TVavavaRoriDM::SetProvince(*cityList_, QString());
    city_ = refCombo(f, QStringLiteral("所在城市"), QStringLiteral("CITY"), *cityList_,
                     QStringLiteral("IDCODE"), QStringLiteral("NAME"));
    // Events of the city combo pass through this window's eventFilter.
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

    // The city list follows the person's province. It is re-filtered when PROVINCE changes, when
    // the person dataset opens and when a row is inserted, so a newly loaded or new person does
    // not keep the previous person's filter.
    connect(aqPerson, &Dataset::fieldChanged, this, [this](const QString& name) {
        if (name == QLatin1String("PROVINCE"))
            SetCityContent();
    });
    connect(aqPerson, &Dataset::afterOpen, this, &TVavavaRorirInput::SetCityContent);
    connect(aqPerson, &Dataset::afterInsert, this, &TVavavaRorirInput::SetCityContent);
    // This page is wrapped in a scroll area. Pages whose row grid or memo takes the spare height
    // are returned unwrapped.
    return scrolled(page);
}

// Returns early if the basic section has not yet created cityList_.
void TVavavaRorirInput::SetCityContent() {
    if (!cityList_)
        return;
    // With no current person row the province is empty, which resets the list to the same filter
    // it was created with.
    const QString province =
        personHasRow() ? aqPerson->field(QStringLiteral("PROVINCE")).asString() : QString();
    // Reloads only when the filter would change or the list is closed. If the list's PROVINCE
    // parameter is A and the person is now in B, it re-filters. If both are B and the list is
    // open, nothing is queried again.
    if (cityList_->param(QStringLiteral("PROVINCE")).toString() != province || !cityList_->isOpen())
        hub::TVavavaRoriDM::SetProvince(*cityList_, province);
}

QWidget* TVavavaRorirInput::buildEducationSection() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    // The buttons appear in initializer order: add, delete, update.
    for (QAction* a : {actAddEducate, actDelEducate, actUpdateEducate})
        buttons->addWidget(commandButton(a));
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
    // Stretch factor 1 lets the grid absorb extra height while the detail group below keeps its
    // natural size.
    layout->addWidget(educateGrid_, 1);

    QGridLayout* grid = nullptr;
    layout->addWidget(groupBox(QStringLiteral("学历详细信息"), grid));
    // Uses the same three-per-line layout as the person groups, but every editor here binds to
    // aqEducate's current row.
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
    // Countries are keyed by ENAME and shown by CNAME, unlike the IDCODE/NAME pairs of the other
    // lookups.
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

// Builds the group for part-time post n and derives every field name from n. For example, n = 2
// binds ORGANIZATION2, JOB2ID, JOB2CORRESPONDID, JOB2PARAMETER and JOB2DATE. The post lookup name
// is chosen per case (lookup_Job1name, lookup_Job2Name) rather than built with arg, because the
// two spell Name differently.
QWidget* TVavavaRorirInput::partTimeGroup(const QString& title, int n) {
    QGridLayout* grid = nullptr;
    QGroupBox* box = groupBox(title, grid);
    // One pair per line, since the two part-time groups sit side by side.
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

QWidget* TVavavaRorirInput::buildWorkSection() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    QGridLayout* grid = nullptr;

    // Row 0 spans both columns, rows 1 and 2 hold side-by-side groups, and row 3 spans both
    // columns again.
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
    // Row 4 holds nothing and absorbs extra height, keeping the groups packed at the top.
    layout->setRowStretch(4, 1);
    return scrolled(page);
}

QWidget* TVavavaRorirInput::buildCareerSection() {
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
    // Setting col to the Form's pair-per-line count marks the current line as full. The decrease
    // date and reason therefore do not continue on the line of the increase pair.
    f.col = f.columns;
    dateEdit(f, QStringLiteral("减少时间"), QStringLiteral("DECREASEDATE"));
    dictCombo(f, QStringLiteral("减少原因"), QStringLiteral("DECREASEREASON"),
              QStringLiteral("ZA"));
    stretchEditors(grid, 3);

    layout->addWidget(groupBox(QStringLiteral("专业技术资格、专业技术职务"), grid), 1, 0);
    f = Form{aqPerson, grid, 1};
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
    // Like the spin box on the basic page, this memo is built by hand and so is registered in
    // editors_ here.
    auto* memo = new QPlainTextEdit;
    bindMemo(memo, *aqPerson, QStringLiteral("MEMO1"));
    addRow(f, QStringLiteral("工作备注"), memo);
    editors_.insert(QStringLiteral("MEMO1"), memo);
    stretchEditors(grid, 1);

    // Each memo fills its own group and is bound and registered under its field name.
    auto memoGroup = [this](const QString& title, const QString& field) {
        auto* box = new QGroupBox(title);
        auto* l = new QVBoxLayout(box);
        auto* e = new QPlainTextEdit;
        // Tab moves focus to the next control instead of inserting a tab character into the memo.
        e->setTabChangesFocus(true);
        bindMemo(e, *aqPerson, field);
        l->addWidget(e);
        editors_.insert(field, e);
        return box;
    };
    layout->addWidget(memoGroup(QStringLiteral("个人履历"), QStringLiteral("RESUME")), 2, 0);
    layout->addWidget(memoGroup(QStringLiteral("有何特长"), QStringLiteral("SPECIALTY")), 2, 1);
    // Row 2, holding the two memo groups, takes all spare height, so this page is returned without
    // a scroll area.
    layout->setRowStretch(2, 1);
    return page;
}

QWidget* TVavavaRorirInput::buildOtherSection() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    QGridLayout* grid = nullptr;

    layout->addWidget(groupBox(QStringLiteral("人员附属信息"), grid), 0, 0);
    // Two pairs per line. The first five check boxes bind to aqProperty.
    Form f{aqProperty, grid, 2};
    yesNoBox(f, QStringLiteral("是否专家"), QStringLiteral("ISEXPERT"));
    yesNoBox(f, QStringLiteral("是否导师"), QStringLiteral("ISMENTOR"));
    QCheckBox* ability =
        yesNoBox(f, QStringLiteral("是否作为后备人才"), QStringLiteral("ISABILITY"));
    yesNoBox(f, QStringLiteral("是否参加培训"), QStringLiteral("ISTRAIN"));
    yesNoBox(f, QStringLiteral("档案是否在本单位"), QStringLiteral("ISININSTITUTE"));
    // Changing ds in place keeps row and col. HOUSINGAWARD thus continues the same layout while
    // binding to the person dataset instead of aqProperty.
    f.ds = aqPerson;
    yesNoBox(f, QStringLiteral("是否享受住房补贴"), QStringLiteral("HOUSINGAWARD"));
    // The check boxes carry their captions; the organisation variant relabels through this.
    labels_.remove(QStringLiteral("是否作为后备人才"));
    Q_UNUSED(ability);

    layout->addWidget(groupBox(QStringLiteral("定制服装信息"), grid), 0, 1);
    f = Form{aqPerson, grid, 2};
    lineEdit(f, QStringLiteral("身    高"), QStringLiteral("STATURE"));
    // Shoe and shirt sizes offer the distinct non-blank values already stored in JC_EMPLOYEE, like
    // the party branch.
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
    // Row 2 is empty and absorbs spare height.
    layout->setRowStretch(2, 1);
    return scrolled(page);
}

QWidget* TVavavaRorirInput::buildLinkManSection() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    for (QAction* a : {actAddLinkMan, actDelLinkMan})
        buttons->addWidget(commandButton(a));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Contact rows are listed read-only from aqLinkMan. The detail group below edits the current
    // row of the same dataset.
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
    // Every editor in this group binds to aqLinkMan, not to the person.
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

QWidget* TVavavaRorirInput::buildUserTableSection() {
    // The page is a splitter, with the catalogue of user tables on the left and the chosen table's
    // rows on the right.
    auto* page = new QSplitter(Qt::Horizontal);
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("   自建表名称")));
    userTables_ = new QListView;
    // The list shows only the DES column of aqTableName, so list row i is dataset row i.
    // ShowUserTable relies on this when it moves aqTableName to the clicked row.
    auto* listModel = new DatasetModel(*aqTableName, this);
    listModel->setFields({QStringLiteral("DES")});
    listModel->setReadOnly(true);
    userTables_->setModel(listModel);
    userTables_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A click passes its row to ShowUserTable, run through guarded.
    connect(userTables_, &QListView::clicked, this,
            [this](const QModelIndex& index) { guarded([&] { ShowUserTable(index.row()); }); });
    leftLayout->addWidget(userTables_);
    page->addWidget(left);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    for (QAction* a : {actAddUserRow, actDelUserRow})
        buttons->addWidget(commandButton(a));
    buttons->addStretch(1);
    rightLayout->addLayout(buttons);
    // The grid gets no SQL here. ShowUserTable configures and activates it once a table is picked.
    userGrid_ = new host::TFormatGridEdit;
    userGrid_->SetADOConn(hub_.ADOConn());
    userGrid_->SetDialogService(&hub_.Dialogs());
    rightLayout->addWidget(userGrid_, 1);
    page->addWidget(right);
    // Initial widths of the two panes, in pixels.
    page->setSizes({180, 700});
    return page;
}

// Loads the chosen user table's rows for the current person into userGrid_. A negative row means
// the list's current row. Nothing happens when the catalogue is closed or empty, when the person
// has no EMPID, or when no row can be resolved.
void TVavavaRorirInput::ShowUserTable(int row) {
    if (!aqTableName->isOpen() || aqTableName->isEmpty())
        return;
    const QVariant empId = personEmpId();
    if (empId.isNull())
        return;
    if (row < 0)
        row = userTables_->currentIndex().isValid() ? userTables_->currentIndex().row() : -1;
    if (row < 0)
        return;
    // The catalogue must sit on the chosen row before TABLENAME and DES are read from it.
    aqTableName->moveTo(row);
    // storeUserRow runs before the grid's query is replaced, while the previous table's rows are
    // still loaded.
    storeUserRow();
    // The table name comes from the user-table catalogue: only a plain name goes into SQL.
    const QString table =
        Identifiers::requirePlain(aqTableName->field(QStringLiteral("TABLENAME")).asString());
    // The rows of a user table have no key of their own; the hidden row key tells them apart.
    const QString rowKey = schema::ensureRowKey(hub_.ADOConn(), table).toUpper();
    // The grid is deactivated while its SQL, keys and field lists change, then reactivated once
    // all are set. For example, with table T and EMPID 42 the query is: Select T.* from T where
    // empid=42.
    userGrid_->SetActive(false);
    userGrid_->SetSQL(
        QStringLiteral("Select %1.* from %1 where empid=%2").arg(table).arg(empId.toInt()));
    userGrid_->SetKeyFields({rowKey});
    // The row key is upper-cased to match the dataset's field names. Both it and EMPID are hidden
    // and read-only, since the afterInsert handler below fills them.
    userGrid_->DefaultInvisibleFields() = {QStringLiteral("EMPID"), rowKey};
    userGrid_->ReadOnlyFields() = {QStringLiteral("EMPID"), rowKey};
    // The registry key includes the table name, so each user table keeps its own grid settings.
    userGrid_->SetRegistryKey(QStringLiteral("VavavaRorirInput_") + table);
    userGrid_->SetTitle(aqTableName->field(QStringLiteral("DES")).asString());
    userGrid_->SetActive(true);
    // Applied after SetActive(true), on the freshly activated grid.
    if (readOnly_)
        userGrid_->SetReadOnly(true);
    Dataset* rows = userGrid_->GetaqPreview();
    // ShowUserTable runs on every click, and the preview dataset may be the same object each time.
    // The property marks a dataset once its connections are made. Without it, each click would add
    // another pair of connections, and every insert would fill the keys several times.
    if (rows && !rows->property("vvFollowsPerson").toBool()) {
        rows->setProperty("vvFollowsPerson", true);
        connect(rows, &Dataset::stateChanged, this, &TVavavaRorirInput::updateCommands);
        // Each new row gets the current person's EMPID and a fresh key from GetNextID for the
        // dataset's update table.
        connect(rows, &Dataset::afterInsert, this, [this, rows] {
            rows->field(QStringLiteral("EMPID")).setValue(personEmpId());
            const QString table = rows->updateTable();
            rows->field(schema::rowKeyColumn()).setValue(hub_.AppManager().GetNextID(table));
        });
    }
    // Keeps the list's highlight on the shown table, including when called with an explicit row.
    userTables_->setCurrentIndex(userTables_->model()->index(row, 0));
}

QWidget* TVavavaRorirInput::buildPictureSection() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    auto* stretch = new QToolButton;
    stretch->setText(QStringLiteral("放缩"));
    stretch->setCheckable(true);
    stretch->setToolTip(QStringLiteral("图片是否放缩"));
    connect(stretch, &QToolButton::toggled, this, &TVavavaRorirInput::SetPicturesStretched);
    auto* top = new QHBoxLayout;
    QGridLayout* grid = nullptr;
    // An untitled, flat group holding only the photo date. The date binds to aqPerson, while the
    // pictures below bind to aqPhoto.
    QGroupBox* dateBox = groupBox(QString(), grid);
    dateBox->setFlat(true);
    Form f{aqPerson, grid, 1};
    dateEdit(f, QStringLiteral("拍照时间"), QStringLiteral("PICTUREDATE"));
    top->addWidget(dateBox);
    top->addStretch(1);
    top->addWidget(stretch);
    layout->addLayout(top, 0, 0, 1, 2);

    // Each picture pairs its image field with the field that stores its file format.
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
        // The label and its binding are kept in pictures_ and pictureBindings_ so
        // SetPicturesStretched can reach every picture.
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
        // pictures[] is a local array that ends when the builder returns, so the lambdas capture a
        // copy of the format name, not the loop element.
        const QString format = p.format;
        connect(load, &QPushButton::clicked, this, [this, binding, format] {
            guarded([&] {
                const std::optional<QString> file = hub_.Dialogs().openFile(
                    QStringLiteral("选择图片"),
                    QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp *.gif)"),
                    QStringLiteral("jpg"));
                // A cancelled dialog returns no value and leaves both the image and its format
                // unchanged.
                if (!file)
                    return;
                binding->loadFile(*file);
                // The format field gets the upper-cased file suffix; for example, photo.jpeg
                // stores JPEG.
                aqPhoto->field(format).setValue(QFileInfo(*file).suffix().toUpper());
            });
        });
        connect(clear, &QPushButton::clicked, this, [this, binding, format] {
            guarded([&] {
                binding->clearImage();
                // Clearing empties both the image and its format field, so neither is left
                // describing a missing picture.
                aqPhoto->field(format).clear();
            });
        });
        // Row 0 holds the date and the stretch button, so picture i goes to row 1 + i/2, column
        // i%2. For i = 0..3 that fills (1,0), (1,1), (2,0) and (2,1).
        layout->addWidget(box, 1 + i / 2, i % 2);
        ++i;
    }
    // The two picture rows share spare height equally.
    layout->setRowStretch(1, 1);
    layout->setRowStretch(2, 1);
    return page;
}

// Stores the flag, switches scaling on every picture label, and then refreshes every binding so
// the shown images are redrawn under the new setting.
void TVavavaRorirInput::SetPicturesStretched(bool on) {
    stretched_ = on;
    for (QLabel* view : std::as_const(pictures_))
        view->setScaledContents(on);
    for (PictureBinding* b : std::as_const(pictureBindings_))
        b->refresh();
}

QWidget* TVavavaRorirInput::buildInfoListSection() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    // A checkable button: its checked state toggles the grid's adjust mode.
    adjustButton_ = new QPushButton(QStringLiteral("调整属性"));
    adjustButton_->setCheckable(true);
    buttons->addWidget(adjustButton_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    infoGrid_ = new host::TFormatGridEdit;
    infoGrid_->SetADOConn(hub_.ADOConn());
    infoGrid_->SetDialogService(&hub_.Dialogs());
    // EMPID and the two creation fields are hidden by default.
    infoGrid_->DefaultInvisibleFields() = {QStringLiteral("EMPID"), QStringLiteral("CREATEDATA"),
                                           QStringLiteral("CREATEUSER")};
    // Copies the list assigned just above, so the two lists must be set in this order.
    infoGrid_->ReadOnlyFields() = infoGrid_->DefaultInvisibleFields();
    // Rows are keyed by EMPID alone.
    infoGrid_->SetKeyFields({QStringLiteral("EMPID")});
    infoGrid_->SetRegistryKey(QStringLiteral("VavavaRorirInputInforList"));
    infoGrid_->SetTitle(QStringLiteral("人员信息列表"));
    layout->addWidget(infoGrid_, 1);
    // Checking starts adjust mode and shows the group panel. Unchecking ends adjust mode and hides
    // the panel.
    connect(adjustButton_, &QPushButton::toggled, this, [this](bool on) {
        if (on)
            infoGrid_->BeginAdjustDisplay();
        else
            infoGrid_->EndAdjustDisplay();
        infoGrid_->SetGroupPanelVisible(on);
    });
    return page;
}

// Returns the distinct stored values of table.column, skipping nulls and values that are blank
// after trimming, then sorts them. The kept values themselves are not trimmed. For example, stored
// M, null, a blank and L give [L, M]. Both names pass through Identifiers::requirePlain before
// going into the SQL text.
QStringList TVavavaRorirInput::InitMRUDropDown(const QString& table, const QString& column) {
    // Both names are this window's own constants.
    QSqlQuery q = hub_.ADOConn().select(
        QStringLiteral("select distinct %1 from %2")
            .arg(Identifiers::requirePlain(column), Identifiers::requirePlain(table)));
    QStringList values;
    while (q.next())
        if (!q.value(0).isNull() && !q.value(0).toString().trimmed().isEmpty())
            values << q.value(0).toString();
    // QStringList::sort is case-sensitive by default, so upper-case values sort before lower-case
    // ones.
    values.sort();
    return values;
}

}  // namespace vv::employee
