// The employee grid's controls: the commands, the tool bar, the find bar with the options
// (stored between sessions), the detail tabs and the photo page.

#include "reports/grid/TEmployeeGirdFrm.h"

#include "common/CommandButton.h"
#include "dataset/Dataset.h"
#include "dataset/DatasetModel.h"
#include "host/Dialogs.h"
#include "host/FormatGridEdit.h"
#include "host/MainApp.h"
#include "hub/ChangeLog.h"
#include "hub/Persondatamodule.h"
#include "util/Settings.h"
#include "widgets/DateEdit.h"
#include "widgets/FieldBinding.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::reports {

namespace {

// Passed to insertSatellite as the text for the case where no person is current. The competence
// and user-table add commands have no such text: they check currentEmpId_ themselves and silently
// do nothing.
const QString kNoPersonEducate = QStringLiteral("请先选择人，然后再添加学历信息");
const QString kNoPersonFamily = QStringLiteral("请先选择人，然后再添加联系人信息");
// The key column that the double-click handler in buildWindow reads from a person row to choose
// the current person.
const QString kEmpId = QStringLiteral("EMPID");

// Describes one option check box. The caption is the box text, and the value is both the box's
// object name and its settings key. The initial state holds until loadOptions finds a stored
// value.
struct OptionDef {
    const char* caption;
    const char* value;  // stored under this name
    bool initial;
};
// Index i here pairs with index i of the box arrays in buildWindow, loadOptions and saveOptions,
// so the order of all four lists must stay the same. Renaming a value loses the setting saved
// under the old name.
constexpr OptionDef kOptions[] = {
    {"允许修改岗位系数", "AllowModifyJobPara", false}, {"数据子集联动", "SubInforActive", true},
    {"仅在当前列中查找", "SearchInFocusField", false}, {"缓存数据", "ceBufferLoadAll", true},
    {"仅显示活动人员", "ceDisplayActive", false},
};

}  // namespace

