/*
 * Runs a six-page wizard on a QStackedWidget whose page index is the step number. Choosing a
 * connection creates source_ and import_ (PersonsImport), which holds the options and the mapping
 * rows that every page displays and edits. Pages must be reached through NextStepClicked: it
 * copies the widgets into the options, defaults the import methods once (tracked by
 * methodsDefaulted_), and skips pages 2 and 3 when no row needs them. runImport() writes the data,
 * then finish() commits, or CancelClicked() rolls back after the operator confirms. Database
 * failures on the wizard's actions are routed through guarded() into an error dialog.
 */
#include "import/Personsdataimportfrm.h"

#include "db/Connection.h"
#include "host/Dialogs.h"
#include "host/MainApp.h"
#include "import/Fielddatareflectpanelfrm.h"
#include "import/ImportProgress.h"
#include "import/ThirdDBConnect.h"
#include "import/core/ImpcFile.h"
#include "import/sources/FileSource.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vv::import {

namespace {

const QString kImpcFilter = QStringLiteral("导入配置文件(*.impc)");
// Upper bound on rows the preview reads; openPreview's callback returns false once this many are
// shown, which stops readRows.
constexpr int kPreviewRows = 200;

// Unlike the value panel's helper, this one leaves edit triggers and selection mode at Qt's
// defaults. Grids that must not be edited set that per grid or use readOnly() items.
QTableWidget* makeGrid(QWidget* parent, const QStringList& headers, const QString& name) {
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setColumnCount(static_cast<int>(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    return grid;
}

QTableWidgetItem* readOnly(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

}  // namespace

// Indexed by step number in showStep(), so the order must match the order of the buildPage calls
// in the constructor.
const QStringList& TPersonsDataImport::pageCaptions() {
    static const QStringList captions = {QStringLiteral("选择文件及进行基本设置"),
                                         QStringLiteral("从数据库导入设置"),
                                         QStringLiteral("确定可能需要手工对照的列"),
                                         QStringLiteral("手工对照列导入对应"),
                                         QStringLiteral("开始导入"),
                                         QStringLiteral("导入结束")};
    return captions;
}

// The '\r' in the fourth hint becomes a line break when showStep() puts it on screen.
const QStringList& TPersonsDataImport::pageHints() {
    static const QStringList hints = {
        QStringLiteral("选择记录导入方式，并指定预导入的数据库连接。"),
        QStringLiteral("对预导入的表及列进行基本配置"),
        QStringLiteral("确定可能需要进行手工对照的数据的导入方式"),
        QStringLiteral("对需要进行手工数据对照的列进行数据匹配\r当数据没有完全匹配时，可以多次点击"
                       "【模糊对应】按钮，每次将采用比上次更深一级的算法进行模糊匹配。"),
        QStringLiteral("确认导入信息，点击【导入】按钮开始导入数据"),
        QStringLiteral(
            "点击\"结束\"按钮结束将数据保存到数据库中，或点击\"取消\"按钮取消数据导入。")};
    return hints;
}

// The select buttons are found by the object names given in buildPage1(). A button not found is
// skipped.
TPersonsDataImport::TPersonsDataImport(host::IMainApp& app, QWidget* parent)
    : TPersonsDataImport(app.dataServices().connection(), app.dialogs(), app.currentOperator(),
                         parent) {
    // The select buttons wear the host's glyphs.
    for (const char* key : {"SELECTALL", "SELECTNONE", "SELECTREVERSE"}) {
        if (auto* button = findChild<QPushButton*>(QLatin1String(key)))
            app.styleButton(button, QLatin1String(key));
    }
}

// The order matters here. operationDate_ must be set before the footer text and setSource() use
// it, and every page must be built before showStep(0), which touches the buttons and page lists.
TPersonsDataImport::TPersonsDataImport(Connection& system, host::IDialogService& dialogs,
                                       const host::OperatorInfo& op, QWidget* parent)
    : QDialog(parent), system_(system), dialogs_(dialogs), operator_(op) {
    setObjectName(QStringLiteral("PersonsDataImport"));
    setWindowTitle(QStringLiteral("人员数据导入"));
    setModal(true);
    // Taken from the database server's clock, not the local one. It is shown in the footer and
    // copied into the import options by setSource().
    operationDate_ = system_.serverNow().date();

    auto* layout = new QVBoxLayout(this);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("lblCaption"));
    QFont bold = caption_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    caption_->setFont(bold);
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("lblHint"));
    hint_->setWordWrap(true);
    layout->addWidget(caption_);
    layout->addWidget(hint_);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_, 1);
    buildPage0();
    buildPage1();
    buildPage2();
    buildPage3();
    buildPage4();
    buildPage5();

