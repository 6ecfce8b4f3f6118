/*
 * Provides one table-and-buttons widget per correspondence role. The owner fills it from its pair
 * list with showPairs and reads the selection through currentRow. Rows map one to one to list
 * entries. When the role has a method column, each row carries a combo box whose choice is emitted
 * as methodChosen with its row. A double click on a cell clicks the choose button, so it runs the
 * same handler. Object names are built from the role.
 */
#include "import/FieldPairGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vv::import {

namespace {

// Indexed by the role's value, so each role must be 0, 1 or 2.
const char* const kNames[] = {"KeyField", "TableReflect", "MainKey"};

QTableWidgetItem* readOnly(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

}  // namespace

QString TFieldPairGrid::methodText(int method) {
    // Any value other than zmManual is shown as direct import.
    return method == zmManual ? QStringLiteral("手工对应") : QStringLiteral("直接导入");
}

TFieldPairGrid::TFieldPairGrid(TFieldAppendTo role, QWidget* parent)
    : QWidget(parent), role_(role) {
    // Example: for the entry "KeyField", the names become "pairKeyField", "grdKeyField",
    // "btnAddKeyField" and so on.
    const QString name = QLatin1String(kNames[role]);
    setObjectName(QStringLiteral("pair") + name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("grd") + name);
    QStringList headers = {QStringLiteral("原始数据列"), QStringLiteral("本系统数据列")};
    // The method column appears only when hasMethod() holds for this role. The loop in showPairs
    // checks the same condition.
    if (hasMethod())
        headers << QStringLiteral("导入方式");
    grid_->setColumnCount(static_cast<int>(headers.size()));
    grid_->setHorizontalHeaderLabels(headers);
    grid_->verticalHeader()->setVisible(false);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setMinimumHeight(role == fatTableReflect ? 200 : 110);
    layout->addWidget(grid_, 1);

    auto* buttons = new QVBoxLayout;
    const auto make = [&](const QString& text, const QString& object) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(object + name);
        buttons->addWidget(b);
        return b;
    };
    add_ = make(QStringLiteral("添    加"), QStringLiteral("btnAdd"));
    remove_ = make(QStringLiteral("移    除"), QStringLiteral("btnRemove"));
    choose_ = make(QStringLiteral("对照选择"), QStringLiteral("btnChoose"));
    match_ = make(QStringLiteral("自动匹配"), QStringLiteral("btnMatch"));
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(grid_, &QTableWidget::cellDoubleClicked, choose_, &QPushButton::click);
}

// Keeps the existing row combo boxes and creates one only for a row that lacks it. The previous
// selection is restored, clamped into range. Example: current row 4 with 3 pairs gives row 2, and
// no selection (-1) gives row 0.
void TFieldPairGrid::showPairs(const QList<ZdiFieldPair>& pairs) {
    const int current = currentRow();
    grid_->setRowCount(static_cast<int>(pairs.size()));
    for (int r = 0; r < pairs.size(); ++r) {
        const ZdiFieldPair& p = pairs.at(r);
        grid_->setItem(
            r, 0, readOnly(p.SourceFieldName.isEmpty() ? p.SourceFieldCode : p.SourceFieldName));
        grid_->setItem(r, 1,
                       readOnly(p.DestFieldName.isEmpty() ? p.DestFieldCode : p.DestFieldName));
        if (!hasMethod())
            continue;
        auto* box = qobject_cast<QComboBox*>(grid_->cellWidget(r, 2));
        if (!box) {
            box = new QComboBox(grid_);
            box->addItem(methodText(zmDirect), zmDirect);
            box->addItem(methodText(zmManual), zmManual);
            // Each box looks up its row when activated instead of capturing r. A box stays in its
            // cell while the pairs shown in that row change.
            connect(box, &QComboBox::activated, this, [this, box](int index) {
                for (int row = 0; row < grid_->rowCount(); ++row)
                    if (grid_->cellWidget(row, 2) == box)
                        emit methodChosen(row, box->itemData(index).toInt());
            });
            grid_->setCellWidget(r, 2, box);
        }
        // findData returns -1 for a method that is not listed, and max turns that into the direct
        // entry.
        box->setCurrentIndex(std::max(0, box->findData(p.ImportMethord)));
    }
    if (!pairs.isEmpty())
        setCurrentRow(std::clamp(current, 0, static_cast<int>(pairs.size()) - 1));
}

int TFieldPairGrid::currentRow() const {
    return grid_->currentRow();
}

void TFieldPairGrid::setCurrentRow(int row) {
    grid_->setCurrentCell(row, 0);
}

}  // namespace vv::import
