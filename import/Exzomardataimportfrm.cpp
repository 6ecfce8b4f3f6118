// The data import window: construction of its ten sections and how they show the settings.
// The handlers of its buttons are in ExzomardataimportfrmActions.cpp.

#include "import/Exzomardataimportfrm.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "host/Dialogs.h"
#include "host/MainApp.h"
#include "host/UnitInstitution.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"
#include "import/Fielddatareflectpanelfrm.h"
#include "import/ThirdDBConnect.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace vv::import {

VV_REGISTER_FORM_CLASS(TexZomarDataImport);

namespace {

// Used by the default constructor. It throws logic_error when the hub has not been made.
hub::TVavavaRoriDM& theHub() {
    if (!hub::VavavaRoriDM)
        throw std::logic_error("TexZomarDataImport needs the hub");
    return *hub::VavavaRoriDM;
}

// Section titles are bold labels; plain below makes the unstyled ones.
QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QLabel* plain(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

}  // namespace

QString TexZomarDataImport::hintText() {
    return QStringLiteral(
        "注意：本功能可能修改、删除现有数据，并可能对整个软件使用的相关数据产生影响，"
        "此功能权限最好不要下放。");
}

// Takes the connection, dialogs, units and operator from the hub, so it throws when there is no
// hub.
TexZomarDataImport::TexZomarDataImport(QWidget* parent)
    : TexZomarDataImport(&theHub().ADOConn(), theHub().Dialogs(), &theHub().Units(),
                         theHub().OperatorID(), parent) {}

// system may be null. In that case no default state is chosen, and the state list has only its
// empty entry.
TexZomarDataImport::TexZomarDataImport(Connection* system, host::IDialogService& dialogs,
                                       host::TUnitInstitution* units, int operatorId,
                                       QWidget* parent)
    : QDialog(parent),
      import_(system, units),
      dialogs_(dialogs),
      units_(units),
      operatorId_(operatorId) {
    setObjectName(QStringLiteral("exZomarDataImport"));
    setWindowTitle(QStringLiteral("数据导入"));
    // The settings a new import starts from: the usual state of a new person and ISO dates.
    import_.config().DateFormat = QStringLiteral("YYYY-MM-DD");
    build();
    // Person state 2 is selected when jc_personState has it. stateChosen is then called directly,
    // so it runs even when the index did not change, including when the state was not found.
    if (system) {
        const int state = state_->findData(2);
        if (state >= 0)
            state_->setCurrentIndex(state);
        stateChosen();
    }
    // Copies the configuration into the freshly built widgets.
    showConfig();
}

TexZomarDataImport::~TexZomarDataImport() {
    // The panels refer to the import's value maps: they go first.
    qDeleteAll(panels_);
    panels_.clear();
}

// Only fatKeyField and fatMainKey have their own grids. Every other value, including
// fatTableReflect, falls through to reflectGrid_.
TFieldPairGrid* TexZomarDataImport::pairGrid(TFieldAppendTo to) const {
    switch (to) {
        case fatKeyField:
            return keyGrid_;
        case fatMainKey:
            return mainKeyGrid_;
        case fatTableReflect:
            break;
    }
    return reflectGrid_;
}

void TexZomarDataImport::build() {
    auto* outer = new QVBoxLayout(this);
    auto* hint = new QLabel(hintText(), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #b00000;"));
    outer->addWidget(hint);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbSections"));
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    auto* v = new QVBoxLayout(page);
    v->setSpacing(10);
    // The sections are stacked in their numbered order inside one scrolling page. Only the hint
    // and the button row stay outside the scroll area.
    v->addWidget(buildSectionConnection());
    v->addWidget(buildSectionTables());
    v->addWidget(buildSectionKeys());
    v->addWidget(buildSectionRest());
    v->addWidget(buildSectionPanels());
    v->addWidget(buildSectionImport());
    v->addStretch();
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    buttons->addWidget(status_, 1);
    const auto make = [&](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    // The start and trial buttons are kept as members so updateButtons can enable them. The trial
    // runs ImportData(true).
    start_ = make(QStringLiteral("开始导入"), "btnImport");
    tryImport_ = make(QStringLiteral("试导入"), "btnTryImport");
    QPushButton* undo = make(QStringLiteral("撤销导入"), "btnUndoImport");
    QPushButton* save = make(QStringLiteral("保存配置"), "btnSave");
    QPushButton* load = make(QStringLiteral("载入配置"), "btnLoad");
    QPushButton* close = make(QStringLiteral("关闭(&C)"), "btnClose");
    outer->addLayout(buttons);
    connect(start_, &QPushButton::clicked, this, [this] { ImportData(false); });
    connect(tryImport_, &QPushButton::clicked, this, [this] { ImportData(true); });
    connect(undo, &QPushButton::clicked, this, [this] { undoImport(); });
    connect(save, &QPushButton::clicked, this, [this] { saveConfiguration(); });
    connect(load, &QPushButton::clicked, this, [this] { loadConfiguration(); });
    // Close rejects the dialog.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(860, 680);
}

QWidget* TexZomarDataImport::buildSectionConnection() {
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(caption(
        QStringLiteral("一、原始数据库连接设置(在此处设置由那个数据库的数据导入到本系统中)："),
        box));
    auto* row = new QHBoxLayout;
    connection_ = new QLineEdit(box);
    connection_->setObjectName(QStringLiteral("edConnection"));
    // The connection text cannot be typed; only chooseConnection changes it.
    connection_->setReadOnly(true);
    auto* choose = new QPushButton(QStringLiteral("..."), box);
    choose->setObjectName(QStringLiteral("btnConnection"));
    choose->setFixedWidth(32);
    connect(choose, &QPushButton::clicked, this, [this] { chooseConnection(); });
    row->addWidget(connection_, 1);
    row->addWidget(choose);
    v->addLayout(row);
    auto* hint =
        plain(QStringLiteral("有\"Microsoft Jet [n.n] OLE DB Provider\"字样的为Access数据库"), box);
    hint->setObjectName(QStringLiteral("lblConnectionHint"));
    v->addWidget(hint);
    return box;
}

QWidget* TexZomarDataImport::buildSectionTables() {
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(caption(QStringLiteral("二、要把原始数据库中"), box));
    sourceTable_ = new QComboBox(box);
    sourceTable_->setObjectName(QStringLiteral("cbSourceTable"));
    sourceTable_->setMinimumWidth(150);
    row->addWidget(sourceTable_);
    findTable_ = new QLineEdit(box);
    findTable_->setObjectName(QStringLiteral("edFindTable"));
    findTable_->setPlaceholderText(QStringLiteral("查找表"));
    findTable_->setMaximumWidth(90);
    row->addWidget(findTable_);
    auto* preview = new QPushButton(QStringLiteral("&V"), box);
    preview->setObjectName(QStringLiteral("btnPreview"));
    preview->setFixedWidth(32);
    row->addWidget(preview);
    row->addWidget(caption(QStringLiteral("表的数据导入到本系统的"), box));
    targetTable_ = new QComboBox(box);
    targetTable_->setObjectName(QStringLiteral("cbTargetTable"));
    targetTable_->setMinimumWidth(130);
    // The leading empty entry with empty data means no target table. showConfig falls back to it
    // when the saved name is not listed.
    targetTable_->addItem(QString(), QString());
    for (const TargetTable& t : targetTables())
        targetTable_->addItem(QString::fromUtf8(t.caption), QString::fromLatin1(t.name));
    row->addWidget(targetTable_);
    row->addWidget(caption(QStringLiteral("表中。"), box));
    row->addStretch();
    v->addLayout(row);
    previewCaption_ = plain(QString(), box);
    previewCaption_->setObjectName(QStringLiteral("lblPreview"));
    preview_ = new QTableWidget(box);
    preview_->setObjectName(QStringLiteral("grdPreview"));
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setMinimumHeight(150);
    // The preview caption and grid stay hidden until previewSource fills them.
    previewCaption_->hide();
    preview_->hide();
    v->addWidget(previewCaption_);
    v->addWidget(preview_);

    // showConfig blocks these signals while it refills the combo boxes, so loading a configuration
    // does not run these handlers.
    connect(sourceTable_, &QComboBox::currentIndexChanged, this,
            [this] { guarded([this] { sourceTableChosen(); }); });
    connect(targetTable_, &QComboBox::currentIndexChanged, this,
            [this] { guarded([this] { targetTableChosen(); }); });
    connect(findTable_, &QLineEdit::returnPressed, this, [this] { findSourceTable(); });
    connect(preview, &QPushButton::clicked, this, [this] { previewSource(); });
    return box;
}

QWidget* TexZomarDataImport::buildSectionKeys() {
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(
        caption(QStringLiteral("三、如果需要更新数据，以下几个数据相等时认为是重复数据："), box));
    // Each grid is made with its role, which the handlers below read back through role().
    keyGrid_ = new TFieldPairGrid(fatKeyField, box);
    v->addWidget(keyGrid_);
    v->addWidget(plain(QStringLiteral("如果不是导入人员基本信息，则通过以下数据对应设置确定一条"
                                      "记录属于哪个人所有："),
                       box));
    mainKeyGrid_ = new TFieldPairGrid(fatMainKey, box);
    v->addWidget(mainKeyGrid_);

    auto* clash = new QWidget(box);
    auto* h = new QHBoxLayout(clash);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(caption(QStringLiteral("四、如果数据重复时，我将"), clash));
    auto* group = new QButtonGroup(clash);
    // Each button's id and object name carry the enum value, as in rbClash followed by the value.
    // showConfig compares the name with the configured clash to check one button.
    for (const TDataClashProcessMethord m : {dcpmReplace, dcpmSupplyField, dcpmSkip}) {
        auto* rb = new QRadioButton(clashCaption(m), clash);
        rb->setObjectName(QStringLiteral("rbClash%1").arg(int(m)));
        group->addButton(rb, int(m));
        clash_ << rb;
        h->addWidget(rb);
    }
    h->addStretch();
    connect(group, &QButtonGroup::idClicked, this, [this] { clashChosen(); });
    v->addWidget(clash);

    // The role is captured by value, so each handler acts on the pairs of the grid whose button
    // was pressed.
    for (TFieldPairGrid* g : {keyGrid_, mainKeyGrid_}) {
        const TFieldAppendTo to = g->role();
        connect(g->addButton(), &QPushButton::clicked, this, [this, to] { addPairs(to); });
        connect(g->removeButton(), &QPushButton::clicked, this, [this, to] { removePair(to); });
        connect(g->chooseButton(), &QPushButton::clicked, this,
                [this, to] { chooseDestField(to); });
        connect(g->matchButton(), &QPushButton::clicked, this, [this, to] { autoMatch(to); });
        connect(g, &TFieldPairGrid::methodChosen, this,
                [this, to](int row, int method) { methodChosen(to, row, method); });
    }
    return box;
}

QWidget* TexZomarDataImport::buildSectionRest() {
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);

    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(caption(
        QStringLiteral("五、如果导入的时人员基本信息数据，当没有导入人员状态时默认为"), box));
    state_ = new QComboBox(box);
    state_->setObjectName(QStringLiteral("cbState"));
    // The empty entry with invalid data stands for no default state, and showConfig selects it
    // when stateCode is null.
    state_->addItem(QString(), QVariant());
    if (import_.system()) {
        QSqlQuery q = import_.system()->select(
            QStringLiteral("Select PersonState,StateValue from jc_personState"));
        // The PersonState text is shown, and StateValue as an int is the item data matched by
        // findData.
        while (q.next())
            state_->addItem(q.value(0).toString(), q.value(1).toInt());
    }
    stateRow->addWidget(state_);
    stateRow->addWidget(caption(QStringLiteral("状态。"), box));
    stateRow->addStretch();
    v->addLayout(stateRow);

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(caption(QStringLiteral("六、如果导入的数据涉及到日期型数据(如出生日期等)，"
                                              "原始数据中日期的格式是"),
                               box));
    dateFormat_ = new QLineEdit(box);
    dateFormat_->setObjectName(QStringLiteral("edDateFormat"));
    dateFormat_->setMaximumWidth(140);
    dateRow->addWidget(dateFormat_);
    dateRow->addWidget(caption(QStringLiteral("。"), box));
    dateRow->addStretch();
    v->addLayout(dateRow);

    v->addWidget(caption(QStringLiteral("七、设置原始数据与本系统中数据对应关系："), box));
    reflectGrid_ = new TFieldPairGrid(fatTableReflect, box);
    v->addWidget(reflectGrid_);
    auto* methodRow = new QHBoxLayout;
    auto* calc = new QPushButton(QStringLiteral("计算导入方式(&O)"), box);
    calc->setObjectName(QStringLiteral("btnCalcMethods"));
    auto* extract = new QPushButton(QStringLiteral("提取对照列(&T)"), box);
    extract->setObjectName(QStringLiteral("btnExtract"));
    methodRow->addWidget(calc);
    methodRow->addWidget(extract);
    methodRow->addStretch();
    v->addLayout(methodRow);
    connect(calc, &QPushButton::clicked, this, [this] { AutoCalculateImportMethord(); });
    connect(extract, &QPushButton::clicked, this, [this] { extractManualColumns(); });
    {
        // This block wires the seventh section's grid in the same way as the two key grids.
        TFieldPairGrid* g = reflectGrid_;
        const TFieldAppendTo to = fatTableReflect;
        connect(g->addButton(), &QPushButton::clicked, this, [this] { addPairs(to); });
        connect(g->removeButton(), &QPushButton::clicked, this, [this] { removePair(to); });
        connect(g->chooseButton(), &QPushButton::clicked, this, [this] { chooseDestField(to); });
        connect(g->matchButton(), &QPushButton::clicked, this, [this] { autoMatch(to); });
        connect(g, &TFieldPairGrid::methodChosen, this,
                [this](int row, int method) { methodChosen(to, row, method); });
    }

    auto* jobRow = new QHBoxLayout;
    jobRow->addWidget(caption(
        QStringLiteral("八、如果在导入的机构岗位信息中，有没设置的机构和岗位，我希望 "), box));
    jobBuild_ = new QComboBox(box);
    jobBuild_->setObjectName(QStringLiteral("cbJobBuild"));
    // The item data is the boolean choice. showConfig picks index 1 for jobAutoBuild and index 0
    // otherwise.
    jobBuild_->addItem(QStringLiteral("不自动建立"), false);
    jobBuild_->addItem(QStringLiteral("自动建立"), true);
    jobRow->addWidget(jobBuild_);
    jobRow->addStretch();
    v->addLayout(jobRow);

    connect(state_, &QComboBox::currentIndexChanged, this, [this] { stateChosen(); });
    // This edit is not signal-blocked. The showing_ flag instead keeps showConfig's own setText
    // from writing back. Typed text is stored trimmed.
    connect(dateFormat_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!showing_)
            import_.config().DateFormat = text.trimmed();
    });
    connect(jobBuild_, &QComboBox::currentIndexChanged, this, [this] { jobChoiceChosen(); });
    return box;
}

