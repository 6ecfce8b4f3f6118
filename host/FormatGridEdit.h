#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QModelIndex;
class QTableView;

namespace vv {
class Connection;
class Dataset;
class TCaptionCatalog;
}  // namespace vv

namespace vv::host {

class IDialogService;

// Colours are stored as Windows colour integers: 0x00BBGGRR.
inline QColor ColorFromBGR(quint32 bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}
// Read-only columns and editors.
inline constexpr quint32 kReadOnlyColorBGR = 15791605;

// The host's formatted grid. A window gives it a connection, a query text, the columns
// hidden by default and the read-only ones and the column-caption catalogue; the grid opens
// the query and builds the columns itself:
//  - captions from the catalogue (the field name when it has none);
//  - coded columns (a PBCATEDT edit style: a dictionary category, a reference table or a
//    fixed list) show the name of the stored code and are edited with a drop-down;
//  - read-only columns on the colour 15791605;
//  - the user's layout (order, widths, hidden columns) remembered under the settings key;
//  - a footer with the number of rows; a group-by panel while the layout is being adjusted.
// Unless read-only, cells edit the dataset (GetaqPreview) the way any data-aware editor
// does: edit, post when the row is left, the dataset's events and vetoes. A right-click
// opens the standard grid menu (sort, group, columns, fit widths, export, print preview).
//
// Rows live in the dataset and the view is virtual: opening a large query costs the
// dataset's load, and nothing here reads every row to lay out the columns.
//
// The host makes the grid: IMainApp::services().CreateFormatGrid(parent).
class TFormatGridEdit : public QWidget {
public:
    explicit TFormatGridEdit(QWidget* parent = nullptr) : QWidget(parent) {}

    // --- Set-up --------------------------------------------------------------------------
    // The connection of the dataset; changing it closes the grid.
    virtual void SetADOConn(Connection& conn) = 0;
    virtual Connection* ADOConn() const = 0;
    // The query text as lines (QueryList) or in one piece; takes effect at the next open.
    virtual QStringList& QueryList() = 0;
    virtual void SetSQL(const QString& sql) = 0;
    virtual QString SQL() const = 0;
    // Columns hidden until the user shows them (names ignore case).
    virtual QStringList& DefaultInvisibleFields() = 0;
    // Columns that cannot be edited; AdjustReadOnly applies a changed list to an open grid.
    virtual QStringList& ReadOnlyFields() = 0;
    virtual void AdjustReadOnly() = 0;
    // Columns that show their stored codes although their edit style would name them.
    virtual void SetCodeFields(const QStringList& fields) = 0;
    // Key fields for posting and refreshing; default: the query's first field.
    virtual void SetKeyFields(const QStringList& fields) = 0;
    // The caption catalogue (not owned). Without one the grid reads PBCATCOL itself.
    virtual void SETPBCATCOL(const TCaptionCatalog* catalog) = 0;
    // Where the layout is remembered ("VavavaRorirRestore" or the whole registry path);
    // empty: not remembered.
    virtual void SetRegistryKey(const QString& key) = 0;
    // Dialogs of the grid menu (file dialogs of the exports) and the display of errors that
    // happen while a cell is edited.
    virtual void SetDialogService(IDialogService* dialogs) = 0;
    // The title of printouts and exports.
    virtual void SetTitle(const QString& title) = 0;

    // How the rows arrive. Whole: opening reads every row. Background: opening reads the
    // rows of the first screens and shows them; the rest follow in small batches while the
    // program is idle. OnDemand: the rest come as the user scrolls to them. Sorting, grouping,
    // the exports and the find read every row first. Takes effect at the next open, except
    // that switching to Background starts reading the rest at once.
    enum class RowFetch { Whole, Background, OnDemand };
    virtual void SetRowFetch(RowFetch mode) = 0;
    // Reads the rows not read yet.
    virtual void FetchAllRows() = 0;

