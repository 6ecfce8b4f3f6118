#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QModelIndex;
class QPoint;
class QTableView;

namespace vv {
class Connection;
class Dataset;
}  // namespace vv

namespace vv::hostapp {
class FormatGridEditImpl;
}

namespace vv::host {

class IDialogService;
class TCaptionCatalog;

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
class TFormatGridEdit : public QWidget {
public:
    explicit TFormatGridEdit(QWidget* parent = nullptr);
    ~TFormatGridEdit() override;

    // --- Set-up --------------------------------------------------------------------------
    // The connection of the dataset; changing it closes the grid.
    void SetADOConn(Connection& conn);
    Connection* ADOConn() const;
    // The query text as lines (QueryList) or in one piece; takes effect at the next open.
    QStringList& QueryList();
    void SetSQL(const QString& sql);
    QString SQL() const;
    // Columns hidden until the user shows them (names ignore case).
    QStringList& DefaultInvisibleFields();
    // Columns that cannot be edited; AdjustReadOnly applies a changed list to an open grid.
    QStringList& ReadOnlyFields();
    void AdjustReadOnly();
    // Columns that show their stored codes although their edit style would name them.
    void SetCodeFields(const QStringList& fields);
    // Key fields for posting and refreshing; default: the query's first field.
    void SetKeyFields(const QStringList& fields);
    // The caption catalogue (not owned). Without one the grid reads PBCATCOL itself.
    void SETPBCATCOL(const TCaptionCatalog* catalog);
    // Where the layout is remembered ("VavavaRorirRestore" or the whole registry path);
    // empty: not remembered.
    void SetRegistryKey(const QString& key);
    // Dialogs of the grid menu (file dialogs of the exports) and the display of errors that
    // happen while a cell is edited.
    void SetDialogService(IDialogService* dialogs);
    // The title of printouts and exports.
    void SetTitle(const QString& title);
    QString Title() const;

    // How the rows arrive. Whole: opening reads every row. Background: opening reads the
    // rows of the first screens and shows them; the rest follow in small batches while the
    // program is idle. OnDemand: the rest come as the user scrolls to them. Sorting, grouping,
    // the exports and the find read every row first. Takes effect at the next open, except
    // that switching to Background starts reading the rest at once.
    enum class RowFetch { Whole, Background, OnDemand };
    void SetRowFetch(RowFetch mode);
    RowFetch GetRowFetch() const;
    // Reads the rows not read yet.
    void FetchAllRows();

    // Called before each open with the dataset (calculated fields, parameters).
    void SetOnBeforeOpen(std::function<void(Dataset&)> handler);
    // Called after the columns were built on each open.
    void SetOnCreateColumns(std::function<void(TFormatGridEdit&)> handler);

    // --- Opening -------------------------------------------------------------------------
    // true opens the query (again, when its text changed) and builds the columns; false
    // closes it. A query the database rejects raises DbError.
    void SetActive(bool active);
    bool Active() const;
    // The dataset the grid opened; nullptr before SetADOConn.
    Dataset* GetaqPreview() const;

    void SetReadOnly(bool readOnly);
    bool ReadOnly() const;

    // --- Layout --------------------------------------------------------------------------
    // Adjust mode: columns can be dragged to another place, hidden and resized, and the
    // group-by panel shows. Ending it stores the layout.
    void BeginAdjustDisplay();
    void EndAdjustDisplay();
    bool IsAdjusting() const;

    // Field names in the order shown (hidden ones too) / only the visible ones.
    QStringList Fields() const;
    QStringList VisibleFields() const;
    bool IsColumnVisible(const QString& field) const;
    void SetColumnVisible(const QString& field, bool visible);
    QString ColumnCaption(const QString& field) const;
    void SetColumnCaption(const QString& field, const QString& caption);
    int ColumnWidth(const QString& field) const;
    void SetColumnWidth(const QString& field, int width);
    // Moves a column to a position among all columns (0 = first).
    void MoveColumn(const QString& field, int position);
    // Widths to fit the headings and the texts in sight.
    void FitColumnWidths();

    // --- Sorting, grouping, filtering ------------------------------------------------------
    void SortBy(const QString& field, Qt::SortOrder order = Qt::AscendingOrder);
    void ClearSort();
    // Groups by the fields, outermost first; an empty list ends grouping.
    void GroupBy(const QStringList& fields);
    QStringList GroupFields() const;
    void FullExpand();
    void FullCollapse();
    void SetGroupPanelVisible(bool visible);
    // Rows (dataset row numbers) the filter refuses are not shown; nullptr shows all.
    void SetRowFilter(std::function<bool(int row)> filter);
    void RefreshFilter();

    // How a row looks beyond its values: a background, italics, bold.
    struct RowLook {
        std::optional<QColor> background;
        bool italic = false;
        bool bold = false;
    };
    void SetRowStyle(std::function<RowLook(int row)> style);
    // Repaints after the row style's answers changed.
    void RefreshRowStyle();

    // --- Reading what is shown -------------------------------------------------------------
    QTableView* Grid() const;
    // The number of rows shown (after the filter), as the footer shows it.
    int RowCount() const;
    QString FooterText() const;
    void SetFooterVisible(bool visible);
    // The text a cell shows (a coded column's name) for a dataset row.
    QString CellText(int row, const QString& field) const;
    // The quick find: the dataset's rows in order, in each row the fields in the order given
    // until the text a cell shows contains the text (case-sensitive); each hit is reported
    // with its row, field and the text shown. Every row is read, also rows the filter hides.
    // Returns the number of rows found.
    int FindText(
        const QString& text, const QStringList& fields,
        const std::function<void(int row, const QString& field, const QString& shown)>& hit) const;
    // The dataset row of a grid index (the grid's own model), -1 for a group heading.
    int RowOfIndex(const QModelIndex& index) const;
    // The field of the column that has the focus, "" when none.
    QString FocusedField() const;

    // --- Output ----------------------------------------------------------------------------
    void ShowGridMenu(const QPoint& globalPos);
    void PrintPreview();

    hostapp::FormatGridEditImpl& impl() const { return *d_; }

private:
    std::unique_ptr<hostapp::FormatGridEditImpl> d_;
};

// The host's standard grid menu for a grid at a screen position: a formatted grid's own
// menu, or for a plain view the same commands over sorting and grouping proxies put under
// the view on first use. Exports need the dialog service; without one they are left out
// (a formatted grid uses its own).
void ShowGridPopupMenu(QTableView* grid, const QPoint& globalPos, IDialogService* dialogs);

}  // namespace vv::host