QWidget* TexZomarDataImport::buildSectionPanels() {
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(caption(QStringLiteral(" 九、如果有需要手工对照的信息，点击"), box));
    row->addWidget(caption(QStringLiteral("[提取对照列]"), box));
    row->addWidget(caption(QStringLiteral("后，如果存在可以手工配置的列，将在下面列出："), box));
    row->addStretch();
    v->addLayout(row);
    auto* h = new QHBoxLayout;
    panelTabs_ = new QTabWidget(box);
    panelTabs_->setObjectName(QStringLiteral("pcManual"));
    panelTabs_->setMinimumHeight(220);
    h->addWidget(panelTabs_, 1);
    auto* side = new QVBoxLayout;
    auto* fuzzy = new QPushButton(QStringLiteral("模糊对应(&R)"), box);
    fuzzy->setObjectName(QStringLiteral("btnFuzzy"));
    auto* all = new QPushButton(QStringLiteral("全部对应(&G)"), box);
    all->setObjectName(QStringLiteral("btnFuzzyAll"));
    side->addWidget(fuzzy);
    side->addWidget(all);
    for (const char* text :
         {"匹配分为三种深度：", "1、左右完全相等；", "2、左(右)面是右(左)面的一部分；",
          "3、左(右)面所有字都可以在右(左)面找到；",
          "每点击一次比对按钮，都将以更深一级的匹配方式进行匹配"}) {
        // The texts are kept as UTF-8 byte strings, hence the decoding here.
        auto* l = plain(QString::fromUtf8(text), box);
        l->setWordWrap(true);
        l->setMaximumWidth(200);
        side->addWidget(l);
    }
    side->addStretch();
    h->addLayout(side);
    v->addLayout(h);
    connect(fuzzy, &QPushButton::clicked, this, [this] { fuzzyCurrent(); });
    connect(all, &QPushButton::clicked, this, [this] { fuzzyAll(); });
    return box;
}

