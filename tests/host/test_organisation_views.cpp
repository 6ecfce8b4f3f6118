// The unit tree model and the picker dialog, driven without a database or a running dialog.

#include "hostapp/PickerDialog.h"
#include "hostapp/UnitTreeModel.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

using vv::host::PickItem;
using vv::host::TreeItem;
using vv::hostapp::PickerDialog;
using vv::hostapp::UnitRecord;
using vv::hostapp::UnitTreeModel;

namespace {

// Converts a QStringList to standard strings in the same order, so the EXPECT_EQ comparisons below
// run on std::vector<std::string>, which gtest can print when a check fails.
std::vector<std::string> S(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

// 1 公司 > 101 技术部 > 10101 研发科 > 1010101 工程师 (post)
//                      10102 测试科
//        102 财务部
std::vector<UnitRecord> fixtureUnits() {
    // Each record is code, name, parent code and level, and an empty parent makes a top node. The
    // only record at level 9, 1010101, is the one KindsAndMarks expects to report kPostKind, while
    // the level-2 unit 101 reports kind 2.
    return {
        {QStringLiteral("1"), QStringLiteral("公司"), QString(), 1},
        {QStringLiteral("101"), QStringLiteral("技术部"), QStringLiteral("1"), 2},
        {QStringLiteral("10101"), QStringLiteral("研发科"), QStringLiteral("101"), 3},
        {QStringLiteral("1010101"), QStringLiteral("工程师"), QStringLiteral("10101"), 9},
        {QStringLiteral("10102"), QStringLiteral("测试科"), QStringLiteral("101"), 3},
        {QStringLiteral("102"), QStringLiteral("财务部"), QStringLiteral("1"), 2},
    };
}

QList<TreeItem> fixtureItems() {
    // Each item is key, caption, parent unit code and extra columns. Persons 7 and 8 hang under
    // the post 1010101, person 9 under 102, and the column-less person 101 under the section
    // 10102.
    return {
        {QStringLiteral("7"),
         QStringLiteral("张三"),
         QStringLiteral("1010101"),
         {QStringLiteral("A-0007")}},
        {QStringLiteral("8"),
         QStringLiteral("李四"),
         QStringLiteral("1010101"),
         {QStringLiteral("A-0008")}},
        {QStringLiteral("9"),
         QStringLiteral("王五"),
         QStringLiteral("102"),
         {QStringLiteral("B-0009")}},
        // An EMPID equal to a unit code: keys of units and persons are separate.
        {QStringLiteral("101"), QStringLiteral("赵六"), QStringLiteral("10102"), {}},
    };
}

TEST(UnitTreeModel, FindsByKeyAndTextInTreeOrderWithWrap) {
    UnitTreeModel model;
    model.build(fixtureUnits(), fixtureItems(), QStringLiteral("人员"));

    // Key "101" names both a person and a unit. findItem and findUnit return different rows for
    // it, so persons and units are looked up separately.
    EXPECT_EQ(model.data(model.findItem(QStringLiteral("101"))).toString(), QStringLiteral("赵六"));
    EXPECT_EQ(model.data(model.findUnit(QStringLiteral("101"))).toString(),
              QStringLiteral("技术部"));
    // findKey on "101" yields the person, so a key held by both kinds resolves to the item.
    // "10102" has no person and resolves to the unit; an unknown key gives an invalid index.
    EXPECT_EQ(model.findKey(QStringLiteral("101")), model.findItem(QStringLiteral("101")));
    EXPECT_EQ(model.findKey(QStringLiteral("10102")), model.findUnit(QStringLiteral("10102")));
    EXPECT_FALSE(model.findKey(QStringLiteral("nothing")).isValid());
    // The generic search by key role comes from the same index.
    const QModelIndexList hits =
        model.match(model.index(0, 0), UnitTreeModel::KeyRole, QStringLiteral("9"), 1,
                    Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits.front().data().toString(), QStringLiteral("王五"));

    // "科" matches the two sections in tree order, then wraps around.
    QModelIndex at = model.findText(QStringLiteral("科"));
    EXPECT_EQ(model.keyOf(at), QStringLiteral("10101"));
    at = model.findText(QStringLiteral("科"), at);
    EXPECT_EQ(model.keyOf(at), QStringLiteral("10102"));
    at = model.findText(QStringLiteral("科"), at);
    EXPECT_EQ(model.keyOf(at), QStringLiteral("10101"));
    // Item columns count, in any case; a lone match finds itself again.
    at = model.findText(QStringLiteral("b-0009"));
    EXPECT_EQ(model.keyOf(at), QStringLiteral("9"));
    EXPECT_EQ(model.findText(QStringLiteral("b-0009"), at), at);
    EXPECT_FALSE(model.findText(QStringLiteral("不存在")).isValid());

    // In a view: the match becomes current and its ancestors open.
    QTreeView view;
    view.setModel(&model);
    // On a hit, findNextInView returns true, makes the match current and expands every ancestor,
    // which is why 10101 is expanded after finding person 8. On no hit it returns false.
    ASSERT_TRUE(UnitTreeModel::findNextInView(&view, QStringLiteral("李四")));
    EXPECT_EQ(model.keyOf(view.currentIndex()), QStringLiteral("8"));
    EXPECT_TRUE(view.isExpanded(model.findUnit(QStringLiteral("10101"))));
    EXPECT_FALSE(UnitTreeModel::findNextInView(&view, QStringLiteral("不存在")));
}

TEST(UnitTreeModel, KindsAndMarks) {
    UnitTreeModel model;
    model.build(fixtureUnits(), fixtureItems(), QStringLiteral("人员"));
    // A unit's kind here equals its fixture level: 101 has level 2, while the post reports
    // kPostKind and a person reports kItemKind.
    EXPECT_EQ(model.kindOf(model.findUnit(QStringLiteral("101"))), 2);
    EXPECT_EQ(model.kindOf(model.findUnit(QStringLiteral("1010101"))), UnitTreeModel::kPostKind);
    EXPECT_EQ(model.kindOf(model.findItem(QStringLiteral("7"))), UnitTreeModel::kItemKind);
    // ParentKeyRole on an item row gives the unit code the item was attached to.
    EXPECT_EQ(
        model.data(model.findItem(QStringLiteral("7")), UnitTreeModel::ParentKeyRole).toString(),
        QStringLiteral("1010101"));
    // No unassigned node when every item found its place.
    EXPECT_EQ(model.rowCount(), 1);
    // A window marks a chosen person in a column; users cannot edit.
    const QModelIndex mark = model.findItem(QStringLiteral("9")).siblingAtColumn(1);
    EXPECT_TRUE(model.setData(mark, QStringLiteral("√")));
    EXPECT_EQ(model.data(mark).toString(), QStringLiteral("√"));
    EXPECT_FALSE(model.flags(mark) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.findUnit(QStringLiteral("101")), QStringLiteral("x")));
}

TEST(UnitTreeModel, ChecksSpreadDownAndSummariseUp) {
    UnitTreeModel model;
    // Set before build here; afterwards each row's flags include ItemIsUserCheckable.
    model.setCheckable(true);
    model.build(fixtureUnits(), fixtureItems(), QStringLiteral("人员"));
    const QModelIndex dept = model.findUnit(QStringLiteral("101"));
    const QModelIndex top = model.findUnit(QStringLiteral("1"));
    ASSERT_TRUE(model.flags(dept) & Qt::ItemIsUserCheckable);

    // Checking 101 spreads to its whole subtree: 10101, the post 1010101, persons 7 and 8, section
    // 10102 and its person "101". checkedKeys() with no argument lists item keys only, in tree
    // order: 7, 8, then 101. Unit 1 turns partial because 102 and person 9 stay unchecked.
    model.setData(dept, Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(S(model.checkedKeys()), S({"7", "8", "101"}));
    EXPECT_EQ(model.data(top, Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);

    // Unchecking person 8 leaves its post with one checked child out of two, so the post turns
    // partial, and the partial state climbs through 10101 to 101.
    model.setData(model.findItem(QStringLiteral("8")), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(model.data(model.findUnit(QStringLiteral("1010101")), Qt::CheckStateRole).toInt(),
              Qt::PartiallyChecked);
    EXPECT_EQ(model.data(dept, Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);

    // Once 9 and 8 are checked, every leaf is checked, so each ancestor up to unit 1 summarises to
    // Checked. Filtering by NodeType::Unit leaves out the post 1010101 even though it is checked.
    model.setData(model.findItem(QStringLiteral("9")), Qt::Checked, Qt::CheckStateRole);
    model.setData(model.findItem(QStringLiteral("8")), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(model.data(top, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(S(model.checkedKeys(UnitTreeModel::NodeType::Unit)),
              S({"1", "101", "10101", "10102", "102"}));
}

TEST(UnitTreeModel, ParentCycleInDataStillShowsEveryUnit) {
    std::vector<UnitRecord> units = fixtureUnits();
    // A and B name each other as parent, so neither reaches a top node through its parent chain.
    units.push_back({QStringLiteral("A"), QStringLiteral("甲"), QStringLiteral("B"), 2});
    units.push_back({QStringLiteral("B"), QStringLiteral("乙"), QStringLiteral("A"), 2});
    UnitTreeModel model;
    model.build(units, {{QStringLiteral("5"), QStringLiteral("x"), QStringLiteral("B"), {}}},
                QStringLiteral("人员"));
    const QModelIndex b = model.findUnit(QStringLiteral("B"));
    ASSERT_TRUE(b.isValid());
    // The depth cap of 10 keeps this walk finite even if the model still contained a parent cycle.
    int depth = 0;
    for (QModelIndex p = model.findItem(QStringLiteral("5")); p.isValid() && depth < 10;
         p = p.parent())
        ++depth;
    // The cycle is broken by placing A at the top and B below it. The root then holds unit 1 and
    // A, which gives the count of 2.
    EXPECT_EQ(depth, 3);  // 5 > B > A, and A is a top node
    EXPECT_EQ(model.rowCount(), 2);
}

// Each candidate is key, caption, parent key and columns. The only column is the unit's own code,
// which lets the code filter cases below match.
QList<PickItem> unitCandidates() {
    return {
        {QStringLiteral("1"), QStringLiteral("公司"), QString(), {QStringLiteral("1")}},
        {QStringLiteral("101"),
         QStringLiteral("技术部"),
         QStringLiteral("1"),
         {QStringLiteral("101")}},
        {QStringLiteral("10101"),
         QStringLiteral("研发科"),
         QStringLiteral("101"),
         {QStringLiteral("10101")}},
        {QStringLiteral("1010101"),
         QStringLiteral("嵌入式组"),
         QStringLiteral("10101"),
         {QStringLiteral("1010101")}},
        {QStringLiteral("10102"),
         QStringLiteral("测试科"),
         QStringLiteral("101"),
         {QStringLiteral("10102")}},
        {QStringLiteral("102"),
         QStringLiteral("财务部"),
         QStringLiteral("1"),
         {QStringLiteral("102")}},
    };
}

TEST(PickerDialog, TreeFilterKeepsAncestorsAndDescendantsOfMatches) {
    // The arguments are parent widget, title, candidates, tree mode on, and the column titles.
    PickerDialog dialog(nullptr, QStringLiteral("选择机构"), unitCandidates(), true,
                        {QStringLiteral("机构名称"), QStringLiteral("机构编码")});
    EXPECT_EQ(dialog.visibleKeys().size(), 6);

    struct Case {
        const char* filter;
        std::vector<std::string> visible;
    } cases[] = {
        {"研发", {"1", "101", "10101", "1010101"}},  // the match keeps its group below it
        {"财务", {"1", "102"}},
        {"10102", {"1", "101", "10102"}},  // codes match too
        {"  测试科 ", {"1", "101", "10102"}},
        {"没有", {}},
        {"", {"1", "101", "10101", "1010101", "10102", "102"}},
    };
    // One dialog serves every case, so each filter must replace the previous one completely. A
    // match in the caption or a column keeps all its ancestors and its whole subtree, and
    // surrounding blanks are trimmed. An empty filter shows all six units again, and visibleKeys
    // reports them in tree order.
    for (const Case& c : cases) {
        dialog.setFilterText(QString::fromUtf8(c.filter));
        EXPECT_EQ(S(dialog.visibleKeys()), c.visible) << c.filter;
    }
    // Typing moves to the first match itself, not to the ancestor kept for it.
    dialog.setFilterText(QStringLiteral("财务"));
    // Unit 1 is kept visible only as the ancestor of 102; the current row goes to 102 itself.
    EXPECT_EQ(dialog.currentKey(), QStringLiteral("102"));
}

TEST(PickerDialog, EnterChoosesTheCurrentMatchAndEscCancels) {
    // The candidates have empty parents, so the list is flat. The columns are a code and a unit
    // name, and only the second column of 12 and 13 contains the finance unit.
    const QList<PickItem> persons = {
        {QStringLiteral("11"),
         QStringLiteral("张三"),
         QString(),
         {QStringLiteral("E-11"), QStringLiteral("研发科")}},
        {QStringLiteral("12"),
         QStringLiteral("李四"),
         QString(),
         {QStringLiteral("E-12"), QStringLiteral("财务部")}},
        {QStringLiteral("13"),
         QStringLiteral("王五"),
         QString(),
         {QStringLiteral("e-13"), QStringLiteral("财务部")}},
    };
    {
        // Tree mode is off and no column titles are given.
        PickerDialog dialog(nullptr, QStringLiteral("选择人员"), persons, false, {});
        dialog.show();
        dialog.setFilterText(QStringLiteral("财务"));
        // The first match, 12, is current; Down then moves to 13.
        EXPECT_EQ(S(dialog.visibleKeys()), S({"12", "13"}));
        // Down in the search box moves through the list; Enter there chooses.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        // The key goes to the search edit, not to the view. The edit passes Down on as list
        // navigation while keeping focus for typing.
        QCoreApplication::sendEvent(dialog.searchEdit(), &down);
        EXPECT_EQ(dialog.currentKey(), QStringLiteral("13"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Return in the search edit accepts the dialog with the current row as the chosen key.
        QCoreApplication::sendEvent(dialog.searchEdit(), &enter);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.chosenKey(), QStringLiteral("13"));
    }
    {
        PickerDialog dialog(nullptr, QStringLiteral("选择人员"), persons, false, {});
        // The filter is set before the dialog is shown and leaves only person 11.
        dialog.setFilterText(QStringLiteral("E-11"));  // a column, whatever the case
        EXPECT_EQ(S(dialog.visibleKeys()), S({"11"}));
        dialog.show();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Escape rejects and hides the dialog, and chosenKey stays an empty optional.
        QCoreApplication::sendEvent(dialog.searchEdit(), &esc);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.chosenKey().has_value());
    }
    {
        PickerDialog dialog(nullptr, QStringLiteral("选择人员"), persons, false, {});
        // selectKey makes 12 current. Emitting the view's doubleClicked signal directly counts as
        // choosing the row, even on a dialog that was never shown.
        ASSERT_TRUE(dialog.selectKey(QStringLiteral("12")));
        emit dialog.view()->doubleClicked(dialog.view()->currentIndex());
        EXPECT_EQ(dialog.chosenKey(), QStringLiteral("12"));
    }
}

TEST(PickerDialog, BranchesOfAPersonTreeCannotBeChosen) {
    // Keys starting with kPickBranchMark are branch rows. The key made of the mark alone is also a
    // branch, the group that holds person 8.
    const QString mark{QChar(vv::hostapp::kPickBranchMark)};
    const QList<PickItem> tree = {
        {mark + "101", QStringLiteral("技术部"), QString(), {}},
        {mark + "10101", QStringLiteral("研发科"), mark + "101", {}},
        {QStringLiteral("7"), QStringLiteral("张三"), mark + "10101", {QStringLiteral("A-7")}},
        {mark, QStringLiteral("未分配人员"), QString(), {}},
        {QStringLiteral("8"), QStringLiteral("李四"), mark, {}},
    };
    PickerDialog dialog(nullptr, QStringLiteral("选择人员"), tree, true, {});
    auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    // The first row, a branch, is current at start. With a branch current, OK is disabled and
    // Return on the view neither sets a chosen key nor accepts.
    EXPECT_EQ(dialog.currentKey(), mark + "101");
    EXPECT_FALSE(ok->isEnabled());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.view(), &enter);
    EXPECT_FALSE(dialog.chosenKey().has_value());
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // Searching for a unit moves to the first person under it.
    dialog.setFilterText(QStringLiteral("研发"));
    EXPECT_EQ(S(dialog.visibleKeys()), S({"@101", "@10101", "7"}));
    EXPECT_EQ(dialog.currentKey(), QStringLiteral("7"));
    EXPECT_TRUE(ok->isEnabled());
    // The branch mark itself is not searchable text.
    dialog.setFilterText(mark);
    EXPECT_TRUE(dialog.visibleKeys().isEmpty());
}

}  // namespace
