/*
 * Gives a grid column a drop-down editor over a fixed list of texts: the box is filled from
 * texts_, opens on the cell's current text, and writes back only a choice that differs from it.
 */
#include "events/ChoiceDelegate.h"

#include <QComboBox>

namespace vv::events {

TChoiceDelegate::TChoiceDelegate(QStringList texts, QObject* parent)
    : QStyledItemDelegate(parent), texts_(std::move(texts)) {}

QWidget* TChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex&) const {
    auto* box = new QComboBox(parent);
    box->addItems(texts_);
    return box;
}

void TChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = static_cast<QComboBox*>(editor);
    // A cell whose trimmed text is not in the list makes indexOf give -1, which qMax lifts to 0,
    // so the box opens on the first entry.
    box->setCurrentIndex(qMax(0, texts_.indexOf(index.data(Qt::EditRole).toString().trimmed())));
}

void TChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    const QString text = static_cast<QComboBox*>(editor)->currentText();
    // Choosing the value already there is no change: the row stays as it was.
    if (text != index.data(Qt::EditRole).toString().trimmed())
        model->setData(index, text, Qt::EditRole);
}

}  // namespace vv::events