// Must run before buildWindow, which puts these actions on the tool bar and the tab pages and
// connects the find box to btnFindEvalEmp. The lambdas read grids and widgets only when they fire,
// so those members need not exist yet.
void TEmployeeGirdFrm::createActions() {
    // Each command copies its callback into the connection and runs it through guarded.
    // WindowClose1 and actShowFilterInfor are built by hand and skip guarded.
    auto command = [this](const QString& text, std::function<void()> run) {
        auto* a = new QAction(text, this);
        connect(a, &QAction::triggered, this, [this, run] { guarded(run); });
        return a;
    };
    // Appends only to an open person dataset; otherwise the click does nothing. The new row then
    // goes through the person-row rules wired to that dataset.
    actVavavaRoriInsert = command(QStringLiteral("增加(&A)"), [this] {
        if (Dataset* ds = aqPersonBase(); ds && ds->isOpen())
            ds->append();
    });
    sbDelete = command(QStringLiteral("删除(&D)"), [this] { deletePerson(); });
    actPost = command(QStringLiteral("保存(&S)"), [this] { SaveAll(); });
    sbProperty = command(QStringLiteral("开始调整(&A)"), [this] { toggleAdjust(); });
    // Expand and collapse touch four grids: person, education, contacts and flags. The competence
    // and user-table grids are left as they are.
    actExpand = command(QStringLiteral("展开(&E)"), [this] {
        for (host::TFormatGridEdit* g : {fgePersonBase, fgeEducate, fgeFamily, fgeSymbol})
            g->FullExpand();
    });
    actCollanpse = command(QStringLiteral("收拢(&T)"), [this] {
        for (host::TFormatGridEdit* g : {fgePersonBase, fgeEducate, fgeFamily, fgeSymbol})
            g->FullCollapse();
    });
    // Both log commands share showChangeLog and differ only in the change kind they pass.
    sbUpdateHistory =
        command(QStringLiteral("修改日志"), [this] { showChangeLog(hub::kChangeModified); });
    sbUpdateHistory->setToolTip(
        QStringLiteral("当前人员所有修改历史记录，并可指定某次修改恢复为当前信息"));
    sbDeleteHistory =
        command(QStringLiteral("删除日志"), [this] { showChangeLog(hub::kChangeDeleted); });
    sbDeleteHistory->setToolTip(
        QStringLiteral("所有由本人所删除的人员历史记录，可指定恢复某个删除记录"));
    // When the form sits in an MDI frame, closing that frame takes the sub-window down with it.
    // Without a frame, the widget closes itself.
    WindowClose1 = new QAction(QStringLiteral("关闭(&C)"), this);
    connect(WindowClose1, &QAction::triggered, this, [this] {
        if (QMdiSubWindow* sub = hub_.MainApp().services().MdiFrameOf(this))
            sub->close();
        else
            close();
    });
    actSetDept = command(QStringLiteral("设机构(&B)"), [this] { setDept(); });
    actSetJob = command(QStringLiteral("设岗(&J)"), [this] { setJob(); });
    btnFindEvalEmp = command(QStringLiteral("过滤"), [this] { FilterEmp(); });
    // A toggle for the quick-find result box. Its arrow text flips with visibility, and focus
    // moves into the box when it opens. filterResult is created later in buildWindow, but it
    // exists by the time this can fire.
    actShowFilterInfor = new QAction(QStringLiteral("▼"), this);
    actShowFilterInfor->setToolTip(QStringLiteral("查看过滤结果"));
    connect(actShowFilterInfor, &QAction::triggered, this, [this] {
        const bool show = !filterResult->isVisible();
        filterResult->setVisible(show);
        actShowFilterInfor->setText(show ? QStringLiteral("▲") : QStringLiteral("▼"));
        if (show)
            filterResult->setFocus();
    });
    actGotoCurrentEmpRecord = command(QStringLiteral("当前人员"), [this] { gotoCurrentPerson(); });
    // WidgetWithChildrenShortcut limits Ctrl+L to times when focus is inside this form. addAction
    // is needed because this action is on no tool bar, and an action's shortcut works only once it
    // belongs to a widget.
    actGotoCurrentEmpRecord->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    actGotoCurrentEmpRecord->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(actGotoCurrentEmpRecord);

    actEducateInsert =
        command(QStringLiteral("增加"), [this] { insertSatellite(fgeEducate, kNoPersonEducate); });
    actEducateDelete = command(QStringLiteral("删除"), [this] { deleteSatellite(fgeEducate); });
    actFamilyInsert =
        command(QStringLiteral("增加"), [this] { insertSatellite(fgeFamily, kNoPersonFamily); });
    actFamilyDelete = command(QStringLiteral("删除"), [this] { deleteSatellite(fgeFamily); });
    // Needs both a current person and an active competence grid. Unlike education and contacts, no
    // message is shown when either is missing.
    actCompetenceAdd = command(QStringLiteral("增加"), [this] {
        if (currentEmpId_ != -1 && fgeCompetence->Active())
            aqCompetence()->append();
    });
    actCompetenceDel = command(QStringLiteral("删除"), [this] { deleteSatellite(fgeCompetence); });
    actSelfAdd = command(QStringLiteral("增加"), [this] {
        if (currentEmpId_ != -1 && fgePersonTable->Active())
            aqUserTable()->append();
    });
    actSelfDel = command(QStringLiteral("删除"), [this] { deleteSatellite(fgePersonTable); });
    // Each pair names a column of the chosen education row and a column of the person row. Two of
    // the seven pairs use different names (SPECIALITY/SPECIAL, GRADUATESCHOOL/DEGREESCHOOL).
    actUpdateInoforMain = command(QStringLiteral("更新主学历信息"), [this] {
        copyToPerson(aqEducate(),
                     {{QStringLiteral("EDUCATIONALLEVEL"), QStringLiteral("EDUCATIONALLEVEL")},
                      {QStringLiteral("DEGREE"), QStringLiteral("DEGREE")},
                      {QStringLiteral("DEGREEDATE"), QStringLiteral("DEGREEDATE")},
                      {QStringLiteral("SPECIALITY"), QStringLiteral("SPECIAL")},
                      {QStringLiteral("FOREIGNLANGUAGE"), QStringLiteral("FOREIGNLANGUAGE")},
                      {QStringLiteral("SKILL"), QStringLiteral("SKILL")},
                      {QStringLiteral("GRADUATESCHOOL"), QStringLiteral("DEGREESCHOOL")}});
    });
    // All three pairs here map differently named columns between the competence row and the person
    // row.
    actUpdateInforCompetence = command(QStringLiteral("更新主技术资格"), [this] {
        copyToPerson(aqCompetence(),
                     {{QStringLiteral("FETCHAPPROACH"), QStringLiteral("AUDITTYPE")},
                      {QStringLiteral("BEGINDATE"), QStringLiteral("RETAINTIME")},
                      {QStringLiteral("TECHNICNAME"), QStringLiteral("TECHNICTITLE")}});
    });
    actUpdateInforCompetence->setToolTip(QStringLiteral("更新主技术资格信息"));
}

