#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

namespace vv::events {

// A grid column whose cells take one of a few texts ("是"/"否"), chosen from a drop-down.
class TChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TChoiceDelegate(QStringList texts, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    QStringList texts_;
};

}  // namespace vv::events
