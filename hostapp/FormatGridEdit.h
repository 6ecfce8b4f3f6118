/*
 * Declares the concrete grid widget, which overrides the whole host grid interface and keeps all
 * state behind a unique_ptr to FormatGridEditImpl, so only a forward declaration of the
 * implementation is needed here. The using-declarations bring the interface's types into this
 * class so the overrides keep their short names. impl() opens the internals to menu and export
 * helpers elsewhere in hostapp. ShowGridPopupMenu offers the same grid menu for plain table views.
 */
#pragma once

#include "host/FormatGridEdit.h"

#include <memory>

namespace vv::hostapp {

class FormatGridEditImpl;

// The host's formatted grid (see host::TFormatGridEdit); everything behind it is in
// FormatGridEditImpl.
class FormatGridEdit final : public host::TFormatGridEdit {
public:
    using Connection = vv::Connection;
    using Dataset = vv::Dataset;
    using IDialogService = host::IDialogService;
    using TCaptionCatalog = vv::TCaptionCatalog;
    using TFormatGridEdit = host::TFormatGridEdit;

    explicit FormatGridEdit(QWidget* parent = nullptr);
    // Declared here and defaulted in the .cpp, where FormatGridEditImpl is complete, as
    // unique_ptr's deleter requires.
    ~FormatGridEdit() override;

    // The connection is kept by address, so it must outlive the grid or be replaced before it
    // goes.
    void SetADOConn(Connection& conn) override;
    Connection* ADOConn() const override;
    QStringList& QueryList() override;
    void SetSQL(const QString& sql) override;
    QString SQL() const override;
    QStringList& DefaultInvisibleFields() override;
    QStringList& ReadOnlyFields() override;
    void AdjustReadOnly() override;
    void SetCodeFields(const QStringList& fields) override;
    void SetKeyFields(const QStringList& fields) override;
    void SETPBCATCOL(const TCaptionCatalog* catalog) override;
    void SetRegistryKey(const QString& key) override;
    void SetDialogService(IDialogService* dialogs) override;
    void SetTitle(const QString& title) override;
    // Whole reads every row on opening; other modes read the first rows and, for Background, the
    // rest in batches.
    void SetRowFetch(RowFetch mode) override;
    void FetchAllRows() override;
    void SetOnBeforeOpen(std::function<void(Dataset&)> handler) override;
    void SetOnCreateColumns(std::function<void(TFormatGridEdit&)> handler) override;
    void SetActive(bool active) override;
    bool Active() const override;
    Dataset* GetaqPreview() const override;
    void SetReadOnly(bool readOnly) override;
    bool ReadOnly() const override;
    void BeginAdjustDisplay() override;
    void EndAdjustDisplay() override;
    bool IsAdjusting() const override;
    QStringList Fields() const override;
    QStringList VisibleFields() const override;
    bool IsColumnVisible(const QString& field) const override;
    void SetColumnVisible(const QString& field, bool visible) override;
    QString ColumnCaption(const QString& field) const override;
    void SetColumnCaption(const QString& field, const QString& caption) override;
    int ColumnWidth(const QString& field) const override;
    void SetColumnWidth(const QString& field, int width) override;
    void MoveColumn(const QString& field, int position) override;
    void FitColumnWidths() override;
    void SortBy(const QString& field, Qt::SortOrder order = Qt::AscendingOrder) override;
    void GroupBy(const QStringList& fields) override;
    QStringList GroupFields() const override;
    void FullExpand() override;
    void FullCollapse() override;
    void SetGroupPanelVisible(bool visible) override;
    // row is the dataset's row number, not the row's position on screen.
    void SetRowFilter(std::function<bool(int row)> filter) override;
    void RefreshFilter() override;
    void SetRowStyle(std::function<RowLook(int row)> style) override;
    void RefreshRowStyle() override;
    QTableView* Grid() const override;
    int RowCount() const override;
    QString FooterText() const override;
    QString CellText(int row, const QString& field) const override;
    int FindText(const QString& text, const QStringList& fields,
                 const std::function<void(int row, const QString& field, const QString& shown)>&
                     hit) const override;
    int RowOfIndex(const QModelIndex& index) const override;
    QString FocusedField() const override;
    void PrintPreview() override;

    // A const member returning a non-const reference: callers holding a const grid can still
    // change its internals.
    FormatGridEditImpl& impl() const { return *d_; }

private:
    std::unique_ptr<FormatGridEditImpl> d_;
};

// The host's standard grid menu for a grid at a screen position: a formatted grid's own
// menu, or for a plain view the same commands over sorting and grouping proxies put under
// the view on first use. Exports need the dialog service; without one they are left out
// (a formatted grid uses its own).
void ShowGridPopupMenu(QTableView* grid, const QPoint& globalPos, host::IDialogService* dialogs);

}  // namespace vv::hostapp
