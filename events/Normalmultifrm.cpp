/*
 * Runs a four-step batch wizard for persons: choose persons, enter settings, review a summary,
 * then execute with a per-person result. The constructor reads the operator, its units for
 * rightsKey, the message service and the server time, and lays out a caption panel, a page stack
 * and a hint panel with Prior, Next and Cancel. CreateWizard must then be called to add the four
 * pages, build the person tree and show step 1. Choosing goes through selection_, and AddPersons
 * and RemoveRows keep the tree marks and the chosen grid in step with it. Reaching step 4 runs
 * execute once, which calls ExecutePerson for each chosen person, stops at the first exception,
 * lists each outcome and then sends the queued messages.
 */
#include "events/Normalmultifrm.h"

#include "common/ErrorDisplay.h"
#include "common/PendingNotifications.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "host/Dialogs.h"
#include "host/MainApp.h"
#include "host/Popedom.h"
#include "host/SearchForm.h"
#include "host/UnitInstitution.h"
#include "host/ZomarMessage.h"
#include "hub/Persondatamodule.h"
#include "util/ErrorText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace vv::events {

namespace {

constexpr int kPersonKind = 11;  // the object type of a person node
// Passed as the capacity of the pending notification store created in the constructor.
constexpr int kContentCapacity = 2000;

// Throws DatasetError when the hub pointer is not set. Because hub_ is bound in the initialiser
// list, the dialog fails before anything is read.
hub::TVavavaRoriDM& theHub() {
    if (!hub::VavavaRoriDM)
        throw DatasetError(QStringLiteral("模块尚未连接，无法打开批量处理窗口"));
    return *hub::VavavaRoriDM;
}

const QString kMark = QStringLiteral("√");

// Maps a 1-based step to its hint, and any step other than 1 to 3 gets the finishing hint. The
// texts use \r as line breaks, which PageChanging turns into \n before showing them.
QString hintOf(int step) {
    switch (step) {
        case 1:
            return QStringLiteral(
                "选择待操作的人员\r通过Ctrl键、Shift键多选人员\r点击【>>】按钮选择，【<<"
                "】按钮去处选择"
                "\r左边面板中打勾(√)的为已选择的人员");
        case 2:
            return QStringLiteral("请设置转正相关信息");
        case 3:
            return QStringLiteral(
                "请校对确认试用人员转正信息，并点击\"执行\"按钮开始修改人员状态\r系统将自动发送人员"
                "状态修改消息");
        default:
            return QStringLiteral("点击\"结束\"按钮结束本次操作");
    }
}

// Buttons are not auto-default, so Enter in an edit box does not press them; eventFilter gives
// Enter its own meaning.
QPushButton* button(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

const QString TNormalMulti::kInvalidStep = QStringLiteral("无效的跳转步骤，请联系系统管理员。");
const QString TNormalMulti::kSelectionFilter = QStringLiteral("人员选择列表文件 (*.PSF)");

TNormalMulti::TNormalMulti(const QString& caption, const QString& title, const QString& rightsKey,
                           QWidget* parent)
    : QDialog(parent), hub_(theHub()), title_(title), rightsKey_(rightsKey) {
    setWindowTitle(caption);
    host::IHostServices& services = hub_.MainApp().services();
    services.SHOWINFOR(QStringLiteral("正在读取人员信息，请稍候……"));
    // Ends the wait notice started above when the constructor leaves, including when one of the
    // reads below throws.
    struct EndNotice {
        host::IHostServices& services;
        ~EndNotice() { services.ENDSHOWINFOR(); }
    } endNotice{services};

    Connection& conn = hub_.ADOConn();
    operatorId_ = hub_.MainApp().currentOperator().id;
    units_ = hub_.OperatorUnitList(rightsKey_);
    // messages_ is what execute later hands to SendAll for the notifications queued during the
    // run.
    messages_ = services.ZomarMessage(conn, operatorId_);
    pending_ = new common::TPendingNotifications(kContentCapacity, this);
    // Read once from the database connection; the same time is shown in edTime_ and in the
    // summary.
    operationTime_ = vv::GetSysDatetime(conn);
    operatorName_ = services.GetOperatorEmpName(conn, operatorId_).trimmed();
    // Falls back to the display name of the current operator when no employee name is found.
    if (operatorName_.isEmpty())
        operatorName_ = hub_.MainApp().currentOperator().displayName;

    // The top panel: who works when, and the title with the number of persons chosen.
    auto* top = new QHBoxLayout;
    edOperator_ = new QLineEdit(operatorName_, this);
    edOperator_->setObjectName(QStringLiteral("edOperator"));
    edOperator_->setReadOnly(true);
    edTime_ = new QLineEdit(operationTime_.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), this);
    edTime_->setObjectName(QStringLiteral("edTime"));
    edTime_->setReadOnly(true);
    const QFontMetrics metrics(edTime_->font());
    // The time box fits its own text plus a margin, and the operator box fits six wide characters.
    edTime_->setMinimumWidth(metrics.horizontalAdvance(edTime_->text()) + 16);
    edOperator_->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("王王王王王王")) + 16);
    lbCaption_ = new QLabel(this);
    lbCaption_->setObjectName(QStringLiteral("lbCaption"));
    QFont bold = lbCaption_->font();
    bold.setBold(true);
    lbCaption_->setFont(bold);
    top->addWidget(lbCaption_, 1);
    top->addWidget(new QLabel(QStringLiteral("操作员："), this));
    top->addWidget(edOperator_);
    top->addWidget(new QLabel(QStringLiteral("操作时间："), this));
    top->addWidget(edTime_);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pcSteps"));

    // The bottom panel: the hint of the step and the buttons.
    auto* bottom = new QGroupBox(QStringLiteral("在此步骤您可以："), this);
    bottom->setObjectName(QStringLiteral("gbHint"));
    lbHint_ = new QLabel(bottom);
    lbHint_->setObjectName(QStringLiteral("lbHint"));
    lbHint_->setWordWrap(true);
    btnPrior = button(bottom, QStringLiteral("btnPrior"), QStringLiteral("上一步(&P)"));
    btnNext = button(bottom, QStringLiteral("btnNext"), QStringLiteral("下一步(&N)"));
    btnCancel = button(bottom, QStringLiteral("btnCancel"), QStringLiteral("取消(&C)"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->addWidget(lbHint_, 1);
    bottomLayout->addWidget(btnPrior);
    bottomLayout->addWidget(btnNext);
    bottomLayout->addWidget(btnCancel);
    connect(btnPrior, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnPriorClick(); }); });
    connect(btnNext, &QPushButton::clicked, this, [this] { Guarded([this] { btnNextClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &TNormalMulti::btnCancelClick);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages_, 1);
    layout->addWidget(bottom);
    resize(860, 600);
}

TNormalMulti::~TNormalMulti() = default;

// Pages are added in step order, so page index i is step i+1. The tree is built after
// buildSelectPage has made tvPersons, and PageChanging(0) then sets step 1's buttons and hint.
void TNormalMulti::CreateWizard() {
    pages_->addWidget(buildSelectPage());
    pages_->addWidget(CreateSettingsPage());
    pages_->addWidget(buildSummaryPage());
    pages_->addWidget(buildFinishPage());
    CreatePersonTree();
    PageChanging(0);
    UpdateDisplayCaption();
}

void TNormalMulti::Guarded(const std::function<void()>& f) {
    common::RunShowingErrors(hub_.Dialogs(), f);
}

QString TNormalMulti::UnitName(const QString& code) const {
    // A blank code gives an empty name without asking the unit list; the code is trimmed before
    // the lookup.
    return code.trimmed().isEmpty() ? QString() : hub_.Units().GetUnitName(code.trimmed());
}

// Expects the query's first five columns in the order person id, name, unit code, post code and
// card. Unit and post names are both looked up through UnitName.
QList<BatchPerson> TNormalMulti::ReadPersons(const QString& sql) const {
    QList<BatchPerson> out;
    QSqlQuery q = hub_.ADOConn().select(sql);
    while (q.next()) {
        BatchPerson p;
        p.empId = q.value(0).toInt();
        p.name = q.value(1).toString();
        p.unitCode = q.value(2).toString().trimmed();
        p.postCode = q.value(3).toString().trimmed();
        p.card = q.value(4).toString();
        p.unitName = UnitName(p.unitCode);
        p.postName = UnitName(p.postCode);
        out << p;
    }
    return out;
}

QString TNormalMulti::UnitCondition() const {
    return hub_.GetUnitListByRight(units_);
}

bool TNormalMulti::AllUnits() const {
    // An empty unit list, or one containing "0", is treated as covering all units.
    return units_.isEmpty() || units_.contains(QStringLiteral("0"));
}

// --- Pages --------------------------------------------------------------------------------------

QWidget* TNormalMulti::buildSelectPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsSelect"));

    tvPersons = new QTreeView(page);
    tvPersons->setObjectName(QStringLiteral("tvPersons"));
    tvPersons->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvPersons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tree and both find boxes are filtered so eventFilter can give Enter its meaning on them.
    tvPersons->installEventFilter(this);
    edFindTree = new QLineEdit(page);
    edFindTree->setObjectName(QStringLiteral("edFindTree"));
    edFindTree->installEventFilter(this);
    auto* findTree = button(page, QStringLiteral("btnFindTree"), QStringLiteral("查找"));
    auto* filter = button(page, QStringLiteral("btnFilter"), QStringLiteral("批量筛选人员"));
    auto* left = new QVBoxLayout;
    auto* leftTools = new QHBoxLayout;
    leftTools->addWidget(edFindTree, 1);
    leftTools->addWidget(findTree);
    leftTools->addWidget(filter);
    left->addLayout(leftTools);
    left->addWidget(tvPersons, 1);

    auto* add = button(page, QStringLiteral("btnAdd"), QStringLiteral(">>"));
    auto* remove = button(page, QStringLiteral("btnRemove"), QStringLiteral("<<"));
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch(1);

    grdSelected = new QTableWidget(0, 5, page);
    grdSelected->setObjectName(QStringLiteral("grdSelected"));
    grdSelected->setHorizontalHeaderLabels({QStringLiteral("编码"), QStringLiteral("名称"),
                                            QStringLiteral("人员编号"), QStringLiteral("机构"),
                                            QStringLiteral("岗位")});
    grdSelected->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSelected->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSelected->verticalHeader()->hide();
    grdSelected->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    edFindList = new QLineEdit(page);
    edFindList->setObjectName(QStringLiteral("edFindList"));
    edFindList->installEventFilter(this);
    auto* findList = button(page, QStringLiteral("btnFindList"), QStringLiteral("查找"));
    auto* save = button(page, QStringLiteral("btnSaveList"), QStringLiteral("存"));
    auto* load = button(page, QStringLiteral("btnLoadList"), QStringLiteral("载"));
    auto* right = new QVBoxLayout;
    auto* rightTools = new QHBoxLayout;
    rightTools->addWidget(edFindList, 1);
    rightTools->addWidget(findList);
    rightTools->addWidget(save);
    rightTools->addWidget(load);
    right->addLayout(rightTools);
    right->addWidget(grdSelected, 1);

    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left, 4);
    layout->addLayout(middle);
    layout->addLayout(right, 5);

    // Wraps a member handler so each click runs inside Guarded and its exceptions are shown rather
    // than escaping the slot.
    auto guard = [this](void (TNormalMulti::*handler)()) {
        return [this, handler] { Guarded([this, handler] { (this->*handler)(); }); };
    };
    connect(findTree, &QPushButton::clicked, this, guard(&TNormalMulti::btnFindInTreeClick));
    connect(filter, &QPushButton::clicked, this, guard(&TNormalMulti::btnFilterClick));
    connect(add, &QPushButton::clicked, this, guard(&TNormalMulti::btnAddClick));
    connect(remove, &QPushButton::clicked, this, guard(&TNormalMulti::btnRemoveClick));
    connect(findList, &QPushButton::clicked, this, guard(&TNormalMulti::btnFindInListClick));
    connect(save, &QPushButton::clicked, this, guard(&TNormalMulti::btnSaveListClick));
    connect(load, &QPushButton::clicked, this, guard(&TNormalMulti::btnLoadListClick));
    connect(tvPersons, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // Roles are read from column 0 whatever column was double-clicked. Only nodes of
        // kPersonKind are added, so unit and post nodes do nothing.
        const QModelIndex first = index.siblingAtColumn(0);
        if (first.data(host::TUnitInstitution::KindRole).toInt() == kPersonKind)
            Guarded([&] { AddPersons({first.data(host::TUnitInstitution::KeyRole).toInt()}); });
    });
    // Double-clicking any cell removes that row from the selection.
    connect(grdSelected, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { Guarded([&] { RemoveRows({row}); }); });
    return page;
}