// Dereferences the grids, aqTableName, aqPhoto, aqPersonBase and every action, so createGrids, the
// datasets and createActions must come first. It creates the find box, the option boxes,
// nameLabel, filterResult, details and UserTable.
void TEmployeeGirdFrm::buildWindow() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("CommandBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* a : {actVavavaRoriInsert, sbDelete, actPost})
        bar->addAction(a);
    bar->addSeparator();
    for (QAction* a : {actSetDept, actSetJob})
        bar->addAction(a);
    bar->addSeparator();
    bar->addAction(sbProperty);
    for (QAction* a : {actExpand, actCollanpse})
        bar->addAction(a);
    bar->addSeparator();
    for (QAction* a : {sbUpdateHistory, sbDeleteHistory})
        bar->addAction(a);
    bar->addSeparator();
    bar->addAction(WindowClose1);
    // Pairs tool-bar actions with glyph keys for AssignToSpdBtn. widgetForAction yields the bar's
    // button for each action, and the cast skips any that is not a button. actSetDept and
    // actSetJob are not listed and keep their plain text.
    const struct {
        QAction* action;
        const char* key;
    } glyphs[] = {{sbUpdateHistory, "RECALCSALARY"},
                  {sbDeleteHistory, "OVER"},
                  {actPost, "SAVEBMP"},
                  {sbDelete, "DELBMP"},
                  {actVavavaRoriInsert, "ADDBMP"},
                  {sbProperty, "CONFIGBMP"},
                  {WindowClose1, "CLOSEBMP"},
                  {actExpand, "EXPANDBMP"},
                  {actCollanpse, "FURLBMP"}};
    for (const auto& g : glyphs)
        if (auto* b = qobject_cast<QAbstractButton*>(bar->widgetForAction(g.action)))
            AssignToSpdBtn(b, QLatin1String(g.key));
    outer->addWidget(bar);

    // Find bar and options.
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(new QLabel(QStringLiteral("查找：")));
    edtEmpMan = new QLineEdit;
    edtEmpMan->setObjectName(QStringLiteral("edtEmpMan"));
    edtEmpMan->setMaximumWidth(220);
    // Enter in the find box triggers the same action as the filter button, so it also passes
    // through guarded and FilterEmp.
    connect(edtEmpMan, &QLineEdit::returnPressed, btnFindEvalEmp, &QAction::trigger);
    findRow->addWidget(edtEmpMan);
    findRow->addWidget(common::commandButton(btnFindEvalEmp));
    findRow->addWidget(common::commandButton(actShowFilterInfor));
    // Pointers to the member fields, so the loop below stores each new box in its field in
    // kOptions order.
    QCheckBox** boxes[] = {&ceModifyJobPara, &ceSubInforActive, &ceSearchInFocusField,
                           &ceBufferLoadAll, &ceDisplayActive};
    for (std::size_t i = 0; i < std::size(kOptions); ++i) {
        // Captions are UTF-8 literals; the object name doubles as the settings key.
        auto* box = new QCheckBox(QString::fromUtf8(kOptions[i].caption));
        box->setObjectName(QString::fromLatin1(kOptions[i].value));
        box->setChecked(kOptions[i].initial);
        *boxes[i] = box;
        findRow->addWidget(box);
    }
    findRow->addStretch(1);
    // Starts with kNoPersonText until a person is made current. The event filter sends this
    // label's events to the form's eventFilter.
    nameLabel = new QLabel(kNoPersonText);
    nameLabel->setObjectName(QStringLiteral("lblName"));
    nameLabel->setToolTip(QStringLiteral("单击转到当前人员 (Ctrl+L)"));
    nameLabel->setCursor(Qt::PointingHandCursor);
    nameLabel->installEventFilter(this);
    QFont bold = nameLabel->font();
    bold.setBold(true);
    nameLabel->setFont(bold);
    findRow->addWidget(new QLabel(QStringLiteral("当前人员：")));
    findRow->addWidget(nameLabel);
    outer->addLayout(findRow);

    // Unlike the other option handlers, this one runs without guarded.
    connect(ceModifyJobPara, &QCheckBox::toggled, this, [this] { applyJobParaOption(); });
    // The first screen never waits for the rows it does not show: with the cache option the
    // rest are read in the background, without it as the user scrolls to them.
    connect(ceBufferLoadAll, &QCheckBox::toggled, this, [this](bool all) {
        fgePersonBase->SetRowFetch(all ? host::TFormatGridEdit::RowFetch::Background
                                       : host::TFormatGridEdit::RowFetch::OnDemand);
    });
    // Toggling reloads the current person's details. loadOptions blocks signals, so neither this
    // nor the active-only handler fires while stored options are applied.
    connect(ceSubInforActive, &QCheckBox::toggled, this,
            [this] { guarded([this] { GetEmployeeOtherInfor(); }); });
    // Passes false, unlike the first application, which loadOptions leaves to the first statement.
    connect(ceDisplayActive, &QCheckBox::toggled, this,
            [this] { guarded([this] { applyActiveOnly(false); }); });

    // Hidden at start and shown only through actShowFilterInfor; the height cap keeps it from
    // squeezing the grids.
    filterResult = new QPlainTextEdit(this);
    filterResult->setObjectName(QStringLiteral("FilterResult"));
    filterResult->setReadOnly(true);
    filterResult->setMaximumHeight(140);
    filterResult->hide();
    filterResult->installEventFilter(this);
    outer->addWidget(filterResult);

    // The person grid sits above the detail tabs, sharing height 3:2 as the window grows.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("GirdSplitter"));
    splitter->addWidget(fgePersonBase);
    details = new QTabWidget;
    details->setObjectName(QStringLiteral("Details"));
    details->addTab(buildPhotoPage(), QStringLiteral("照片"));
    details->addTab(gridPage(fgeEducate, {actEducateInsert, actEducateDelete, actUpdateInoforMain}),
                    QStringLiteral("学历信息"));
    details->addTab(gridPage(fgeFamily, {actFamilyInsert, actFamilyDelete}),
                    QStringLiteral("紧急联系人"));
    details->addTab(gridPage(fgeSymbol, {}), QStringLiteral("人员标志"));
    details->addTab(
        gridPage(fgeCompetence, {actCompetenceAdd, actCompetenceDel, actUpdateInforCompetence}),
        QStringLiteral("资格证书"));

    // User tables: the list on the left, the chosen table's rows on the right.
    auto* users = new QSplitter(Qt::Horizontal);
    UserTable = new QListView;
    UserTable->setObjectName(QStringLiteral("UserTable"));
    // Shows only the DES column of aqTableName, read-only. Every column gets the same header text
    // from the caption provider.
    auto* listModel = new DatasetModel(*aqTableName, this);
    listModel->setFields({QStringLiteral("DES")});
    listModel->setCaptionProvider([](const QString&) { return QStringLiteral("自建表表名称"); });
    listModel->setReadOnly(true);
    UserTable->setModel(listModel);
    UserTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row r of the list is passed to PersonTableChanged only while a person is current. The
    // guarded lambda captures index by reference, which holds because it runs before the handler
    // returns.
    connect(UserTable, &QListView::clicked, this, [this](const QModelIndex& index) {
        guarded([&] {
            if (currentEmpId_ != -1)
                PersonTableChanged(index.row());
        });
    });
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("自建表表名称")));
    leftLayout->addWidget(UserTable);
    users->addWidget(left);
    users->addWidget(gridPage(fgePersonTable, {actSelfAdd, actSelfDel}));
    users->setSizes({180, 700});
    details->addTab(users, QStringLiteral("自建表"));
    splitter->addWidget(details);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    outer->addWidget(splitter, 1);

    // The grids' context menus come from the host's grid menu on a plain right-click.
    connect(fgePersonBase->Grid(), &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        const int row = fgePersonBase->RowOfIndex(i);
        Dataset* ds = aqPersonBase();
        if (row < 0 || !ds || ds->isEmpty())
            return;
        const QVariant id = ds->valueAt(row, ds->fieldIndex(kEmpId));
        if (!id.isNull())
            guarded([&] { SetCurrentEmpID(id.toInt()); });
    });
    resize(1180, 760);
}

