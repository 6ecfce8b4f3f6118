// The roster without its windows: items, the query, the condition check and roster files.

#include "test_roster_fixture.h"

#include "db/Identifiers.h"
#include "db/SqlDialect.h"
#include "hostapp/SearchForm.h"
#include "reports/roster/RosterCondition.h"
#include "reports/roster/RosterFile.h"
#include "reports/roster/RosterQuery.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace vv::test {
namespace {

using namespace vv::reports;

// Checks the roster logic without any windows. buildRosterQuery turns a selection, a range, a
// detail condition and a unit restriction into SQL lines plus a structure query.
// prepareRosterDataset and rosterHiddenFields then decide what a preview opens and shows, and the
// condition check refuses texts outside the offered columns. RosterRun runs each design for real
// on every backend against the RosterTest persons and reads back names and ages by EMPID. The last
// tests save, load and parse roster files, covering their GB2312 encoding, their element order and
// files written by other programs.
std::string S(const QString& s) {
    return s.toStdString();
}

// Looks up a built-in main item by its JC_EMPLOYEE column. An unknown column records a non-fatal
// failure and returns an empty item, so the test goes on and reports every bad name.
RosterItem builtIn(const char* column) {
    for (const RosterItem& i : builtInMainItems())
        if (i.code == QStringLiteral("JC_EMPLOYEE.") + QLatin1String(column))
            return i;
    ADD_FAILURE() << column;
    return {};
}
// The age item the tests select. It has no select line of its own: the first case below shows
// JC_EMPLOYEE.BIRTHDAY being brought for it instead.
const RosterItem kAge{kAgeCode, kAgeCaption, {}, {}, QStringLiteral("0")};

// The select lines start with EmpID and then list the selected columns in reverse order of
// selection, so NAME then GENDER comes out as GENDER then NAME. The age adds BIRTHDAY at the end
// only when BIRTHDAY is not selected itself. A range, detail condition or restriction that is
// present is bracketed and joined with "and"; an empty one drops out, and with none at all there
// is no where line.
TEST(RosterQueryText, LinesFollowTheSelectionBackwards) {
    const QString active = rangeCondition(PersonRange::Active);
    struct Case {
        const char* what;
        QList<RosterItem> selected;
        QString range, detail, restriction;
        QStringList lines;
        bool birthdayHidden;
    } cases[] = {
        {"only the age",
         {kAge},
         {},
         {},
         {},
         {"Select jc_employee.EmpID ", ",JC_EMPLOYEE.BIRTHDAY", " From jc_employee "},
         true},
        {"age with the birthday",
         {builtIn("BIRTHDAY"), kAge, builtIn("NAME")},
         {},
         {},
         {},
         {"Select jc_employee.EmpID ", ",JC_EMPLOYEE.NAME", ",JC_EMPLOYEE.BIRTHDAY",
          " From jc_employee "},
         false},
        {"all parts",
         {builtIn("NAME"), builtIn("GENDER")},
         active,
         " JC_EMPLOYEE.GENDER = '男' ",
         " (ORGANIZATION in ('101') )",
         {"Select jc_employee.EmpID ", ",JC_EMPLOYEE.GENDER", ",JC_EMPLOYEE.NAME",
          " From jc_employee ",
          " where (" + active +
              ") and (JC_EMPLOYEE.GENDER = '男') and ((ORGANIZATION in ('101') ))"},
         false},
        {"only a restriction",
         {builtIn("NAME")},
         {},
         {},
         " (ORGANIZATION in ('101') )",
         {"Select jc_employee.EmpID ", ",JC_EMPLOYEE.NAME", " From jc_employee ",
          " where ((ORGANIZATION in ('101') ))"},
         false},
    };
    for (const Case& c : cases) {
        const RosterQuery q = buildRosterQuery(c.selected, c.range, c.detail, c.restriction);
        // The full SQL is printed on failure so the differing line can be seen in context.
        EXPECT_EQ(q.lines, c.lines) << c.what << "\n" << S(q.sql());
        EXPECT_EQ(q.birthdayForAgeOnly, c.birthdayHidden) << c.what;
        // rosterHiddenFields names BIRTHDAY exactly when it was brought only for the age. The
        // preview therefore hides it in the first case and shows it in the others.
        EXPECT_EQ(rosterHiddenFields(q).contains(QStringLiteral("BIRTHDAY")), c.birthdayHidden);
        EXPECT_FALSE(q.structureQuery.contains(QStringLiteral(" where (")));
        // The structure query never takes the where clause and always ends in "where 1=2", so it
        // yields the columns and no rows.
        EXPECT_TRUE(q.structureQuery.endsWith(QStringLiteral(" From jc_employee  where 1=2")));
    }
}

// rangeOf maps a range condition back to its PersonRange even with leading spaces. An empty text
// means all persons, and any other text has no range at all.
TEST(RosterQueryText, RangesAndOperatorZero) {
    EXPECT_EQ(rangeOf(QStringLiteral("  jc_employee.state in (select statevalue from "
                                     "jc_personstate where isactive = '否')")),
              PersonRange::Inactive);
    EXPECT_EQ(rangeOf(QString()), PersonRange::All);
    EXPECT_FALSE(rangeOf(QStringLiteral("1=1")).has_value());
    // Counts calls of the sub-unit expander. A unit list that holds "0" gives an empty restriction
    // without ever asking for sub-units.
    int asked = 0;
    auto expand = [&asked](const QStringList& u) {
        ++asked;
        return u + QStringList{QStringLiteral("10101")};
    };
    EXPECT_EQ(organisationRestriction({QStringLiteral("101"), QStringLiteral("0")}, expand), "");
    EXPECT_EQ(asked, 0);
    // Any other units are expanded first and each code is quoted with its single quotes doubled.
    // Here "1'01" becomes '1''01' and the expander's 10101 is added, all inside an ORGANIZATION in
    // clause.
    EXPECT_EQ(organisationRestriction({QStringLiteral("1'01")}, expand),
              " (ORGANIZATION in ('1''01','10101') )");
    // rewriteConditionDescription replaces the editor's operator symbols, SubIN included, with
    // words, and leaves field names, values and the join words as they are.
    EXPECT_EQ(rewriteConditionDescription(QStringLiteral("年龄 >= 3 并且 年龄 <= 5 并且 性别 = 男 "
                                                         "并且 所属机构 SubIN 技术部")),
              "年龄 大于等于 3 并且 年龄 小于等于 5 并且 性别 等于 男 并且 所属机构 隶属于 技术部");
}

// What the preview shows: each person's name and age, by EMPID.
struct Shown {
    // Upper-cased names of the fields not hidden, in dataset order.
    QStringList fields;
    // Keyed by EMPID, so keys() comes back in ascending order. The name or the age is empty when
    // the query has no such field.
    QMap<int, QPair<QString, QVariant>> rows;
};

// Runs a design the way the preview does, on the fixture's four persons.
class RosterRun : public RosterTest {
protected:
    // Builds the unit restriction with the fixture's sub-unit lookup and makes the query for this
    // connection. It then lets prepareRosterDataset set up the dataset for the given day, opens it
    // and collects the visible fields and rows. A refused design throws RosterError out of this
    // method, which the tests further down rely on.
    Shown run(const RosterDesign& design, const QStringList& units, const QDate& day) {
        const QString restriction =
            organisationRestriction(units, [this](const QStringList& u) { return subUnits(u); });
        const RosterQuery q = rosterQueryFor(conn(), design, restriction);
        Dataset ds(conn());
        ds.setSql(q.sql());
        // Called between setSql and open. The day passed in is the one ages are counted against,
        // as the next test shows.
        prepareRosterDataset(ds, q, day);
        ds.open();
        Shown out;
        // Matching is on upper-case names, so a hidden BIRTHDAY is left out whatever case the
        // backend reports it in.
        const QStringList hidden = rosterHiddenFields(q);
        for (int f = 0; f < ds.fieldCount(); ++f)
            if (!hidden.contains(ds.fieldName(f).toUpper()))
                out.fields << ds.fieldName(f).toUpper();
        for (ds.first(); !ds.eof(); ds.next())
            out.rows.insert(
                ds.field(QStringLiteral("EMPID")).asInt(),
                {ds.hasField(QStringLiteral("NAME")) ? ds.field(QStringLiteral("NAME")).asString()
                                                     : QString(),
                 ds.hasField(kAgeCaption) ? ds.field(kAgeCaption).value() : QVariant()});
        return out;
    }
};

// The age is the difference of calendar years and ignores the day within the year. Person 1, born
// 1990-12-31, gets 2027 - 1990 = 37 on 2027-01-01, although only one day has passed since the 36th
// birthday, and gets 2026 - 1990 = 36 on 2026-12-31.
TEST_P(RosterRun, AgeIsTheDifferenceOfCalendarYears) {
    RosterDesign d;
    // Clearing the range lets all four persons through, the inactive person 3 included.
    d.limitedCondition.clear();
    d.selected = {builtIn("NAME"), kAge};
    const Shown newYear = run(d, {QStringLiteral("0")}, QDate(2027, 1, 1));
    EXPECT_EQ(newYear.fields, (QStringList{QStringLiteral("NAME"), kAgeCaption}));
    ASSERT_EQ(newYear.rows.size(), 4);
    EXPECT_EQ(newYear.rows[1].second.toInt(), 37);  // born 31 December 1990
    EXPECT_EQ(newYear.rows[2].second.toInt(), 42);
    EXPECT_TRUE(newYear.rows[4].second.isNull());  // no birthday, no age
    const Shown eve = run(d, {QStringLiteral("0")}, QDate(2026, 12, 31));
    EXPECT_EQ(eve.rows[1].second.toInt(), 36);
}

// With the design's default range only the active persons 1, 2 and 4 show. Unit 101 also covers
// its sub-unit 10101, so it gives persons 1 and 2 but not 4 in unit 102. The inactive range leaves
// only person 3, and the gender condition keeps 2 and 4.
TEST_P(RosterRun, RangeConditionAndUnitsNarrowThePersons) {
    RosterDesign d;
    d.selected = {builtIn("NAME")};
    auto ids = [](const Shown& s) { return s.rows.keys(); };
    EXPECT_EQ(ids(run(d, {QStringLiteral("0")}, {})), (QList<int>{1, 2, 4}));
    EXPECT_EQ(ids(run(d, {QStringLiteral("101")}, {})), (QList<int>{1, 2}));
    d.limitedCondition = rangeCondition(PersonRange::Inactive);
    EXPECT_EQ(ids(run(d, {QStringLiteral("0")}, {})), (QList<int>{3}));
    d.limitedCondition.clear();
    d.detailCondition = QStringLiteral("JC_EMPLOYEE.GENDER = '女'");
    EXPECT_EQ(ids(run(d, {QStringLiteral("0")}, {})), (QList<int>{2, 4}));
    EXPECT_EQ(run(d, {QStringLiteral("0")}, {}).rows[2].first, "李四");
}

// The condition editor's own statements pass the check and find what they said.
TEST_P(RosterRun, EditorConditionsPassTheCheck) {
    // One editor row: the join word, field, operator and value, then how many brackets open before
    // it and close after it.
    struct Cond {
        const char* join;
        const char* field;
        const char* op;
        const char* value;
        int open, close;
    };
    // The second case reads (unit under 101 or female) and born on or after 1985-06-01. Persons 1,
    // 2 and 4 pass the bracket, and 4 has no birthday, which leaves 1 and 2. The last case checks
    // that a value holding a quote runs and finds nobody.
    struct Case {
        QList<Cond> conds;
        QList<int> expected;
    } cases[] = {
        {{{"and", "JC_EMPLOYEE.ORGANIZATION", "SubIN", "101", 0, 0}}, {1, 2}},
        {{{"and", "JC_EMPLOYEE.ORGANIZATION", "SubIN", "101", 1, 0},
          {"or", "JC_EMPLOYEE.GENDER", "=", "女", 0, 1},
          {"and", "JC_EMPLOYEE.BIRTHDAY", ">=", "1985-06-01", 0, 0}},
         {1, 2}},
        {{{"and", "JC_EMPLOYEE.BIRTHDAY", "=", "1990-12-31", 0, 0}}, {1}},
        {{{"and", "JC_EMPLOYEE.BIRTHDAY", "is null", "", 0, 0}}, {4}},
        {{{"and", "JC_EMPLOYEE.STATE", "<>", "2", 0, 0}}, {3, 4}},
        {{{"and", "JC_EMPLOYEE.SPECIALDESCRIBE", "like", "o'k%", 0, 0}}, {}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh form. SubIN is registered for the organisation field only, and
        // every row must be accepted with an empty error text.
        hostapp::SearchForm form;
        form.AddOperator(QStringLiteral("SubIN"), QStringLiteral("隶属于"),
                         {QStringLiteral("JC_EMPLOYEE.ORGANIZATION")});
        form.SetQueryConditionAndDBConn(conditionFields(), conn());
        for (const Cond& k : c.conds)
            ASSERT_EQ(S(form.AddCondition(QString::fromLatin1(k.join), QString::fromLatin1(k.field),
                                          QString::fromLatin1(k.op), QString::fromUtf8(k.value),
                                          k.open, k.close)),
                      "");
        RosterDesign d;
        d.limitedCondition.clear();
        d.selected = {builtIn("NAME")};
        // The editor's where text is taken from its result, and the SubIN rule is rewritten
        // through the sub-unit lookup, one unit at a time, before it becomes the detail condition.
        d.detailCondition = applySubUnitRule(editorWhereText(form.GetSQLResult()),
                                             [this](const QString& u) { return subUnits({u}); });
        Shown s;
        // The editor's own output must pass the check that refuses other texts, and then find
        // exactly the expected persons.
        ASSERT_NO_THROW(s = run(d, {QStringLiteral("0")}, {})) << S(d.detailCondition);
        EXPECT_EQ(s.rows.keys(), c.expected) << S(d.detailCondition);
    }
}

TEST_P(RosterRun, RebuiltConditionQuotesColumnsAndRewritesLiterals) {
    // The expected column is the real name Identifiers::realColumn reports, quoted the way this
    // backend's dialect quotes it.
    const QString gender = conn().dialect().quoteIdentifier(
        Identifiers::realColumn(conn(), QStringLiteral("JC_EMPLOYEE"), QStringLiteral("GENDER")));
    // Quoted and bare column names, in any case, come back as JC_EMPLOYEE plus the quoted real
    // column. Doubled quotes inside literals survive, and the spaces inside the value list are
    // dropped.
    EXPECT_EQ(
        rebuildDetailCondition(conn(), QStringLiteral("(\"JC_EMPLOYEE\".gender = 'o''k' or "
                                                      "GENDER in ('a' ,'b'))")),
        QStringLiteral("(JC_EMPLOYEE.%1 = 'o''k' or JC_EMPLOYEE.%1 in ('a','b'))").arg(gender));
    // A date written for one database runs on the other.
    const QString birthday = rebuildDetailCondition(
        conn(), QStringLiteral("JC_EMPLOYEE.BIRTHDAY >= TIMESTAMP '1990-12-31 00:00:00'"));
    EXPECT_TRUE(birthday.endsWith(
        conn().dialect().dateLiteral(QDateTime(QDate(1990, 12, 31), QTime(0, 0)))))
        << S(birthday);
}

// Each text tries to step outside the offered condition columns or the fixed query shape. NAME is
// a real column but not a condition field, so it is refused too. Every case must throw a
// RosterError carrying the refusal wording.
TEST_P(RosterRun, HostileRosterTextsAreRefusedBeforeAnythingRuns) {
    const int before = personCount();
    struct Case {
        const char* what;
        const char* range;
        const char* detail;
        const char* code;
    } cases[] = {
        {"statement after a quote", "", "JC_EMPLOYEE.GENDER = '男'; DELETE FROM JC_EMPLOYEE", ""},
        {"quote closed early", "", "JC_EMPLOYEE.GENDER = '男' OR 1=1", ""},
        {"sub-select", "", "JC_EMPLOYEE.STATE IN (SELECT EMPID FROM JC_EMPLOYEE WHERE NAME='x')",
         ""},
        {"sub-select as a value", "", "JC_EMPLOYEE.STATE = (SELECT 1)", ""},
        {"unknown column", "", "JC_EMPLOYEE.NOSUCHCOLUMN = 1", ""},
        {"column not offered", "", "JC_EMPLOYEE.NAME = 'x'", ""},
        {"another table", "", "JC_UNIT.UNITCODE = '1'", ""},
        {"function call", "", "LOWER(JC_EMPLOYEE.GENDER) = 'x'", ""},
        {"comment", "", "JC_EMPLOYEE.GENDER = '男' --", ""},
        {"open bracket", "", "(JC_EMPLOYEE.GENDER = '男'", ""},
        {"unclosed text", "", "JC_EMPLOYEE.GENDER = '男", ""},
        {"range of its own", "1=1) OR (1=1", "", ""},
        {"item with a sub-select", "", "", "JC_EMPLOYEE.NAME,(SELECT 1)"},
        {"item of another table", "", "", "JC_UNIT.UNITNAME"},
    };
    for (const Case& c : cases) {
        RosterDesign d;
        d.limitedCondition = QString::fromUtf8(c.range);
        d.detailCondition = QString::fromUtf8(c.detail);
        d.selected = {builtIn("NAME")};
        // A non-empty code adds one more selected item, so item codes are checked the same way as
        // conditions.
        if (*c.code)
            d.selected << RosterItem{QString::fromUtf8(c.code), QStringLiteral("x"), {}, {}, "1"};
        try {
            run(d, {QStringLiteral("0")}, {});
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const RosterError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("不能使用"))) << S(e.message());
        }
    }
    // An unchanged count shows that none of the refused texts reached the database.
    EXPECT_EQ(personCount(), before);
}

