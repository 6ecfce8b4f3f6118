/*
 * Implements the public grid interface by forwarding to FormatGridEditImpl, which owns the
 * dataset, the proxy chain and the table view. Setters store their value in the impl and, where
 * the code checks Active(), rebuild the columns at once; otherwise the value waits for the next
 * open. Column operations first turn a field name into a model column with columnOf and do nothing
 * when it gives -1. Row counts and filters work on the sort proxy, which holds the filtered and
 * sorted rows, while cell text is read from the display proxy in dataset order.
 */
#include "hostapp/FormatGridEdit.h"

#include "dataset/Dataset.h"
#include "hostapp/FormatGridEditImpl.h"
#include "hostapp/FormatGridEditModels.h"
#include "hostapp/GridExport.h"
#include "hostapp/GridQuickFind.h"

#include <QHeaderView>
#include <QLabel>

namespace vv::hostapp {

FormatGridEdit::FormatGridEdit(QWidget* parent)
    : TFormatGridEdit(parent), d_(std::make_unique<FormatGridEditImpl>(*this)) {}

FormatGridEdit::~FormatGridEdit() = default;

void FormatGridEdit::SetADOConn(Connection& conn) {
    d_->setConnection(conn);
}

Connection* FormatGridEdit::ADOConn() const {
    return d_->conn;
}

// A mutable reference: edits reach the dataset only at the next SetActive(true), because open()
// skips reopening while the joined text equals the open SQL.
QStringList& FormatGridEdit::QueryList() {
    return d_->queryList;
}

void FormatGridEdit::SetSQL(const QString& sql) {
    // Replaces every line with a single entry; SQL() joins lines with '\n', so the text
    // round-trips unchanged.
    d_->queryList = QStringList{sql};
}

QString FormatGridEdit::SQL() const {
    return d_->queryList.join(QLatin1Char('\n'));
}

QStringList& FormatGridEdit::DefaultInvisibleFields() {
    return d_->invisible;
}

QStringList& FormatGridEdit::ReadOnlyFields() {
    return d_->readOnlyFields;
}

void FormatGridEdit::AdjustReadOnly() {
    d_->applyReadOnly();
}

void FormatGridEdit::SetCodeFields(const QStringList& fields) {
    d_->codeFields = fields;
    if (Active())
        d_->buildColumns();
}

// An empty list leaves the dataset's key as it is; open() then falls back to the first field when
// the dataset has none.
void FormatGridEdit::SetKeyFields(const QStringList& fields) {
    d_->keyFields = fields;
    if (Active() && !fields.isEmpty())
        d_->dataset()->setKeyFields(fields);
}

void FormatGridEdit::SETPBCATCOL(const TCaptionCatalog* catalog) {
    d_->catalog = catalog;
    if (Active())
        d_->buildColumns();
}

void FormatGridEdit::SetRegistryKey(const QString& key) {
    d_->registryKey = key;
    // The layout is read here even before opening, so the first applyLayout finds it already
    // loaded.
    d_->loadLayout();
    if (Active())
        d_->buildColumns();
}

void FormatGridEdit::SetDialogService(IDialogService* dialogs) {
    d_->dialogs = dialogs;
}

void FormatGridEdit::SetTitle(const QString& title) {
    d_->title = title;
}

void FormatGridEdit::SetRowFetch(RowFetch mode) {
    d_->rowFetch = mode;
    // Only Background mode with rows still pending starts the timer; the other modes leave any
    // remaining rows for fetchAll.
    d_->startBackgroundFetch();
}

void FormatGridEdit::FetchAllRows() {
    d_->fetchAll();
}

void FormatGridEdit::SetOnBeforeOpen(std::function<void(Dataset&)> handler) {
    d_->onBeforeOpen = std::move(handler);
}

void FormatGridEdit::SetOnCreateColumns(std::function<void(TFormatGridEdit&)> handler) {
    d_->onCreateColumns = std::move(handler);
}

// Opening an already open grid with unchanged SQL does nothing; without a connection open() throws
// DatasetError.
void FormatGridEdit::SetActive(bool active) {
    if (active)
        d_->open();
    else
        d_->close();
}

bool FormatGridEdit::Active() const {
    return d_->dataset() && d_->dataset()->isOpen();
}

Dataset* FormatGridEdit::GetaqPreview() const {
    return d_->dataset();
}

void FormatGridEdit::SetReadOnly(bool readOnly) {
    d_->setReadOnly(readOnly);
}

bool FormatGridEdit::ReadOnly() const {
    return d_->readOnly;
}

void FormatGridEdit::BeginAdjustDisplay() {
    d_->beginAdjust();
}

void FormatGridEdit::EndAdjustDisplay() {
    d_->endAdjust();
}

bool FormatGridEdit::IsAdjusting() const {
    return d_->adjusting;
}

// Visual order, hidden columns included; VisibleFields below skips the hidden ones.
QStringList FormatGridEdit::Fields() const {
    QStringList out;
    const QHeaderView* header = Grid()->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        out << d_->fieldOf(header->logicalIndex(visual));
    return out;
}

QStringList FormatGridEdit::VisibleFields() const {
    QStringList out;
    const QHeaderView* header = Grid()->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            out << d_->fieldOf(logical);
    }
    return out;
}

bool FormatGridEdit::IsColumnVisible(const QString& field) const {
    const int c = d_->columnOf(field);
    return c >= 0 && !Grid()->isColumnHidden(c);
}

void FormatGridEdit::SetColumnVisible(const QString& field, bool visible) {
    const int c = d_->columnOf(field);
    if (c >= 0)
        d_->setColumnHidden(c, !visible);
}

