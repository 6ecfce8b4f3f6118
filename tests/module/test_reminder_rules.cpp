// Retirement limits, probation due dates, month-day keys, birthday windows and the operator
// person condition of the start-up reminders.

#include "test_reminder_fixture.h"

#include "hostapp/Popedom.h"
#include "hub/Persondatamodule.h"
#include "reminders/ClientTable.h"
#include "reminders/ReminderRules.h"
#include "util/DateSerial.h"

#include <gtest/gtest.h>

namespace vv::test {
namespace {

using namespace vv::reminders;

// Converts a calendar date to the day serial the rule functions take. A fraction of a day adds a
// time of day, as the 0.75 case below does.
double serial(int y, int m, int d) {
    return DateSerial::fromDate(QDate(y, m, d));
}

// --- Rules without a database --------------------------------------------------------------

TEST(ReminderKeys, MonthDayKeysAndTheirTextOrder) {
    // The cases cover keys of different months and days, a leap day, and an invalid date, which
    // gives a fixed key of its own.
    const struct {
        QDate date;
        const char* key;
    } cases[] = {
        {QDate(2024, 1, 1), "11-11"},   {QDate(1990, 10, 9), "20-19"}, {QDate(1990, 9, 9), "19-19"},
        {QDate(2023, 12, 31), "22-41"}, {QDate(1984, 2, 29), "12-39"}, {QDate(), "22-40"},
    };
    // Each key must match exactly. The loop after this one checks that consecutive days of 2024,
    // leap day included, give strictly increasing texts, so the keys can be compared as text
    // instead of as dates.
    for (const auto& c : cases)
        EXPECT_EQ(GetZomarMonthDay(c.date), QString::fromLatin1(c.key))
            << c.date.toString().toStdString();

    // Text order is calendar order over a whole leap year.
    for (QDate d(2024, 1, 1); d < QDate(2024, 12, 31); d = d.addDays(1))
        EXPECT_LT(GetZomarMonthDay(d), GetZomarMonthDay(d.addDays(1)))
            << d.toString().toStdString();
}

// Each limit is the base date moved back by the age in years and then forward 30 days. For
// example, 2024-06-15 less 55 years is 1969-06-15, plus 30 days is 1969-07-15, so a woman born on
// or before that day reaches 55 within 30 days.
TEST(ReminderRetirement, BirthLimitsFromTheBaseDate) {
    const struct {
        double base;
        int femaleAge, maleAge;
        double female, male;  // expected limits; -1 = left as it was
    } cases[] = {
        {serial(2024, 6, 15), 55, 60, serial(1969, 7, 15), serial(1964, 7, 15)},
        // 29 February in a common year: the last day of February, then 30 days.
        {serial(2024, 2, 29), 55, 56, serial(1969, 3, 30), serial(1968, 3, 30)},
        // An age of 0 leaves its limit alone.
        {serial(2024, 6, 15), 0, 60, -1, serial(1964, 7, 15)},
        {serial(2024, 6, 15), 55, 0, serial(1969, 7, 15), -1},
        // The time of day of the base date plays no part.
        {serial(2024, 6, 15) + 0.75, 55, 60, serial(1969, 7, 15), serial(1964, 7, 15)},
    };
    for (const auto& c : cases) {
        // Both outputs start at -1, so a limit left alone by an age of 0 shows up as -1.
        double female = -1, male = -1;
        GetRetrieDate(female, male, c.base, c.femaleAge, c.maleAge);
        EXPECT_EQ(female, c.female) << c.base << " " << c.femaleAge;
        EXPECT_EQ(male, c.male) << c.base << " " << c.maleAge;
    }
}

// A condition covering every unit becomes 1=1 for any operator. Otherwise persons without a unit
// are added: all of them for operator 0. For other operators, SQL binds and tighter than or, so
// only the unitless persons that operator created are added.
TEST(ReminderPersonCondition, AllUnitsOperatorZeroAndOthers) {
    const QString all = QStringLiteral("( not ORGANIZATION is null )");
    const QString some = QStringLiteral(" ORGANIZATION in ('110','0') ");
    EXPECT_EQ(operatorPersonCondition(all, 0), QStringLiteral(" 1=1 "));
    EXPECT_EQ(operatorPersonCondition(all, 7), QStringLiteral(" 1=1 "));
    EXPECT_EQ(operatorPersonCondition(some, 0), some + QStringLiteral(" or ORGANIZATION is null "));
    EXPECT_EQ(operatorPersonCondition(some, 7),
              some + QStringLiteral(" or ORGANIZATION is null  and createuser=7"));

    // The expander adds a code holding a quote, to show that each code is quoted with the quote
    // doubled.
    auto expand = [](const QStringList& units) {
        return units + QStringList{QStringLiteral("x'y")};
    };
    // A unit list containing 0 means every unit and gives the all-units condition. Otherwise the
    // expanded codes are listed, with 0 appended last.
    EXPECT_EQ(hub::UnitListCondition({QStringLiteral("A"), QStringLiteral("0")}, expand), all);
    EXPECT_EQ(hub::UnitListCondition({QStringLiteral("A"), QStringLiteral("B")}, expand),
              QStringLiteral(" ORGANIZATION in ('A','B','x''y','0') "));
    // Units that expand to nothing still give a valid list; no units at all mean all.
    const auto nothing = [](const QStringList&) { return QStringList(); };
    EXPECT_EQ(hub::UnitListCondition({QStringLiteral("X")}, nothing),
              QStringLiteral(" ORGANIZATION in ('0') "));
    EXPECT_EQ(hub::UnitListCondition({}, nothing), all);
}

// The start-up reminders run in this order. A command's rights key is its name upper-cased behind
// a fixed prefix.
TEST(ReminderInfo, StartupOrderAndRightsKeys) {
    QStringList commands;
    for (const ReminderInfo& i : reminderInfos())
        commands << QString::fromLatin1(i.command);
    EXPECT_EQ(commands, (QStringList{QStringLiteral("actBornAtSomeDays"),
                                     QStringLiteral("actFutrueLeaveOffice"),
                                     QStringLiteral("actTryOutRemind")}));
    EXPECT_EQ(functionCode(QStringLiteral("actTryOutRemind")),
              QStringLiteral("MMVAVAVARORIRACTTRYOUTREMIND"));
}

// --- Retirement list -----------------------------------------------------------------------

class ReminderRetirement : public ReminderDbTest {};

// The default ages of 55 and 60 put the limits for 2024-06-15 at 1969-07-15 for women and
// 1964-07-15 for men. Person 1, born 1969-07-10, is in; person 2, born 1969-08-19, is out. The man
// in state 1 is listed like regular staff.
TEST_P(ReminderRetirement, LimitsOfTheDefaultAges) {
    const QDate base(2024, 6, 15);
    auto aged = [&base](int years, int days) { return base.addYears(-years).addDays(-days); };
    addPerson(person(1, QStringLiteral("女54岁340天"), QStringLiteral("女"), aged(54, 340)));
    addPerson(person(2, QStringLiteral("女54岁300天"), QStringLiteral("女"), aged(54, 300)));
    addPerson(person(3, QStringLiteral("男59岁340天"), QStringLiteral("男"), aged(59, 340), 1));
    addPerson(person(4, QStringLiteral("男59岁300天"), QStringLiteral("男"), aged(59, 300)));
    addPerson(person(5, QStringLiteral("女已过退休年龄"), QStringLiteral("女"), aged(58, 0)));
    // Exactly 30 days before the age is reached: the last day that counts.
    addPerson(person(6, QStringLiteral("女恰好30天"), QStringLiteral("女"), QDate(1969, 7, 15)));
    addPerson(person(7, QStringLiteral("女31天"), QStringLiteral("女"), QDate(1969, 7, 16)));
    // Out of service, or without a unit: never listed.
    addPerson(person(8, QStringLiteral("已离职"), QStringLiteral("女"), aged(58, 0), 4));
    PersonRow noUnit = person(9, QStringLiteral("无机构"), QStringLiteral("女"), aged(58, 0));
    noUnit.organization = QVariant();
    addPerson(noUnit);

    TReminderQueries& q = queries();
    // The check returns the number of rows it listed: persons 1, 3, 5 and 6.
    EXPECT_EQ(q.runStartupCheck(ReminderKind::Retirements, base), 4);
    EXPECT_EQ(names(q, ReminderKind::Retirements),
              nameSet({"女54岁340天", "男59岁340天", "女已过退休年龄", "女恰好30天"}));
    const QStringList row = q.rowTexts(ReminderKind::Retirements).value(0);
    // Each row has seven columns. Column 0 is the id, so the card column can be compared with C
    // plus that id.
    ASSERT_EQ(row.size(), 7);
    EXPECT_EQ(row.at(4), QStringLiteral("财务部"));  // the unit's name
    EXPECT_EQ(row.at(5), QStringLiteral("C%1").arg(row.at(0)));

    // The ages are read at every query: a lower female age brings in the 54-year-old.
    conn().exec(
        QStringLiteral("update JC_OPTIONS set OPTVALUE='54' where OPTCODE='FemaleRetireAge'"));
    // A female age of 54 moves the limit to 1970-07-15, which now takes in person 2, born
    // 1969-08-19.
    q.runStartupCheck(ReminderKind::Retirements, base);
    EXPECT_TRUE(names(q, ReminderKind::Retirements).contains(QStringLiteral("女54岁300天")));
    EXPECT_EQ(q.retirement().femaleAge, 54);
}

TEST_P(ReminderRetirement, AgesFromTheOptionsTable) {
    // No row: both are created with 55 and 60.
    conn().exec(QStringLiteral("delete from JC_OPTIONS"));
    int female = -1, male = -1;
    GetRetrieAge(conn(), female, male);
    EXPECT_EQ(female, 55);
    EXPECT_EQ(male, 60);
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select OPTVALUE from JC_OPTIONS where "
                                         "OPTCODE='MaleRetireAge' and OPTTYPE='NUMBER'"))
                  .toString(),
              QStringLiteral("60"));
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select OPTNAME from JC_OPTIONS where "
                                         "OPTCODE='FemaleRetireAge'"))
                  .toString(),
              QStringLiteral("女性员工退休年龄"));

    // One row only: the other output is left as it was.
    conn().exec(QStringLiteral("delete from JC_OPTIONS where OPTCODE='MaleRetireAge'"));
    // The stored value is trimmed before it is read as a number. The deleted male row is neither
    // recreated nor written to its output.
    conn().exec(
        QStringLiteral("update JC_OPTIONS set OPTVALUE=' 50 ' where OPTCODE='FemaleRetireAge'"));
    female = -1, male = -1;
    GetRetrieAge(conn(), female, male);
    EXPECT_EQ(female, 50);
    EXPECT_EQ(male, -1);
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from JC_OPTIONS")).toInt(), 1);

    conn().exec(
        QStringLiteral("update JC_OPTIONS set OPTVALUE='五十' where OPTCODE='FemaleRetireAge'"));
    // A value that is not a number makes the read fail with DatasetError instead of falling back
    // to a default.
    EXPECT_THROW(GetRetrieAge(conn(), female, male), DatasetError);
}