TEST_P(RosterRun, DefaultListsHoldEveryItemOnce) {
    // The caption callback names only EVERNAME. That item must then sit in the other list with
    // this caption.
    const RosterLists lists = defaultRosterLists(conn(), [](const QString& c) {
        return c == QLatin1String("EVERNAME") ? QStringLiteral("曾用名") : QString();
    });
    // Exactly 61 main items, first NAME and last the one captioned as the employment form, with
    // the age item closing the other list.
    ASSERT_EQ(lists.main.size(), 61);
    EXPECT_EQ(lists.main.first().code, "JC_EMPLOYEE.NAME");
    EXPECT_EQ(lists.main.last().des, "用工形式");
    EXPECT_EQ(lists.other.last(), kAge);
    QSet<QString> codes;
    for (const RosterItem& i : lists.main + lists.other) {
        // Across both lists no code may appear twice.
        EXPECT_FALSE(codes.contains(i.code)) << S(i.code);
        codes.insert(i.code);
    }
    // Key and bookkeeping columns are never offered as items.
    for (const char* absent : {"EMPID", "CREATEUSER", "CREATEDATE"})
        EXPECT_FALSE(codes.contains(QStringLiteral("JC_EMPLOYEE.") + QLatin1String(absent)));
    bool captioned = false;
    for (const RosterItem& i : lists.other)
        captioned = captioned || (i.code == "JC_EMPLOYEE.EVERNAME" && i.des == "曾用名");
    EXPECT_TRUE(captioned);
    // Every built-in item and every condition field is a column of the database.
    RosterDesign all;
    all.selected = lists.main + lists.other;
    // Selecting every item at once must still form a query the database runs.
    EXPECT_NO_THROW(run(all, {QStringLiteral("0")}, {}));
    for (const QString& f : conditionFields())
        EXPECT_NO_THROW(rebuildDetailCondition(conn(), f + QStringLiteral(" is null"))) << S(f);
}

