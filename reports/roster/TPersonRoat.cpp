/*
 * Dialog for designing a person roster: a range combo, a condition built in the search editor,
 * item lists and a title, gathered by Design() into a RosterDesign. Items move between the two
 * available lists and the selected list by double-click, drag or the All/None/Invert buttons, each
 * through MoveMarked; a hidden scratch list serves as a holding place while inverting. Saving
 * writes Design() as it stands; loading runs the file's design through checkedDesign before
 * applyDesign resets every list; preview checks the design again through rosterQueryFor and fills
 * a grid. Commands run through guarded, so a thrown error is shown rather than escaping the slot.
 */
#include "reports/roster/TPersonRoat.h"

#include "common/ErrorDisplay.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "host/Dialogs.h"
#include "host/FormatGridEdit.h"
#include "host/MainApp.h"
#include "host/SearchForm.h"
#include "host/UnitInstitution.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"
#include "reports/roster/RosterCondition.h"
#include "reports/roster/RosterFile.h"
#include "reports/roster/TPersonRoatPreview.h"
#include "schema/CaptionCatalog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace vv::reports {

namespace {

// Filters as the file dialogs write them, from the roster file's "caption|pattern".
QString dialogFilter(const QString& filter) {
    // Only the part before "|" is kept; it already carries the pattern in parentheses, which is
    // the form the file dialogs take.
    const QStringList parts = filter.split(QLatin1Char('|'));
    return parts.value(0);
}

hub::TVavavaRoriDM& theHub() {
    // The constructor's member initialisers call this, so a designer can never be built without
    // the hub; the failure is a logic_error, not a user message.
    if (!hub::VavavaRoriDM)
        throw std::logic_error("TPersonRoat needs the hub");
    return *hub::VavavaRoriDM;
}

}  // namespace

// --- Item lists ---------------------------------------------------------------------------------

RosterItemList::RosterItemList(QWidget* parent) : QTreeWidget(parent) {
    // The five columns hold the RosterItem fields in the order addItem writes and itemAt reads
    // them; only the name (column 1) stays visible.
    setColumnCount(5);
    setHeaderLabels({QStringLiteral("代码"), QStringLiteral("数据项目"), QStringLiteral("表"),
                     QStringLiteral("条件"), QStringLiteral("来源")});
    for (int c : {0, 2, 3, 4})
        setColumnHidden(c, true);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Moving is the default drop action, though dropEvent below changes it to copy once the
    // designer has moved the items itself.
    setDefaultDropAction(Qt::MoveAction);
}

void RosterItemList::addItem(const RosterItem& item) {
    addTopLevelItem(new QTreeWidgetItem(
        QStringList{item.code, item.des, item.includeTables, item.where, item.source}));
}

RosterItem RosterItemList::itemAt(int row) const {
    const QTreeWidgetItem* i = topLevelItem(row);
    // A row outside the list gives an empty item instead of failing.
    if (!i)
        return {};
    return {i->text(0), i->text(1), i->text(2), i->text(3), i->text(4)};
}

QList<RosterItem> RosterItemList::items() const {
    QList<RosterItem> out;
    for (int r = 0; r < count(); ++r)
        out << itemAt(r);
    return out;
}