QWidget* TNormalMulti::buildSummaryPage() {
    auto* box = new QGroupBox(QStringLiteral("信息汇总"), this);
    box->setObjectName(QStringLiteral("gbSummary"));
    meSummary = new QPlainTextEdit(box);
    meSummary->setObjectName(QStringLiteral("meSummary"));
    meSummary->setReadOnly(true);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(meSummary);
    return box;
}

QWidget* TNormalMulti::buildFinishPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsFinish"));
    auto* text = new QLabel(QStringLiteral("请点击【结束】按钮结束本次操作"), page);
    pbProgress = new QProgressBar(page);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    meResult = new QPlainTextEdit(page);
    meResult->setObjectName(QStringLiteral("meResult"));
    meResult->setReadOnly(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(text);
    layout->addWidget(pbProgress);
    layout->addWidget(meResult, 1);
    return page;
}

// --- Steps --------------------------------------------------------------------------------------

int TNormalMulti::Step() const {
    // Steps are 1-based: page index 0 is step 1.
    return pages_->currentIndex() + 1;
}

bool TNormalMulti::PageChanging(int index) {
    // Throws kInvalidStep for an index outside the page stack.
    if (index < 0 || index >= pages_->count())
        throw DatasetError(kInvalidStep);
    const int from = pages_->currentIndex();
    pages_->setCurrentIndex(index);
    UpdateButtonState();
    QString hint = hintOf(Step());
    lbHint_->setText(hint.replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // The summary is rebuilt only when arriving at step 3 from step 2 (index 1), so it reflects
    // the current settings and selection.
    if (Step() == 3 && from == 1)
        buildSummary();
    // execute runs only the first time step 4 is reached. Next stays disabled while it runs, and
    // executed_ keeps a later visit from running it again.
    if (Step() == 4 && !executed_) {
        btnNext->setEnabled(false);
        execute();
        btnNext->setEnabled(true);
    }
    return true;
}

void TNormalMulti::btnNextClick() {
    // On the last step Next closes the dialog as accepted. Otherwise the 1-based step equals the
    // next 0-based index: at step 2 (index 1), PageChanging(2) shows step 3.
    if (Step() == pages_->count()) {
        accept();
        return;
    }
    PageChanging(Step());
}

void TNormalMulti::btnPriorClick() {
    // Step 3 goes back to index 1 and step 2 to index 0; on step 1 the button is only disabled.
    if (Step() == 1) {
        btnPrior->setEnabled(false);
        return;
    }
    PageChanging(Step() - 2);
}

void TNormalMulti::UpdateButtonState() {
    const int step = Step();
    // Going back is only allowed from steps 2 and 3, and Cancel is off on step 4, where the run
    // has already happened.
    btnPrior->setEnabled(step == 2 || step == 3);
    btnCancel->setEnabled(step != 4);
    btnNext->setText(step == 3   ? QStringLiteral("执行(&E)")
                     : step == 4 ? QStringLiteral("结束(&F)")
                                 : QStringLiteral("下一步(&N)"));
    // Next needs at least one chosen person on step 1 and SettingsComplete on step 2; steps 3 and
    // 4 always allow it.
    btnNext->setEnabled(step == 1 ? selection_.Count() > 0 : step == 2 ? SettingsComplete() : true);
}

QString TNormalMulti::CaptionText() const {
    // For example, a title T with 3 chosen persons gives T(3人).
    return title_ + QStringLiteral("(") + QString::number(selection_.Count()) +
           QStringLiteral("人)");
}

void TNormalMulti::UpdateDisplayCaption() {
    lbCaption_->setText(CaptionText());
}

QString TNormalMulti::HintText() const {
    return hintOf(Step());
}

void TNormalMulti::CurrentEmpChanged(int index, int count) {
    // The range is reset on each call, so the bar shows index out of count.
    pbProgress->setRange(0, count);
    pbProgress->setValue(index);
}

// --- Choosing persons ---------------------------------------------------------------------------

void TNormalMulti::CreatePersonTree() {
    // Each candidate becomes a tree item keyed by its id as text. It is placed under its post
    // code, or under its unit code when it has no post, with the card and a √ for persons already
    // chosen as extra columns.
    selection_.SetCandidates(ReadCandidates());
    QList<host::TreeItem> items;
    for (const BatchPerson& p : selection_.Candidates())
        items << host::TreeItem{QString::number(p.empId),
                                p.name,
                                p.postCode.isEmpty() ? p.unitCode : p.postCode,
                                {p.card, selection_.IsChosen(p.empId) ? kMark : QString()}};
    hub_.Units().BuildItemUnitTree(tvPersons, units_, true, items, QStringLiteral("人员"), true,
                                   false);
    // The names take the width; the person number and the mark what they need.
    QHeaderView* header = tvPersons->header();
    header->setStretchLastSection(false);
    for (int c = 0; c < header->count(); ++c)
        header->setSectionResizeMode(c,
                                     c == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}

void TNormalMulti::markInTree(int empId, bool chosen) {
    // Ids that are not candidates are ignored. The item is rebuilt in the same shape as in
    // CreatePersonTree, so only the mark differs.
    const BatchPerson* p = selection_.Candidate(empId);
    if (!p)
        return;
    hub_.Units().UpdateItemInTree(tvPersons, {QString::number(p->empId),
                                              p->name,
                                              p->postCode.isEmpty() ? p->unitCode : p->postCode,
                                              {p->card, chosen ? kMark : QString()}});
}

void TNormalMulti::showSelection() {
    // The whole grid is rewritten from selection_, and the caption and buttons follow, so every
    // change to the selection ends here.
    grdSelected->setRowCount(selection_.Count());
    for (int r = 0; r < selection_.Count(); ++r) {
        const BatchPerson& p = selection_.At(r);
        const QStringList cells{QString::number(p.empId), p.name, p.card, p.unitName, p.postName};
        for (int c = 0; c < cells.size(); ++c)
            grdSelected->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    UpdateDisplayCaption();
    UpdateButtonState();
}

void TNormalMulti::AddPersons(const QList<int>& empIds) {
    // Only the ids that selection_.Add returns get a tree mark.
    for (int id : selection_.Add(empIds))
        markInTree(id, true);
    showSelection();
}

void TNormalMulti::btnAddClick() {
    QList<int> ids;
    if (QItemSelectionModel* marked = tvPersons->selectionModel()) {
        // Only person nodes among the selected rows are taken; selected unit and post nodes are
        // skipped.
        for (const QModelIndex& index : marked->selectedRows(0)) {
            if (index.data(host::TUnitInstitution::KindRole).toInt() == kPersonKind)
                ids << index.data(host::TUnitInstitution::KeyRole).toInt();
        }
    }
    AddPersons(ids);
}

void TNormalMulti::RemoveRows(const QList<int>& rows) {
    for (int id : selection_.RemoveRows(rows))
        markInTree(id, false);
    showSelection();
}

void TNormalMulti::btnRemoveClick() {
    QList<int> rows;
    // These are grid row numbers; selection_.RemoveRows turns them into the ids to unmark.
    for (const QModelIndex& index : grdSelected->selectionModel()->selectedRows())
        rows << index.row();
    RemoveRows(rows);
}

bool TNormalMulti::SaveSelection(const QString& fileName) {
    return selection_.Save(fileName);
}

int TNormalMulti::LoadSelection(const QString& fileName) {
    const int before = selection_.Count();
    AddPersons(BatchSelection::Read(fileName));
    // Returns the growth of the selection count, not the number of ids in the file.
    return selection_.Count() - before;
}

void TNormalMulti::btnSaveListClick() {
    // Nothing is saved when no person is chosen. A cancelled file dialog gives no file and
    // therefore no message.
    if (selection_.Count() == 0)
        return;
    const std::optional<QString> file = hub_.Dialogs().saveFile(
        QStringLiteral("保存人员选择列表"), kSelectionFilter, QStringLiteral("PSF"));
    if (file && !SaveSelection(*file))
        hub_.Dialogs().error(
            QStringLiteral("无法写入文件“%1”，请换一个文件夹或文件名。").arg(*file));
}

void TNormalMulti::btnLoadListClick() {
    // Loading is skipped when there are no candidates at all.
    if (selection_.Candidates().isEmpty())
        return;
    const std::optional<QString> file = hub_.Dialogs().openFile(
        QStringLiteral("载入人员选择列表"), kSelectionFilter, QStringLiteral("PSF"));
    if (file)
        LoadSelection(*file);
}

int TNormalMulti::ApplyFilter(const QString& searchSql, const QVariantMap& params) {
    const int before = selection_.Count();
    // As in LoadSelection, the persons found are added and the result is the growth of the count.
    AddPersons(BatchSelection::FilterResult(hub_.ADOConn(), searchSql, params));
    return selection_.Count() - before;
}

void TNormalMulti::btnFilterClick() {
    const std::unique_ptr<host::TSearchFrm> search =
        hub_.MainApp().services().CreateSearchForm(this);
    host::TSearchFrm& form = *search;
    // The search form gets a 下属机构 operator on JC_EMPLOYEE.ORGANIZATION and the hub's
    // spell-condition handler. When a PBCATCOL object exists, the first one becomes the caption
    // catalog, and the query is limited to the operator's units.
    form.AddOperator(QStringLiteral("SubIN"), QStringLiteral("下属机构"),
                     {QStringLiteral("JC_EMPLOYEE.ORGANIZATION")});
    form.SetOnSpellCondition([this](QString& field, QString& op, QString& value) {
        hub_.MyOnSpellCondition(field, op, value);
    });
    const QList<QObject*> catalogs =
        hub_.MainApp().dataServices().GetObjList(QStringLiteral("PBCATCOL"));
    if (!catalogs.isEmpty())
        form.SetCaptionCatalog(catalogs.first());
    form.SetDialogService(&hub_.Dialogs());
    form.SetQueryConditionAndDBConn(
        {QStringLiteral("%M%jc_personstate.statevalue=jc_employee.state and ") +
             hub_.GetUnitListByRight(units_),
         QStringLiteral("jc_employee.*"), QStringLiteral("jc_personstate.IsActive")},
        hub_.ADOConn());
    // A cancelled search adds nobody.
    if (hub_.Dialogs().runModal(form) != QDialog::Accepted)
        return;
    QVariantMap params;
    const QString sql = form.GetSQLResultBound(params);
    ApplyFilter(sql, params);
}

void TNormalMulti::btnFindInTreeClick() {
    const QString text = edFindTree->text().trimmed();
    QAbstractItemModel* model = tvPersons->model();
    if (text.isEmpty() || !model || model->rowCount() == 0)
        return;
    const QModelIndexList hits =
        model->match(model->index(0, 0), Qt::DisplayRole, text, -1,
                     Qt::MatchContains | Qt::MatchRecursive | Qt::MatchWrap);
    if (hits.isEmpty())
        return;
    // The next hit after the current node, from the first again at the end.
    const QModelIndex current = tvPersons->currentIndex().siblingAtColumn(0);
    // When the current node is not a hit, indexOf gives -1 and (-1+1) % n selects the first hit.
    // With three hits and the current one at 2, (2+1) % 3 wraps to 0.
    int at = static_cast<int>(hits.indexOf(current));
    const QModelIndex next = hits.at((at + 1) % hits.size());
    tvPersons->setCurrentIndex(next);
    tvPersons->scrollTo(next);
}

void TNormalMulti::btnFindInListClick() {
    const QString text = edFindList->text().trimmed();
    const int rows = grdSelected->rowCount();
    if (text.isEmpty() || rows == 0)
        return;
    const int from = grdSelected->currentRow();
    for (int i = 1; i <= rows; ++i) {
        // The search starts at the row after the current one and wraps, so the current row is
        // checked last. With 5 rows and current row 2 the order is 3, 4, 0, 1, 2, and with no
        // current row (-1) it starts at row 0.
        const int r = (from + i + rows) % rows;
        for (int c = 0; c < grdSelected->columnCount(); ++c) {
            const QTableWidgetItem* item = grdSelected->item(r, c);
            if (item && item->text().contains(text)) {
                grdSelected->setCurrentCell(r, c);
                return;
            }
        }
    }
}

bool TNormalMulti::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Ctrl+Enter adds the marked tree nodes, or, in the list find box, removes the marked
            // grid rows; plain Enter finds the next match. Returning true keeps the key from
            // reaching the watched widget.
            const bool ctrl = key->modifiers() & Qt::ControlModifier;
            if (watched == edFindTree || watched == tvPersons) {
                Guarded([&] { ctrl ? btnAddClick() : btnFindInTreeClick(); });
                return true;
            }
            if (watched == edFindList) {
                Guarded([&] { ctrl ? btnRemoveClick() : btnFindInListClick(); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- Summary and execution ----------------------------------------------------------------------

QString TNormalMulti::SummaryPersonLine(const BatchPerson& person) const {
    return QStringLiteral("        ") + person.unitName + QStringLiteral("：") + person.name;
}

void TNormalMulti::buildSummary() {
    QStringList lines{
        QStringLiteral("请确认以下信息："), QString(), QStringLiteral("    ") + CaptionText(),
        QStringLiteral("        操 作 员：") + operatorName_ + QStringLiteral("\t时    间：") +
            operationTime_.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
    // SummarySettings and SummaryPersonsCaption supply the step-specific parts between the header
    // lines and one line per chosen person.
    lines += SummarySettings();
    lines << QString() << SummaryPersonsCaption();
    for (int r = 0; r < selection_.Count(); ++r)
        lines << SummaryPersonLine(selection_.At(r));
    meSummary->setPlainText(lines.join(QLatin1Char('\n')));
}

QString TNormalMulti::SummaryText() const {
    return meSummary->toPlainText();
}

QString TNormalMulti::ResultText() const {
    return meResult->toPlainText();
}

void TNormalMulti::QueueMessage(bool heldAlready, int type, int otherId, const QString& text,
                                int empId) {
    // A message is placed only when heldAlready is false.
    if (!heldAlready)
        pending_->Place(type, otherId, text, empId);
}

void TNormalMulti::execute() {
    // executed_ is set before the loop, so step 4 never runs the batch twice, even after a
    // failure.
    executed_ = true;
    done_.clear();
    failed_ = -1;
    QList<int> skipped;
    QString failure;
    const int count = selection_.Count();
    for (int r = 0; r < count; ++r) {
        CurrentEmpChanged(r, count);
        const BatchPerson person = selection_.At(r);
        try {
            // A false result counts the person as skipped. An exception stops the run at that
            // person, and everyone after stays untouched.
            if (ExecutePerson(person))
                done_ << person.empId;
            else
                skipped << person.empId;
        } catch (const std::exception& e) {
            failed_ = person.empId;
            failure = QStringLiteral(
                          "“%1”（%2）的变动没有保存，本次操作在此停止：此人及以后的人员"
                          "没有改变，之前已处理的%3人已保存。\n")
                          .arg(person.name, person.unitName)
                          .arg(done_.size()) +
                      ErrorText(e);
            break;
        }
    }
    // After a failure the bar stops at the number of persons handled: with 10 chosen and an
    // exception at the fifth, done and skipped add up to 4.
    CurrentEmpChanged(failed_ == -1 ? count : static_cast<int>(done_.size() + skipped.size()),
                      count);

    QStringList lines{QStringLiteral("处理结果：")};
    for (int r = 0; r < count; ++r) {
        const BatchPerson& p = selection_.At(r);
        // Each person is labelled done, skipped or failed, or as not handled when the run stopped
        // before reaching them.
        const QString state = done_.contains(p.empId)     ? QStringLiteral("已完成")
                              : skipped.contains(p.empId) ? QStringLiteral("未处理（已取消）")
                              : p.empId == failed_        ? QStringLiteral("出错，未处理")
                                                          : QStringLiteral("未处理");
        lines << QStringLiteral("        ") + p.unitName + QStringLiteral("：") + p.name +
                     QStringLiteral("  ") + state;
    }
    meResult->setPlainText(lines.join(QLatin1Char('\n')));

    // The messages of the persons changed go out, whether or not the run went to the end.
    Guarded([this] { pending_->SendAll(*messages_); });
    // The failure is shown after the result list is filled and the messages are sent.
    if (!failure.isEmpty())
        hub_.Dialogs().error(failure);
}

}  // namespace vv::events
