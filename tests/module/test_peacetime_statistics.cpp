// The daily-management statistics: for one event of each kind on the first and the last day
// of a period (at midnight and at 23:59), one on each side of it, and events of persons the
// operator may not see, each page lists exactly the events in the period of the visible
// persons, with the columns of its kind.

#include "test_career_fixture.h"

#include "career/PeaceTimeStatistics.h"
#include "career/Statepeacetime.h"
#include "host/FormatGridEdit.h"
#include "hostapp/Popedom.h"
#include "widgets/DateEdit.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSet>

namespace vv::test {
namespace {

using career::TStatePeaceTimeControlFrm;

const QDate kStart(2024, 3, 1);
const QDate kEnd(2024, 3, 31);

class PeaceTimeStatistics : public CareerTest {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        // 503 belongs to 财务部, outside the units the restricted operator sees.
        conn().exec(
            QStringLiteral("insert into jc_employee (EMPID, NAME, ORGANIZATION, STATE, "
                           "CREATEUSER) values (503, '王五', '10201', 2, 0)"));
        const QDateTime stamps[] = {
            QDateTime(kStart, QTime(0, 0)),                    // 1: first day, midnight
            QDateTime(kEnd, QTime(23, 59)),                    // 2: last day, late
            QDateTime(kEnd.addDays(1), QTime(0, 0)),           // 3: the day after
            QDateTime(kStart.addDays(-1), QTime(23, 59, 59)),  // 4: the day before
        };
        const std::vector<career::PeaceTimePage>& pages = career::PeaceTimePages();
        // Pages 1 to 8: ids page*100 + 1..4 for 501, +5 for 503 and +6 for 502 (no unit),
        // both inside the period.
        for (int p = 0; p < 8; ++p) {
            const career::PeaceTimePage& page = pages[static_cast<size_t>(p)];
            const QString insert = QStringLiteral("insert into %1 (ID, EMPID, %2) values (?, ?, ?)")
                                       .arg(page.table, page.periodColumn);
            const int base = (p + 1) * 100;
            for (int i = 0; i < 4; ++i)
                conn().exec(insert, {base + i + 1, 501, stamps[i]});
            conn().exec(insert, {base + 5, 503, stamps[0]});
            conn().exec(insert, {base + 6, 502, stamps[1]});
        }
        // Qualifications: one row with all four dates inside, one with all outside, one of 503.
        const QString competence = QStringLiteral(
            "insert into JC_PROFESSIONCOMPETENCE (ID, EMPID, FETCHDATE, REGEDITDATE, ALLOWDATE, "
            "BBCERTIFICATEDATE, TECHNICALTITLEMEMO, AACOMPETENCENAME) values (?, ?, ?, ?, ?, ?, "
            "'高级', '建造师')");
        conn().exec(competence, {901, 501, stamps[0], stamps[1], stamps[0], stamps[1]});
        conn().exec(competence, {902, 501, stamps[2], stamps[3], stamps[2], stamps[3]});
        conn().exec(competence, {903, 503, stamps[0], stamps[1], stamps[0], stamps[1]});
    }

    TStatePeaceTimeControlFrm& openFor(const QStringList& units) {
        hostapp::setOperatorUnits(conn(), kOperator, TStatePeaceTimeControlFrm::kRightsKey, units);
        auto& w = open<TStatePeaceTimeControlFrm>();
        w.deStart->setNullableDate(kStart);
        w.deEnd->setNullableDate(kEnd);
        w.btnStatClick();
        return w;
    }

