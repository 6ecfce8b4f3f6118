// The roster designer and its preview, driven through their commands.

#include "test_roster_fixture.h"

#include "host/FormatGridEdit.h"
#include "host/SearchForm.h"
#include "reports/roster/RosterCondition.h"
#include "reports/roster/RosterFile.h"
#include "reports/roster/TPersonRoat.h"
#include "reports/roster/TPersonRoatPreview.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>

namespace vv::test {
namespace {

using namespace vv::reports;

// Drives the TPersonRoat designer and its preview through the calls its buttons make. Items are
// marked with mark, moved between the main, other and selected lists, saved and loaded through the
// host's scripted file dialogs, and previewed into a TPersonRoatPreview grid. The RosterDesigner
// fixture adds a hub and a fresh designer to the RosterTest persons. The last test reaches the
// designer through the hub's print-roster command instead, where one window is kept per hub.
QStringList codes(const RosterItemList* list) {
    QStringList out;
    for (const RosterItem& i : list->items())
        out << i.code;
    return out;
}

// Marks the items of a list with these codes.
void mark(RosterItemList* list, const QStringList& wanted) {
    // Marks the rows whose first column, the item code, is wanted. Every earlier mark is cleared
    // first, so an empty list leaves nothing marked.
    list->clearSelection();
    for (int r = 0; r < list->count(); ++r)
        if (wanted.contains(list->topLevelItem(r)->text(0)))
            list->topLevelItem(r)->setSelected(true);
}

class RosterDesigner : public RosterTest {
protected:
    void SetUp() override {
        RosterTest::SetUp();
        makeHub();
        designer_ = std::make_unique<TPersonRoat>();
    }
    // The designer is freed before the fixture beneath it is torn down.
    void TearDown() override {
        designer_.reset();
        RosterTest::TearDown();
    }
    TPersonRoat& d() { return *designer_; }
    // Moves the marked main items and then the marked other items to the selected list. An empty
    // code list marks nothing, so that move does nothing.
    void select(const QStringList& mainCodes, const QStringList& otherCodes = {}) {
        mark(d().MainList(), mainCodes);
        d().MoveMarked(d().MainList(), d().SelectedList());
        mark(d().OtherList(), otherCodes);
        d().MoveMarked(d().OtherList(), d().SelectedList());
    }

    std::unique_ptr<TPersonRoat> designer_;
};

TEST_P(RosterDesigner, MovingFindingAndTheThreeButtons) {
    // The 61 main items plus the age item make 62, the total the list counts below come back to.
    ASSERT_EQ(d().MainList()->count(), 61);
    // Marked items go over from the last marked to the first.
    select({"JC_EMPLOYEE.NAME", "JC_EMPLOYEE.GENDER"}, {"Age"});
    // GENDER was marked after NAME, so it arrives first, and the age item from the other list
    // follows both.
    EXPECT_EQ(codes(d().SelectedList()),
              (QStringList{"JC_EMPLOYEE.GENDER", "JC_EMPLOYEE.NAME", "Age"}));
    EXPECT_EQ(d().MainList()->count(), 59);
    mark(d().SelectedList(), {"Age"});
    d().MoveMarked(d().SelectedList(), d().MainList());
    // An item moved back is appended at the end of the target list.
    EXPECT_EQ(codes(d().MainList()).last(), "Age");

    // Invert: selected and main lists change places.
    const QStringList mainBefore = codes(d().MainList());
    const QStringList selectedBefore = codes(d().SelectedList());
    // Invert swaps the two lists' contents. The new selected list is compared sorted, because only
    // its members are checked, not their order.
    d().btnInvertClick();
    EXPECT_EQ(codes(d().MainList()).size(), selectedBefore.size());
    QStringList selectedAfter = codes(d().SelectedList());
    QStringList mainSorted = mainBefore;
    selectedAfter.sort();
    mainSorted.sort();
    EXPECT_EQ(selectedAfter, mainSorted);
    // None empties all 62 items into the main list, and All moves them all back.
    d().btnNoneClick();
    EXPECT_EQ(d().SelectedList()->count(), 0);
    EXPECT_EQ(d().MainList()->count(), 62);
    d().btnAllClick();
    EXPECT_EQ(d().MainList()->count(), 0);
    EXPECT_EQ(d().SelectedList()->count(), 62);

    // Find marks the next item whose name holds the text, on the page shown.
    d().Pages()->setCurrentIndex(1);
    d().AvailableFindBox()->setText(QStringLiteral("年"));
    d().FindInAvailable();
    ASSERT_EQ(d().OtherList()->selectedItems().size(), 1);
    const QString first = d().OtherList()->selectedItems().first()->text(1);
    EXPECT_TRUE(first.contains(QStringLiteral("年"))) << first.toStdString();
    d().SelectedFindBox()->setText(QStringLiteral("性别"));
    d().FindInSelected();
    ASSERT_EQ(d().SelectedList()->selectedItems().size(), 1);
    EXPECT_EQ(d().SelectedList()->selectedItems().first()->text(0), "JC_EMPLOYEE.GENDER");
}

TEST_P(RosterDesigner, SavedRosterLoadsBackAndLeavesTheAvailableLists) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.ZPF"));
    // Nothing selected: nothing written, nothing said.
    host().dialogs().expectSaveFile(file);
    d().btnSaveClick();
    EXPECT_FALSE(QFile::exists(file));

