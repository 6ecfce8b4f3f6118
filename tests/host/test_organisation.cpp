// The organisation service on both backends: sub-units, new unit codes, the unit tree of the
// windows and what the pickers offer and return.

#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "host/Dialogs.h"
#include "hostapp/Organisation.h"
#include "hostapp/PickerDialog.h"
#include "hostapp/UnitTreeModel.h"

#include <QCoreApplication>
#include <QSet>
#include <QTreeView>

using namespace vv;
using vv::hostapp::UnitTreeModel;
using vv::test::BackendTest;

namespace {

// Converts the list to std::vector<std::string> so that gtest prints readable values when a
// comparison fails.
std::vector<std::string> S(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

// Takes the list by value and sorts the copy, so results can be compared without regard to order.
std::vector<std::string> sorted(QStringList list) {
    list.sort();
    return S(list);
}

// Collects the keys of every candidate in the picker that ScriptedDialogs recorded last.
QStringList offeredKeys(const vv::test::ScriptedDialogs& dialogs) {
    QStringList keys;
    const vv::test::ScriptedDialogs::Shown shown = dialogs.last();
    for (const host::PickItem& c : shown.candidates)
        keys << c.key;
    return keys;
}

// The candidate of the newest picker with this key.
std::optional<host::PickItem> offered(const vv::test::ScriptedDialogs& dialogs,
                                      const QString& key) {
    // Returns the first candidate with a matching key, or nullopt when the newest picker did not
    // offer that key.
    const vv::test::ScriptedDialogs::Shown shown = dialogs.last();
    for (const host::PickItem& c : shown.candidates)
        if (c.key == key)
            return c;
    return std::nullopt;
}

// 1 公司                        2 分公司
//   101 技术部                     201 销售部
//     10101 研发科                   20190 销售员 (post)
//       1010101 软件工程师 (post)
//     10102 测试科
//     10180 技术总监 (post)
//   102 财务部
//     10201 会计 (post)
class Organisation : public BackendTest {
protected:
    // Returns early when the backend is skipped or the base setup failed, so no inserts run
    // without a usable connection. Level 9 marks the posts in this data.
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        struct U {
            const char* code;
            const char* name;
            const char* parent;
            int level;
        } units[] = {
            {"1", "公司", nullptr, 1},     {"101", "技术部", "1", 2},
            {"10101", "研发科", "101", 3}, {"1010101", "软件工程师", "10101", 9},
            {"10102", "测试科", "101", 3}, {"10180", "技术总监", "101", 9},
            {"102", "财务部", "1", 2},     {"10201", "会计", "102", 9},
            {"2", "分公司", nullptr, 1},   {"201", "销售部", "2", 2},
            {"20190", "销售员", "201", 9},
        };
        // A top unit's parent is bound as a typed null string QVariant, so PARENTUNIT is NULL
        // rather than an empty string.
        for (const U& u : units)
            conn().exec(QStringLiteral("insert into jc_unit (UNITCODE, UNITNAME, PARENTUNIT, "
                                       "INSTLEVEL) values (?, ?, ?, ?)"),
                        {QString::fromLatin1(u.code), QString::fromUtf8(u.name),
                         u.parent ? QVariant(QString::fromLatin1(u.parent))
                                  : QVariant(QMetaType::fromType<QString>()),
                         u.level});
        // The service is created only after all eleven units are inserted, so its first read sees
        // the whole tree. It shares dialogs so each test can script the picker's answer.
        org = std::make_unique<hostapp::TOrganisation>(conn(), dialogs);
    }

    // State 2 is a regular (active) state, 4 a resignation.
    void person(int empId, const char* name, const QVariant& unit, const QVariant& job, int state,
                int createUser, const QString& card = {}) {
        // Unit and job are QVariant parameters so callers can pass either a code, a null (none())
        // or empty text (QString()). The card number defaults to empty.
        conn().exec(QStringLiteral("insert into jc_employee (EMPID, NAME, ORGANIZATION, JOBID, "
                                   "STATE, CREATEUSER, EMPLOYEECARD) values (?, ?, ?, ?, ?, ?, ?)"),
                    {empId, QString::fromUtf8(name), unit, job, state, createUser, card});
    }
    // A null QVariant of string type. Person 4 gets QString() instead, the case the pickers treat
    // as empty text.
    static QVariant none() { return QVariant(QMetaType::fromType<QString>()); }

    vv::test::ScriptedDialogs dialogs;
    std::unique_ptr<hostapp::TOrganisation> org;
};

// Example: {"101"} with posts and recursion reaches 1010101 under 10101 as well as 10180. With
// recursion off, only the direct children of 101 appear, so 1010101 drops out. "0" means the whole
// organisation. Post 10201 has no children, so its result is empty.
TEST_P(Organisation, SubUnitsFollowSelfJobsAndDepth) {
    struct Case {
        QStringList units;
        bool self, jobs, recursive;
        QStringList expected;
    } cases[] = {
        {{"101"}, true, false, true, {"101", "10101", "10102"}},
        {{"101"}, false, false, true, {"10101", "10102"}},
        {{"101"}, false, true, true, {"10101", "1010101", "10102", "10180"}},
        {{"101"}, true, true, false, {"101", "10101", "10102", "10180"}},
        {{"1"}, false, false, false, {"101", "102"}},
        {{"1"}, false, true, true, {"101", "10101", "1010101", "10102", "10180", "102", "10201"}},
        {{"101", "2"}, true, false, true, {"101", "10101", "10102", "2", "201"}},
        {{"0"}, false, false, true, {"1", "101", "10101", "10102", "102", "2", "201"}},
        {{"10201"}, false, true, true, {}},
    };
    for (const Case& c : cases) {
        QStringList result;
        // result is an out parameter that GetSubUnit adds codes to, rather than a list it
        // replaces.
        org->GetSubUnit(c.units, result, c.self, c.jobs, c.recursive);
        EXPECT_EQ(sorted(result), sorted(c.expected))
            << c.units.join(',').toStdString() << " self=" << c.self << " jobs=" << c.jobs
            << " recursive=" << c.recursive;
    }
    // Codes already in the result are not repeated.
    QStringList result{QStringLiteral("10101")};
    // 10101 is already present, so only 101 and 10102 are added, giving three entries.
    org->GetSubUnit({QStringLiteral("101")}, result, true, false, true);
    EXPECT_EQ(sorted(result), sorted({"10101", "101", "10102"}));
}

TEST_P(Organisation, NamesAndTopLevel) {
    EXPECT_EQ(org->GetUnitName(QStringLiteral("10102")), QStringLiteral("测试科"));
    // An unknown code yields an empty name.
    EXPECT_EQ(org->GetUnitName(QStringLiteral("999")), QString());
    // Levels 1 to 3 are switched on in the reference data; the top one names the company.
    EXPECT_EQ(org->GetTopAvalidLevel(), 1);
    // Setting ISVALID to "否" switches off level 1, which makes level 2 the top valid level.
    conn().exec(QStringLiteral("update HOST_UNITLEVEL set ISVALID = ? where INSTLEVEL = 1"),
                {QStringLiteral("否")});
    EXPECT_EQ(org->GetTopAvalidLevel(), 2);
    // Without level settings the top level the units use counts; posts never do.
    conn().exec(QStringLiteral("delete from HOST_UNITLEVEL"));
    // With no level settings, the companies move to level 4, so the departments at level 2 become
    // the top. The posts at level 9 are not counted. The check is made on a newly built service.
    conn().exec(QStringLiteral("update jc_unit set INSTLEVEL = 4 where INSTLEVEL = 1"));
    hostapp::TOrganisation fresh(conn(), dialogs);
    EXPECT_EQ(fresh.GetTopAvalidLevel(), 2);
}

// Another workstation adds and renames units while the service lives: every list built
// afterwards has them, without a restart.
TEST_P(Organisation, ListsSeeUnitsChangedMeanwhile) {
    // These calls run before the direct SQL changes below, so any data the service keeps is
    // already loaded when the changes happen.
    QStringList before;
    org->GetSubUnit({QStringLiteral("101")}, before, true, false, true);
    EXPECT_EQ(org->GetUnitName(QStringLiteral("10102")), QStringLiteral("测试科"));
    QTreeView view;
    org->BuildItemUnitTree(&view, {QStringLiteral("101")}, false, {}, QStringLiteral("人员"), true,
                           false);

    // The insert and rename go straight through conn(), bypassing the service, the way another
    // workstation would change the table.
    conn().exec(
        QStringLiteral("insert into jc_unit (UNITCODE, UNITNAME, PARENTUNIT, INSTLEVEL) "
                       "values ('10103', '质量科', '101', 3)"));
    conn().exec(QStringLiteral("update jc_unit set UNITNAME = '检测科' where UNITCODE = '10102'"));

    QStringList after;
    org->GetSubUnit({QStringLiteral("101")}, after, true, false, true);
    EXPECT_EQ(sorted(after), sorted({"101", "10101", "10102", "10103"}));
    org->BuildItemUnitTree(&view, {QStringLiteral("101")}, false, {}, QStringLiteral("人员"), true,
                           false);
    const QModelIndex added = org->FindNodeInTree(&view, QStringLiteral("10103"));
    ASSERT_TRUE(added.isValid());
    EXPECT_EQ(added.data().toString(), QStringLiteral("质量科"));
    EXPECT_EQ(org->FindNodeInTree(&view, QStringLiteral("10102")).data().toString(),
              QStringLiteral("检测科"));
    // A nullopt pick scripts a cancel. Only the candidates that were offered are checked.
    dialogs.expectPick(std::nullopt);
    org->GetUnitCodeFromList({QStringLiteral("101")}, false);
    EXPECT_TRUE(offeredKeys(dialogs).contains(QStringLiteral("10103")));

    // A name looked up on its own is read again once the event loop has turned.
    conn().exec(QStringLiteral("update jc_unit set UNITNAME = '品管科' where UNITCODE = '10103'"));
    // Posted events are flushed and processed before the lookup, which lets the service pick up
    // the rename of 10103.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(org->GetUnitName(QStringLiteral("10103")), QStringLiteral("品管科"));
}

// The cases run in order, and each creates a unit, so later codes follow earlier ones. Sections
// under 101 continue from 10102 to 10103. Posts continue from 10180 to 10181. The first child of
// 10102 is the parent code plus "01", giving 1010201 at level 4. Top units continue after 1 and 2,
// giving 3.
TEST_P(Organisation, CreateUnitCodesFollowTheSiblings) {
    struct Case {
        const char* parent;
        bool isJob;
        const char* code;
        int level;
    } cases[] = {
        {"101", false, "10103", 3},      // after 10101, 10102
        {"101", true, "10181", 9},       // after the post 10180
        {"10102", false, "1010201", 4},  // first child: parent + 01, one level down even
                                         // when the level settings stop at 3
        {"", false, "3", 1},             // top units are numbered 1, 2, ...
        {"201", true, "20191", 9},
    };
    for (const Case& c : cases) {
        const QString code =
            org->CreateUnit(QString::fromLatin1(c.parent), QStringLiteral("新机构"), c.isJob);
        EXPECT_EQ(code.toStdString(), c.code) << "parent " << c.parent;
        QSqlQuery q = conn().select(
            QStringLiteral(
                "select UNITNAME, PARENTUNIT, INSTLEVEL from jc_unit where UNITCODE = ?"),
            {code});
        ASSERT_TRUE(q.next()) << c.code;
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("新机构"));
        // The top unit's parent is read back with toString, so a stored NULL compares equal to the
        // empty parent code.
        EXPECT_EQ(q.value(1).toString(), QString::fromLatin1(c.parent));
        EXPECT_EQ(q.value(2).toInt(), c.level) << c.code;
    }
    // The new units are part of the service's tree at once.
    QStringList below;
    // The unit created under 10102 shows up here with no reload.
    org->GetSubUnit({QStringLiteral("10102")}, below, false, false, true);
    EXPECT_EQ(S(below), S({"1010201"}));
    EXPECT_EQ(org->GetUnitName(QStringLiteral("3")), QStringLiteral("新机构"));
}