QWidget* TexZomarDataImport::buildSectionImport() {
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(caption(
        QStringLiteral("十、所有设置完成后，可以点击下面的[开始导入]按钮进行数据导入"), box));
    report_ = new QTableWidget(box);
    report_->setObjectName(QStringLiteral("grdReport"));
    // The report columns are the row, the action, the column, the old value and the new value.
    report_->setColumnCount(5);
    report_->setHorizontalHeaderLabels({QStringLiteral("行"), QStringLiteral("处理"),
                                        QStringLiteral("列"), QStringLiteral("原值"),
                                        QStringLiteral("新值")});
    report_->verticalHeader()->setVisible(false);
    report_->horizontalHeader()->setStretchLastSection(true);
    report_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    report_->setMinimumHeight(160);
    v->addWidget(report_);
    return box;
}

// --- showing the settings ----------------------------------------------------------------------

void TexZomarDataImport::showConfig() {
    const ZdiConfig& c = import_.config();
    // showing_ stays set until every widget has been filled. Each QSignalBlocker is scoped to one
    // widget's block.
    showing_ = true;
    connection_->setText(c.ThirdDBConnecText);
    {
        const QSignalBlocker block(sourceTable_);
        sourceTable_->clear();
        sourceTable_->addItem(QString());
        // Source tables are listed only when a source is connected. A DbError is shown to the
        // user, and the list then keeps only its empty entry.
        if (ExternalSource* source = import_.source()) {
            try {
                sourceTable_->addItems(source->tables());
            } catch (const DbError& e) {
                dialogs_.error(e.message());
            }
        }
        // MatchFixedString compares case-insensitively. A name that is not found selects the empty
        // entry at index 0.
        sourceTable_->setCurrentIndex(
            std::max(0, sourceTable_->findText(c.SourceTableName, Qt::MatchFixedString)));
    }
    {
        const QSignalBlocker block(targetTable_);
        // Target items carry table names, so the saved name is upper-cased before it is matched.
        targetTable_->setCurrentIndex(
            std::max(0, targetTable_->findData(c.DestTableName.toUpper())));
    }
    for (QRadioButton* rb : clash_) {
        const QSignalBlocker block(rb);
        // Auto-exclusion is turned off while setting each button, so every button can end up
        // unchecked when the configured clash matches none of them. It is then turned back on.
        rb->setAutoExclusive(false);
        rb->setChecked(rb->objectName() == QStringLiteral("rbClash%1").arg(int(c.clash)));
        rb->setAutoExclusive(true);
    }
    {
        const QSignalBlocker block(state_);
        int index = c.stateCode.isNull() ? 0 : state_->findData(c.stateCode.toInt());
        state_->setCurrentIndex(std::max(0, index));
    }
    dateFormat_->setText(c.DateFormat);
    {
        const QSignalBlocker block(jobBuild_);
        jobBuild_->setCurrentIndex(c.jobAutoBuild ? 1 : 0);
    }
    showPairs();
    // Panels kept in the configuration come back as they were saved.
    if (!c.panels.isEmpty() && import_.source() && import_.valueMaps().empty())
        guarded([this] {
            qDeleteAll(panels_);
            panels_.clear();
            import_.buildValueMaps();
        });
    // Runs whether or not the maps were rebuilt, so the tabs always match the current value maps.
    showPanels();
    // Cleared before updateButtons, which reads only the configuration.
    showing_ = false;
    updateButtons();
}

