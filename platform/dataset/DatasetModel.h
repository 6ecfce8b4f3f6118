#pragma once

#include "dataset/Dataset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QSet>
#include <functional>

class QItemSelectionModel;

namespace vv {

// A grid's view of a dataset: one row per dataset row, one column per shown field. Values are
// read without moving the cursor; an edit moves the cursor to the row, puts the dataset into
// edit mode and sets the field, so before-post checks and posting work as for any editor.
// Appends, deletes, posts, reopening and lookup sources changing show up at once.
// The value a cell shows, typed, in one call: dates as QDate, numbers as numbers, yes/no and
// texts as texts; null when the cell is empty. Grids that stack models on a DatasetModel
// answer it with what they show (a coded column's name), so exports and finds read each cell
// once.
inline constexpr int kCellValueRole = Qt::UserRole + 0x4711;

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Column caption for a field name; an empty answer shows the field name.
    using CaptionProvider = std::function<QString(const QString& fieldName)>;

    explicit DatasetModel(Dataset& dataset, QObject* parent = nullptr);

    Dataset* dataset() const { return ds_; }

    // The fields shown, in order; empty shows every field. Names missing from the dataset
    // are skipped.
    void setFields(const QStringList& fields);
    void setCaptionProvider(CaptionProvider provider);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    void setReadOnlyFields(const QStringList& fields);

    // Dataset field index of a column, or -1; and the column of a field, or -1.
    int fieldOfColumn(int column) const;
    int columnOfField(const QString& field) const;

    // Keeps a view's current row and the dataset's cursor together: scrolling the dataset
    // moves the view, clicking a row moves the dataset (a vetoed post keeps both where they
    // were). Pass nullptr to stop.
    void setSelectionModel(QItemSelectionModel* selection);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // DisplayRole: text (dates as yyyy-MM-dd, yes/no as 是/否); EditRole: the value (a QDate
    // for date fields); TextAlignmentRole: numbers to the right.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // A dataset that reads its rows as asked for gives more when a view scrolls to the end.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void rebuildColumns();
    void syncViewToDataset();
    void onViewRowChanged(const QModelIndex& current);
    void allRowsChanged();

    QPointer<Dataset> ds_;
    QStringList wanted_;
    std::vector<int> columns_;  // column -> dataset field index
    CaptionProvider captions_;
    bool readOnly_ = false;
    QSet<QString> readOnlyFields_;  // upper case
    QPointer<QItemSelectionModel> selection_;
    bool syncing_ = false;
};

}  // namespace vv