// The table is replaced with four-digit codes. Departments 1001 and 1002 lead to 1003. Posts
// 100101 and 100102 lead to 100103. Department 1002 has no children, so its first post is 1002
// plus "01", which is 100201.
TEST_P(Organisation, CreateUnitFollowsDemoStyleNumbering) {
    // Departments numbered after the company code, posts as department + two digits.
    conn().exec(QStringLiteral("delete from jc_unit"));
    conn().exec(QStringLiteral(
        "insert into jc_unit (UNITCODE, UNITNAME, PARENTUNIT, INSTLEVEL) values "
        "('1000', 'A', null, 1), ('1001', 'B', '1000', 2), ('1002', 'C', '1000', 2), "
        "('100101', 'P', '1001', 9), ('100102', 'Q', '1001', 9)"));
    // A new service is built so that it reads the replaced table.
    hostapp::TOrganisation fresh(conn(), dialogs);
    EXPECT_EQ(fresh.CreateUnit(QStringLiteral("1000"), QStringLiteral("D"), false),
              QStringLiteral("1003"));
    EXPECT_EQ(fresh.CreateUnit(QStringLiteral("1001"), QStringLiteral("R"), true),
              QStringLiteral("100103"));
    EXPECT_EQ(fresh.CreateUnit(QStringLiteral("1002"), QStringLiteral("S"), true),
              QStringLiteral("100201"));
}