void TexZomarDataImport::showPairs() {
    keyGrid_->showPairs(import_.config().keyFields);
    mainKeyGrid_->showPairs(import_.config().mainKeyFields);
    reflectGrid_->showPairs(import_.config().tableReflect);
    updateButtons();
}

void TexZomarDataImport::showPanels() {
    // The panels are deleted before panelTabs_->clear, which removes tabs without deleting their
    // pages. Then one tab is made per value map, titled with its column.
    qDeleteAll(panels_);
    panels_.clear();
    panelTabs_->clear();
    for (auto& [key, map] : import_.valueMaps()) {
        auto* panel = new TFieldDataReflect(map, dialogs_, panelTabs_);
        panel->setObjectName(TFieldDataReflect::tabName(map.column()));
        panelTabs_->addTab(panel, QStringLiteral("导入列：") + map.column());
        panels_ << panel;
    }
}

// Both import buttons share one readiness test. The main-key grid is enabled only for
// person-related target tables.
void TexZomarDataImport::updateButtons() {
    const bool ready = canImport();
    start_->setEnabled(ready);
    tryImport_->setEnabled(ready);
    mainKeyGrid_->setEnabled(isPersonRelated(import_.config().DestTableName));
}

// Requires a source, both table names and at least one mapping pair. Every pair in the key,
// main-key and mapping lists must also have a target field; for example, one key pair without a
// target field blocks importing even when the mapping is complete.
bool TexZomarDataImport::canImport() const {
    const ZdiConfig& c = import_.config();
    if (!import_.source() || c.SourceTableName.isEmpty() || c.DestTableName.isEmpty() ||
        c.tableReflect.isEmpty())
        return false;
    for (const QList<ZdiFieldPair>* pairs : {&c.keyFields, &c.mainKeyFields, &c.tableReflect})
        for (const ZdiFieldPair& p : *pairs)
            if (p.DestFieldCode.isEmpty())
                return false;
    return true;
}

}  // namespace vv::import