void RosterItemList::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags from another RosterItemList are accepted; drags within the same list or from
    // elsewhere are refused, so rows are never reordered inside a list.
    if (qobject_cast<RosterItemList*>(event->source()) && event->source() != this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void RosterItemList::dragMoveEvent(QDragMoveEvent* event) {
    if (qobject_cast<RosterItemList*>(event->source()) && event->source() != this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void RosterItemList::dropEvent(QDropEvent* event) {
    auto* from = qobject_cast<RosterItemList*>(event->source());
    if (!from || from == this || !onDropFrom) {
        event->ignore();
        return;
    }
    // The designer moves the items itself; the toolkit must not copy or remove any.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The callback set by the designer moves the source's marked rows into this list.
    onDropFrom(from);
}

// --- The designer -------------------------------------------------------------------------------

TPersonRoat::TPersonRoat(QWidget* parent)
    : QDialog(parent), hub_(theHub()), conn_(hub_.ADOConn()), dialogs_(hub_.Dialogs()) {
    setObjectName(QStringLiteral("PersonRoat"));
    setWindowTitle(QStringLiteral("打印人员花名册"));
    setWindowFlag(Qt::Tool);

    // 1. The server date (for the age), the caption catalogue.
    serverDate_ = vv::GetSysDatetime(conn_).date();
    const QList<QObject*> catalogs =
        hub_.MainApp().dataServices().GetObjList(QStringLiteral("PBCATCOL"));
    // A catalogue registered with the data services is shared; otherwise one is loaded from the
    // connection and kept alive by ownCatalog_, with catalog_ pointing at whichever is in use.
    catalog_ =
        catalogs.isEmpty() ? nullptr : qobject_cast<const vv::TCaptionCatalog*>(catalogs.first());
    if (!catalog_) {
        ownCatalog_ = std::make_unique<vv::TCaptionCatalog>();
        ownCatalog_->load(conn_);
        catalog_ = ownCatalog_.get();
    }
    // The widgets must exist before rebuildDefaultLists fills main_ and other_.
    buildUi();
    // 3. The default lists, the main page, the operator and his units.
    rebuildDefaultLists();
    pages_->setCurrentIndex(0);
    operatorId_ = hub_.OperatorID();
}

TPersonRoat::~TPersonRoat() = default;

void TPersonRoat::buildUi() {
    auto* layout = new QVBoxLayout(this);

    // 1. The person range.
    auto* step1 = new QHBoxLayout;
    range_ = new QComboBox(this);
    for (PersonRange r : {PersonRange::Active, PersonRange::Inactive, PersonRange::All})
        range_->addItem(rangeCaption(r), rangeCondition(r));
    auto* label1 = new QLabel(QStringLiteral("1. 设置人员范围(&F)："), this);
    label1->setBuddy(range_);
    step1->addWidget(label1);
    step1->addWidget(range_, 1);
    layout->addLayout(step1);

    // 2. The data condition.
    auto* step2 = new QHBoxLayout;
    condition_ = new QLineEdit(this);
    // The text is only a description; the condition itself is set through the search editor and
    // held in detailCondition_.
    condition_->setReadOnly(true);
    auto* conditionButton = new QToolButton(this);
    conditionButton->setText(QStringLiteral("..."));
    connect(conditionButton, &QToolButton::clicked, this,
            [this] { guarded([this] { btnConditionClick(); }); });
    auto* label2 = new QLabel(QStringLiteral("2. 设置数据条件(&G)："), this);
    label2->setBuddy(conditionButton);
    step2->addWidget(label2);
    step2->addWidget(condition_, 1);
    step2->addWidget(conditionButton);
    layout->addLayout(step2);

    // 3. The items.
    auto* label3 = new QLabel(QStringLiteral("3. 设置数据项目(&X)："), this);
    layout->addWidget(label3);
    auto* items = new QGridLayout;
    pages_ = new QTabWidget(this);
    main_ = new RosterItemList(pages_);
    other_ = new RosterItemList(pages_);
    pages_->addTab(main_, QStringLiteral("主信息"));
    pages_->addTab(other_, QStringLiteral("其他信息"));
    selected_ = new RosterItemList(this);
    // The list keeps all five columns, but only the name column shows, now with a heading.
    selected_->setHeaderHidden(false);
    selected_->setHeaderLabels({QString(), QStringLiteral("已选择的数据项目")});
    label3->setBuddy(pages_);
    scratch_ = new RosterItemList(this);
    // The scratch list never shows; btnInvertClick parks the selected items there while swapping.
    scratch_->hide();

    // Double-click and drag: available -> selected; selected -> main list, or the list dropped on.
    for (RosterItemList* list : {main_, other_}) {
        connect(list, &QTreeWidget::itemDoubleClicked, this,
                [this, list] { MoveMarked(list, selected_); });
        list->onDropFrom = [this, list](RosterItemList* from) { MoveMarked(from, list); };
    }
    connect(selected_, &QTreeWidget::itemDoubleClicked, this,
            [this] { MoveMarked(selected_, main_); });
    selected_->onDropFrom = [this](RosterItemList* from) { MoveMarked(from, selected_); };

    // The line edit is created here and handed back through the reference, so findAvailable_ and
    // findSelected_ are set by the calls below.
    auto findRow = [this](QLineEdit*& box, const std::function<void()>& find) {
        auto* row = new QHBoxLayout;
        box = new QLineEdit(this);
        auto* button = new QPushButton(QStringLiteral("查找(&F)"), this);
        connect(button, &QPushButton::clicked, this, find);
        // Return in the box searches the same way as the button does.
        connect(box, &QLineEdit::returnPressed, this, find);
        row->addWidget(box, 1);
        row->addWidget(button);
        return row;
    };
    items->addWidget(pages_, 0, 0);
    items->addLayout(findRow(findAvailable_, [this] { FindInAvailable(); }), 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    auto addButton = [this, middle](const QString& caption, void (TPersonRoat::*f)()) {
        auto* b = new QPushButton(caption, this);
        // These selection buttons run without guarded.
        connect(b, &QPushButton::clicked, this, [this, f] { (this->*f)(); });
        middle->addWidget(b);
    };
    addButton(QStringLiteral("全  选(&A)"), &TPersonRoat::btnAllClick);
    addButton(QStringLiteral("全不选(&N)"), &TPersonRoat::btnNoneClick);
    addButton(QStringLiteral("反  选(&R)"), &TPersonRoat::btnInvertClick);
    middle->addStretch();
    items->addLayout(middle, 0, 1);
    items->addWidget(selected_, 0, 2);
    items->addLayout(findRow(findSelected_, [this] { FindInSelected(); }), 1, 2);
    items->setColumnStretch(0, 1);
    items->setColumnStretch(2, 1);
    layout->addLayout(items, 1);

    // 4. The title.
    auto* step4 = new QHBoxLayout;
    title_ = new QLineEdit(this);
    auto* label4 = new QLabel(QStringLiteral("4. 报表显示标题(&T)："), this);
    label4->setBuddy(title_);
    step4->addWidget(label4);
    step4->addWidget(title_, 1);
    layout->addLayout(step4);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto command = [this, buttons](const QString& caption, void (TPersonRoat::*f)()) {
        auto* b = new QPushButton(caption, this);
        // Without this, Return in a find box would also press a command button, since a dialog
        // presses its default button on Return.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this,
                [this, f] { guarded([this, f] { (this->*f)(); }); });
        buttons->addWidget(b);
    };
    command(QStringLiteral("载 入(&L)"), &TPersonRoat::btnLoadClick);
    command(QStringLiteral("保  存(&S)"), &TPersonRoat::btnSaveClick);
    command(QStringLiteral("预  览(&P)"), &TPersonRoat::btnPreviewClick);
    auto* close = new QPushButton(QStringLiteral("关  闭(&C)"), this);
    close->setAutoDefault(false);
    // Closing only rejects, which hides the dialog and keeps its settings.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(720, 560);
}

void TPersonRoat::rebuildDefaultLists() {
    main_->clear();
    other_->clear();
    const RosterLists lists = defaultRosterLists(conn_, [this](const QString& column) {
        const QString caption = catalog_->caption(kEmployeeTable, column);
        // When the catalogue gives back the column name itself (in any case) it has no caption of
        // its own, and an empty text is passed instead.
        return caption.compare(column, Qt::CaseInsensitive) == 0 ? QString() : caption;
    });
    for (const RosterItem& i : lists.main)
        main_->addItem(i);
    for (const RosterItem& i : lists.other)
        other_->addItem(i);
}

RosterItemList* TPersonRoat::visibleAvailable() const {
    // Page 1 is the "other" tab; any other index means the main list.
    return pages_->currentIndex() == 1 ? other_ : main_;
}

void TPersonRoat::guarded(const std::function<void()>& f) {
    common::RunShowingErrors(dialogs_, f);
}

QStringList TPersonRoat::subUnits(const QStringList& units) {
    QStringList out;
    hub_.Units().GetSubUnit(units, out, true, false, true);
    return out;
}

RosterDesign TPersonRoat::Design() const {
    RosterDesign d;
    // The condition text stored as the combo entry's data, not the caption shown.
    d.limitedCondition = range_->currentData().toString();
    d.detailCondition = detailCondition_;
    d.detailConditionDes = condition_->text();
    d.detailConditionStruct = detailConditionStruct_;
    d.title = title_->text();
    d.selected = selected_->items();
    return d;
}

// --- Moving and finding --------------------------------------------------------------------------

void TPersonRoat::MoveMarked(RosterItemList* from, RosterItemList* to) {
    // Moving a list onto itself would delete the items just cloned, so it is refused.
    if (!from || !to || from == to)
        return;
    // The marked rows are gathered first, since deleting while walking by index would shift the
    // rows still to visit.
    QList<QTreeWidgetItem*> marked;
    for (int r = 0; r < from->count(); ++r)
        if (from->topLevelItem(r)->isSelected())
            marked << from->topLevelItem(r);
    // Each clone is appended, so the last marked item arrives first: marked A, B, C land as C, B,
    // A; deleting the original takes it out of the source list.
    for (int i = marked.size() - 1; i >= 0; --i) {
        QTreeWidgetItem* item = marked.at(i);
        to->addTopLevelItem(item->clone());
        delete item;
    }
}

void TPersonRoat::btnAllClick() {
    // Only the main list is taken; items on the other page stay where they are.
    main_->selectAll();
    MoveMarked(main_, selected_);
}

void TPersonRoat::btnNoneClick() {
    selected_->selectAll();
    MoveMarked(selected_, main_);
}

void TPersonRoat::btnInvertClick() {
    // Through the scratch list: the selected items go there, the main list's come over, and
    // the scratch list's go to the main list.
    selected_->selectAll();
    // For example, selected X with main A, B ends as selected B, A and main X; the other list is
    // not involved.
    MoveMarked(selected_, scratch_);
    main_->selectAll();
    MoveMarked(main_, selected_);
    scratch_->selectAll();
    MoveMarked(scratch_, main_);
}

namespace {

// The next item after the current one whose name contains the text, from the top again
// after the last; it becomes the current and only marked item.
void findInList(QTreeWidget* list, const QString& text) {
    // Nothing happens for an empty search text or an empty list.
    if (text.isEmpty() || list->topLevelItemCount() == 0)
        return;
    const int n = list->topLevelItemCount();
    // With no current item the search starts at row 0; with five rows and row 3 current it tries
    // rows 4, 0, 1, 2 and finally 3.
    const int start = list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
    for (int k = 1; k <= n; ++k) {
        QTreeWidgetItem* item = list->topLevelItem((start + k) % n);
        // Both the name and the code are searched, ignoring case.
        if (item->text(1).contains(text, Qt::CaseInsensitive) ||
            item->text(0).contains(text, Qt::CaseInsensitive)) {
            list->clearSelection();
            list->setCurrentItem(item);
            item->setSelected(true);
            list->scrollToItem(item);
            return;
        }
    }
}

}  // namespace

void TPersonRoat::FindInSelected() {
    findInList(selected_, findSelected_->text());
}

void TPersonRoat::FindInAvailable() {
    findInList(visibleAvailable(), findAvailable_->text());
}

// --- The condition -------------------------------------------------------------------------------

void TPersonRoat::btnConditionClick() {
    const std::unique_ptr<host::TSearchFrm> search =
        hub_.MainApp().services().CreateSearchForm(this);
    host::TSearchFrm& form = *search;
    // The "SubIN" operator on the organisation column lets the user ask for a unit and the units
    // below it.
    form.AddOperator(QStringLiteral("SubIN"), QStringLiteral("隶属于"),
                     {kEmployeeTable + QStringLiteral(".ORGANIZATION")});
    if (catalog_)
        form.SetCaptionCatalog(const_cast<vv::TCaptionCatalog*>(catalog_));
    form.SetDialogService(&dialogs_);
    form.SetQueryConditionAndDBConn(conditionFields(), conn_);
    // The editor's saved state is restored, so it reopens with the conditions last chosen.
    if (!detailConditionStruct_.isEmpty())
        form.LoadCondition(detailConditionStruct_.toUtf8());
    if (dialogs_.runModal(form) != QDialog::Accepted)
        return;
    const QString des =
        rewriteConditionDescription(QString::fromUtf8(form.GetConditionDesStream()));
    // An empty description means the user removed every condition.
    if (des.isEmpty()) {
        // Every condition taken away: the roster has none any more.
        detailCondition_.clear();
        detailConditionStruct_.clear();
        condition_->clear();
        return;
    }
    const QString condition =
        applySubUnitRule(editorWhereText(form.GetSQLResult()),
                         [this](const QString& unit) { return subUnits({unit}); });
    // What the editor writes always passes; checked all the same before it is kept.
    rebuildDetailCondition(conn_, condition);
    detailCondition_ = condition;
    condition_->setText(des);
    // The editor state is kept as text so that it can be written to the roster file and reloaded.
    detailConditionStruct_ = QString::fromUtf8(form.GetConditionValStream());
}

// --- Files ---------------------------------------------------------------------------------------

void TPersonRoat::btnSaveClick() {
    const std::optional<QString> file = dialogs_.saveFile(
        QStringLiteral("保存花名册"), dialogFilter(kRosterFileFilter), kRosterFileExtension);
    // Without any selected item the chosen file is not written; the check comes after the dialog,
    // so the user still picks a name.
    if (!file || selected_->count() == 0)
        return;
    saveRosterFile(Design(), *file);
}

void TPersonRoat::btnLoadClick() {
    const std::optional<QString> file = dialogs_.openFile(
        QStringLiteral("载入花名册"), dialogFilter(kRosterFileFilter), kRosterFileExtension);
    if (!file)
        return;
    const std::optional<RosterDesign> loaded = loadRosterFile(*file);
    // Nothing is read from a missing or blank file, and the current design stays as it is.
    if (!loaded)
        return;
    // Outside input: checked whole before anything of it is taken.
    applyDesign(checkedDesign(conn_, *loaded));
}

void TPersonRoat::applyDesign(const RosterDesign& d) {
    const std::optional<PersonRange> r = rangeOf(d.limitedCondition);
    // The combo entry is chosen by the enum's integer value; a range the file names no known range
    // for falls back to "all".
    range_->setCurrentIndex(static_cast<int>(r.value_or(PersonRange::All)));
    detailCondition_ = d.detailCondition;
    condition_->setText(d.detailConditionDes);
    detailConditionStruct_ = d.detailConditionStruct;
    title_->setText(d.title);
    selected_->clear();
    // The scratch list is emptied too, so nothing parked there survives a load.
    scratch_->clear();
    // Lists are refilled from the defaults first, then the codes of the loaded items are removed
    // so that none shows both as available and as selected.
    rebuildDefaultLists();
    QStringList codes;
    for (const RosterItem& i : d.selected) {
        selected_->addItem(i);
        codes << i.code;
    }
    RosterLists available{main_->items(), other_->items()};
    removeCodes(available, codes);
    main_->clear();
    other_->clear();
    for (const RosterItem& i : available.main)
        main_->addItem(i);
    for (const RosterItem& i : available.other)
        other_->addItem(i);
}

// --- Preview -------------------------------------------------------------------------------------

std::unique_ptr<TPersonRoatPreview> TPersonRoat::BuildPreview() {
    // The operator's units as granted now: a grant changed meanwhile applies at once.
    const QString restriction =
        organisationRestriction(hub_.OperatorUnitList(hub_.actPrintRoat),
                                [this](const QStringList& units) { return subUnits(units); });
    // The design is checked again on every preview; a RosterError is thrown before any preview or
    // grid exists, and structureQuery_ keeps its earlier value.
    const RosterQuery query = rosterQueryFor(conn_, Design(), restriction);
    structureQuery_ = query.structureQuery;

    auto preview = std::make_unique<TPersonRoatPreview>(hub_.MainApp().services(), dialogs_, this);
    host::TFormatGridEdit* grid = preview->Grid();
    grid->SetADOConn(conn_);
    // The grid is closed while its query lines and hook are replaced, then opened once everything
    // is set.
    grid->SetActive(false);
    grid->SETPBCATCOL(catalog_);
    grid->QueryList() = query.lines;
    // The date is copied into the hook, so the age uses the day read when the dialog was built.
    const QDate day = serverDate_;
    // Runs before each open of the grid's dataset, adding the age field when the query wants it.
    grid->SetOnBeforeOpen([query, day](Dataset& ds) { prepareRosterDataset(ds, query, day); });
    grid->SetActive(true);
    if (query.birthdayForAgeOnly)
        grid->SetColumnVisible(QStringLiteral("BIRTHDAY"), false);
    preview->SetReportTitle(title_->text());
    return preview;
}

void TPersonRoat::btnPreviewClick() {
    std::unique_ptr<TPersonRoatPreview> preview = BuildPreview();
    // The preview runs modally and is destroyed when this method returns.
    if (preview)
        dialogs_.runModal(*preview);
}

void TPersonRoat::closeEvent(QCloseEvent* event) {
    // The designer keeps its settings for the life of the hub: closing only hides it.
    event->ignore();
    // Rejecting gives the same result as the close button: the dialog is hidden, not destroyed.
    reject();
}

VV_REGISTER_FORM_CLASS(TPersonRoat);

}  // namespace vv::reports