TEST_P(Organisation, CreateUnitCodesStayUniqueAndShort) {
    // A unit another workstation added after this service read the table.
    EXPECT_EQ(org->GetUnitName(QStringLiteral("101")), QStringLiteral("技术部"));
    conn().exec(
        QStringLiteral("insert into jc_unit (UNITCODE, UNITNAME, PARENTUNIT, INSTLEVEL) "
                       "values ('10103', 'elsewhere', '101', 3)"));
    // 10103 was inserted behind the service's back, yet CreateUnit does not hand out 10103 again
    // and gives 10104 instead.
    EXPECT_EQ(org->CreateUnit(QStringLiteral("101"), QStringLiteral("x"), false),
              QStringLiteral("10104"));

    // A parent code too long for parent + serial still gets a code of at most ten characters.
    conn().exec(
        QStringLiteral("insert into jc_unit (UNITCODE, UNITNAME, PARENTUNIT, INSTLEVEL) "
                       "values ('123456789', 'deep', '10101', 3)"));
    // reload is called before creating under the nine-character parent so that the service knows
    // that unit.
    org->reload();
    // The parent code plus a two-digit serial would be eleven characters. The code returned must
    // still be at most ten characters and must point back to that parent.
    const QString deep = org->CreateUnit(QStringLiteral("123456789"), QStringLiteral("y"), true);
    EXPECT_LE(deep.size(), 10);
    EXPECT_EQ(
        conn()
            .scalar(QStringLiteral("select PARENTUNIT from jc_unit where UNITCODE = ?"), {deep})
            .toString(),
        QStringLiteral("123456789"));

    // Many units under one parent, names with quotes bound as they are.
    QSet<QString> codes;
    // Every third one of the 120 new units is a post. All codes must be distinct and at most ten
    // characters long.
    for (int i = 0; i < 120; ++i) {
        const QString code = org->CreateUnit(QStringLiteral("102"),
                                             QStringLiteral("O'Neil 科 %1").arg(i), i % 3 == 0);
        EXPECT_LE(code.size(), 10) << code.toStdString();
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), 120);
    // 121 rows counts the 120 new units plus post 10201, which was already under 102.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select count(*) from jc_unit where PARENTUNIT = '102'"))
                  .toInt(),
              121);
    // The like pattern matches only the new names, apostrophes included, which confirms the names
    // were bound and stored as given.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select count(distinct UNITNAME) from jc_unit where "
                                         "UNITNAME like ?"),
                          {QStringLiteral("O'Neil 科 %")})
                  .toInt(),
              120);

    // A parent code that is not in the table makes CreateUnit throw DbError.
    EXPECT_THROW(org->CreateUnit(QStringLiteral("nope"), QStringLiteral("z"), false), DbError);
}

