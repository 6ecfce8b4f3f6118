/*
 * A four-page wizard for defining tables of person data. The user picks or creates a table
 * definition, defines its columns, chooses each column's edit style, then builds the table. Two
 * datasets drive it: tables_ lists the definitions, and columns_ holds the columns of the chosen
 * table, reopened by openColumns. The pages only show and edit these datasets; checks, storage,
 * style catalogues and the build go through PersonTableRules. structureChanged_ records any column
 * change other than an edit style since the columns were opened, and mainTable_ points the column
 * steps at the main person table instead.
 */
#include "employee/Persontable.h"

#include "common/ErrorDisplay.h"
#include "dataset/Dataset.h"
#include "dataset/DatasetModel.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "employee/PersonTableRules.h"
#include "host/Dialogs.h"
#include "host/MainApp.h"
#include "hub/C_guidebtnactn.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"
#include "widgets/FieldBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::employee {

VV_REGISTER_FORM_CLASS(TCreatePersonTable);

namespace {

// The window cannot work without the hub module, so constructing it before the module exists
// throws rather than dereferencing null.
hub::TVavavaRoriDM& theHub() {
    if (!hub::VavavaRoriDM)
        throw DatasetError(QStringLiteral("模块尚未连接，无法打开自建表窗口"));
    return *hub::VavavaRoriDM;
}

// The PBCATEDT name of a list, check or mask entry of the style page.
constexpr int kStyleNameRole = Qt::UserRole + 1;

// Warns that finishing after a change to a built table's structure loses its stored rows, while
// edit-style changes keep them. It is shown as a message when step 2 opens a built table, and on
// the finish page with \r\n turned into \n.
const QString kBuiltNotice = QStringLiteral(
    "    本表已经建立，如修改表结构，点击【结束】按钮后将使此表中已录入的原有数据丢失。\r\n"
    "但只修改编辑属性讲不影响此表中已存在的数据。");

// The column types: shown and stored.
const QList<Choice>& typeChoices() {
    // Each entry pairs the text shown in the type combo with the value stored in COLUMNTYPE.
    static const QList<Choice> c = {
        {QStringLiteral("字符串"), QStringLiteral("Varchar")},
        {QStringLiteral("单个字符"), QStringLiteral("Char")},
        {QStringLiteral("数值"), QStringLiteral("NUMERIC")},
        {QStringLiteral("日期"), QStringLiteral("Date")},
    };
    return c;
}

// Maps a stored COLUMNTYPE back to its shown text, ignoring case and surrounding spaces, so "
// numeric " shows 数值. An unknown value is shown as stored.
QString typeText(const QVariant& stored) {
    for (const Choice& c : typeChoices())
        if (c.value.toString().compare(stored.toString().trimmed(), Qt::CaseInsensitive) == 0)
            return c.text;
    return stored.toString();
}

// The columns defined, as the column and finish steps list them.
DatasetModel* columnModel(TCreatePersonTable* w) {
    // Each call builds a separate model, owned by the window, over the same columns_ dataset. Step
    // 2 and the finish page each get one.
    auto* model = new DatasetModel(w->columns(), w);
    model->setFields({QStringLiteral("COLUMNDES"), QStringLiteral("TYPETEXT"),
                      QStringLiteral("COLUMNLENGTH"), QStringLiteral("PRECISIONLENGTH"),
                      QStringLiteral("REQUIREDTEXT"), QStringLiteral("STYLETEXT")});
    model->setCaptionProvider([](const QString& f) {
        static const QHash<QString, QString> captions = {
            {QStringLiteral("COLUMNDES"), QStringLiteral("列标题")},
            {QStringLiteral("TYPETEXT"), QStringLiteral("数据类型")},
            {QStringLiteral("COLUMNLENGTH"), QStringLiteral("长度")},
            {QStringLiteral("PRECISIONLENGTH"), QStringLiteral("小数位数")},
            {QStringLiteral("REQUIREDTEXT"), QStringLiteral("是否必填")},
            {QStringLiteral("STYLETEXT"), QStringLiteral("编辑方式")},
        };
        // Field names are upper-cased first, so the captions match whatever case the model passes.
        return captions.value(f.toUpper());
    });
    model->setReadOnly(true);
    return model;
}

// Builds a read-only, single-row-select table over the model. The model gets the view's selection
// model only after setModel, because that is when the view creates it.
QTableView* readOnlyView(QWidget* parent, const char* name, DatasetModel* model) {
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    model->setSelectionModel(view->selectionModel());
    return view;
}

}  // namespace

