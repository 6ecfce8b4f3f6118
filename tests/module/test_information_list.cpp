// The information list: the archive texts of the persons and types the operator may see,
// the active switch, the search and the type filter, the texts after an edit and a local
// regeneration; the type chooser moving rows both ways.

#include "test_hub_fixture.h"

#include "reports/infolist/TInforFilter.h"
#include "reports/infolist/TVavavaRorirList.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace vv::test {
namespace {

using reports::InforRow;
using reports::InforType;
using reports::TVavavaRorirList;

TEST(InforFilter, MovesTheSelectedTypesBothWaysKeepingTheirNumbers) {
    QList<InforType> hidden = {{4, QStringLiteral("人员学历信息")},
                               {5, QStringLiteral("联系人信息")},
                               {6, QStringLiteral("奖励信息")}};
    QList<InforType> shown = {{0, QStringLiteral("人员基本信息")}};
    reports::TInforFilter dialog(hidden, shown);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("选择显示信息类型"));
    dialog.hiddenList()->item(0)->setSelected(true);
    dialog.hiddenList()->item(2)->setSelected(true);
    dialog.addButton()->click();
    EXPECT_EQ(hidden, (QList<InforType>{{5, QStringLiteral("联系人信息")}}));
    EXPECT_EQ(shown, (QList<InforType>{{0, QStringLiteral("人员基本信息")},
                                       {6, QStringLiteral("奖励信息")},
                                       {4, QStringLiteral("人员学历信息")}}));
    for (int i = 0; i < dialog.shownList()->count(); ++i)
        dialog.shownList()->item(i)->setSelected(true);
    dialog.removeButton()->click();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(hidden.size(), 4);
    EXPECT_FALSE(dialog.removeButton()->isEnabled()) << "nothing left to move back";
    EXPECT_TRUE(dialog.addButton()->isEnabled());
}

class InformationListTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        addPerson(1, QStringLiteral("101"), 0);
        addPerson(2, QStringLiteral("102"), 0);
        addPerson(3, noText(), 5);  // no unit, created by operator 5
        addPerson(4, QStringLiteral("101"), 0);
        conn().exec(QStringLiteral("update jc_employee set STATE = 4 where EMPID = 4"));  // 辞职
        makeHub().RegAll();  // defines the rights of the information types
        // The archive as the host's converter keeps it.
        for (int emp : {1, 2, 3, 4})
            host().app().convertMessage(true, 0, emp, -1);
        conn().exec(QStringLiteral("insert into JC_ARCHIVE (ID, EMPID, TABLEINDEX, CONTEXT) values "
                                   "(9001, 1, 4, ?)"),
                    {QStringLiteral("毕业学校：清华大学")});
    }
    TVavavaRorirList& open() {
        return *hub::TPersonMDIChildTemplate::Create<TVavavaRorirList>(&hub());
    }
    static QStringList rows(const TVavavaRorirList& w) {
        QStringList out;
        for (const InforRow& r : w.visibleRows())
            out << r.NAME + QLatin1Char('|') + r.DES;
        return out;
    }
};

TEST_P(InformationListTest, TextsOfVisiblePersonsFilteredSearchedAndRegenerated) {
    TVavavaRorirList& w = open();
    // Person 3 has no unit and is someone else's: only its creator sees it.
    EXPECT_EQ(rows(w), (QStringList{QStringLiteral("人员1|人员基本信息"),
                                    QStringLiteral("人员1|人员学历信息"),
                                    QStringLiteral("人员2|人员基本信息")}));
    // The person who left shows once all persons are asked for.
    w.activeOnlyBox()->setChecked(false);
    EXPECT_EQ(rows(w).size(), 4);
    EXPECT_TRUE(rows(w).contains(QStringLiteral("人员4|人员基本信息")));
    w.activeOnlyBox()->setChecked(true);

    // By unit, type and person.
    w.byTypeButton()->setChecked(true);
    EXPECT_EQ(rows(w).mid(0, 2), (QStringList{QStringLiteral("人员1|人员基本信息"),
                                              QStringLiteral("人员1|人员学历信息")}));
    w.searchEdit()->setText(QStringLiteral("清华"));
    w.applyFilter();
    EXPECT_EQ(rows(w), QStringList{QStringLiteral("人员1|人员学历信息")});
    w.searchEdit()->clear();

    // The filter hides the education texts.
    host().dialogs().expectModal(
        [](QDialog& d) {
            auto& filter = dynamic_cast<reports::TInforFilter&>(d);
            const QList<QListWidgetItem*> education =
                filter.shownList()->findItems(QStringLiteral("人员学历信息"), Qt::MatchExactly);
            ASSERT_EQ(education.size(), 1);
            education.front()->setSelected(true);
            filter.removeButton()->click();
            d.accept();
        },
        QStringLiteral("选择显示信息类型"));
    w.actFilterExecute();
    EXPECT_FALSE(rows(w).contains(QStringLiteral("人员1|人员学历信息")));
    EXPECT_EQ(rows(w).size(), 2);

    // An edit outside the window reaches the list after a local regeneration.
    conn().exec(QStringLiteral("update jc_employee set NAME = ? where EMPID = 2"),
                {QStringLiteral("王五")});
    w.actRefreshExecute();
    for (const InforRow& r : w.visibleRows()) {
        if (r.NAME == QStringLiteral("王五")) {
            EXPECT_FALSE(r.CONTEXT.contains(QStringLiteral("王五"))) << "not regenerated yet";
        }
    }
    host().dialogs().expectYesNo(true, QStringLiteral("您确定要同步吗？"));
    EXPECT_EQ(w.actLocalSynchronizeExecute(), 3) << "the three active persons";
    bool found = false;
    for (const InforRow& r : w.visibleRows())
        found = found ||
                (r.NAME == QStringLiteral("王五") && r.CONTEXT.contains(QStringLiteral("王五")));
    EXPECT_TRUE(found);
    delete &w;
}

TEST_P(InformationListTest, AnOperatorSeesHisUnitsHisOwnPersonsAndHisTypesOnly) {
    host().setOperator({QStringLiteral("张科长"), 5, false});
    conn().exec(QStringLiteral("insert into HOST_OPERATORUNIT (OPERATORID, RIGHTKEY, UNITCODE) "
                               "values (5, ?, '101')"),
                {TVavavaRorirList::kRightsKey});
    conn().exec(QStringLiteral("insert into HOST_RIGHTGRANT (OPERATORID, RIGHTKEY, RIGHTNAME) "
                               "values (5, ?, 'InforList0')"),
                {TVavavaRorirList::kRightsKey});
    TVavavaRorirList& w = open();
    // Grouped by unit: the person without a unit comes first.
    EXPECT_EQ(rows(w), (QStringList{QStringLiteral("人员3|人员基本信息"),
                                    QStringLiteral("人员1|人员基本信息")}));
    delete &w;

    // Without any type right the list is empty.
    conn().exec(QStringLiteral("delete from HOST_RIGHTGRANT where OPERATORID = 5"));
    TVavavaRorirList& none = open();
    EXPECT_TRUE(none.visibleRows().isEmpty());
    EXPECT_TRUE(none.lastSql().contains(QStringLiteral("(1=2)")));
    delete &none;
}

VV_INSTANTIATE_BACKENDS(InformationListTest);

}  // namespace
}  // namespace vv::test
