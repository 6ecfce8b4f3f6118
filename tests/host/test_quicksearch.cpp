// The quick search: its one-text description, the rows it offers and the key it returns.

#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "db/Connection.h"
#include "host/QuickSearch.h"
#include "hostapp/QuickSearch.h"

using vv::hostapp::QuickSearchSpec;
using vv::test::BackendTest;
using vv::test::ScriptedDialogs;

namespace {

// Turns a QString into std::string so gtest can print both sides of a failed comparison.
std::string S(const QString& s) {
    return s.toStdString();
}

// The statement of the probation examination window: persons on probation with their unit.
const QString kOnProbation = QStringLiteral(
    "Select Jc_unit.unitname as OrgName ,jc_employee.empid,jc_employee.NAME,"
    "jc_employee.EMPLOYEECARD From jc_employee ,jc_unit Where "
    "jc_employee.organization=jc_unit.unitcode and jc_employee.state=1 \rempid\rname=员工姓名\r"
    "orgname=所属机构\rEMPLOYEECARD=工作证号\r");

TEST(QuickSearchSpec, ReadsStatementKeyAndCaptionedColumns) {
    struct Case {
        QString description;
        const char* sql;
        const char* key;
        QStringList columns;  // "column=caption"
    } cases[] = {
        {kOnProbation,
         "Select Jc_unit.unitname as OrgName ,jc_employee.empid,jc_employee.NAME,"
         "jc_employee.EMPLOYEECARD From jc_employee ,jc_unit Where "
         "jc_employee.organization=jc_unit.unitcode and jc_employee.state=1",
         "empid",
         {"name=员工姓名", "orgname=所属机构", "EMPLOYEECARD=工作证号"}},
        {QStringLiteral("Select * From JC_EXPINFOR \rID\rEXPNAME=条件名称\r"),
         "Select * From JC_EXPINFOR",
         "ID",
         {"EXPNAME=条件名称"}},
        // Other line breaks, blank lines and a column without a caption.
        {QStringLiteral("select a, b from t\r\n\r\nA\nB\r\nC=\r"),
         "select a, b from t",
         "A",
         {"B=B", "C=C"}},
    };
    // For each description, the parsed statement, key column and columns are compared. Columns are
    // joined back into "column=caption" so the whole list is compared in one step. In the third
    // case, \r\n and \n breaks and blank lines are skipped, and both "B" and "C=" take the column
    // name as their caption.
    for (const Case& c : cases) {
        const std::optional<QuickSearchSpec> spec = QuickSearchSpec::parse(c.description);
        ASSERT_TRUE(spec) << S(c.description);
        EXPECT_EQ(S(spec->sql), c.sql);
        EXPECT_EQ(S(spec->keyColumn), c.key);
        QStringList columns;
        for (const auto& [column, caption] : spec->columns)
            columns << column + QLatin1Char('=') + caption;
        EXPECT_EQ(columns, c.columns);
    }
    // A statement without a key line, or a description with no statement at all, yields no spec.
    EXPECT_FALSE(QuickSearchSpec::parse(QStringLiteral("select 1\r")));
    EXPECT_FALSE(QuickSearchSpec::parse(QStringLiteral("\r\r")));
}

class QuickSearch : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // When the base fixture skipped this backend or failed, the inserts are left out.
        if (IsSkipped() || HasFatalFailure())
            return;
        conn().exec(
            QStringLiteral("insert into jc_unit (UNITCODE, UNITNAME, INSTLEVEL) values "
                           "('1', '总公司', 1), ('101', '技术部', 2)"));
        // State 1 is probation.
        const struct {
            int id;
            const char* name;
            const char* unit;
            int state;
            const char* card;
        } persons[] = {
            {7, "张三", "101", 1, "A-07"},
            {8, "李四", "1", 1, ""},
            {9, "王五", "101", 2, "A-09"},
        };
        // Person 9 has state 2 and falls outside the statement's state=1 condition. Person 8
        // belongs to unit 1 and has an empty card, which checks how an empty column is shown.
        for (const auto& p : persons)
            conn().exec(QStringLiteral("insert into jc_employee (EMPID, NAME, ORGANIZATION, STATE, "
                                       "EMPLOYEECARD) values (?, ?, ?, ?, ?)"),
                        {p.id, QString::fromUtf8(p.name), QString::fromLatin1(p.unit), p.state,
                         QString::fromLatin1(p.card)});
    }
    // Stands in for the pick dialog. It answers with scripted keys and records each dialog it was
    // asked to show.
    ScriptedDialogs dialogs;
};