    auto* buttons = new QHBoxLayout;
    auto* who =
        new QLabel(QStringLiteral("操作员：%1    操作日期：%2")
                       .arg(op.displayName, operationDate_.toString(QStringLiteral("yyyy-MM-dd"))),
                   this);
    buttons->addWidget(who);
    buttons->addStretch();
    prior_ = new QPushButton(QStringLiteral("上一步(&P)"), this);
    next_ = new QPushButton(QStringLiteral("下一步(&N)"), this);
    cancel_ = new QPushButton(QStringLiteral("取消(&C)"), this);
    prior_->setObjectName(QStringLiteral("btnPrior"));
    next_->setObjectName(QStringLiteral("btnNext"));
    cancel_->setObjectName(QStringLiteral("btnCancel"));
    next_->setDefault(true);
    buttons->addWidget(prior_);
    buttons->addWidget(next_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(prior_, &QPushButton::clicked, this, &TPersonsDataImport::PriorStepClicked);
    connect(next_, &QPushButton::clicked, this, &TPersonsDataImport::NextStepClicked);
    connect(cancel_, &QPushButton::clicked, this, &TPersonsDataImport::CancelClicked);

    setFixedSize(760, 560);
    showStep(0);
}

TPersonsDataImport::~TPersonsDataImport() = default;

// Only DbError is caught and shown; other exceptions still propagate.
void TPersonsDataImport::guarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const DbError& e) {
        dialogs_.error(e.message());
    }
}

// --- pages -----------------------------------------------------------------------------------

void TPersonsDataImport::buildPage0() {
    auto* page = new QWidget(pages_);
    auto* v = new QVBoxLayout(page);
    auto* kind = new QGroupBox(QStringLiteral("人员基本信息表导入选项"), page);
    auto* kv = new QHBoxLayout(kind);
    // Both radios share one group box as parent, so Qt's auto-exclusivity makes them a pair. The
    // same holds for the two update options below.
    append_ = new QRadioButton(QStringLiteral("追加记录"), kind);
    update_ = new QRadioButton(QStringLiteral("更新存在的数据"), kind);
    append_->setObjectName(QStringLiteral("rbAppend"));
    update_->setObjectName(QStringLiteral("rbUpdate"));
    append_->setChecked(true);
    kv->addWidget(append_);
    kv->addWidget(update_);
    auto* how = new QGroupBox(QStringLiteral("更新存在的数据选项"), page);
    auto* hv = new QHBoxLayout(how);
    supplement_ = new QRadioButton(QStringLiteral("仅补充本系统缺失的数据"), how);
    fullUpdate_ = new QRadioButton(QStringLiteral("完全更新"), how);
    supplement_->setObjectName(QStringLiteral("rbSupplement"));
    fullUpdate_->setObjectName(QStringLiteral("rbFullUpdate"));
    fullUpdate_->setChecked(true);
    hv->addWidget(supplement_);
    hv->addWidget(fullUpdate_);
    how->setEnabled(false);
    // The update options can be chosen only while "更新存在的数据" is checked.
    connect(update_, &QRadioButton::toggled, how, &QWidget::setEnabled);

    auto* form = new QFormLayout;
    defaultState_ = new QComboBox(page);
    defaultState_->setObjectName(QStringLiteral("cbDefaultState"));
    QSqlQuery states =
        system_.select(QStringLiteral("select STATEVALUE,PERSONSTATE  from JC_PERSONSTATE "
                                      "order by STATEVALUE"));
    while (states.next())
        defaultState_->addItem(states.value(1).toString(), states.value(0).toInt());
    // Preselects state value 2. If it is missing, findData returns -1 and max() falls back to the
    // first entry.
    defaultState_->setCurrentIndex(std::max(0, defaultState_->findData(2)));
    form->addRow(QStringLiteral("导入人员默认状态："), defaultState_);

    auto* db = new QGroupBox(QStringLiteral("第三方数据库配置"), page);
    auto* dh = new QHBoxLayout(db);
    connection_ = new QLineEdit(db);
    connection_->setObjectName(QStringLiteral("edConnection"));
    // Editable only through the "..." button; setSource() writes the text.
    connection_->setReadOnly(true);
    auto* choose = new QPushButton(QStringLiteral("..."), db);
    choose->setObjectName(QStringLiteral("btnConnection"));
    choose->setFixedWidth(32);
    connect(choose, &QPushButton::clicked, this, &TPersonsDataImport::chooseConnection);
    dh->addWidget(connection_);
    dh->addWidget(choose);

    v->addWidget(kind);
    v->addWidget(how);
    v->addLayout(form);
    v->addWidget(db);
    v->addStretch();
    pages_->addWidget(page);
}