VV_INSTANTIATE_BACKENDS(ReminderRetirement);

// --- Probation list ------------------------------------------------------------------------

class ReminderProbation : public ReminderDbTest {};

// Only persons in state 1 with a state date and a length are candidates. The length comes from
// TRYDAYS, or else from the recruitment row whose INVETEEID is the person's id.
TEST_P(ReminderProbation, DueDatesByTrydaysAndRecruitment) {
    addPerson(person(1, QStringLiteral("九十天"), QStringLiteral("男"), QDate(1995, 5, 5), 1,
                     QDate(2024, 3, 1), 90));
    // The recruitment agreement gives the length when TRYDAYS is null or 0.
    addPerson(person(2, QStringLiteral("招聘三十天"), QStringLiteral("女"), QDate(1996, 6, 6), 1,
                     QDate(2024, 5, 1), QVariant()));
    addPerson(person(3, QStringLiteral("零天看招聘"), QStringLiteral("女"), QDate(1996, 6, 6), 1,
                     QDate(2024, 5, 10), 0));
    conn().exec(
        QStringLiteral("insert into ZP_INVETEEPROCESS (INVETEEID,TRYOUTDATE) values "
                       "(2,30),(3,20)"));
    // Neither TRYDAYS nor a recruitment length: never due.
    addPerson(person(4, QStringLiteral("无试用期"), QStringLiteral("女"), QDate(1996, 6, 6), 1,
                     QDate(2020, 1, 1), QVariant()));
    // No state date: skipped.
    addPerson(person(5, QStringLiteral("无状态日期"), QStringLiteral("女"), QDate(1996, 6, 6), 1,
                     QVariant(), 1));
    // Regular staff are not in probation.
    addPerson(person(6, QStringLiteral("已转正"), QStringLiteral("女"), QDate(1996, 6, 6), 2,
                     QDate(2020, 1, 1), 90));
    // A state date with a time of day still ends on its day.
    addPerson(person(7, QStringLiteral("带时间"), QStringLiteral("男"), QDate(1996, 6, 6), 1,
                     QDateTime(QDate(2024, 3, 1), QTime(15, 30)), 90));

    // Each due date is the state date plus the length. Person 1: 2024-03-01 plus 90 days is
    // 2024-05-30. Person 3: 2024-05-10 plus 20 is 2024-05-30. Person 2: 2024-05-01 plus 30 is
    // 2024-05-31.
    const struct {
        QDate due;
        QSet<QString> expected;
    } cases[] = {
        {QDate(2024, 5, 29), nameSet({})},
        {QDate(2024, 5, 30), nameSet({"九十天", "带时间", "零天看招聘"})},
        {QDate(2024, 5, 31), nameSet({"九十天", "带时间", "招聘三十天", "零天看招聘"})},
        {QDate(2030, 1, 1), nameSet({"九十天", "带时间", "招聘三十天", "零天看招聘"})},
    };
    TReminderQueries& q = queries();
    // Running the check on the due day less 7 lists exactly those due on or before that day. So
    // 2024-05-29 finds no one and 2030 finds all four.
    for (const auto& c : cases) {
        // The start-up check looks 7 days ahead.
        q.runStartupCheck(ReminderKind::Probations, c.due.addDays(-7));
        EXPECT_EQ(names(q, ReminderKind::Probations), c.expected) << c.due.toString().toStdString();
        // The client table behind the list holds the same rows as the texts.
        EXPECT_EQ(q.cdsTryOutRemind().recordCount(), c.expected.size());
    }

    // The result carries the unit's name and the state date and length as read.
    const QList<QStringList> rows = q.rowTexts(ReminderKind::Probations);
    const auto it = std::find_if(rows.cbegin(), rows.cend(), [](const QStringList& r) {
        return r.value(0) == QLatin1String("1");
    });
    ASSERT_NE(it, rows.cend());
    // The row holds the id, name, birthday, card, an empty column, gender, unit name, state date
    // and length. The state date is shown without its time.
    EXPECT_EQ(*it,
              (QStringList{"1", QStringLiteral("九十天"), "1995-05-05", "C1", "",
                           QStringLiteral("男"), QStringLiteral("财务部"), "2024-03-01", "90"}));
    const TClientTable& t = q.cdsTryOutRemind();
    // The unit column holds the unit's name, not its code, and is declared 255 wide.
    EXPECT_EQ(t.fieldDefs().at(t.fieldIndex(QStringLiteral("ORGANIZATION"))).size, 255);
}