    // Called before each open with the dataset (calculated fields, parameters).
    virtual void SetOnBeforeOpen(std::function<void(Dataset&)> handler) = 0;
    // Called after the columns were built on each open.
    virtual void SetOnCreateColumns(std::function<void(TFormatGridEdit&)> handler) = 0;

    // --- Opening -------------------------------------------------------------------------
    // true opens the query (again, when its text changed) and builds the columns; false
    // closes it. A query the database rejects raises DbError.
    virtual void SetActive(bool active) = 0;
    virtual bool Active() const = 0;
    // The dataset the grid opened; nullptr before SetADOConn.
    virtual Dataset* GetaqPreview() const = 0;

    virtual void SetReadOnly(bool readOnly) = 0;
    virtual bool ReadOnly() const = 0;

    // --- Layout --------------------------------------------------------------------------
    // Adjust mode: columns can be dragged to another place, hidden and resized, and the
    // group-by panel shows. Ending it stores the layout.
    virtual void BeginAdjustDisplay() = 0;
    virtual void EndAdjustDisplay() = 0;
    virtual bool IsAdjusting() const = 0;

    // Field names in the order shown (hidden ones too) / only the visible ones.
    virtual QStringList Fields() const = 0;
    virtual QStringList VisibleFields() const = 0;
    virtual bool IsColumnVisible(const QString& field) const = 0;
    virtual void SetColumnVisible(const QString& field, bool visible) = 0;
    virtual QString ColumnCaption(const QString& field) const = 0;
    virtual void SetColumnCaption(const QString& field, const QString& caption) = 0;
    virtual int ColumnWidth(const QString& field) const = 0;
    virtual void SetColumnWidth(const QString& field, int width) = 0;
    // Moves a column to a position among all columns (0 = first).
    virtual void MoveColumn(const QString& field, int position) = 0;
    // Widths to fit the headings and the texts in sight.
    virtual void FitColumnWidths() = 0;

    // --- Sorting, grouping, filtering ------------------------------------------------------
    virtual void SortBy(const QString& field, Qt::SortOrder order = Qt::AscendingOrder) = 0;
    // Groups by the fields, outermost first; an empty list ends grouping.
    virtual void GroupBy(const QStringList& fields) = 0;
    virtual QStringList GroupFields() const = 0;
    virtual void FullExpand() = 0;
    virtual void FullCollapse() = 0;
    virtual void SetGroupPanelVisible(bool visible) = 0;
    // Rows (dataset row numbers) the filter refuses are not shown; nullptr shows all.
    virtual void SetRowFilter(std::function<bool(int row)> filter) = 0;
    virtual void RefreshFilter() = 0;

    // How a row looks beyond its values: a background, italics, bold.
    struct RowLook {
        std::optional<QColor> background;
        bool italic = false;
        bool bold = false;
    };
    virtual void SetRowStyle(std::function<RowLook(int row)> style) = 0;
    // Repaints after the row style's answers changed.
    virtual void RefreshRowStyle() = 0;

    // --- Reading what is shown -------------------------------------------------------------
    virtual QTableView* Grid() const = 0;
    // The number of rows shown (after the filter), as the footer shows it.
    virtual int RowCount() const = 0;
    virtual QString FooterText() const = 0;
    // The text a cell shows (a coded column's name) for a dataset row.
    virtual QString CellText(int row, const QString& field) const = 0;
    // The quick find: the dataset's rows in order, in each row the fields in the order given
    // until the text a cell shows contains the text (case-sensitive); each hit is reported
    // with its row, field and the text shown. Every row is read, also rows the filter hides.
    // Returns the number of rows found.
    virtual int FindText(const QString& text, const QStringList& fields,
                         const std::function<void(int row, const QString& field,
                                                  const QString& shown)>& hit) const = 0;
    // The dataset row of a grid index (the grid's own model), -1 for a group heading.
    virtual int RowOfIndex(const QModelIndex& index) const = 0;
    // The field of the column that has the focus, "" when none.
    virtual QString FocusedField() const = 0;

    // --- Output ----------------------------------------------------------------------------
    virtual void PrintPreview() = 0;
};

}  // namespace vv::host