void TPersonsDataImport::buildPage1() {
    auto* page = new QWidget(pages_);
    auto* v = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    auto* tableRow = new QHBoxLayout;
    sourceTable_ = new QComboBox(page);
    sourceTable_->setObjectName(QStringLiteral("cbSourceTable"));
    auto* previewButton = new QPushButton(QStringLiteral(">(&E)"), page);
    previewButton->setObjectName(QStringLiteral("btnPreview"));
    tableRow->addWidget(sourceTable_, 1);
    tableRow->addWidget(new QLabel(QStringLiteral("预览数据："), page));
    tableRow->addWidget(previewButton);
    form->addRow(QStringLiteral("请选择预导入表："), tableRow);
    targetTable_ = new QComboBox(page);
    targetTable_->setObjectName(QStringLiteral("cbTargetTable"));
    for (const TargetTable& t : targetTables())
        targetTable_->addItem(QString::fromUtf8(t.caption), QString::fromLatin1(t.name));
    form->addRow(QStringLiteral("导入到本系统表"), targetTable_);
    insuranceType_ = new QComboBox(page);
    insuranceType_->setObjectName(QStringLiteral("cbInsuranceType"));
    QSqlQuery kinds = system_.select(
        QStringLiteral("select ID,INSURANCENAME from BX_FORMULARDEFINE order by ID"));
    while (kinds.next())
        insuranceType_->addItem(kinds.value(1).toString(), kinds.value(0).toInt());
    insuranceLabel_ = new QLabel(QStringLiteral("险种："), page);
    form->addRow(insuranceLabel_, insuranceType_);
    auto* keyRow = new QHBoxLayout;
    systemKey_ = new QComboBox(page);
    systemKey_->setObjectName(QStringLiteral("cbSystemKey"));
    // A blank first entry lets the operator choose no system key.
    systemKey_->addItem(QString(), QString());
    for (const SystemKey& k : systemKeys())
        systemKey_->addItem(QString::fromUtf8(k.caption), QString::fromLatin1(k.name));
    // If IDENTIFYNUM is not among the keys, findData gives -1 and no entry is selected.
    systemKey_->setCurrentIndex(systemKey_->findData(QStringLiteral("IDENTIFYNUM")));
    sourceKey_ = new QComboBox(page);
    sourceKey_->setObjectName(QStringLiteral("cbSourceKey"));
    keyRow->addWidget(systemKey_, 1);
    keyRow->addWidget(new QLabel(QStringLiteral("导入表主键列"), page));
    keyRow->addWidget(sourceKey_, 1);
    form->addRow(QStringLiteral("对应本系统主键列"), keyRow);
    dateFormat_ = new QLineEdit(QStringLiteral("YYYY-MM-DD"), page);
    dateFormat_->setObjectName(QStringLiteral("edDateFormat"));
    form->addRow(QStringLiteral("日期格式："), dateFormat_);
    v->addLayout(form);

    page1Tabs_ = new QTabWidget(page);
    auto* mapping = new QWidget(page1Tabs_);
    auto* mv = new QVBoxLayout(mapping);
    mappingGrid_ = makeGrid(mapping,
                            {QStringLiteral("导入"), QStringLiteral("导入列"),
                             QStringLiteral("对照列"), QStringLiteral("导入方式")},
                            QStringLiteral("grdMapping"));
    mappingGrid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* save = new QAction(QStringLiteral("保存数据(&S)"), mappingGrid_);
    auto* load = new QAction(QStringLiteral("提取数据(&R)"), mappingGrid_);
    connect(save, &QAction::triggered, this, &TPersonsDataImport::saveMapping);
    connect(load, &QAction::triggered, this, &TPersonsDataImport::loadMapping);
    mappingGrid_->addAction(save);
    mappingGrid_->addAction(load);
    // Only the checkbox column writes back, and only for a row the mapping still has.
    // fillMappingGrid() blocks this signal while it rebuilds, so rebuilding does not write
    // anything.
    connect(mappingGrid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == 0 && import_ && item->row() < import_->mapping().size())
            import_->mapping()[item->row()].FieldSelected = item->checkState() == Qt::Checked;
    });
    auto* selectRow = new QHBoxLayout;
    // how is 1 for select all, 0 for select none and -1 to invert, matching setAllSelected().
    for (const auto& [text, how] :
         {std::pair{QStringLiteral("全选(&A)"), 1}, std::pair{QStringLiteral("全不选(&O)"), 0},
          std::pair{QStringLiteral("反选(&R)"), -1}}) {
        auto* b = new QPushButton(text, mapping);
        b->setObjectName(how > 0    ? QStringLiteral("SELECTALL")
                         : how == 0 ? QStringLiteral("SELECTNONE")
                                    : QStringLiteral("SELECTREVERSE"));
        // Copied into a plain int because lambdas cannot capture structured bindings before C++20.
        const int h = how;
        connect(b, &QPushButton::clicked, this, [this, h] { setAllSelected(h); });
        selectRow->addWidget(b);
    }
    selectRow->addStretch();
    mv->addWidget(mappingGrid_);
    mv->addLayout(selectRow);
    page1Tabs_->addTab(mapping, QStringLiteral("导入列设置"));
    preview_ = makeGrid(page1Tabs_, {}, QStringLiteral("grdPreview"));
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    page1Tabs_->addTab(preview_, QStringLiteral("数据预览"));
    v->addWidget(page1Tabs_, 1);
    pages_->addWidget(page);

    // Handlers go through guarded() because switching tables queries the source and the system
    // database.
    connect(sourceTable_, &QComboBox::currentIndexChanged, this,
            [this] { guarded([this] { sourceTableChosen(); }); });
    connect(targetTable_, &QComboBox::currentIndexChanged, this,
            [this] { guarded([this] { targetTableChosen(); }); });
    connect(systemKey_, &QComboBox::currentIndexChanged, this, [this] { keysChanged(); });
    connect(sourceKey_, &QComboBox::currentIndexChanged, this, [this] { keysChanged(); });
    connect(previewButton, &QPushButton::clicked, this,
            [this] { guarded([this] { openPreview(); }); });
    // Runs once at build time, while import_ is still null, so it only sets the insurance widgets'
    // visibility and leaves the mapping grid empty.
    targetTableChosen();
}