// Invitee 8 has a recruitment length of 60. From 2024-01-01, 60 days reach 2024-03-01, the other
// date passed, so the call reports due and hands 60 back through days.
TEST_P(ReminderProbation, RecruitmentLengthIsHandedBack) {
    conn().exec(
        QStringLiteral("insert into ZP_INVETEEPROCESS (INVETEEID,TRYOUTDATE) values (8,60)"));
    int days = 0;
    EXPECT_TRUE(IsArriveTryOutDate(conn(), 8, serial(2024, 3, 1), serial(2024, 1, 1), days));
    EXPECT_EQ(days, 60);
    // A length already known is not looked up.
    days = 90;
    EXPECT_FALSE(IsArriveTryOutDate(conn(), 8, serial(2024, 3, 1), serial(2024, 1, 1), days));
    EXPECT_EQ(days, 90);
    days = 0;
    // With no recruitment row and no length the person is never due, whatever the date, and days
    // stays 0.
    EXPECT_FALSE(IsArriveTryOutDate(conn(), 9, serial(2030, 1, 1), serial(2024, 1, 1), days));
    EXPECT_EQ(days, 0);
}

VV_INSTANTIATE_BACKENDS(ReminderProbation);

// --- Birthday list -------------------------------------------------------------------------

class ReminderBirthdays : public ReminderDbTest {};