TEST_P(Organisation, UnitPickersOfferOnlyTheListAndReturnTheChoice) {
    dialogs.expectPick(QStringLiteral("10102"));
    // The tree picker offers 101 and the units below it, without any posts, and returns the
    // scripted key.
    EXPECT_EQ(org->GetUnitCodeFromTree({QStringLiteral("101")}, false), QStringLiteral("10102"));
    EXPECT_TRUE(dialogs.last().asTree);
    EXPECT_EQ(sorted(offeredKeys(dialogs)), sorted({"101", "10101", "10102"}));
    // The list's top unit has no parent in the picker; the rest hang under theirs.
    EXPECT_EQ(offered(dialogs, QStringLiteral("101")).value_or(host::PickItem{}).parentKey,
              QString());
    EXPECT_EQ(offered(dialogs, QStringLiteral("10102")).value_or(host::PickItem{}).parentKey,
              QStringLiteral("101"));

    // Posts only when asked for.
    dialogs.expectPick(QStringLiteral("10180"));
    // With posts requested, the list picker also offers 1010101 and 10180. It is shown as a flat
    // list, not a tree.
    EXPECT_EQ(org->GetUnitCodeFromList({QStringLiteral("101")}, true), QStringLiteral("10180"));
    EXPECT_FALSE(dialogs.last().asTree);
    EXPECT_EQ(sorted(offeredKeys(dialogs)), sorted({"101", "10101", "1010101", "10102", "10180"}));

    // "0" or nothing means every unit.
    for (const QStringList& all : {QStringList{QStringLiteral("0")}, QStringList{}}) {
        dialogs.expectPick(std::nullopt);
        // A cancelled pick returns an empty code. Both "0" and an empty list offer the seven units
        // that are not posts.
        EXPECT_EQ(org->GetUnitCodeFromList(all, false), QString());
        EXPECT_EQ(sorted(offeredKeys(dialogs)),
                  sorted({"1", "101", "10101", "10102", "102", "2", "201"}));
    }

    // Posts directly under the unit.
    dialogs.expectPick(QStringLiteral("10180"));
    // Only posts directly under the unit are offered: 10180 for 101, but not 1010101, which sits
    // under 10101.
    EXPECT_EQ(org->GetJobCodeFromTree(QStringLiteral("101")), QStringLiteral("10180"));
    EXPECT_EQ(S(offeredKeys(dialogs)), S({"10180"}));
    dialogs.expectPick(std::nullopt);
    // Cancelling the job picker returns an empty code.
    EXPECT_EQ(org->GetJobCodeFromTree(QStringLiteral("10101")), QString());
    EXPECT_EQ(S(offeredKeys(dialogs)), S({"1010101"}));
}