void TPersonsDataImport::buildPage2() {
    auto* page = new QWidget(pages_);
    auto* v = new QVBoxLayout(page);
    page2Grid_ = makeGrid(
        page, {QStringLiteral("导入列"), QStringLiteral("对照列"), QStringLiteral("导入方式")},
        QStringLiteral("grdMaybeManual"));
    v->addWidget(page2Grid_);
    pages_->addWidget(page);
}

void TPersonsDataImport::buildPage3() {
    auto* page = new QWidget(pages_);
    auto* v = new QVBoxLayout(page);
    panelTabs_ = new QTabWidget(page);
    panelTabs_->setObjectName(QStringLiteral("pcManual"));
    auto* row = new QHBoxLayout;
    auto* fuzzy = new QPushButton(QStringLiteral("模糊对应(&E)"), page);
    auto* all = new QPushButton(QStringLiteral("全部对应(&A)"), page);
    fuzzy->setObjectName(QStringLiteral("btnFuzzy"));
    all->setObjectName(QStringLiteral("btnFuzzyAll"));
    // Works on the visible tab only, while the next button runs one fuzzy level on each panel. A
    // panel whose current source value is blank runs nothing.
    connect(fuzzy, &QPushButton::clicked, this, [this] {
        if (auto* panel = qobject_cast<TFieldDataReflect*>(panelTabs_->currentWidget()))
            panel->fuzzyNext();
    });
    connect(all, &QPushButton::clicked, this, [this] {
        for (TFieldDataReflect* panel : panels_)
            panel->fuzzyNext();
    });
    row->addStretch();
    row->addWidget(fuzzy);
    row->addWidget(all);
    v->addWidget(panelTabs_, 1);
    v->addLayout(row);
    pages_->addWidget(page);
}

void TPersonsDataImport::buildPage4() {
    auto* page = new QWidget(pages_);
    auto* v = new QVBoxLayout(page);
    page4Grid_ = makeGrid(
        page, {QStringLiteral("导入列"), QStringLiteral("对照列"), QStringLiteral("导入方式")},
        QStringLiteral("grdImported"));
    page4Grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    summary_ = new QPlainTextEdit(page);
    summary_->setObjectName(QStringLiteral("mmSummary"));
    summary_->setReadOnly(true);
    v->addWidget(page4Grid_, 1);
    v->addWidget(summary_, 1);
    pages_->addWidget(page);
}

void TPersonsDataImport::buildPage5() {
    auto* page = new QWidget(pages_);
    auto* v = new QVBoxLayout(page);
    finishedLabel_ = new QLabel(QStringLiteral("导入成功，请点击【结束】按钮退出本次操作"), page);
    finishedLabel_->setObjectName(QStringLiteral("lblFinished"));
    finishedLabel_->setAlignment(Qt::AlignCenter);
    v->addStretch();
    v->addWidget(finishedLabel_);
    v->addStretch();
    pages_->addWidget(page);
}

// --- connection and tables -------------------------------------------------------------------

void TPersonsDataImport::chooseConnection() {
    // The dialog starts from the current connection text.
    TThirdDBConnect dialog(dialogs_, connectionText_, this);
    if (dialogs_.runModal(dialog) != QDialog::Accepted)
        return;
    const QString text = dialog.connectionText();
    // Choosing the same connection again while a source is open keeps the current mapping instead
    // of reconnecting.
    if (text == connectionText_ && source_)
        return;
    connectTo(text, dialog.password());
}

