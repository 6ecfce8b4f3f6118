// The standard grid menu on a plain view, the grouping proxy, and fitting widths on a large
// model without reading it whole.

#include "ScriptedDialogs.h"

#include "host/FormatGridEdit.h"
#include "host/GridExport.h"
#include "hostapp/FormatGridEditModels.h"
#include "hostapp/GridMenu.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace vv {
namespace {

using hostapp::GridGroupProxy;

// Units, names, row numbers (where a row came from) and grades. Values that get sorted order
// the same by code point and by pinyin, so the order does not depend on the test's locale.
std::unique_ptr<QStandardItemModel> staff() {
    auto m = std::make_unique<QStandardItemModel>(0, 4);
    m->setHorizontalHeaderLabels({QStringLiteral("单位"), QStringLiteral("姓名"),
                                  QStringLiteral("序号"), QStringLiteral("级别")});
    const QList<QStringList> rows = {
        {QStringLiteral("总公司"), QStringLiteral("张三"), QStringLiteral("0"),
         QStringLiteral("1级")},
        {QStringLiteral("分公司"), QStringLiteral("李四"), QStringLiteral("1"),
         QStringLiteral("2级")},
        {QStringLiteral("总公司"), QStringLiteral("王五"), QStringLiteral("2"),
         QStringLiteral("2级")},
        {QStringLiteral("总公司"), QStringLiteral("赵六"), QStringLiteral("3"),
         QStringLiteral("1级")},
        {QStringLiteral("分公司"), QStringLiteral("钱七"), QStringLiteral("4"),
         QStringLiteral("2级")},
    };
    for (const QStringList& r : rows) {
        QList<QStandardItem*> items;
        for (const QString& t : r)
            items << new QStandardItem(t);
        m->appendRow(items);
    }
    return m;
}

// Each row of a model: a heading as "#level text", a data row as its third column.
QStringList picture(const QAbstractItemModel& m) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        const QModelIndex i = m.index(r, 0);
        if (m.data(i, host::kGroupHeaderRole).toBool())
            out << QStringLiteral("#%1 %2")
                       .arg(m.data(i, host::kGroupLevelRole).toInt())
                       .arg(m.data(i).toString());
        else
            out << m.data(m.index(r, 2)).toString();
    }
    return out;
}

QAction* findAction(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu()) {
            if (QAction* inner = findAction(a->menu(), text))
                return inner;
        }
    }
    return nullptr;
}