TEST_P(Organisation, PersonPickersFollowUnitsStateAndUnitlessRule) {
    // Person 1 is the only one with a card. Persons 3 and 4 have no unit and were created by
    // operators 7 and 8. Person 5 has resigned (state 4). Person 6 has state 1 and belongs to 201.
    person(1, "甲", QStringLiteral("10101"), QStringLiteral("1010101"), 2, 5,
           QStringLiteral("E001"));
    person(2, "乙", QStringLiteral("102"), QStringLiteral("10201"), 2, 5);
    person(3, "丙", none(), none(), 2, 7);
    person(4, "丁", QString(), none(), 2, 8);
    person(5, "戊", QStringLiteral("10102"), none(), 4, 7);
    person(6, "己", QStringLiteral("201"), none(), 1, 7);

    // Unitless persons are offered only to the operator who created them, except operator 0, who
    // sees them all. activeOnly drops person 5 but keeps person 6.
    struct Case {
        QStringList units;
        bool activeOnly;
        int operatorId;
        bool withUnitless;
        QStringList expected;
    } cases[] = {
        {{"101"}, true, 7, true, {"1", "3"}},        // own unitless person only
        {{"101"}, false, 7, true, {"1", "3", "5"}},  // the resigned one too
        {{"101"}, true, 7, false, {"1"}},
        {{"101"}, true, 8, true, {"1", "4"}},       // empty text counts as no unit
        {{"101"}, true, 0, true, {"1", "3", "4"}},  // the administrator sees all unitless
        {{"0"}, true, 7, true, {"1", "2", "3", "6"}},
        {{"0"}, true, 7, false, {"1", "2", "6"}},
        {{"2"}, true, 9, true, {"6"}},
    };
    for (const Case& c : cases) {
        // The scripted pick is the first expected key, so the chosen id must equal that key read
        // as a number.
        dialogs.expectPick(c.expected.first());
        const int chosen =
            org->GetEmpIDFromList(c.units, c.activeOnly, false, c.operatorId, c.withUnitless);
        EXPECT_EQ(chosen, c.expected.first().toInt());
        EXPECT_EQ(sorted(offeredKeys(dialogs)), sorted(c.expected))
            << c.units.join(',').toStdString() << " active=" << c.activeOnly
            << " operator=" << c.operatorId << " unitless=" << c.withUnitless;
    }
    // The list shows card number, unit and post.
    dialogs.expectPick(std::nullopt);
    // A cancelled person pick returns -1. The candidate's columns are the card number, the unit
    // name and the post name.
    EXPECT_EQ(org->GetEmpIDFromList({QStringLiteral("101")}, true, false, 7, false), -1);
    EXPECT_EQ(offered(dialogs, QStringLiteral("1")).value_or(host::PickItem{}).columns,
              QStringList({QStringLiteral("E001"), QStringLiteral("研发科"),
                           QStringLiteral("软件工程师")}));
}