// Parses and opens the source, then hands it to setSource(). Any DbError, including the refusal
// below, becomes a warning, and the method returns false with the current source left in place.
bool TPersonsDataImport::connectTo(const QString& text, const QString& password) {
    try {
        const SourceSpec spec = SourceSpec::parse(text);
        // Only this system's own connection may open its database file (SQLite keeps its
        // locks per connection).
        const QString own = system_.url().kind == DbUrl::Kind::Sqlite && !system_.url().isMemory()
                                ? QFileInfo(system_.url().path).canonicalFilePath()
                                : QString();
        // Canonical paths resolve relative paths and symlinks, so two spellings of the same file
        // still match. A file that does not exist yields an empty canonical path, so it never
        // matches a non-empty own path.
        if (spec.kind == SourceSpec::Kind::Sqlite && !own.isEmpty() &&
            QFileInfo(spec.path).canonicalFilePath() == own)
            throw DbError(QStringLiteral("不能从本系统自己的数据库导入"));
        auto source = openSource(spec, password);
        setSource(std::move(source), spec.toString());
        return true;
    } catch (const DbError& e) {
        dialogs_.message(TThirdDBConnect::failureText() + QLatin1Char('\n') + e.message(),
                         windowTitle(), host::IDialogService::Icon::Warning);
        return false;
    }
}

void TPersonsDataImport::setSource(std::unique_ptr<ExternalSource> source, const QString& text) {
    // The old import is destroyed before its source is replaced because PersonsImport is built on
    // a reference to *source_.
    import_.reset();
    source_ = std::move(source);
    connectionText_ = text;
    connection_->setText(text);
    import_ = std::make_unique<PersonsImport>(system_, *source_);
    import_->options().operationDate = operationDate_;
    import_->options().operatorId = operator_.id;
    // Blocks the combo so clear() and addItems() do not fire sourceTableChosen() repeatedly. After
    // the list is set, index -1 and the direct call below leave an empty mapping until a table is
    // picked.
    const QSignalBlocker block(sourceTable_);
    sourceTable_->clear();
    sourceTable_->addItems(source_->tables());
    sourceTable_->setCurrentIndex(-1);
    sourceTableChosen();
}

// Copies every page-0 and page-1 widget into the import options. Called before any step that reads
// the options; does nothing before a connection exists.
void TPersonsDataImport::applyOptions() {
    if (!import_)
        return;
    ImportOptions& o = import_->options();
    o.sourceTable = sourceTable_->currentText();
    o.targetTable = targetTable_->currentData().toString();
    o.systemKey = systemKey_->currentData().toString();
    o.sourceKey = sourceKey_->currentText();
    o.updateExisting = update_->isChecked();
    o.supplementOnly = supplement_->isChecked();
    o.defaultState = defaultState_->currentData().toInt();
    o.defaultStateName = defaultState_->currentText();
    o.dateFormat = dateFormat_->text().trimmed();
    o.insuranceType = insuranceType_->currentData().toInt();
}

// A new table invalidates both the preview and the methods defaulted for the old columns. With no
// connection or no table, the mapping is emptied; otherwise it is rebuilt after applyOptions() so
// it sees the new table.
void TPersonsDataImport::sourceTableChosen() {
    methodsDefaulted_ = false;
    previewOpen_ = false;
    preview_->clear();
    preview_->setRowCount(0);
    preview_->setColumnCount(0);
    const QSignalBlocker block(sourceKey_);
    sourceKey_->clear();
    if (!import_ || sourceTable_->currentIndex() < 0) {
        if (import_)
            import_->mapping().clear();
        fillMappingGrid();
        return;
    }
    sourceKey_->addItem(QString());
    for (const SourceColumn& c : source_->columns(sourceTable_->currentText()))
        sourceKey_->addItem(c.name);
    applyOptions();
    import_->rebuildMapping();
    fillMappingGrid();
}

void TPersonsDataImport::targetTableChosen() {
    // The insurance type applies only to this target table, so its combo and label are hidden for
    // every other table.
    const bool insurance = targetTable_->currentData().toString() == QLatin1String("BX_VAVAVARORI");
    insuranceType_->setVisible(insurance);
    insuranceLabel_->setVisible(insurance);
    applyOptions();
    if (import_) {
        // Mapped columns the new target table lacks are no longer mapped.
        QSet<QString> columns;
        for (const auto& column : import_->targetColumns())
            columns.insert(column.first);
        for (MappingRow& row : import_->mapping()) {
            if (!row.ReflectFiledName.isEmpty() &&
                !columns.contains(row.ReflectFiledName.toUpper())) {
                row.ReflectFiledName.clear();
                row.ImportMethord = ikDirect;
                row.EditType.clear();
                row.EditTable.clear();
                methodsDefaulted_ = false;
            }
        }
    }
    fillMappingGrid();
}