QString FormatGridEdit::ColumnCaption(const QString& field) const {
    const int c = d_->columnOf(field);
    // Read back through the model's header, so caption overrides and catalogue captions both
    // apply.
    return c < 0 ? QString() : Grid()->model()->headerData(c, Qt::Horizontal).toString();
}

void FormatGridEdit::SetColumnCaption(const QString& field, const QString& caption) {
    // Kept under the upper-cased name, so lookups ignore case; it is stored even when the field
    // has no column yet and applies once one appears.
    d_->captionOverrides.insert(field.toUpper(), caption);
    const int c = d_->columnOf(field);
    if (c >= 0)
        emit Grid()->model()->headerDataChanged(Qt::Horizontal, c, c);
}

int FormatGridEdit::ColumnWidth(const QString& field) const {
    const int c = d_->columnOf(field);
    return c < 0 ? 0 : Grid()->columnWidth(c);
}

void FormatGridEdit::SetColumnWidth(const QString& field, int width) {
    const int c = d_->columnOf(field);
    if (c >= 0)
        Grid()->setColumnWidth(c, width);
}

// position is a visual index; an unknown field or a position outside 0..count-1 is ignored.
void FormatGridEdit::MoveColumn(const QString& field, int position) {
    const int c = d_->columnOf(field);
    QHeaderView* header = Grid()->horizontalHeader();
    if (c >= 0 && position >= 0 && position < header->count())
        header->moveSection(header->visualIndex(c), position);
}

void FormatGridEdit::FitColumnWidths() {
    d_->fitWidths();
}

void FormatGridEdit::SortBy(const QString& field, Qt::SortOrder order) {
    const int c = d_->columnOf(field);
    if (c >= 0)
        d_->sortBy(c, order);
}

// Unknown fields and repeats are dropped, so {"A","a","X"} with no column X groups by A alone; an
// empty result ends grouping.
void FormatGridEdit::GroupBy(const QStringList& fields) {
    QList<int> columns;
    for (const QString& f : fields) {
        const int c = d_->columnOf(f);
        if (c >= 0 && !columns.contains(c))
            columns << c;
    }
    d_->setGroupColumns(columns);
}

QStringList FormatGridEdit::GroupFields() const {
    QStringList out;
    for (int c : d_->groupColumns())
        out << d_->fieldOf(c);
    return out;
}

void FormatGridEdit::FullExpand() {
    d_->expandAll();
}

void FormatGridEdit::FullCollapse() {
    d_->collapseAll();
}

void FormatGridEdit::SetGroupPanelVisible(bool visible) {
    d_->panelWanted = visible;
    // While in adjust mode the panel stays shown; the wish is kept in panelWanted so endAdjust can
    // restore it.
    d_->setGroupPanelShown(visible || d_->adjusting);
}

void FormatGridEdit::SetRowFilter(std::function<bool(int)> filter) {
    // The sort proxy sees the display proxy's rows, which are the dataset's rows.
    d_->sorter()->setRowFilter(std::move(filter));
}

void FormatGridEdit::RefreshFilter() {
    d_->sorter()->refilter();
}

void FormatGridEdit::SetRowStyle(std::function<RowLook(int)> style) {
    d_->display()->setRowStyle(std::move(style));
}

void FormatGridEdit::RefreshRowStyle() {
    d_->display()->refreshLooks();
}

QTableView* FormatGridEdit::Grid() const {
    return d_->view();
}

int FormatGridEdit::RowCount() const {
    // Rows that pass the filter, without group heading rows.
    return d_->sorter()->rowCount();
}

QString FormatGridEdit::FooterText() const {
    // Found by the object name the impl gives its footer label; an empty string when no such child
    // exists.
    const auto* footer = findChild<QLabel*>(QStringLiteral("footer"));
    return footer ? footer->text() : QString();
}

// row counts in display-proxy order, which is dataset order, not the sorted or grouped order shown
// on screen.
QString FormatGridEdit::CellText(int row, const QString& field) const {
    const int c = d_->columnOf(field);
    const hostapp::GridDisplayProxy* display = d_->display();
    if (c < 0 || row < 0 || row >= display->rowCount())
        return {};
    return GridCellText(*display, display->index(row, c));
}

int FormatGridEdit::FindText(
    const QString& text, const QStringList& fields,
    const std::function<void(int row, const QString& field, const QString& shown)>& hit) const {
    const Dataset* ds = d_->dataset();
    if (text.isEmpty() || !ds || !ds->isOpen())
        return 0;
    // All rows are read first so matches in rows not yet fetched are found too; the count returned
    // is whatever FindInGrid returns.
    d_->fetchAll();
    QList<GridFindColumn> columns;
    for (const QString& f : fields) {
        const int c = d_->columnOf(f);
        if (c >= 0)
            columns.append({c, f});
    }
    return FindInGrid(*d_->display(), columns, text, hit);
}

int FormatGridEdit::RowOfIndex(const QModelIndex& index) const {
    return hostapp::datasetRowOf(index);
}

QString FormatGridEdit::FocusedField() const {
    const QModelIndex current = Grid()->currentIndex();
    return current.isValid() ? d_->fieldOf(current.column()) : QString();
}

void FormatGridEdit::PrintPreview() {
    GridExportSource s = d_->exportSource();
    // Prints what the view shows, replacing the export source's model with the view's model.
    s.model = Grid()->model();
    PrintPreviewGrid(s, window(),
                     d_->title.isEmpty() ? QString() : d_->title + QStringLiteral("－－打印"));
}

// The static_cast requires grid to actually be a FormatGridEdit.
host::GridExportSource GridSourceOf(const host::TFormatGridEdit& grid) {
    return static_cast<const FormatGridEdit&>(grid).impl().exportSource();
}

}  // namespace vv::hostapp