// Every person holds post 111, so each row shows a post name. Persons in states 0, 1, 2 and 6 are
// listed; state 4 never is.
TEST_P(ReminderBirthdays, WindowsIncludingTheTurnOfTheYear) {
    int id = 0;
    auto born = [&](const char* name, QDate birthday, int state = 2) {
        PersonRow p = person(++id, QString::fromUtf8(name), QStringLiteral("女"), birthday, state);
        p.jobId = QStringLiteral("111");
        addPerson(p);
    };
    born("元旦", QDate(1980, 1, 1));
    born("三月一日", QDate(1975, 3, 1));
    born("三月一日新人", QDate(2001, 3, 1), 0);
    born("三月一日试用", QDate(1999, 3, 1), 1);
    born("三月一日退休", QDate(1950, 3, 1), 6);
    born("三月一日离职", QDate(1970, 3, 1), 4);
    born("闰日", QDate(1984, 2, 29));
    born("十二月二十八日", QDate(1990, 12, 28));
    born("除夕", QDate(1991, 12, 31));
    born("六月十五日", QDate(1992, 6, 15));

    // A leap-day birthday falls in a window containing 29 February. In a common year it also falls
    // in a window spanning 28 February to 1 March. Windows across the new year match on both
    // sides. 2025-06-16 to 06-30 just misses 15 June.
    const struct {
        QDate begin, end;
        QSet<QString> expected;
    } cases[] = {
        {QDate(2025, 3, 1), QDate(2025, 3, 1),
         nameSet({"三月一日", "三月一日新人", "三月一日试用", "三月一日退休"})},
        {QDate(2024, 2, 28), QDate(2024, 2, 29), nameSet({"闰日"})},
        {QDate(2025, 2, 28), QDate(2025, 3, 1),
         nameSet({"闰日", "三月一日", "三月一日新人", "三月一日试用", "三月一日退休"})},
        {QDate(2024, 12, 27), QDate(2025, 1, 3), nameSet({"十二月二十八日", "除夕", "元旦"})},
        {QDate(2024, 12, 29), QDate(2025, 1, 1), nameSet({"除夕", "元旦"})},
        {QDate(2025, 6, 16), QDate(2025, 6, 30), nameSet({})},
    };
    TReminderQueries& q = queries();
    for (const auto& c : cases) {
        // No rights are set here, so the operator-0 unit list covers everyone, and only the dates
        // and states decide.
        q.openBirthdays(q.unitsFor(ReminderKind::Birthdays), c.begin, c.end);
        EXPECT_EQ(names(q, ReminderKind::Birthdays), c.expected)
            << c.begin.toString().toStdString() << " - " << c.end.toString().toStdString();
    }

    // The list comes in the order of the birthdays, December before January.
    auto ordered = [&q] {
        QStringList out;
        for (const QStringList& row : q.rowTexts(ReminderKind::Birthdays))
            out << row.value(1);
        return out;
    };
    q.openBirthdays(q.unitsFor(ReminderKind::Birthdays), QDate(2024, 12, 27), QDate(2025, 1, 3));
    EXPECT_EQ(ordered(), (QStringList{QStringLiteral("十二月二十八日"), QStringLiteral("除夕"),
                                      QStringLiteral("元旦")}));
    // From January to June the leap day comes right after 元旦 and before the 1 March birthdays.
    q.openBirthdays(q.unitsFor(ReminderKind::Birthdays), QDate(2025, 1, 1), QDate(2025, 6, 30));
    EXPECT_EQ(ordered().first(), QStringLiteral("元旦"));
    EXPECT_EQ(ordered().mid(1, 1), QStringList{QStringLiteral("闰日")});
    EXPECT_EQ(ordered().last(), QStringLiteral("六月十五日"));

    // The start-up check: today to today + 7, across the new year.
    EXPECT_EQ(q.runStartupCheck(ReminderKind::Birthdays, QDate(2024, 12, 26)), 3);
    const QList<QStringList> rows = q.rowTexts(ReminderKind::Birthdays);
    const auto it = std::find_if(rows.cbegin(), rows.cend(), [](const QStringList& r) {
        return r.value(1) == QStringLiteral("元旦");
    });
    ASSERT_NE(it, rows.cend());
    // The row shows unit and post by name, the telephone 010-1 from addPerson, three empty
    // columns, and state 2 as 正式.
    EXPECT_EQ(*it,
              (QStringList{"1", QStringLiteral("元旦"), "1980-01-01", QStringLiteral("财务部"),
                           QStringLiteral("会计"), "010-1", "", "", "", QStringLiteral("正式")}));
}