TEST_P(Organisation, PersonTreePickerHangsPersonsUnderPostOrUnit) {
    person(1, "甲", QStringLiteral("10101"), QStringLiteral("1010101"), 2, 5);
    person(5, "戊", QStringLiteral("10102"), none(), 2, 7);
    person(3, "丙", none(), none(), 2, 7);

    dialogs.expectPick(QStringLiteral("5"));
    // In the tree picker, unit and post nodes are keyed as kPickBranchMark plus their code. A
    // person hangs under their post when they have one, and under their unit otherwise.
    EXPECT_EQ(org->GetEmpIDFromTree({QStringLiteral("101")}, true, false, 7, true), 5);
    const auto parentOf = [&](const char* key) {
        const std::optional<host::PickItem> item = offered(dialogs, QString::fromLatin1(key));
        return item ? item->parentKey.toStdString() : std::string("(not offered)");
    };
    const QString mark{QChar(hostapp::kPickBranchMark)};
    EXPECT_EQ(parentOf("1"), (mark + "1010101").toStdString());
    EXPECT_EQ(parentOf("5"), (mark + "10102").toStdString());
    EXPECT_EQ(parentOf("3"), mark.toStdString());  // the unassigned branch
    EXPECT_EQ(offered(dialogs, mark).value_or(host::PickItem{}).caption,
              QStringLiteral("未分配人员"));
    // The literal keys are looked up exactly as written. Post 1010101 hangs under the branch node
    // of unit 10101.
    EXPECT_EQ(parentOf("@1010101"), (mark + "10101").toStdString());
    // Posts nobody holds are left out; units outside the list never appear.
    EXPECT_EQ(parentOf("@10180"), "(not offered)");
    EXPECT_EQ(parentOf("@1"), "(not offered)");

    // Units are branches: choosing one is no choice.
    dialogs.expectPick(mark + QStringLiteral("10102"));
    // Picking a branch key returns -1 instead of a person id.
    EXPECT_EQ(org->GetEmpIDFromTree({QStringLiteral("101")}, true, false, 7, true), -1);
}