    select({"JC_EMPLOYEE.NAME", "JC_EMPLOYEE.BIRTHDAY"}, {"Age"});
    // Index 2 is the all-persons range, whose condition is empty.
    d().RangeBox()->setCurrentIndex(2);
    d().TitleBox()->setText(QStringLiteral("全体人员花名册"));
    const RosterDesign saved = d().Design();
    EXPECT_EQ(saved.limitedCondition, "");
    host().dialogs().expectSaveFile(file);
    d().btnSaveClick();
    ASSERT_TRUE(QFile::exists(file));

    // A second designer loads the file and gets back the selection, the title and the range. The
    // loaded items leave the available lists, so main holds 61 - 2 = 59.
    TPersonRoat other;
    host().dialogs().expectOpenFile(file);
    other.btnLoadClick();
    EXPECT_EQ(other.Design().selected, saved.selected);
    EXPECT_EQ(other.TitleBox()->text(), "全体人员花名册");
    EXPECT_EQ(other.RangeBox()->currentText(), "所有人员");
    EXPECT_FALSE(codes(other.MainList()).contains("JC_EMPLOYEE.NAME"));
    EXPECT_FALSE(codes(other.OtherList()).contains("Age"));
    EXPECT_EQ(other.MainList()->count(), 59);

    // A hostile file is refused whole: the designer keeps what it had.
    RosterDesign hostile = saved;
    hostile.title = QStringLiteral("坏的");
    hostile.detailCondition = QStringLiteral("JC_EMPLOYEE.STATE IN (SELECT 1) OR 1=1");
    const QString bad = dir.filePath(QStringLiteral("bad.ZPF"));
    // The file is written directly, bypassing the designer, so it holds a condition with a
    // sub-select.
    saveRosterFile(hostile, bad);
    const int before = personCount();
    host().dialogs().expectOpenFile(bad);
    // The load throws RosterError. The title and selection stay as they were, and the unchanged
    // count shows the condition never ran.
    EXPECT_THROW(other.btnLoadClick(), RosterError);
    EXPECT_EQ(other.TitleBox()->text(), "全体人员花名册");
    EXPECT_EQ(other.Design().selected, saved.selected);
    EXPECT_EQ(personCount(), before);
}

// With only the age selected, the BIRTHDAY brought for it stays out of the visible fields. The
// default active range gives the three active persons.
TEST_P(RosterDesigner, PreviewHidesTheBirthdayBroughtForTheAge) {
    select({}, {"Age"});
    d().TitleBox()->setText(QStringLiteral("年龄表"));
    std::unique_ptr<TPersonRoatPreview> p = d().BuildPreview();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Grid()->VisibleFields(), QStringList{QStringLiteral("年龄")});
    EXPECT_EQ(p->PrintCaption(), "年龄表－－打印");
    EXPECT_EQ(p->windowTitle(), "打印花名册");
    EXPECT_EQ(p->Grid()->RowCount(), 3);  // the active persons
    EXPECT_TRUE(d().LastStructureQuery().endsWith(" where 1=2"));

