/*
 * Supplies the cell editors of a formatted grid by asking the display proxy for the column's codes
 * first, then the dataset field type under that proxy, and otherwise falling back to the default
 * editors. createEditor, setEditorData and setModelData test in the same order, so a drop-down is
 * filled from and read back through the column's code map, and a date editor through a nullable
 * date. The delegate holds only a reference to the display proxy, which therefore has to outlive
 * it.
 */
#include "hostapp/GridCellDelegate.h"

#include "dataset/Dataset.h"
#include "dataset/DatasetModel.h"
#include "hostapp/FormatGridEditModels.h"
#include "widgets/DateEdit.h"

#include <QComboBox>
#include <QCompleter>

namespace vv::hostapp {

GridCellDelegate::GridCellDelegate(const GridDisplayProxy& display, QObject* parent)
    : QStyledItemDelegate(parent), display_(display) {}

bool GridCellDelegate::isDateColumn(const QModelIndex& index) const {
    // Only a DatasetModel directly under the display proxy can tell field types; any other model,
    // a model without a dataset, or a group heading row (datasetRowOf gives -1) gets no date
    // editor.
    const auto* model = qobject_cast<const DatasetModel*>(display_.sourceModel());
    const Dataset* ds = model ? model->dataset() : nullptr;
    if (!ds || datasetRowOf(index) < 0)
        return false;
    // A grid column with no field behind it gives a negative field number and is not treated as a
    // date.
    const int field = model->fieldOfColumn(index.column());
    return field >= 0 && ds->fieldType(field) == FieldType::DateTime;
}

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    // Codes are checked before dates, so a coded column is edited by name even if its field is a
    // date.
    if (const auto codes = display_.codesOf(index.column())) {
        auto* combo = new QComboBox(parent);
        // Entry 0 is an empty entry with no data, which puts each code one index above its place
        // in the code map; setEditorData and setModelData both rely on that offset.
        combo->addItem(QString(), QVariant());
        for (const CodeItem& item : codes->items())
            combo->addItem(item.display, item.stored);
        // Long lists (persons, units): typing finds an entry by any part of its name.
        combo->setEditable(true);
        // Typed text never becomes a new entry; setModelData resolves it against the existing
        // names itself.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->completer()->setFilterMode(Qt::MatchContains);
        combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
        combo->setMaxVisibleItems(20);
        return combo;
    }
    if (isDateColumn(index)) {
        auto* edit = new DateEdit(parent);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
        return edit;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void GridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (const auto codes = display_.codesOf(index.column())) {
            // The +1 skips the empty first entry; an indexOf of -1 lands on that empty entry, so
            // the editor opens blank.
            combo->setCurrentIndex(codes->indexOf(index.data(Qt::EditRole)) + 1);
            return;
        }
    }
    if (auto* date = qobject_cast<DateEdit*>(editor)) {
        date->setNullableDate(index.data(Qt::EditRole).toDate());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    // The codes check keeps a combo box that is not a code drop-down on the default path below.
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo && display_.codesOf(index.column())) {
        // Empty or whitespace-only text clears the cell.
        const QString typed = combo->currentText().trimmed();
        if (typed.isEmpty()) {
            model->setData(index, QVariant(), Qt::EditRole);
            return;
        }
        // The entry picked, or the first whose name was typed.
        const int picked = combo->currentIndex();
        // With entries "", "Red", "Green": picking Green with its text unchanged keeps 2; picking
        // Green and then typing "Red" looks it up and finds 1.
        const int found = picked > 0 && combo->itemText(picked) == typed
                              ? picked
                              : combo->findText(typed, Qt::MatchExactly);
        if (found > 0)
            model->setData(index, combo->itemData(found), Qt::EditRole);
        return;  // a text that names no entry leaves the value as it was
    }
    if (auto* date = qobject_cast<DateEdit*>(editor)) {
        const QDate d = date->nullableDate();
        model->setData(index, d.isValid() ? QVariant(d) : QVariant(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace vv::hostapp
