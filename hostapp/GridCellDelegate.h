#pragma once

#include <QStyledItemDelegate>

namespace vv::hostapp {

class GridDisplayProxy;

// The editors of a formatted grid's cells: a drop-down of names for coded columns (typing
// finds an entry by any part of its name), a date editor that can be emptied for dates, the
// default editors otherwise. The display proxy knows the coded columns; the dataset grid
// model under it the field types.
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridCellDelegate(const GridDisplayProxy& display, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    bool isDateColumn(const QModelIndex& index) const;

    const GridDisplayProxy& display_;
};

}  // namespace vv::hostapp