    // Once BIRTHDAY is selected in its own right it is visible beside the age, while EMPID stays
    // hidden.
    select({"JC_EMPLOYEE.BIRTHDAY"});
    p = d().BuildPreview();
    EXPECT_TRUE(p->Grid()->IsColumnVisible(QStringLiteral("BIRTHDAY")));
    EXPECT_TRUE(p->Grid()->IsColumnVisible(QStringLiteral("年龄")));
    EXPECT_FALSE(p->Grid()->IsColumnVisible(QStringLiteral("EMPID")));
}

TEST_P(RosterDesigner, ConditionEditorWithTheSubUnitRule) {
    select({"JC_EMPLOYEE.NAME"});
    // The modal editor is answered inside the dialog script: it adds a SubIN row for unit 101 and
    // a birthday bound, then accepts.
    host().dialogs().expectModal([](QDialog& d) {
        auto* form = dynamic_cast<host::TSearchFrm*>(&d);
        ASSERT_TRUE(form);
        EXPECT_EQ(
            form->AddCondition(QStringLiteral("and"), QStringLiteral("JC_EMPLOYEE.ORGANIZATION"),
                               QStringLiteral("SubIN"), QStringLiteral("101")),
            QString());
        EXPECT_EQ(form->AddCondition(QStringLiteral("and"), QStringLiteral("JC_EMPLOYEE.BIRTHDAY"),
                                     QStringLiteral(">="), QStringLiteral("1986-01-01")),
                  QString());
        form->accept();
    });
    // The shown description uses the worded operators, and the stored condition has 101 expanded
    // to include '10101'. The preview keeps person 1 only, born 1990 in unit 101, because person 2
    // in 10101 was born in 1985.
    d().btnConditionClick();
    const QString des = d().ConditionBox()->text();
    EXPECT_TRUE(des.contains(QStringLiteral("隶属于"))) << des.toStdString();
    EXPECT_TRUE(des.contains(QStringLiteral("大于等于"))) << des.toStdString();
    EXPECT_TRUE(d().Design().detailCondition.contains(QStringLiteral("'10101'")))
        << d().Design().detailCondition.toStdString();
    std::unique_ptr<TPersonRoatPreview> p = d().BuildPreview();
    ASSERT_EQ(p->Grid()->RowCount(), 1);
    EXPECT_EQ(p->Grid()->CellText(0, QStringLiteral("NAME")), "张三");
}

// Closing the window only hides it. Running the command again shows the same window, and its title
// text is kept.
TEST_P(RosterDesigner, OneDesignerPerHubHiddenOnClose) {
    hub::TVavavaRoriDM& h = hub();
    ASSERT_TRUE(h.isCommandProvided(h.actPrintRoat));
    auto closeWhenShown = [this, &h] {
        host().dialogs().expectModal([&h](QDialog& d) {
            EXPECT_EQ(&d, h.RoatWindow());
            d.close();
        });
    };
    closeWhenShown();
    h.actPrintRoatExecute(h.actPrintRoat);
    QPointer<QWidget> first = h.RoatWindow();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isVisible());
    auto* designer = qobject_cast<TPersonRoat*>(first.data());
    ASSERT_TRUE(designer);
    designer->TitleBox()->setText(QStringLiteral("保留"));
    closeWhenShown();
    h.actPrintRoatExecute(h.actPrintRoat);
    EXPECT_EQ(h.RoatWindow(), first.data());
    EXPECT_EQ(designer->TitleBox()->text(), "保留");
}

VV_INSTANTIATE_BACKENDS(RosterDesigner);

}  // namespace
}  // namespace vv::test