TCreatePersonTable::TCreatePersonTable(QWidget* parent)
    : TPersonMDIChildTemplate(parent), hub_(theHub()) {
    setObjectName(QStringLiteral("CreatePersonTable"));
    setWindowTitle(QStringLiteral("用户创建同人员相关的表"));
    setAttribute(Qt::WA_DeleteOnClose);
    rules_ = std::make_unique<PersonTableRules>(hub_.ADOConn(), hub_.AppManager());

    // tables_ lists every definition, keyed by TABLENAME. BUILTTEXT shows ISUSED "1" as 已建立 and
    // any other value as 未建立.
    tables_ = new Dataset(hub_.ADOConn(), this);
    tables_->setObjectName(QStringLiteral("aqTables"));
    tables_->setSql(QStringLiteral("select * from JC_EmployeeTables"));
    tables_->setKeyFields({QStringLiteral("TABLENAME")});
    tables_->addLookupField(
        QStringLiteral("BUILTTEXT"), QStringLiteral("ISUSED"), [](const QVariant& v) -> QVariant {
            return v.toString() == QLatin1String("1") ? QStringLiteral("已建立")
                                                      : QStringLiteral("未建立");
        });
    // columns_ holds the columns of one table, selected through :TableName, which openColumns
    // sets. Edits are written to JC_EMPLOYEETABLESCOLUMN, and three lookup fields give the shown
    // type, required and style texts.
    columns_ = new Dataset(hub_.ADOConn(), this);
    columns_->setObjectName(QStringLiteral("aqColumns"));
    columns_->setSql(
        QStringLiteral("select * from JC_EmployeeTablesColumn where TableName = "
                       ":TableName order by ColumnName"));
    columns_->setKeyFields({QStringLiteral("TABLENAME"), QStringLiteral("COLUMNNAME")});
    columns_->setUpdateTable(QStringLiteral("JC_EMPLOYEETABLESCOLUMN"));
    columns_->addLookupField(QStringLiteral("TYPETEXT"), QStringLiteral("COLUMNTYPE"),
                             [](const QVariant& v) -> QVariant { return typeText(v); });
    columns_->addLookupField(QStringLiteral("REQUIREDTEXT"), QStringLiteral("NOTALLOWNULL"),
                             [](const QVariant& v) -> QVariant {
                                 return v.toString() == QLatin1String("1") ? QStringLiteral("是")
                                                                           : QStringLiteral("否");
                             });
    columns_->addLookupField(
        QStringLiteral("STYLETEXT"), QStringLiteral("EDITTYPE"),
        [](const QVariant& v) -> QVariant { return PersonTableRules::StyleText(v.toString()); });
    common::ShowDatasetErrors(*tables_, hub_.Dialogs());
    common::ShowDatasetErrors(*columns_, hub_.Dialogs());
    // The rules fill a new column row for the main table when mainTable_ is set, otherwise for
    // table_.
    connect(columns_, &Dataset::afterInsert, this, [this] {
        rules_->FillNewColumn(*columns_, mainTable_ ? PersonTableRules::kMainTable : table_);
    });
    // Any change but an edit style changes the table's structure.
    connect(columns_, &Dataset::fieldChanged, this, [this](const QString& field) {
        // filling_ keeps the fields that TypeChosen writes from re-entering this handler.
        if (filling_)
            return;
        if (field.compare(QLatin1String("EDITTYPE"), Qt::CaseInsensitive) != 0)
            structureChanged_ = true;
        // A new type lets the rules adjust the row's dependent fields, and filling_ is held around
        // that call.
        if (field.compare(QLatin1String("COLUMNTYPE"), Qt::CaseInsensitive) == 0) {
            filling_ = true;
            PersonTableRules::TypeChosen(*columns_);
            filling_ = false;
        }
    });
    // Inserting or deleting a column also counts as a structure change.
    connect(columns_, &Dataset::afterInsert, this, [this] { structureChanged_ = true; });
    connect(columns_, &Dataset::afterDelete, this, [this] { structureChanged_ = true; });

    lbTitle = new QLabel(this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont bold = lbTitle->font();
    bold.setBold(true);
    lbTitle->setFont(bold);
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addWidget(tablePage());
    pages->addWidget(columnPage());
    pages->addWidget(stylePage());
    pages->addWidget(finishPage());

    actNext_ = new hub::TGuideNextBtnActn(this);
    actNext_->SetPageControl(pages);
    // The next action is handed doFinish, wrapped in guarded like every other handler.
    actNext_->SetOnFinish([this] { guarded([this] { doFinish(); }); });
    actPrior_ = new hub::TGuidePriorBtnActn(this);
    actPrior_->SetPageControl(pages);
    // Builds a tool button that mirrors an action's text and enabled state and stays in step
    // through QAction::changed. With no action, the caller sets the text.
    auto tool = [this](QToolButton*& b, const char* name, QAction* action) {
        b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        if (action) {
            b->setText(action->text());
            connect(action, &QAction::changed, b, [b, action] {
                b->setText(action->text());
                b->setEnabled(action->isEnabled());
            });
            b->setEnabled(action->isEnabled());
        }
        return b;
    };
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(tool(sbPrior, "sbPrior", actPrior_));
    buttons->addWidget(tool(sbNext, "sbNext", actNext_));
    buttons->addWidget(tool(sbClose, "sbClose", nullptr));
    sbClose->setText(QStringLiteral("关闭(&C)"));
    // Clicks do not trigger the actions directly. They run the step checks first, and only a
    // passing check lets the action move the page.
    connect(sbPrior, &QToolButton::clicked, this, [this] { guarded([this] { sbPriorClick(); }); });
    connect(sbNext, &QToolButton::clicked, this, [this] { guarded([this] { sbNextClick(); }); });
    connect(sbClose, &QToolButton::clicked, this, &QWidget::close);
    // Every page change redraws the title and, on the finish page, the built-table notice.
    connect(pages, &QStackedWidget::currentChanged, this, [this] { showTitle(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->addWidget(lbTitle);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    resize(820, 520);
}

TCreatePersonTable::~TCreatePersonTable() = default;

// Step 1 page: a name box with a create button, the definitions with their built state, and
// buttons to delete a definition or to work on the main table's own columns. Enter in the name box
// does the same as the create button.
QWidget* TCreatePersonTable::tablePage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* nameRow = new QHBoxLayout;
    edTableName = new QLineEdit(page);
    edTableName->setObjectName(QStringLiteral("edTableName"));
    btnAddTable = new QPushButton(QStringLiteral("新建表(&A)"), page);
    btnAddTable->setObjectName(QStringLiteral("btnAddTable"));
    auto* nameLabel = new QLabel(QStringLiteral("新表名称："), page);
    nameLabel->setBuddy(edTableName);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(edTableName, 1);
    nameRow->addWidget(btnAddTable);
    layout->addLayout(nameRow);

    auto* model = new DatasetModel(*tables_, this);
    model->setFields({QStringLiteral("DES"), QStringLiteral("BUILTTEXT")});
    // Any field other than DES gets the 状态 caption, which serves BUILTTEXT.
    model->setCaptionProvider([](const QString& f) {
        return f.compare(QLatin1String("DES"), Qt::CaseInsensitive) == 0 ? QStringLiteral("表名称")
                                                                         : QStringLiteral("状态");
    });
    model->setReadOnly(true);
    gridTables = readOnlyView(page, "gridTables", model);
    layout->addWidget(gridTables, 1);

    auto* tableButtons = new QHBoxLayout;
    btnDeleteTable = new QPushButton(QStringLiteral("删除表定义(&D)"), page);
    btnDeleteTable->setObjectName(QStringLiteral("btnDeleteTable"));
    btnMainTable = new QPushButton(QStringLiteral("人员基本信息表自建列(&M)"), page);
    btnMainTable->setObjectName(QStringLiteral("btnMainTable"));
    tableButtons->addWidget(btnDeleteTable);
    tableButtons->addStretch(1);
    tableButtons->addWidget(btnMainTable);
    layout->addLayout(tableButtons);
    connect(btnAddTable, &QPushButton::clicked, this,
            [this] { guarded([this] { dxButtonEdit1ButtonClick(); }); });
    connect(edTableName, &QLineEdit::returnPressed, this,
            [this] { guarded([this] { dxButtonEdit1ButtonClick(); }); });
    connect(btnDeleteTable, &QPushButton::clicked, this,
            [this] { guarded([this] { RzBmpButton4Click(); }); });
    connect(btnMainTable, &QPushButton::clicked, this,
            [this] { guarded([this] { SpeedButton1Click(); }); });
    return page;
}

// Step 2 page: the column list above an editor bound to the current column row, with buttons to
// add and delete columns.
QWidget* TCreatePersonTable::columnPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    gridColumns = readOnlyView(page, "gridColumns", columnModel(this));
    layout->addWidget(gridColumns, 1);

    auto* editor = new QGroupBox(QStringLiteral("列定义"), page);
    auto* grid = new QGridLayout(editor);
    edColumnDes = new QLineEdit(editor);
    edColumnDes->setObjectName(QStringLiteral("edColumnDes"));
    cbColumnType = new QComboBox(editor);
    cbColumnType->setObjectName(QStringLiteral("cbColumnType"));
    seColumnLength = new QSpinBox(editor);
    seColumnLength->setObjectName(QStringLiteral("seColumnLength"));
    sePrecision = new QSpinBox(editor);
    sePrecision->setObjectName(QStringLiteral("sePrecision"));
    cbNotAllowNull = new QCheckBox(QStringLiteral("必填"), editor);
    cbNotAllowNull->setObjectName(QStringLiteral("cbNotAllowNull"));
    const QList<QPair<QString, QWidget*>> fields = {
        {QStringLiteral("列标题："), edColumnDes},
        {QStringLiteral("数据类型："), cbColumnType},
        {QStringLiteral("长度："), seColumnLength},
        {QStringLiteral("小数位数："), sePrecision},
    };
    // Lays out two fields per grid row. Index i goes to row i/2, with its label in column (i%2)*2
    // and its editor just right of it. For example, i=3 puts its label at (1,2) and its spin box
    // at (1,3).
    for (int i = 0; i < fields.size(); ++i) {
        auto* label = new QLabel(fields[i].first, editor);
        label->setBuddy(fields[i].second);
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(fields[i].second, i / 2, (i % 2) * 2 + 1);
    }
    // The required checkbox gets row 2 of its own, under the first editor column.
    grid->addWidget(cbNotAllowNull, 2, 1);
    bindLineEdit(edColumnDes, *columns_, QStringLiteral("COLUMNDES"));
    bindChoices(cbColumnType, *columns_, QStringLiteral("COLUMNTYPE"), typeChoices());
    bindSpin(seColumnLength, *columns_, QStringLiteral("COLUMNLENGTH"), NumberRange{0, 4000, 1, 0});
    bindSpin(sePrecision, *columns_, QStringLiteral("PRECISIONLENGTH"), NumberRange{0, 30, 1, 0});
    // Checked stores "1" and unchecked "0", the same values the REQUIREDTEXT lookup reads.
    bindYesNo(cbNotAllowNull, *columns_, QStringLiteral("NOTALLOWNULL"), QStringLiteral("1"),
              QStringLiteral("0"));
    layout->addWidget(editor);

    auto* columnButtons = new QHBoxLayout;
    btnAddColumn = new QPushButton(QStringLiteral("增加列(&A)"), page);
    btnAddColumn->setObjectName(QStringLiteral("btnAddColumn"));
    btnDeleteColumn = new QPushButton(QStringLiteral("删除列(&D)"), page);
    btnDeleteColumn->setObjectName(QStringLiteral("btnDeleteColumn"));
    columnButtons->addWidget(btnAddColumn);
    columnButtons->addWidget(btnDeleteColumn);
    columnButtons->addStretch(1);
    layout->addLayout(columnButtons);
    connect(btnAddColumn, &QPushButton::clicked, this,
            [this] { guarded([this] { sbAddColumnClick(); }); });
    connect(btnDeleteColumn, &QPushButton::clicked, this,
            [this] { guarded([this] { sbDeleteColumnClick(); }); });
    return page;
}

// Step 3 page. On the left are the columns with their edit style. On the right are the style kind,
// the styles of that kind, and groups for building lists and masks, which ShowStyleKind shows only
// for their own kind.
QWidget* TCreatePersonTable::stylePage() {
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    auto* model = new DatasetModel(*columns_, this);
    model->setFields({QStringLiteral("COLUMNDES"), QStringLiteral("STYLETEXT")});
    model->setCaptionProvider([](const QString& f) {
        return f.compare(QLatin1String("COLUMNDES"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("列标题")
                   : QStringLiteral("编辑方式");
    });
    model->setReadOnly(true);
    layout->addWidget(readOnlyView(page, "gridStyleColumns", model), 1);

    auto* right = new QVBoxLayout;
    cbStyleKind = new QComboBox(page);
    cbStyleKind->setObjectName(QStringLiteral("cbStyleKind"));
    // The item order is the kind number that ShowStyleKind and fillStyles switch on: 0 是否, 1 列表, 2
    // 数据库信息取值, 3 掩码, 4 其他.
    cbStyleKind->addItems({QStringLiteral("是否"), QStringLiteral("列表"),
                           QStringLiteral("数据库信息取值"), QStringLiteral("掩码"),
                           QStringLiteral("其他")});
    lbStyles = new QListWidget(page);
    lbStyles->setObjectName(QStringLiteral("lbStyles"));
    lbStyles->setToolTip(QStringLiteral("双击设置当前列的编辑方式"));
    right->addWidget(cbStyleKind);
    right->addWidget(lbStyles, 1);

    gbNewList = new QGroupBox(QStringLiteral("新建列表"), page);
    gbNewList->setObjectName(QStringLiteral("gbNewList"));
    auto* listLayout = new QVBoxLayout(gbNewList);
    edListName = new QLineEdit(gbNewList);
    edListName->setObjectName(QStringLiteral("edListName"));
    edListName->setPlaceholderText(QStringLiteral("列表名称"));
    // Six fixed rows of display text and stored value for a new list, read by SpeedButton3Click.
    gridListValues = new QTableWidget(6, 2, gbNewList);
    gridListValues->setObjectName(QStringLiteral("gridListValues"));
    gridListValues->setHorizontalHeaderLabels(
        {QStringLiteral("列表显示"), QStringLiteral("列表值")});
    gridListValues->verticalHeader()->hide();
    gridListValues->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    auto* listButtons = new QHBoxLayout;
    auto* create = new QPushButton(QStringLiteral("建立列表"), gbNewList);
    create->setObjectName(QStringLiteral("btnCreateList"));
    auto* remove = new QPushButton(QStringLiteral("删除列表"), gbNewList);
    remove->setObjectName(QStringLiteral("btnDeleteList"));
    listButtons->addWidget(create);
    listButtons->addWidget(remove);
    listLayout->addWidget(edListName);
    listLayout->addWidget(gridListValues);
    listLayout->addLayout(listButtons);
    right->addWidget(gbNewList, 1);

    gbMasks = new QGroupBox(QStringLiteral("新建掩码"), page);
    gbMasks->setObjectName(QStringLiteral("gbMasks"));
    auto* maskLayout = new QGridLayout(gbMasks);
    edMaskName = new QLineEdit(gbMasks);
    edMaskName->setObjectName(QStringLiteral("edMaskName"));
    edMaskName->setPlaceholderText(QStringLiteral("掩码名称"));
    edMask = new QLineEdit(gbMasks);
    edMask->setObjectName(QStringLiteral("edMask"));
    edMask->setPlaceholderText(QStringLiteral("掩码，如 0000-00000000"));
    auto* addMask = new QPushButton(QStringLiteral("建立掩码"), gbMasks);
    addMask->setObjectName(QStringLiteral("btnAddMask"));
    auto* deleteMask = new QPushButton(QStringLiteral("删除掩码"), gbMasks);
    deleteMask->setObjectName(QStringLiteral("btnDeleteMask"));
    maskLayout->addWidget(edMaskName, 0, 0);
    maskLayout->addWidget(edMask, 0, 1);
    maskLayout->addWidget(addMask, 1, 0);
    maskLayout->addWidget(deleteMask, 1, 1);
    right->addWidget(gbMasks);
    layout->addLayout(right, 1);
    connect(addMask, &QPushButton::clicked, this, [this] { guarded([this] { AddMaskClick(); }); });
    connect(deleteMask, &QPushButton::clicked, this,
            [this] { guarded([this] { DeleteMaskClick(); }); });

    // Changing the kind rebuilds the style list. A double-click sets the clicked style on the
    // current column.
    connect(cbStyleKind, &QComboBox::currentIndexChanged, this,
            [this](int k) { guarded([this, k] { ShowStyleKind(k); }); });
    connect(lbStyles, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        guarded([this, item] { ChooseStyle(lbStyles->row(item)); });
    });
    connect(create, &QPushButton::clicked, this,
            [this] { guarded([this] { SpeedButton3Click(); }); });
    connect(remove, &QPushButton::clicked, this,
            [this] { guarded([this] { RzBmpButton2Click(); }); });
    return page;
}

// Step 4 page: the built-table notice, hidden when empty, above a second read-only column list.
QWidget* TCreatePersonTable::finishPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    lbSummary = new QLabel(page);
    lbSummary->setObjectName(QStringLiteral("lbSummary"));
    lbSummary->setWordWrap(true);
    layout->addWidget(lbSummary);
    // What finishing builds, to be checked before pressing it.
    layout->addWidget(readOnlyView(page, "gridSummary", columnModel(this)), 1);
    return page;
}

// Opens the definition list and fills the style list for kind 0. columns_ opens only when a table
// is chosen.
void TCreatePersonTable::FormCreate() {
    TPersonMDIChildTemplate::FormCreate();
    tables_->open();
    ShowStyleKind(0);
    showTitle();
}

// Tells the app's data services that definitions changed. Every handler that writes tables,
// columns or styles calls this.
void TCreatePersonTable::catalogueChanged() {
    hub_.MainApp().dataServices().catalogueChanged();
}

// Every button, page and finish handler of this window runs through this one wrapper.
void TCreatePersonTable::guarded(const std::function<void()>& f) {
    common::RunShowingErrors(hub_.Dialogs(), f);
}

// The page index serves as the step: 0 table, 1 columns, 2 styles, 3 finish.
int TCreatePersonTable::Step() const {
    return pages->currentIndex();
}

QString TCreatePersonTable::StepTitle() const {
    // Builds the quoted table name: the main table's caption when mainTable_ is set, otherwise the
    // current definition's DES, otherwise just a pair of quotes.
    const QString name = QLatin1Char('"') +
                         (mainTable_ ? QStringLiteral("人员基本信息")
                          : tables_->isOpen() && tables_->recNo() >= 0
                              ? tables_->field(QStringLiteral("DES")).asString()
                              : QString()) +
                         QLatin1Char('"');
    switch (Step()) {
        case 0:
            return QStringLiteral("第一步：输入新表名或选择未建立的表");
        case 1:
            return QStringLiteral("第二步：为表") + name + QStringLiteral("建立列");
        case 2:
            return QStringLiteral("第三步：为表") + name + QStringLiteral("字段设置编辑属性");
        // Any index past 2 reads as the finish step.
        default:
            return QStringLiteral("第四步：点击结束按钮建立表") + name +
                   QStringLiteral("；提示：请首先确定您输入的所有信息；");
    }
}

void TCreatePersonTable::showTitle() {
    lbTitle->setText(StepTitle());
    // Finishing after a change of a built table's columns builds it anew, without its rows.
    if (Step() == 3) {
        lbSummary->setText(
            !mainTable_ && structureChanged_ && rules_->IsBuilt(table_)
                ? QString(kBuiltNotice).replace(QLatin1String("\r\n"), QLatin1String("\n"))
                : QString());
        lbSummary->setVisible(!lbSummary->text().isEmpty());
    }
}

// --- Step 1 ------------------------------------------------------------------------------------

void TCreatePersonTable::dxButtonEdit1ButtonClick() {
    // A non-empty answer from the rules is the reason for refusing and is shown as is.
    const QString refused = rules_->CheckNewTable(edTableName->text());
    if (!refused.isEmpty()) {
        hub_.Dialogs().message(refused);
        return;
    }
    // AddTable returns the new TABLENAME. The list is refreshed and positioned on it, so Next goes
    // on with the new table.
    const QString table = rules_->AddTable(edTableName->text());
    edTableName->clear();
    hub_.ReFreshDataSet(*tables_);
    tables_->locate(QStringLiteral("TABLENAME"), table);
}

// Deletes the selected definition after the rules' own question for that table, then reloads the
// list and announces the change.
void TCreatePersonTable::RzBmpButton4Click() {
    if (!tables_->isOpen() || tables_->recNo() < 0)
        return;
    const QString table = tables_->field(QStringLiteral("TABLENAME")).asString();
    if (!hub_.Dialogs().yesNo(rules_->DeleteQuestion(table), QStringLiteral("级联删除提示")))
        return;
    rules_->DeleteTable(table);
    hub_.ReFreshDataSet(*tables_);
    catalogueChanged();
}

// Switches to the main table's columns and moves straight to step 2. NextClicked lets step 1 pass
// at once when mainTable_ is set, so the selected definition is ignored.
void TCreatePersonTable::SpeedButton1Click() {
    mainTable_ = true;
    openColumns(PersonTableRules::kMainTable);
    sbNextClick();
}

// Reopens columns_ for one table by closing it, setting the parameter and opening it again.
// Resetting structureChanged_ afterwards means only changes made from here on count.
void TCreatePersonTable::openColumns(const QString& table) {
    table_ = table;
    columns_->close();
    columns_->setParam(QStringLiteral("TableName"), table);
    columns_->open();
    structureChanged_ = false;
}

// --- Moving ------------------------------------------------------------------------------------

bool TCreatePersonTable::NextClicked() {
    // Decides whether the wizard may leave the current step. false keeps it on the same page.
    switch (Step()) {
        case 0: {
            if (mainTable_)
                return true;
            // Leaving step 1 needs a selected definition unless the main table was chosen.
            if (!tables_->isOpen() || tables_->recNo() < 0) {
                hub_.Dialogs().message(QStringLiteral("请选择其他表或新建表后继续。"));
                return false;
            }
            const QString table = tables_->field(QStringLiteral("TABLENAME")).asString();
            openColumns(table);
            // A built table only gets the warning; the user may still go on.
            if (rules_->IsBuilt(table))
                hub_.Dialogs().message(kBuiltNotice);
            return true;
        }
        case 1: {
            // Pending column edits are posted first, so the check reads what was typed. A failed
            // post keeps the page.
            if (columns_->isEditing() && !columns_->post())
                return false;
            // The rules read the stored columns of table_ back and check them, also given
            // mainTable_.
            const QString refused =
                PersonTableRules::CheckColumns(rules_->Columns(table_), mainTable_);
            if (!refused.isEmpty()) {
                hub_.Dialogs().message(refused);
                return false;
            }
            return true;
        }
        case 2:
            // Leaving step 3 only needs the current row posted.
            return !columns_->isEditing() || columns_->post();
        default:
            return true;
    }
}

// Going back posts pending edits too. Leaving step 2 backwards clears mainTable_, so step 1 works
// on the selected definition again.
bool TCreatePersonTable::PreClicked() {
    if (columns_->isEditing() && !columns_->post())
        return false;
    if (Step() == 1)
        mainTable_ = false;
    return true;
}

void TCreatePersonTable::sbNextClick() {
    if (NextClicked())
        actNext_->ExecuteTarget();
}

void TCreatePersonTable::sbPriorClick() {
    if (PreClicked())
        actPrior_->ExecuteTarget();
}

// Posts pending edits, then has the rules build table_, passing whether the structure changed. It
// then announces the change, refreshes the definitions, reports, and returns to step 1. main keeps
// which message to show.
void TCreatePersonTable::doFinish() {
    if (columns_->isEditing() && !columns_->post())
        return;
    const bool main = mainTable_;
    rules_->Build(table_, structureChanged_);
    catalogueChanged();
    hub_.ReFreshDataSet(*tables_);
    hub_.Dialogs().message(
        main ? QStringLiteral("主表已经修改，您可以从【人员基本信息】或【表格编辑人员基本信息】中"
                              "调用编辑界面，进行信息录入、检索等工作。确定后可继续编辑其他表及"
                              "信息，也可按取消按钮退出本功能；\r注意：为了正常使用新建立的信息，"
                              "需要关闭本软件，再一次进入后才生效。")
             : QStringLiteral("表已经被建立到数据库中，您可以从【人员基本信息】或【表格编辑人员"
                              "基本信息】中调用编辑界面，进行信息录入、检索等工作。确定后可继续"
                              "编辑其他表及信息，也可按取消按钮退出本功能；"));
    // Both flags are reset so the next pass starts clean at step 1.
    structureChanged_ = false;
    mainTable_ = false;
    pages->setCurrentIndex(0);
}

// --- Step 2 ------------------------------------------------------------------------------------

void TCreatePersonTable::sbAddColumnClick() {
    if (!columns_->isOpen())
        return;
    columns_->append();
}

void TCreatePersonTable::sbDeleteColumnClick() {
    if (!columns_->isOpen() || columns_->recNo() < 0)
        return;
    // A stored column of the main table is dropped at once by the rules after confirmation, and
    // the column list is reloaded. Other columns, and a main-table row still being inserted, are
    // only removed from columns_.
    if (mainTable_ && columns_->state() != DatasetState::Insert) {
        if (!hub_.Dialogs().yesNo(QStringLiteral("本操作将直接删除主表中的自建列，是否确定？"),
                                  QStringLiteral("主表列删除")))
            return;
        const QString column = columns_->field(QStringLiteral("COLUMNNAME")).asString();
        rules_->DropMainColumn(column);
        hub_.ReFreshDataSet(*columns_);
        catalogueChanged();
        return;
    }
    columns_->remove();
}

// --- Step 3 ------------------------------------------------------------------------------------

void TCreatePersonTable::ShowStyleKind(int kind) {
    styleKind_ = kind;
    if (cbStyleKind->currentIndex() != kind)
        cbStyleKind->setCurrentIndex(kind);
    gbNewList->setVisible(kind == 1);
    gbMasks->setVisible(kind == 3);
    fillStyles();
}

// Each item keeps the EDITTYPE to write in UserRole. List, check and mask entries also keep their
// PBCATEDT name in kStyleNameRole, which the delete buttons use.
void TCreatePersonTable::fillStyles() {
    lbStyles->clear();
    Connection& conn = hub_.ADOConn();
    auto add = [this](const QString& text, const QString& editType, const QString& name = {}) {
        auto* item = new QListWidgetItem(text, lbStyles);
        item->setData(Qt::UserRole, editType);
        item->setData(kStyleNameRole, name);
    };
    // Lists the distinct pbe_name values of one pbe_type, shown by their caption and stored as
    // prefix plus name. For example, a name N found under type 87 becomes LISTBOX|N.
    auto names = [&](int type, const QString& prefix) {
        QSqlQuery q = conn.select(QStringLiteral("select distinct pbe_name from PBCATEDT where "
                                                 "pbe_type = ? order by pbe_name"),
                                  {type});
        while (q.next()) {
            const QString name = q.value(0).toString();
            add(PersonTableRules::StyleCaption(name), prefix + name, name);
        }
    };
    switch (styleKind_) {
        case 0:
            names(85, QStringLiteral("CHECK|"));
            break;
        case 1:
            names(87, QStringLiteral("LISTBOX|"));
            break;
        // Kind 2 lists the DA_DATAINDEX rows marked used. The EDITTYPE holds both code and name,
        // as LOOKUP|CODE|NAME.
        case 2: {
            QSqlQuery q = conn.select(QStringLiteral(
                "select CODE, NAME from DA_DATAINDEX where isused = '是' order by CODE"));
            while (q.next())
                add(q.value(1).toString(), QStringLiteral("LOOKUP|") + q.value(0).toString() +
                                               QLatin1Char('|') + q.value(1).toString());
            break;
        }
        case 3:
            names(90, QStringLiteral("EDITMASK|"));
            break;
        // Kind 4, and any other index, gives fixed styles.
        default:
            add(QStringLiteral("普通输入或日期"), QStringLiteral("STANDARD|"));
            add(QStringLiteral("金额"), QStringLiteral("CURRENCY|金额"));
            add(QStringLiteral("密码"), QStringLiteral("PASSWORD|密码"));
            add(QStringLiteral("隐藏列"), QStringLiteral("BP|隐藏列"));
            break;
    }
}

// Writes the chosen EDITTYPE into the current column and posts it at once. fieldChanged sees
// EDITTYPE, so this alone marks no structure change.
void TCreatePersonTable::ChooseStyle(int row) {
    QListWidgetItem* item = lbStyles->item(row);
    if (!item || !columns_->isOpen() || columns_->recNo() < 0)
        return;
    columns_->edit();
    columns_->field(QStringLiteral("EDITTYPE")).setValue(item->data(Qt::UserRole).toString());
    columns_->post();
}

// Collects the filled rows of the value grid. Fully empty rows are skipped; a half-filled row, or
// no filled row at all, stops with a message before anything is saved.
void TCreatePersonTable::SpeedButton3Click() {
    const QString name = edListName->text().trimmed();
    if (name.isEmpty()) {
        hub_.Dialogs().message(QStringLiteral("请给出列表名称。"));
        return;
    }
    QList<QPair<QString, QString>> entries;
    for (int r = 0; r < gridListValues->rowCount(); ++r) {
        auto text = [this, r](int c) {
            QTableWidgetItem* i = gridListValues->item(r, c);
            return i ? i->text().trimmed() : QString();
        };
        if (text(0).isEmpty() && text(1).isEmpty())
            continue;
        if (text(0).isEmpty() || text(1).isEmpty()) {
            hub_.Dialogs().message(QStringLiteral("数据不完整，请填写完整后建立。"));
            return;
        }
        entries << qMakePair(text(0), text(1));
    }
    if (entries.isEmpty()) {
        hub_.Dialogs().message(QStringLiteral("数据不完整，请填写完整后建立。"));
        return;
    }
    // Kind 1 is shown again afterwards, so the new list appears among the styles.
    rules_->SaveList(name, entries);
    catalogueChanged();
    ShowStyleKind(1);
}

// Deletes the selected list. It acts only while the list kind is shown, since only then does the
// item's stored name belong to a list.
void TCreatePersonTable::RzBmpButton2Click() {
    QListWidgetItem* item = lbStyles->currentItem();
    if (styleKind_ != 1 || !item)
        return;
    rules_->DeleteStyle(item->data(kStyleNameRole).toString(), PersonTableRules::kListStyle);
    catalogueChanged();
    fillStyles();
}

// Saves a named mask, clears both inputs and reloads the styles. A missing name or mask stops with
// a message.
void TCreatePersonTable::AddMaskClick() {
    const QString name = edMaskName->text().trimmed();
    const QString mask = edMask->text().trimmed();
    if (name.isEmpty() || mask.isEmpty()) {
        hub_.Dialogs().message(QStringLiteral("请给出掩码名称和掩码。"));
        return;
    }
    rules_->SaveMask(name, mask);
    edMaskName->clear();
    edMask->clear();
    catalogueChanged();
    fillStyles();
}

// Deletes the selected mask. It acts only while the mask kind is shown, for the same reason as the
// list deletion.
void TCreatePersonTable::DeleteMaskClick() {
    QListWidgetItem* item = lbStyles->currentItem();
    if (styleKind_ != 3 || !item)
        return;
    rules_->DeleteStyle(item->data(kStyleNameRole).toString(), PersonTableRules::kMaskStyle);
    catalogueChanged();
    fillStyles();
}

}  // namespace vv::employee