// Captures the old key pair before applyOptions() overwrites it. For example, if the source key
// changes from A to B with system key K, row A loses K if it was mapped to K, and row B is mapped
// to K when the target table has a column K.
void TPersonsDataImport::keysChanged() {
    if (!import_)
        return;
    const QString oldKey = import_->options().sourceKey;
    const QString oldSystem = import_->options().systemKey;
    applyOptions();
    const ImportOptions& o = import_->options();
    bool targetHasKey = false;
    for (const auto& column : import_->targetColumns())
        targetHasKey = targetHasKey || column.first == o.systemKey.toUpper();
    for (MappingRow& row : import_->mapping()) {
        // The preset of the old key pair goes; the new pair is preset where the target has it.
        if (!oldKey.isEmpty() && row.FieldCode == oldKey && row.ReflectFiledName == oldSystem)
            row.ReflectFiledName.clear();
        if (targetHasKey && !o.sourceKey.isEmpty() && row.FieldCode == o.sourceKey)
            row.ReflectFiledName = o.systemKey;
    }
    fillMappingGrid();
}

// Signals are blocked so setting check states does not fire itemChanged. If the target columns
// cannot be read, the error is shown and the combos offer only the blank entry.
void TPersonsDataImport::fillMappingGrid() {
    const QSignalBlocker block(mappingGrid_);
    mappingGrid_->setRowCount(0);
    if (!import_)
        return;
    QList<QPair<QString, QString>> columns;
    try {
        columns = import_->targetColumns();
    } catch (const DbError& e) {
        dialogs_.error(e.message());
    }
    const QList<MappingRow>& rows = import_->mapping();
    mappingGrid_->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const MappingRow& r = rows.at(i);
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        check->setCheckState(r.FieldSelected ? Qt::Checked : Qt::Unchecked);
        mappingGrid_->setItem(i, 0, check);
        mappingGrid_->setItem(i, 1, readOnly(r.FieldName));
        auto* target = new QComboBox(mappingGrid_);
        target->addItem(QString(), QString());
        for (const auto& [name, caption] : columns)
            target->addItem(caption, name);
        // A mapped name not among the target columns, or no mapping at all, selects the blank
        // entry at index 0.
        target->setCurrentIndex(std::max(0, target->findData(r.ReflectFiledName.toUpper())));
        // Connected after setCurrentIndex, so building the combo writes nothing back. The lambda
        // captures i, an index into the mapping list.
        connect(target, &QComboBox::currentIndexChanged, this, [this, i, target] {
            MappingRow& row = import_->mapping()[i];
            row.ReflectFiledName = target->currentData().toString();
            // A new target column brings its own style: the methods are defaulted again.
            row.ImportMethord = ikDirect;
            row.EditType.clear();
            row.EditTable.clear();
            methodsDefaulted_ = false;
            if (auto* item = mappingGrid_->item(i, 3))
                item->setText(methodCaption(ikDirect));
        });
        mappingGrid_->setCellWidget(i, 2, target);
        mappingGrid_->setItem(i, 3, readOnly(methodCaption(r.ImportMethord)));
    }
}

// how < 0 inverts each row's flag, how > 0 selects all and 0 clears all; the grid is then rebuilt
// to show it.
void TPersonsDataImport::setAllSelected(int how) {
    if (!import_)
        return;
    for (MappingRow& r : import_->mapping())
        r.FieldSelected = how < 0 ? !r.FieldSelected : how > 0;
    fillMappingGrid();
}

void TPersonsDataImport::openPreview() {
    if (!source_ || sourceTable_->currentIndex() < 0)
        return;
    const QString table = sourceTable_->currentText();
    const QList<SourceColumn> cols = source_->columns(table);
    preview_->clear();
    preview_->setColumnCount(static_cast<int>(cols.size()));
    QStringList headers;
    for (const SourceColumn& c : cols)
        headers << c.name;
    preview_->setHorizontalHeaderLabels(headers);
    preview_->setRowCount(0);
    int r = 0;
    // insertRow is called per row because the total is unknown. For example, when the 200th row is
    // added, ++r becomes 200, the callback returns false and reading stops.
    source_->readRows(table, [&](const QVariantList& row) {
        preview_->insertRow(r);
        for (int c = 0; c < row.size(); ++c)
            preview_->setItem(r, c, readOnly(row.at(c).toString()));
        return ++r < kPreviewRows;
    });
    previewOpen_ = true;
    page1Tabs_->setCurrentWidget(preview_);
}

// Nothing happens without a connection or when the file dialog is cancelled. A save error is shown
// through guarded().
void TPersonsDataImport::saveMapping() {
    if (!import_)
        return;
    const auto file =
        dialogs_.saveFile(QStringLiteral("保存数据"), kImpcFilter, QStringLiteral("impc"));
    if (file)
        guarded([&] { ImpcFile::saveMapping(*file, import_->mapping()); });
}

void TPersonsDataImport::loadMapping() {
    if (!import_)
        return;
    const auto file =
        dialogs_.openFile(QStringLiteral("提取数据"), kImpcFilter, QStringLiteral("impc"));
    if (!file)
        return;
    guarded([&] {
        import_->mapping() = ImpcFile::loadMapping(*file);
        methodsDefaulted_ = true;  // the file holds the methods chosen before
        fillMappingGrid();
    });
}

