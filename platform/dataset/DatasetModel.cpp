/*
 * Presents a Dataset to Qt views as a flat table model. The constructor turns the dataset's reset,
 * insert, remove, fetch and change signals into the matching begin/end model notifications, so
 * views never see rows that are not counted. columns_ maps each view column to a dataset field
 * index; it is rebuilt from wanted_ at construction, on every dataset reset and in setFields.
 * data() reads cells by row and field without moving the cursor, while setData moves the cursor,
 * enters edit mode and sets the field. With a selection model attached, syncViewToDataset and
 * onViewRowChanged keep the view's current row and the cursor together, and syncing_ stops each
 * from echoing the other.
 */
#include "dataset/DatasetModel.h"

#include "dataset/CellText.h"
#include "util/DateSerial.h"

#include <QItemSelectionModel>
#include <QTimer>

namespace vv {

DatasetModel::DatasetModel(Dataset& dataset, QObject* parent)
    : QAbstractTableModel(parent), ds_(&dataset) {
    // The column map must exist before any view asks for columnCount.
    rebuildColumns();
    connect(&dataset, &Dataset::rowsAboutToBeReset, this, [this] { beginResetModel(); });
    // Columns are rebuilt inside the reset because a reopened dataset may have other fields, and
    // views read the new counts only after endResetModel.
    connect(&dataset, &Dataset::rowsReset, this, [this] {
        rebuildColumns();
        endResetModel();
    });
    connect(&dataset, &Dataset::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows(QModelIndex(), row, row); });
    connect(&dataset, &Dataset::rowInserted, this, [this](int) { endInsertRows(); });
    connect(&dataset, &Dataset::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(&dataset, &Dataset::rowRemoved, this, [this](int) { endRemoveRows(); });
    // Fetched rows are appended as one block: with 200 rows shown and 100 fetched, first is 200
    // and last is 299.
    connect(&dataset, &Dataset::rowsAboutToBeFetched, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&dataset, &Dataset::rowsFetched, this, [this](int, int) { endInsertRows(); });
    connect(&dataset, &Dataset::rowChanged, this, [this](int row) {
        // With no columns, index(row, columnCount() - 1) would be index(row, -1), so nothing is
        // emitted.
        if (row >= 0 && !columns_.empty())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // A lookup source change can alter any lookup cell on any row, so the whole grid is refreshed.
    connect(&dataset, &Dataset::lookupsChanged, this, &DatasetModel::allRowsChanged);
    connect(&dataset, &Dataset::afterScroll, this, &DatasetModel::syncViewToDataset);
    // A dataset that goes away first leaves an empty grid, not a dangling one.
    connect(&dataset, &QObject::destroyed, this, [this] {
        beginResetModel();
        columns_.clear();
        endResetModel();
    });
}

// The column count and the meaning of every column change, so a full reset is needed rather than a
// header update.
void DatasetModel::setFields(const QStringList& fields) {
    beginResetModel();
    wanted_ = fields;
    rebuildColumns();
    endResetModel();
}

void DatasetModel::setCaptionProvider(CaptionProvider provider) {
    captions_ = std::move(provider);
    // With no columns there is no valid section range, so nothing is emitted.
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void DatasetModel::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
}

void DatasetModel::setReadOnlyFields(const QStringList& fields) {
    // Names are kept upper case so that flags() can match them against the dataset's field names.
    readOnlyFields_.clear();
    for (const QString& f : fields)
        readOnlyFields_.insert(f.toUpper());
}

// An empty wanted_ lists every field in dataset order; otherwise names the dataset lacks are
// dropped and a repeated name gives a repeated column. Example: wanted {"B","X","A"} over fields
// A,B gives columns {1,0}.
void DatasetModel::rebuildColumns() {
    columns_.clear();
    if (!ds_)
        return;
    if (wanted_.isEmpty()) {
        for (int i = 0; i < ds_->fieldCount(); ++i)
            columns_.push_back(i);
        return;
    }
    for (const QString& name : wanted_) {
        const int i = ds_->fieldIndex(name);
        if (i >= 0)
            columns_.push_back(i);
    }
}

int DatasetModel::fieldOfColumn(int column) const {
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        return -1;
    return columns_[static_cast<std::size_t>(column)];
}

// Returns the first column showing the field; an unknown name never matches, because columns_
// holds only indexes of existing fields.
int DatasetModel::columnOfField(const QString& field) const {
    if (!ds_)
        return -1;
    const int f = ds_->fieldIndex(field);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        if (columns_[c] == f)
            return static_cast<int>(c);
    }
    return -1;
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    // Flat table: a valid parent has no children. The count grows as rows are fetched.
    return parent.isValid() || !ds_ ? 0 : ds_->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    const int f = fieldOfColumn(index.column());
    // Rows past the record count get an invalid variant, since a view can ask during a removal.
    if (!ds_ || f < 0 || index.row() >= ds_->recordCount())
        return {};
    const FieldType type = ds_->fieldType(f);
    if (role == Qt::TextAlignmentRole) {
        const bool number = type == FieldType::Integer || type == FieldType::Double;
        return QVariant::fromValue(
            Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != kCellValueRole)
        return {};
    // An empty cell answers the value role with a null that says so (an invalid variant
    // would mean the role is not known).
    const QVariant empty = role == kCellValueRole ? QVariant::fromValue(nullptr) : QVariant();
    // Stored date fields hold day serials, read directly; lookup and calculated dates take the
    // generic path below.
    if (type == FieldType::DateTime && ds_->fieldKind(f) == FieldKind::Data) {
        // The day straight from the serial: no local date-time per cell.
        const QDate d = DateSerial::toDate(ds_->serialAt(index.row(), f));
        if (!d.isValid())
            return empty;
        return role == Qt::DisplayRole ? QVariant(DateSerial::dayText(d)) : QVariant(d);
    }
    const QVariant v = ds_->valueAt(index.row(), f);
    if (v.isNull())
        return empty;
    switch (type) {
        case FieldType::DateTime: {
            const QDate d = v.toDateTime().date();
            if (role == Qt::DisplayRole)
                return QVariant(DateSerial::dayText(d));
            // The edit role keeps even an invalid QDate so an editor still gets a date; the value
            // role reports it as empty.
            return d.isValid() || role == Qt::EditRole ? QVariant(d) : empty;
        }
        case FieldType::Double:
            return role == Qt::DisplayRole ? QVariant(CellText::real(v.toDouble())) : v;
        case FieldType::Bool:
            // Display and value roles both give the yes/no text; only editing sees the raw
            // boolean.
            return role == Qt::EditRole ? v : QVariant(CellText::yesNo(v.toBool()));
        case FieldType::Blob:
            // Binary cells show nothing; only the edit role hands out the bytes.
            return role == Qt::EditRole ? v : empty;
        default:
            return v;
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const int f = fieldOfColumn(section);
    if (!ds_ || f < 0)
        return {};
    const QString name = ds_->fieldName(f);
    if (captions_) {
        const QString caption = captions_(name);
        if (!caption.isEmpty())
            return caption;
    }
    return name;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    const int f = fieldOfColumn(index.column());
    if (!ds_ || f < 0)
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // A cell is editable only when the model is writable, the field is neither calculated nor
    // binary, and its name is not in the read-only set.
    const bool editable = !readOnly_ && ds_->fieldKind(f) != FieldKind::Calculated &&
                          ds_->fieldType(f) != FieldType::Blob &&
                          !readOnlyFields_.contains(ds_->fieldName(f));
    if (editable)
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int f = fieldOfColumn(index.column());
    // Checking flags() here applies the read-only rules to programmatic writes as well as to view
    // edits.
    if (role != Qt::EditRole || !ds_ || f < 0 || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        // Moving the cursor can post the row being edited, and a before-post handler may veto
        // that, leaving recNo unchanged.
        if (ds_->recNo() != index.row())
            ds_->moveTo(index.row());
        if (ds_->recNo() != index.row())
            return false;  // the pending row's post was vetoed
        ds_->edit();
        ds_->field(f).setValue(value);
        return true;
    } catch (...) {
        ds_->handleCurrentException();
        return false;
    }
}

void DatasetModel::allRowsChanged() {
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DatasetModel::setSelectionModel(QItemSelectionModel* selection) {
    if (selection_)
        disconnect(selection_, nullptr, this, nullptr);
    selection_ = selection;
    if (!selection)
        return;
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { onViewRowChanged(current); });
    // Puts the view on the dataset's current row right away.
    syncViewToDataset();
}

void DatasetModel::syncViewToDataset() {
    if (!selection_ || !ds_ || syncing_)
        return;
    const int row = ds_->recNo();
    // Nothing to do when the cursor is before any row or the view is already on it.
    if (row < 0 || columnCount() == 0 || selection_->currentIndex().row() == row)
        return;
    // setCurrentIndex emits currentRowChanged, which reaches onViewRowChanged; syncing_ makes that
    // call return instead of moving the dataset.
    syncing_ = true;
    // Keeps the view's column; with no current index the column is -1, so 0 is used.
    const int col = std::max(selection_->currentIndex().column(), 0);
    selection_->setCurrentIndex(index(row, col),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    syncing_ = false;
}

void DatasetModel::onViewRowChanged(const QModelIndex& current) {
    if (syncing_ || !ds_ || !current.isValid() || current.row() == ds_->recNo())
        return;
    // moveTo emits afterScroll, which would call syncViewToDataset in the middle of the selection
    // change; syncing_ turns that call into a no-op.
    syncing_ = true;
    try {
        ds_->moveTo(current.row());
    } catch (...) {
        syncing_ = false;
        ds_->handleCurrentException();
    }
    syncing_ = false;
    if (ds_ && ds_->recNo() != current.row()) {
        // The move did not happen (veto or error): put the view back, once the selection
        // model has finished announcing the change.
        QTimer::singleShot(0, this, &DatasetModel::syncViewToDataset);
    }
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && ds_ && ds_->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !ds_)
        return;
    try {
        // Asks for at least 100 rows: firstRows 500 fetches 500, firstRows 0 fetches 100.
        ds_->fetchMore(std::max(ds_->firstRows(), 100));
    } catch (...) {
        ds_->handleCurrentException();
    }
}

}  // namespace vv