// Item 14 belongs to 201, which is outside the list, so it is dropped. Items 13 (empty unit) and
// 15 (unknown unit XYZ) go under the unassigned group. That leaves four items: 11, 12, 13 and 15.
TEST_P(Organisation, TreeHangsItemsUnderTheirNodesAndRespectsTheList) {
    const QList<host::TreeItem> items = {
        {QStringLiteral("11"),
         QStringLiteral("甲"),
         QStringLiteral("1010101"),
         {QStringLiteral("E011")}},
        {QStringLiteral("12"), QStringLiteral("乙"), QStringLiteral("10102"), {}},
        {QStringLiteral("13"), QStringLiteral("丙"), QString(), {}},
        {QStringLiteral("14"), QStringLiteral("丁"), QStringLiteral("201"), {}},
        {QStringLiteral("15"), QStringLiteral("戊"), QStringLiteral("XYZ"), {}},
    };
    QTreeView view;
    org->BuildItemUnitTree(&view, {QStringLiteral("101")}, true, items, QStringLiteral("人员"),
                           true, false);
    // UnitTreeModel::of finds the model that BuildItemUnitTree installed on the view.
    UnitTreeModel* model = UnitTreeModel::of(&view);
    ASSERT_NE(model, nullptr);
    const auto parentKey = [&](const char* key) {
        const QModelIndex idx = model->findItem(QString::fromLatin1(key));
        return idx.isValid() ? model->keyOf(idx.parent()).toStdString() : std::string("(none)");
    };
    EXPECT_EQ(parentKey("11"), "1010101");
    EXPECT_EQ(model->kindOf(model->findItem(QStringLiteral("11")).parent()),
              UnitTreeModel::kPostKind);
    EXPECT_EQ(parentKey("12"), "10102");
    EXPECT_EQ(parentKey("14"), "(none)");  // its unit is outside the list
    // Items without a known unit go under the unassigned node, the last top node.
    ASSERT_EQ(model->rowCount(), 2);
    const QModelIndex group = model->index(1, 0);
    EXPECT_EQ(model->data(group).toString(), QStringLiteral("未分配人员"));
    EXPECT_EQ(model->typeOf(group), UnitTreeModel::NodeType::Group);
    EXPECT_EQ(model->findItem(QStringLiteral("13")).parent(), group);
    EXPECT_EQ(model->findItem(QStringLiteral("15")).parent(), group);
    // Only 101 appears as a unit top node. 1 and 102 lie outside the list and are absent.
    EXPECT_EQ(model->keyOf(model->index(0, 0)), QStringLiteral("101"));
    EXPECT_FALSE(model->findUnit(QStringLiteral("1")).isValid());
    EXPECT_FALSE(model->findUnit(QStringLiteral("102")).isValid());
    EXPECT_EQ(model->itemCount(), 4);
    // Column 1 of an item row shows the item's extra value, here the card number E011.
    EXPECT_EQ(model->data(model->findItem(QStringLiteral("11")).siblingAtColumn(1)).toString(),
              QStringLiteral("E011"));
    EXPECT_TRUE(view.isExpanded(model->index(0, 0)));

    // Without posts a person sits under the post's unit. The same model is rebuilt.
    org->BuildItemUnitTree(&view, {QStringLiteral("0")}, false, items, QStringLiteral("人员"),
                           false, false);
    // Rebuilding reuses the same model object instead of installing a new one.
    EXPECT_EQ(UnitTreeModel::of(&view), model);
    EXPECT_EQ(parentKey("11"), "10101");
    EXPECT_EQ(parentKey("14"), "201");
    EXPECT_FALSE(model->findUnit(QStringLiteral("10180")).isValid());
    EXPECT_EQ(model->keyOf(model->index(0, 0)), QStringLiteral("1"));
    EXPECT_EQ(model->keyOf(model->index(1, 0)), QStringLiteral("2"));
    EXPECT_FALSE(view.isExpanded(model->index(0, 0)));

    // A person moved to a post, a new one, a deleted one: the tree follows without a rebuild.
    org->BuildItemUnitTree(&view, {QStringLiteral("101")}, true, items, QStringLiteral("人员"),
                           true, false);
    // Item 12 moves to post 1010101, so that post now has two children.
    org->UpdateItemInTree(
        &view, {QStringLiteral("12"), QStringLiteral("乙"), QStringLiteral("1010101"), {}});
    EXPECT_EQ(parentKey("12"), "1010101");
    const QModelIndex post = org->FindNodeInTree(&view, QStringLiteral("1010101"));
    EXPECT_EQ(model->rowCount(post), 2);
    // Item 16 joins post 10180, which is in the tree because this build includes posts.
    org->AddItemToTree(&view,
                       {QStringLiteral("16"), QStringLiteral("己"), QStringLiteral("10180"), {}});
    EXPECT_EQ(parentKey("16"), "10180");
    // Removing an item returns true the first time and false once it is gone.
    EXPECT_TRUE(org->RemoveItemFromTree(&view, QStringLiteral("11")));
    EXPECT_FALSE(org->RemoveItemFromTree(&view, QStringLiteral("11")));
    EXPECT_EQ(parentKey("11"), "(none)");
    ASSERT_EQ(model->rowCount(post), 1);
    EXPECT_EQ(model->keyOf(model->index(0, 0, post)), QStringLiteral("12"));
    // The count is four again: 16 was added and 11 removed.
    EXPECT_EQ(model->itemCount(), 4);
}

// Each test in this fixture is instantiated for every backend.
VV_INSTANTIATE_BACKENDS(Organisation);

}  // namespace