// The button row is added only when commands are given; the flags grid passes none and gets the
// grid alone. The grid takes all spare height through stretch 1.
QWidget* TEmployeeGirdFrm::gridPage(host::TFormatGridEdit* grid, const QList<QAction*>& commands) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (!commands.isEmpty()) {
        auto* buttons = new QHBoxLayout;
        for (QAction* a : commands)
            buttons->addWidget(common::commandButton(a));
        buttons->addStretch(1);
        layout->addLayout(buttons);
    }
    layout->addWidget(grid, 1);
    return page;
}

// Two bindings with different sources: the date editor is bound to PICTUREDATE of aqPersonBase,
// while the four pictures are bound to aqPhoto. Both datasets must exist before this runs.
QWidget* TEmployeeGirdFrm::buildPhotoPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("照片日期")));
    pictureDate_ = new DateEdit;
    pictureDate_->setObjectName(QStringLiteral("PICTUREDATE"));
    pictureDate_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    pictureDate_->setCalendarPopup(true);
    bindDate(pictureDate_, *aqPersonBase(), QStringLiteral("PICTUREDATE"));
    dateRow->addWidget(pictureDate_);
    dateRow->addStretch(1);
    layout->addLayout(dateRow);
    // Side by side at equal width, the whole height of the tab.
    auto* row = new QHBoxLayout;
    const char* const captions[] = {"个人照片", "身份证存档", "其他图片1", "其他图片2"};
    const char* const fields[] = {"PHOTO", "IDENTITYPHOTO", "OTHERPHOTO1", "OTHERPHOTO2"};
    for (int i = 0; i < 4; ++i) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(QString::fromUtf8(captions[i])), 0, Qt::AlignHCenter);
        auto* picture = new QLabel;
        picture->setObjectName(QLatin1String(fields[i]));
        picture->setFrameShape(QFrame::StyledPanel);
        picture->setAlignment(Qt::AlignCenter);
        picture->setMinimumSize(60, 60);
        // With the Ignored policy, a large image cannot widen its column. The four columns
        // therefore stay at stretch 1 each, and the image is not scaled to the label.
        picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        picture->setScaledContents(false);
        bindPicture(picture, *aqPhoto, QLatin1String(fields[i]));
        pictures_[i] = picture;
        column->addWidget(picture, 1);
        row->addLayout(column, 1);
    }
    layout->addLayout(row, 1);
    return page;
}