VV_INSTANTIATE_BACKENDS(ReminderBirthdays);

// --- Operator person condition on the lists ------------------------------------------------

class ReminderOperatorRights : public ReminderDbTest {};

TEST_P(ReminderOperatorRights, UnitsAndUnitlessPersonsByCreator) {
    // All four persons share the birthday 28 December, which falls in the start-up window from
    // this day, so only the rights decide who is listed.
    const QDate today(2024, 12, 26);
    auto add = [&](int id, const char* name, QVariant org, int creator) {
        PersonRow p =
            person(id, QString::fromUtf8(name), QStringLiteral("女"), QDate(1980, 12, 28));
        p.organization = org;
        p.createUser = creator;
        addPerson(p);
    };
    add(1, "财务部", QStringLiteral("110"), 0);
    add(2, "技术部", QStringLiteral("120"), 0);
    add(3, "无机构七号建", QVariant(), 7);
    add(4, "无机构八号建", QVariant(), 8);
    const QString key = functionCode(QStringLiteral("actBornAtSomeDays"));
    // Operator 7 may use the command in the finance department (and what lies below it);
    // operator 0 only in the technical one; operator 9 has no list at all.
    hostapp::setOperatorUnits(conn(), 7, key, {QStringLiteral("110")});
    hostapp::setOperatorUnits(conn(), 0, key, {QStringLiteral("120")});
    // Operator 5 gets company 100, and the departments below it, 110 and 120, are covered too.
    hostapp::setOperatorUnits(conn(), 5, key, {QStringLiteral("100")});

    // Operator 7 sees unit 110 and the unitless person it created. Operator 0 sees every unitless
    // person. Operator 5 sees both departments but created no unitless person. Operator 9 has no
    // list, falls back to 0, and sees everyone.
    const struct {
        int op;
        QSet<QString> expected;
    } cases[] = {
        {7, nameSet({"财务部", "无机构七号建"})},
        {0, nameSet({"技术部", "无机构七号建", "无机构八号建"})},
        {5, nameSet({"财务部", "技术部"})},
        {9, nameSet({"财务部", "技术部", "无机构七号建", "无机构八号建"})},
    };
    for (const auto& c : cases) {
        TReminderQueries& q = queries(c.op);
        q.runStartupCheck(ReminderKind::Birthdays, today);
        EXPECT_EQ(names(q, ReminderKind::Birthdays), c.expected) << "operator " << c.op;
    }
    // An operator with no units for the command gets the single code 0, which UnitListCondition
    // turns into the all-units condition.
    EXPECT_EQ(queries(9).unitsFor(ReminderKind::Birthdays), QStringList{QStringLiteral("0")});
}

VV_INSTANTIATE_BACKENDS(ReminderOperatorRights);

}  // namespace
}  // namespace vv::test