// Runs every RosterRun test once per backend the fixture macro provides.
VV_INSTANTIATE_BACKENDS(RosterRun);

// --- Roster files ----------------------------------------------------------------------------

RosterDesign sampleDesign() {
    // The design carries what a file must keep intact: the &, < and > in the detail condition have
    // to survive XML escaping, and the title holds a character GB2312 cannot encode.
    RosterDesign d;
    d.limitedCondition = rangeCondition(PersonRange::Inactive);
    d.detailCondition =
        QStringLiteral("JC_EMPLOYEE.GENDER = '女' and JC_EMPLOYEE.NAME <> 'a&b<c>'");
    d.detailConditionDes = QStringLiteral("性别 等于 女");
    d.detailConditionStruct = QStringLiteral("{\"format\":\"x\"}");
    d.title = QStringLiteral("二〇二六年人员花名册 — 财务部");  // the dash is not in GB2312
    d.selected = {builtIn("NAME"), kAge, builtIn("USETYPE")};
    return d;
}

TEST(RosterFile, SavedFileReadsBackWithTheLayoutInOrder) {
    // The temporary directory and the file are removed when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.ZPF"));
    const RosterDesign d = sampleDesign();
    saveRosterFile(d, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The declaration must name GB2312 and use double quotes exactly as written here.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"))
        << bytes.left(60).constData();
    // Element order as the layout gives it.
    int last = -1;
    for (const char* e :
         {"<PersonRoatEntry>", "<LimitedCondition>", "<DetailCondition>", "<DetailConditionDes>",
          "<DetailConditionStruct>", "<Title>", "<ItemData>", "<Code>", "<Des>", "<IncludeTables>",
          "<Where", "<Source>"}) {
        // Each element is searched for after the previous match, so a missing element (indexOf
        // gives -1) or one out of order fails here.
        const int at = bytes.indexOf(e, last + 1);
        EXPECT_GT(at, last) << e;
        last = at;
    }
    EXPECT_FALSE(bytes.contains("年龄"));  // Chinese is in GB2312, not UTF-8
    const std::optional<RosterDesign> back = loadRosterFile(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->limitedCondition, d.limitedCondition);
    EXPECT_EQ(back->detailCondition, d.detailCondition);
    EXPECT_EQ(back->detailConditionDes, d.detailConditionDes);
    EXPECT_EQ(back->detailConditionStruct, d.detailConditionStruct);
    // The title round-trips even though its dash lies outside GB2312.
    EXPECT_EQ(back->title, d.title);
    // Items come back equal and in the saved order, the age item included.
    EXPECT_EQ(back->selected, d.selected);
}

TEST(RosterFile, ForeignAndBrokenFiles) {
    // Written by another program: single quotes, another indentation, "GB2312" bytes as
    // Windows writes them, i.e. code page 936, whose "喆" GB2312 lacks ("张喆花名册", "姓名").
    const QByteArray foreign =
        "<?xml version='1.0' encoding='GB2312'?>\r\n<PersonRoatEntry><LimitedCondition/>"
        "<DetailCondition></DetailCondition><DetailConditionDes/><DetailConditionStruct/>"
        "<Title>\xD5\xC5\x86\xB4\xBB\xA8\xC3\xFB\xB2\xE1</Title>\r\n  "
        "<ItemData><Code>JC_EMPLOYEE.NAME</Code>"
        "<Des>\xD0\xD5\xC3\xFB</Des><IncludeTables>JC_EMPLOYEE</IncludeTables><Where/>"
        "<Source>1</Source></ItemData></PersonRoatEntry>";
    // A single-quoted declaration, CRLF line ends and extra indentation are all accepted. The
    // title bytes are read as code page 936, and the one item equals the built-in NAME item.
    const std::optional<RosterDesign> d = parseRosterFile(foreign);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->title, "张喆花名册");
    ASSERT_EQ(d->selected.size(), 1);
    EXPECT_EQ(d->selected.first(), builtIn("NAME"));
    // An empty element reads as an empty condition.
    EXPECT_EQ(d->limitedCondition, "");

    // Whitespace only or a missing file gives no design rather than an error. Text that is not
    // XML, or whose root is not PersonRoatEntry, throws RosterError.
    EXPECT_FALSE(parseRosterFile(" \r\n\t").has_value());
    EXPECT_FALSE(loadRosterFile(QStringLiteral("/nonexistent/roster.ZPF")).has_value());
    for (const QByteArray& bad :
         {QByteArray("not xml at all"),
          QByteArray("<?xml version=\"1.0\"?><Other><Title>x</Title></Other>")})
        EXPECT_THROW(parseRosterFile(bad), RosterError) << bad.constData();

    // Entities that reach outside the file are not followed.
    const QByteArray entity =
        "<?xml version=\"1.0\"?><!DOCTYPE PersonRoatEntry [<!ENTITY e SYSTEM "
        "\"file:///etc/hostname\">]><PersonRoatEntry><Title>&e;</Title></PersonRoatEntry>";
    // Either outcome passes: the document is refused with RosterError, or it is read with the
    // entity's text left out. A title holding the referenced file's contents fails the test.
    std::optional<RosterDesign> e;
    try {
        e = parseRosterFile(entity);
    } catch (const RosterError&) {
    }
    if (e) {
        EXPECT_EQ(e->title, "");
    }
}

}  // namespace
}  // namespace vv::test