// --- Options -----------------------------------------------------------------------------------

void TEmployeeGirdFrm::loadOptions() {
    // Applied as if the user had ticked the boxes; the active-persons option is read into
    // the first statement, so the person grid opens once.
    QCheckBox* boxes[] = {ceModifyJobPara, ceSubInforActive, ceSearchInFocusField, ceBufferLoadAll,
                          ceDisplayActive};
    // A setting never stored leaves the box at its kOptions initial state.
    for (std::size_t i = 0; i < std::size(kOptions); ++i) {
        const QVariant stored = vv::Registry::value(QString(), QLatin1String(kOptions[i].value));
        if (!stored.isValid())
            continue;
        // Blocking signals keeps the toggled handlers from reloading data while options are read.
        // That is also why the row-fetch mode is applied by hand after the loop instead of through
        // the ceBufferLoadAll handler.
        const QSignalBlocker block(boxes[i]);
        boxes[i]->setChecked(stored.toBool());
    }
    fgePersonBase->SetRowFetch(ceBufferLoadAll->isChecked()
                                   ? host::TFormatGridEdit::RowFetch::Background
                                   : host::TFormatGridEdit::RowFetch::OnDemand);
}

// Writes all five boxes as booleans, under the same empty section and kOptions keys that
// loadOptions reads.
void TEmployeeGirdFrm::saveOptions() {
    const QCheckBox* boxes[] = {ceModifyJobPara, ceSubInforActive, ceSearchInFocusField,
                                ceBufferLoadAll, ceDisplayActive};
    for (std::size_t i = 0; i < std::size(kOptions); ++i)
        vv::Registry::setValue(QString(), QLatin1String(kOptions[i].value), boxes[i]->isChecked());
}

}  // namespace vv::reports