// --- moving between pages --------------------------------------------------------------------

int TPersonsDataImport::step() const {
    return pages_->currentIndex();
}

// True when some selected, mapped row uses the given method.
bool TPersonsDataImport::anyImported(TImportMethord method) const {
    if (!import_)
        return false;
    for (const MappingRow& r : import_->mapping()) {
        if (r.imported() && r.ImportMethord == method)
            return true;
    }
    return false;
}

// An out-of-range step shows an error and leaves the current page as it is. "上一步" is off on the
// first and last pages, and "下一步" becomes "导入" on page 4 and "结束" on page 5.
void TPersonsDataImport::showStep(int step) {
    if (step < 0 || step > 5) {
        dialogs_.message(QStringLiteral("无效的跳转步骤，请联系系统管理员。"), windowTitle(),
                         host::IDialogService::Icon::Error);
        return;
    }
    pages_->setCurrentIndex(step);
    caption_->setText(pageCaptions().at(step));
    hint_->setText(QString(pageHints().at(step)).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    prior_->setEnabled(step > 0 && step < 5);
    next_->setText(step == 4   ? QStringLiteral("导入(&E)")
                   : step == 5 ? QStringLiteral("结束(&F)")
                               : QStringLiteral("下一步(&N)"));
}

// The whole switch runs inside guarded(), so a DbError on any step shows an error and the wizard
// stays on its current page.
void TPersonsDataImport::NextStepClicked() {
    guarded([this] {
        const int current = step();
        switch (current) {
            case 0:
                if (!source_) {
                    dialogs_.message(QStringLiteral("请先设置第三方数据库连接。"), windowTitle());
                    return;
                }
                showStep(1);
                return;
            case 1: {
                applyOptions();
                if (sourceTable_->currentIndex() < 0) {
                    dialogs_.message(QStringLiteral("请选择预导入表。"), windowTitle());
                    return;
                }
                // The preview is opened on leaving page 1 even if the operator never asked for it.
                if (!previewOpen_)
                    openPreview();
                const QString mismatch = import_->checkKeyClasses();
                if (!mismatch.isEmpty()) {
                    dialogs_.message(mismatch, windowTitle(), host::IDialogService::Icon::Warning);
                    return;
                }
                // Methods are defaulted only once. A new table, a new target column or a dropped
                // mapping clears the flag so they are defaulted again, while loading a mapping
                // file or coming back from page 2 keeps the choices.
                if (!methodsDefaulted_) {
                    import_->defaultMethods();
                    methodsDefaulted_ = true;
                }
                // Holds indexes into the mapping list, not grid rows, so fillPage2() and its
                // combos can write back to the right row.
                page2Rows_.clear();
                for (int i = 0; i < import_->mapping().size(); ++i) {
                    const MappingRow& r = import_->mapping().at(i);
                    if (r.imported() && r.ImportMethord == ikDirectOrManual)
                        page2Rows_ << i;
                }
                // Page 2 only when some row may need manual work, page 3 only when some row is
                // manual, otherwise straight to the summary.
                if (!page2Rows_.isEmpty()) {
                    fillPage2();
                    showStep(2);
                } else if (anyImported(ikManual)) {
                    buildPanels();
                    showStep(3);
                } else {
                    fillPage4();
                    showStep(4);
                }
                return;
            }
            case 2:
                // Choices on page 2 may have turned rows manual, so the check for page 3 is made
                // again here.
                if (anyImported(ikManual)) {
                    buildPanels();
                    showStep(3);
                } else {
                    fillPage4();
                    showStep(4);
                }
                return;
            case 3:
                fillPage4();
                showStep(4);
                return;
            case 4:
                runImport();
                return;
            case 5:
                finish();
                return;
            default:
                showStep(current);
        }
    });
}

// Mirrors the forward routing so the pages that were skipped are skipped again. Page 0 and page 5
// have no previous step.
void TPersonsDataImport::PriorStepClicked() {
    const int current = step();
    switch (current) {
        case 1:
            showStep(0);
            return;
        case 2:
            methodsDefaulted_ = true;  // back on page 1 the choices made here stay
            showStep(1);
            return;
        case 3:
            // page2Rows_ still holds the list from the last pass through page 1, so it decides
            // whether page 2 was shown.
            showStep(page2Rows_.isEmpty() ? 1 : 2);
            if (step() == 2)
                fillPage2();
            return;
        case 4:
            if (anyImported(ikManual)) {
                // The panels built earlier are kept, so going back to page 3 shows them as they
                // were left.
                showStep(3);
            } else if (!page2Rows_.isEmpty()) {
                fillPage2();
                showStep(2);
            } else {
                showStep(1);
            }
            return;
        default:
            return;
    }
}

// Each combo offers only the two methods a row may take here. It is connected after
// setCurrentIndex, so filling the grid writes nothing back.
void TPersonsDataImport::fillPage2() {
    page2Grid_->setRowCount(static_cast<int>(page2Rows_.size()));
    for (int r = 0; r < page2Rows_.size(); ++r) {
        const int index = page2Rows_.at(r);
        const MappingRow& row = import_->mapping().at(index);
        page2Grid_->setItem(r, 0, readOnly(row.FieldName));
        page2Grid_->setItem(r, 1, readOnly(import_->targetColumnCaption(row.ReflectFiledName)));
        auto* method = new QComboBox(page2Grid_);
        method->addItem(methodCaption(ikDirectOrManual), int(ikDirectOrManual));
        method->addItem(methodCaption(ikManual), int(ikManual));
        method->setCurrentIndex(row.ImportMethord == ikManual ? 1 : 0);
        connect(method, &QComboBox::currentIndexChanged, this, [this, index, method] {
            import_->mapping()[index].ImportMethord =
                static_cast<TImportMethord>(method->currentData().toInt());
        });
        page2Grid_->setCellWidget(r, 2, method);
    }
}

// Value maps are rebuilt on each entry to page 3. QTabWidget::clear() removes tabs without
// deleting their widgets, so the old panels are deleted explicitly.
void TPersonsDataImport::buildPanels() {
    applyOptions();
    import_->buildValueMaps();
    panelTabs_->clear();
    qDeleteAll(panels_);
    panels_.clear();
    for (const MappingRow& row : import_->mapping()) {
        if (!row.imported() || row.ImportMethord != ikManual)
            continue;
        // The panel keeps a reference to the value map held by import_, so it edits that map
        // directly.
        auto* panel = new TFieldDataReflect(import_->valueMap(row.FieldCode), dialogs_, panelTabs_);
        // tabName() gives an ASCII-only object name even for column names that are not ASCII.
        panel->setObjectName(TFieldDataReflect::tabName(row.FieldName));
        panelTabs_->addTab(panel, QStringLiteral("导入列：") + row.FieldName);
        panels_ << panel;
    }
}

void TPersonsDataImport::fillPage4() {
    applyOptions();
    // The pointers refer to elements of the mapping list and are used before anything can change
    // it.
    QList<const MappingRow*> rows;
    for (const MappingRow& r : import_->mapping()) {
        if (r.imported())
            rows << &r;
    }
    page4Grid_->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        page4Grid_->setItem(i, 0, readOnly(rows.at(i)->FieldName));
        page4Grid_->setItem(i, 1,
                            readOnly(import_->targetColumnCaption(rows.at(i)->ReflectFiledName)));
        page4Grid_->setItem(i, 2, readOnly(methodCaption(rows.at(i)->ImportMethord)));
    }
    summary_->setPlainText(import_->summary());
}