    static QSet<int> ids(TStatePeaceTimeControlFrm& w, int page) {
        QSet<int> out;
        Dataset* rows = w.Page(page).GetaqPreview();
        if (!rows || !rows->isOpen())
            return out;
        for (int r = 0; r < rows->recordCount(); ++r)
            out << rows->valueAt(r, rows->fieldIndex(QStringLiteral("ID"))).toInt();
        return out;
    }
};

TEST_P(PeaceTimeStatistics, PagesListTheEventsOfThePeriodOfTheVisibleUnits) {
    struct Case {
        const char* name;
        QStringList units;
        bool withOtherUnit;  // 503's events listed
    } cases[] = {
        {"restricted to 技术部", {QStringLiteral("101")}, false},
        {"all units", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TStatePeaceTimeControlFrm& w = openFor(c.units);
        ASSERT_EQ(w.PageCount(), 12);
        for (int p = 0; p < 8; ++p) {
            SCOPED_TRACE(career::PeaceTimePages()[static_cast<size_t>(p)].table.toStdString());
            const int base = (p + 1) * 100;
            QSet<int> expected = {base + 1, base + 2};
            if (c.withOtherUnit)
                expected << base + 5;
            EXPECT_EQ(ids(w, p), expected);  // never 502, who has no unit
        }
        for (int p = 8; p < 12; ++p) {
            SCOPED_TRACE(p + 1);
            EXPECT_EQ(ids(w, p), c.withOtherUnit ? (QSet<int>{901, 903}) : (QSet<int>{901}));
        }
        w.close();
    }
}

TEST_P(PeaceTimeStatistics, QualificationPagesShowTheColumnsOfTheirKind) {
    TStatePeaceTimeControlFrm& w = openFor({});
    struct Case {
        int page;
        const char* shown;
        const char* hidden;
    } cases[] = {
        {8, "TECHNICALTITLEMEMO", "AACOMPETENCENAME"},
        {9, "AACOMPETENCENAME", "TECHNICALTITLEMEMO"},
        {10, "PERSONAPTITUDENAME", "AACOMPETENCENAME"},
        {11, "BBCERTIFICATENAME", "PERSONAPTITUDENAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page + 1);
        host::TFormatGridEdit& grid = w.Page(c.page);
        EXPECT_TRUE(grid.IsColumnVisible(QString::fromLatin1(c.shown)));
        EXPECT_FALSE(grid.IsColumnVisible(QString::fromLatin1(c.hidden)));
    }
    for (int p = 0; p < w.PageCount(); ++p) {
        SCOPED_TRACE(p + 1);
        for (const QString& f : {QStringLiteral("CREATEDATE"), QStringLiteral("CREATEUSER"),
                                 career::kPeaceTimePersonUnit})
            EXPECT_FALSE(w.Page(p).IsColumnVisible(f)) << f.toStdString();
    }
    // The practising, aptitude and vocational pages have no printout.
    w.ShowPage(9);
    EXPECT_FALSE(w.btnPrint->isEnabled());
    w.ShowPage(8);
    EXPECT_TRUE(w.btnPrint->isEnabled());
}

TEST_P(PeaceTimeStatistics, AnEmptyDateChangesNothingAndAReversedPeriodFindsNothing) {
    TStatePeaceTimeControlFrm& w = openFor({});
    w.deEnd->setNullableDate({});
    w.btnStatClick();
    EXPECT_EQ(ids(w, 0), (QSet<int>{101, 102, 105}));

    w.deStart->setNullableDate(kEnd);
    w.deEnd->setNullableDate(kStart);
    w.btnStatClick();
    for (int p = 0; p < w.PageCount(); ++p)
        EXPECT_TRUE(ids(w, p).isEmpty()) << p + 1;
}

TEST_P(PeaceTimeStatistics, OpensOnTheCurrentMonth) {
    auto& w = open<TStatePeaceTimeControlFrm>();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(w.deStart->nullableDate(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(w.deEnd->nullableDate(), QDate(today.year(), today.month(), today.daysInMonth()));
    EXPECT_EQ(w.CurrentPage(), 0);
    EXPECT_TRUE(w.Page(0).Active());
    EXPECT_TRUE(hub().isCommandProvided(hub().actStatPeaceTime));
}

VV_INSTANTIATE_BACKENDS(PeaceTimeStatistics);

}  // namespace
}  // namespace vv::test
