/*
 * Implements an in-memory table of rows addressed by field name, and a read-only Qt table model
 * over it. Field definitions are added first, createDataSet opens the table with no rows, and then
 * rows are appended and filled with setValue. clear, createDataSet and post emit changed. The
 * model resets on that signal and re-resolves which table field each of its columns shows.
 */
#include "reminders/ClientTable.h"

#include "reminders/ReminderRules.h"

namespace vv::reminders {

void TClientTable::clear() {
    rows_.clear();
    // Definitions are dropped too, so addFieldDef must run again before the next createDataSet.
    defs_.clear();
    active_ = false;
    emit changed();
}

void TClientTable::addFieldDef(const ClientFieldDef& def) {
    ClientFieldDef d = def;
    // Names are stored upper-cased so fieldIndex matches them regardless of case.
    d.name = d.name.toUpper();
    defs_ << d;
}

void TClientTable::createDataSet() {
    // Only the rows are dropped; the definitions stay.
    rows_.clear();
    active_ = true;
    emit changed();
}

int TClientTable::fieldIndex(const QString& name) const {
    const QString upper = name.toUpper();
    // With duplicate names the first definition wins.
    for (int i = 0; i < defs_.size(); ++i) {
        if (defs_.at(i).name == upper)
            return i;
    }
    return -1;
}

int TClientTable::appendRow() {
    if (!active_)
        throw DatasetError(QStringLiteral("内存表未打开"));
    QVariantList row;
    // A new row holds one null per definition. No signal is emitted until post.
    for (int i = 0; i < defs_.size(); ++i)
        row << QVariant();
    rows_ << row;
    return static_cast<int>(rows_.size()) - 1;
}

void TClientTable::setValue(int row, const QString& field, const QVariant& value) {
    const int f = fieldIndex(field);
    // The same error covers a closed table, an unknown field and a row out of range.
    if (!active_ || f < 0 || row < 0 || row >= rows_.size())
        throw DatasetError(QStringLiteral("内存表中没有字段 %1").arg(field));
    QVariant v = value;
    // Texts are cut to their declared length, as a fixed-size column would keep them.
    if (defs_.at(f).type == FieldType::Text && defs_.at(f).size > 0 && !v.isNull())
        v = v.toString().left(defs_.at(f).size);
    rows_[row][f] = v;
}

QVariant TClientTable::value(int row, const QString& field) const {
    const int f = fieldIndex(field);
    // Unlike setValue, a bad field or row returns an invalid QVariant instead of throwing.
    if (f < 0 || row < 0 || row >= rows_.size())
        return {};
    return rows_.at(row).at(f);
}

// --- Model ---------------------------------------------------------------------------------

TClientTableModel::TClientTableModel(TClientTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(&table) {
    // Every change resets the whole model. relink runs because the definitions may have changed.
    connect(&table, &TClientTable::changed, this, [this] {
        beginResetModel();
        relink();
        endResetModel();
    });
}

void TClientTableModel::setFields(const QStringList& fields, const QStringList& captions) {
    beginResetModel();
    fields_ = fields;
    captions_ = captions;
    relink();
    endResetModel();
}

void TClientTableModel::relink() {
    columns_.clear();
    for (const QString& f : fields_)
        columns_ << (table_ ? table_->fieldIndex(f) : -1);
}

int TClientTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !table_ || !table_->isActive())
        return 0;
    return table_->recordCount();
}

int TClientTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant TClientTableModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the table, which can shrink before the view rereads it.
    if (!index.isValid() || !table_ || index.row() >= table_->recordCount())
        return {};
    // Using value with a default also covers columns beyond the mapping.
    const int f = columns_.value(index.column(), -1);
    if (f < 0)
        return {};
    const QVariant v = table_->valueAt(index.row(), f);
    const FieldType type = table_->fieldDefs().at(f).type;
    if (role == Qt::DisplayRole)
        return displayText(v, type);
    if (role == Qt::TextAlignmentRole && (type == FieldType::Integer || type == FieldType::Double))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TClientTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // When captions are fewer than fields, the field name is shown instead.
    return captions_.value(section, fields_.value(section));
}

}  // namespace vv::reminders
