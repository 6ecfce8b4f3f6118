/*
 * Builds the value-mapping panel for one manually mapped column: a two-column grid of source
 * values with what each maps to, a one-column grid of system values, and two labels whose
 * double-click clears or fills the mapping. Every action goes through the ValueMap the panel holds
 * by reference, and refresh() then rebuilds both grids from it, so the map is the only state and
 * the grids are views of it. Double-click or Enter on a system value calls mapCurrentTo(), which
 * maps and advances both lists. The source grid's context menu saves or restores the map as an
 * .impc file and reports DbError through the dialog service.
 */
#include "import/Fielddatareflectpanelfrm.h"

#include "db/DbError.h"
#include "host/Dialogs.h"
#include "import/core/ImpcFile.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vv::import {

namespace {

// Shared by the save and load actions so both file dialogs offer the same extension.
const QString kImpcFilter = QStringLiteral("导入配置文件(*.impc)");

// Grids built here are read-only and select one whole row at a time, so currentRow() is the row
// the operator picked. The column count follows the header list.
QTableWidget* makeGrid(QWidget* parent, const QStringList& headers) {
    auto* grid = new QTableWidget(parent);
    grid->setColumnCount(static_cast<int>(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

}  // namespace

// Builds an ASCII-only name by appending each UCS-4 code point as a decimal number with no
// separator. For example, "AB" gives "TAB_6566", and an empty column name gives just "TAB_".
QString TFieldDataReflect::tabName(const QString& column) {
    QString out = QStringLiteral("TAB_");
    for (const uint c : column.toUcs4())
        out += QString::number(c);
    return out;
}

// Source values take three fifths of the width and system values take two fifths, from the stretch
// factors 3 and 2 below.
TFieldDataReflect::TFieldDataReflect(ValueMap& map, host::IDialogService& dialogs, QWidget* parent)
    : QWidget(parent), map_(map), dialogs_(dialogs) {
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    source_ = makeGrid(this, {QStringLiteral("导入数据"), QStringLiteral("对照数据")});
    source_->setObjectName(QStringLiteral("grdFieldData"));
    auto* clear = new QLabel(QStringLiteral("双击此处清除对照数据"), this);
    clear->setObjectName(QStringLiteral("lblClear"));
    // The label has no click signal, so its double-click is caught in eventFilter(). There the
    // label is recognised by the object name set just above, so the two names must stay in step.
    clear->installEventFilter(this);
    left->addWidget(source_);
    left->addWidget(clear);
    auto* right = new QVBoxLayout;
    system_ = makeGrid(this, {QStringLiteral("本系统数据")});
    system_->setObjectName(QStringLiteral("grdReflectData"));
    auto* fill = new QLabel(QStringLiteral("双击此处使用当前导入数据填充所有未对应的数据"), this);
    fill->setObjectName(QStringLiteral("lblFill"));
    fill->installEventFilter(this);
    right->addWidget(system_);
    right->addWidget(fill);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);

    connect(system_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { mapCurrentTo(row); });
    // Lets eventFilter() see key presses on the system grid, so Enter maps in the same way a
    // double-click does.
    system_->installEventFilter(this);

    // The grid menu of the value-mapping table.
    source_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* save = new QAction(QStringLiteral("保存数据(&S)"), source_);
    auto* load = new QAction(QStringLiteral("提取数据(&R)"), source_);
    connect(save, &QAction::triggered, this, &TFieldDataReflect::saveToFile);
    connect(load, &QAction::triggered, this, &TFieldDataReflect::loadFromFile);
    source_->addAction(save);
    source_->addAction(load);
    // Fills both grids at once from the map, which already holds its values when the panel is
    // built.
    refresh();
}

// Double-clicks are matched to the labels by object name, not by pointer. Return or Enter on the
// system grid is consumed (true) so the grid does not also act on it; every other event goes to
// the base filter.
bool TFieldDataReflect::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched->objectName() == QLatin1String("lblClear"))
            clearAll();
        else if (watched->objectName() == QLatin1String("lblFill"))
            fillUnmappedWithSelf();
    } else if (watched == system_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            mapCurrentTo(system_->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Recreates every item from the map, then restores the source grid's current row clamped to the
// new range. For example, a current row of 7 with 5 rows left becomes 4, and no current row (-1)
// becomes 0. The system grid's current row is not restored here, and an empty map leaves no
// current source row.
void TFieldDataReflect::refresh() {
    const int current = source_->currentRow();
    source_->setRowCount(static_cast<int>(map_.sourceValues().size()));
    for (int i = 0; i < map_.sourceValues().size(); ++i) {
        const ValueMap::SourceValue& v = map_.sourceValues().at(i);
        source_->setItem(i, 0, new QTableWidgetItem(v.FieldData));
        source_->setItem(i, 1, new QTableWidgetItem(v.ReflectData));
    }
    system_->setRowCount(static_cast<int>(map_.systemValues().size()));
    for (int i = 0; i < map_.systemValues().size(); ++i)
        system_->setItem(i, 0, new QTableWidgetItem(map_.systemValues().at(i).ReflectData));
    if (source_->rowCount() > 0)
        source_->setCurrentCell(std::clamp(current, 0, source_->rowCount() - 1), 0);
}

// value(row) yields a default SourceValue for a row the map lacks, so such a row counts as blank.
// In that case nothing runs and 0 comes back; otherwise the level from runNextLevel() is returned
// after the grids are rebuilt.
int TFieldDataReflect::fuzzyNext() {
    const int row = source_->currentRow();
    if (row < 0 || map_.sourceValues().value(row).FieldData.trimmed().isEmpty())
        return 0;
    const int level = map_.runNextLevel();
    refresh();
    return level;
}

// After mapping, both lists move one row down. For example, source row 2 mapped to system row 5
// leaves rows 3 and 6 current. On a last row the selection stays where it is: refresh() has
// already restored the source row and the system grid is left alone.
void TFieldDataReflect::mapCurrentTo(int systemRow) {
    const int row = source_->currentRow();
    if (row < 0 || systemRow < 0 || systemRow >= map_.systemValues().size())
        return;
    map_.map(row, map_.systemValues().at(systemRow));
    refresh();
    if (row + 1 < source_->rowCount())
        source_->setCurrentCell(row + 1, 0);
    if (systemRow + 1 < system_->rowCount())
        system_->setCurrentCell(systemRow + 1, 0);
}

void TFieldDataReflect::clearAll() {
    map_.clearAll();
    refresh();
}

void TFieldDataReflect::fillUnmappedWithSelf() {
    map_.fillUnmappedWithSelf();
    refresh();
}

// A cancelled file dialog (empty optional) returns quietly. Only DbError is caught and shown; any
// other exception propagates to the caller.
void TFieldDataReflect::saveToFile() {
    const auto file =
        dialogs_.saveFile(QStringLiteral("保存数据"), kImpcFilter, QStringLiteral("impc"));
    if (!file)
        return;
    try {
        ImpcFile::saveValueMap(*file, map_);
    } catch (const DbError& e) {
        dialogs_.error(e.message());
    }
}

// The map is changed only after the file has been read in full, so a DbError from loading leaves
// the map and the grids as they were. Only the file's rows are restored.
void TFieldDataReflect::loadFromFile() {
    const auto file =
        dialogs_.openFile(QStringLiteral("提取数据"), kImpcFilter, QStringLiteral("impc"));
    if (!file)
        return;
    try {
        map_.restoreSourceValues(ImpcFile::loadValueMap(*file).rows);
        refresh();
    } catch (const DbError& e) {
        dialogs_.error(e.message());
    }
}

}  // namespace vv::import