TEST_P(QuickSearch, ReturnsTheKeyOfTheChosenRow) {
    // The script answers "8" and expects the dialog title "选择人员".
    dialogs.expectPick(QStringLiteral("8"), QStringLiteral("选择人员"));
    // CreateQSFrm runs the statement, offers its rows through the dialogs object and returns the
    // key column of the chosen row.
    const std::optional<QString> key = vv::hostapp::CreateQSFrm(
        conn(), vv::host::qsByStrRes, kOnProbation, &dialogs, QStringLiteral("选择人员"));
    EXPECT_EQ(key, std::optional<QString>(QStringLiteral("8")));

    // Only the rows of the statement, captioned by the first shown column, the others as
    // further columns under the captions of the description.
    const ScriptedDialogs::Shown shown = dialogs.last();
    EXPECT_FALSE(shown.asTree);
    EXPECT_EQ(shown.columnTitles,
              (QStringList{QStringLiteral("员工姓名"), QStringLiteral("所属机构"),
                           QStringLiteral("工作证号")}));
    QStringList rows;
    for (const vv::host::PickItem& item : shown.candidates)
        rows << item.key + QLatin1Char(':') + item.caption + QLatin1Char(':') +
                    item.columns.join(QLatin1Char('|'));
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("7:张三:技术部|A-07"),
                                 QStringLiteral("8:李四:总公司|")}));
}

TEST_P(QuickSearch, CancelReturnsNothing) {
    // A scripted cancel makes CreateQSFrm return an empty optional.
    dialogs.expectPick(std::nullopt);
    EXPECT_FALSE(vv::hostapp::CreateQSFrm(conn(), vv::host::qsByStrRes, kOnProbation, &dialogs));
}

TEST_P(QuickSearch, StoredOptionsAreListedByName) {
    conn().exec(QStringLiteral("insert into JC_EXPINFOR (ID, EXPNAME) values (3, ?), (5, ?)"),
                {QStringLiteral("在职人员"), QStringLiteral("离退人员")});
    dialogs.expectPick(QStringLiteral("5"));
    EXPECT_EQ(vv::hostapp::CreateQSFrm(
                  conn(), vv::host::qsByStrRes,
                  QStringLiteral("Select * From JC_EXPINFOR \rID\rEXPNAME=条件名称\r"), &dialogs),
              std::optional<QString>(QStringLiteral("5")));
    // Each stored option is offered with ID as its key and EXPNAME as its caption.
    QStringList names;
    for (const vv::host::PickItem& item : dialogs.last().candidates)
        names << item.key + QLatin1Char('=') + item.caption;
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("3=在职人员"), QStringLiteral("5=离退人员")}));
}

TEST_P(QuickSearch, AColumnTheStatementLacksIsAnError) {
    // The described column NAME is missing from the select list. The call throws DbError before
    // any dialog is shown, so shown() stays empty.
    EXPECT_THROW(vv::hostapp::CreateQSFrm(
                     conn(), vv::host::qsByStrRes,
                     QStringLiteral("select EMPID from jc_employee\rEMPID\rNAME=姓名"), &dialogs),
                 vv::DbError);
    EXPECT_EQ(dialogs.shown().size(), 0);
}

VV_INSTANTIATE_BACKENDS(QuickSearch);

}  // namespace