TEST(GridGroupProxy, NestsGroupsWithCountsAndKeepsCollapsedGroupsThroughChanges) {
    auto m = staff();
    GridGroupProxy groups;
    groups.setSourceModel(m.get());
    groups.setGroupColumns({0, 3});
    EXPECT_EQ(picture(groups), (QStringList{"#0 单位：分公司 (2)", "#1 级别：2级 (2)", "1", "4",
                                            "#0 单位：总公司 (3)", "#1 级别：1级 (2)", "0", "3",
                                            "#1 级别：2级 (1)", "2"}));
    EXPECT_FALSE(groups.flags(groups.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(groups.mapToSource(groups.index(2, 1)), m->index(1, 1));
    EXPECT_EQ(groups.mapFromSource(m->index(3, 0)), groups.index(7, 0));

    groups.setExpanded(4, false);  // 总公司
    EXPECT_EQ(picture(groups), (QStringList{"#0 单位：分公司 (2)", "#1 级别：2级 (2)", "1", "4",
                                            "#0 单位：总公司 (3)"}));
    EXPECT_FALSE(groups.mapFromSource(m->index(0, 0)).isValid());

    // A new row and a changed group value regroup; the collapsed group stays collapsed.
    m->appendRow({new QStandardItem(QStringLiteral("分公司")),
                  new QStandardItem(QStringLiteral("孙八")), new QStandardItem(QStringLiteral("5")),
                  new QStandardItem(QStringLiteral("1级"))});
    m->setData(m->index(1, 0), QStringLiteral("总公司"));
    EXPECT_EQ(picture(groups), (QStringList{"#0 单位：分公司 (2)", "#1 级别：1级 (1)", "5",
                                            "#1 级别：2级 (1)", "4", "#0 单位：总公司 (4)"}));
    groups.expandAll();
    EXPECT_EQ(groups.rowCount(), 12);
    groups.collapseAll();
    EXPECT_EQ(picture(groups), (QStringList{"#0 单位：分公司 (2)", "#0 单位：总公司 (4)"}));
}

TEST(GridMenu, SortsGroupsHidesAndExportsAPlainView) {
    auto m = staff();
    QTableView view;
    view.setModel(m.get());
    view.resize(600, 300);
    view.setColumnWidth(1, 123);
    test::ScriptedDialogs dialogs;
    hostapp::GridMenuTarget& target = hostapp::plainGridTarget(&view);

    auto menu = hostapp::makeGridMenu(target, 2, &dialogs);
    EXPECT_FALSE(findAction(menu.get(), QStringLiteral("取消排序"))->isEnabled());
    findAction(menu.get(), QStringLiteral("降序排列"))->trigger();
    EXPECT_TRUE(qobject_cast<QSortFilterProxyModel*>(view.model()));
    EXPECT_EQ(picture(*view.model()), (QStringList{"4", "3", "2", "1", "0"}));
    EXPECT_EQ(view.columnWidth(1), 123);  // the header kept its widths
    // Row numbers count the rows as shown, not as they were before sorting.
    for (int r = 0; r < view.model()->rowCount(); ++r)
        EXPECT_EQ(view.model()->headerData(r, Qt::Vertical).toInt(), r + 1);

    menu = hostapp::makeGridMenu(target, 0, &dialogs);
    findAction(menu.get(), QStringLiteral("按此列分组"))->trigger();
    EXPECT_EQ(picture(*view.model()),
              (QStringList{"#0 单位：分公司 (2)", "4", "1", "#0 单位：总公司 (3)", "3", "2", "0"}));
    EXPECT_EQ(view.columnSpan(0, 0), 4);  // headings run across the row
    EXPECT_EQ(view.columnWidth(1), 123);
    view.clicked(view.model()->index(0, 0));  // a click on a heading closes the group
    EXPECT_EQ(view.model()->rowCount(), 5);

    menu = hostapp::makeGridMenu(target, 0, &dialogs);
    EXPECT_FALSE(findAction(menu.get(), QStringLiteral("按此列分组"))->isEnabled());
    QAction* grade = findAction(menu.get(), QStringLiteral("级别"));
    ASSERT_TRUE(grade && grade->isChecked());
    grade->trigger();
    EXPECT_TRUE(view.isColumnHidden(3));

    // The export writes every row, collapsed ones too, and only the visible columns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("staff.txt"));
    dialogs.expectSaveFile(path);
    findAction(menu.get(), QStringLiteral("文本文件（逗号分隔）..."))->trigger();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll().mid(3)),
              QStringLiteral("单位,姓名,序号\r\n分公司,钱七,4\r\n总公司,赵六,3\r\n总公司,王五,2\r\n"
                             "分公司,李四,1\r\n总公司,张三,0\r\n"));

    menu = hostapp::makeGridMenu(target, -1, &dialogs);
    EXPECT_FALSE(findAction(menu.get(), QStringLiteral("升序排列"))->isEnabled());
    findAction(menu.get(), QStringLiteral("取消分组"))->trigger();
    EXPECT_TRUE(qobject_cast<QSortFilterProxyModel*>(view.model()));
    EXPECT_EQ(view.columnSpan(0, 0), 1);
    EXPECT_TRUE(view.isColumnHidden(3));
    findAction(menu.get(), QStringLiteral("取消排序"))->trigger();
    EXPECT_EQ(picture(*view.model()), (QStringList{"0", "1", "2", "3", "4"}));

    // Without a dialog service there is nothing to export with.
    menu = hostapp::makeGridMenu(target, 0, nullptr);
    EXPECT_EQ(findAction(menu.get(), QStringLiteral("导出")), nullptr);
    EXPECT_NE(findAction(menu.get(), QStringLiteral("打印预览...")), nullptr);
}

// A model of many rows that counts how often it is read.
class CountingModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = {}) const override { return 100000; }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        ++reads;
        // Row 10 holds the longest text of the first rows.
        return index.row() == 10 ? QStringLiteral("一个很长很长很长很长的单元格内容")
                                 : QStringLiteral("短");
    }
    QVariant headerData(int, Qt::Orientation o, int role) const override {
        return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(QStringLiteral("列"))
                                                              : QVariant();
    }
    mutable int reads = 0;
};

TEST(GridMenu, FittingWidthsReadsASampleNotTheWholeGrid) {
    CountingModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    model.reads = 0;
    hostapp::fitColumnWidths(&view);
    EXPECT_LT(model.reads, 2000);
    const QFontMetrics fm(view.font());
    EXPECT_GE(view.columnWidth(0),
              fm.horizontalAdvance(QStringLiteral("一个很长很长很长很长的单元格内容")));
}

}  // namespace
}  // namespace vv