QString TPersonsDataImport::summaryText() const {
    return summary_->toPlainText();
}

// --- importing -------------------------------------------------------------------------------

void TPersonsDataImport::runImport() {
    // The progress dialog's update() is the callback, so cancelling stops run() through
    // ImportCancelled. Either failure hides the dialog and leaves the wizard on page 4, where the
    // import can be started again.
    applyOptions();
    TImportProgress progress(this);
    progress.show();
    try {
        result_ =
            import_->run([&progress](int done, int total) { return progress.update(done, total); });
    } catch (const ImportCancelled&) {
        progress.hide();
        dialogs_.message(QStringLiteral("导入已取消，本次导入的数据已全部撤销。"), windowTitle());
        return;
    } catch (const DbError& e) {
        progress.hide();
        dialogs_.error(QStringLiteral("导入失败，本次导入的数据已全部撤销。\n") + e.message());
        return;
    }
    progress.hide();
    finishedLabel_->setText(
        QStringLiteral("导入成功，请点击【结束】按钮退出本次操作") +
        QStringLiteral("\n\n共读取 %1 条记录：新增 %2 条，更新 %3 条，跳过 %4 条。")
            .arg(result_.read)
            .arg(result_.inserted)
            .arg(result_.updated)
            .arg(result_.skipped));
    showStep(5);
}

// Reached only from page 5, after a successful runImport().
void TPersonsDataImport::finish() {
    import_->commit();
    finished_ = true;
    QDialog::accept();
}

// A "no" answer keeps the wizard open. A "yes" rolls back the import, if there is one, before
// closing.
void TPersonsDataImport::CancelClicked() {
    if (!dialogs_.yesNo(QStringLiteral("您确定要退出导出功能吗？"), QStringLiteral("取消提醒")))
        return;
    if (import_)
        import_->rollback();
    QDialog::reject();
}

// Esc and the window's close button call reject(), so they also go through the confirmation and
// rollback.
void TPersonsDataImport::reject() {
    CancelClicked();
}

}  // namespace vv::import
