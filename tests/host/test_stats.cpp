// The two-dimensional statistics report: counts by two columns with totals, coded values by
// name, the person range, the condition editor and the limit callback, printing and export.

#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "db/Connection.h"
#include "host/SearchForm.h"
#include "hostapp/StatsManager.h"

#include <QFile>
#include <QTemporaryDir>

using StatsManager = vv::hostapp::StatsReport;
using vv::host::StatsTable;
using vv::test::BackendTest;
using vv::test::ScriptedDialogs;

namespace {

// Converting to std::string makes a failing EXPECT_EQ print the text itself.
std::string S(const QString& s) {
    return s.toStdString();
}

// The table as lines: "列:a,b", then "row:n,n=total" for each row, then the totals.
QStringList render(const StatsTable& t) {
    // Worked example: with rows 技术部 and columns 未婚,已婚,未指定, a row with counts 1,2,1 renders as
    // "技术部:1,2,1=4". The last line holds the column totals and the grand total under 合计.
    QStringList out{QStringLiteral("列:") + t.columnLabels.join(QLatin1Char(','))};
    auto line = [](const QString& label, const QList<int>& counts, int total) {
        QStringList n;
        for (int c : counts)
            n << QString::number(c);
        return label + QLatin1Char(':') + n.join(QLatin1Char(',')) + QLatin1Char('=') +
               QString::number(total);
    };
    for (int r = 0; r < t.rowLabels.size(); ++r)
        out << line(t.rowLabels[r], t.counts[r], t.rowTotals[r]);
    out << line(QStringLiteral("合计"), t.columnTotals, t.total);
    return out;
}

// 1 总公司 ── 101 技术部, 102 财务部;  2 分公司. The operator may see unit 1 and below.
class StatsReport : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // When the base fixture skipped the test or failed fatally, no data is inserted.
        if (IsSkipped() || HasFatalFailure())
            return;
        conn().exec(QStringLiteral(
            "insert into jc_unit (UNITCODE, UNITNAME, PARENTUNIT, INSTLEVEL) values "
            "('1', '总公司', null, 1), ('101', '技术部', '1', 2), ('102', '财务部', '1', 2), "
            "('2', '分公司', null, 1)"));
        // Marital values are the IDs that DA_DATADICTIONARY holds under code 'BG', looked up by
        // name.
        const QVariant married = dict("已婚");
        const QVariant single = dict("未婚");
        // These are null QVariants typed as int and QString, one for a missing marital value and
        // one for a missing unit.
        const QVariant none(QMetaType::fromType<int>());
        const QVariant noUnit(QMetaType::fromType<QString>());
        // State 2 is active, 4 (resigned) is not.
        person(1, "101", "男", married, 2, 1980);
        person(2, "101", "女", married, 2, 1985);
        person(3, "101", "女", none, 1, 1985);
        person(4, "102", "男", single, 2, 1990);
        person(5, "102", "男", married, 4, 1970);
        person(6, "2", "女", married, 2, 1980);     // outside the operator's units
        person(7, noUnit, "男", married, 2, 1980);  // no unit: never within a unit list
        person(8, "101", "", single, 2, 0);         // gender left empty, no birthday
    }

    QVariant dict(const char* name) {
        return conn().scalar(QStringLiteral("select ID from DA_DATADICTIONARY where CODE = 'BG' "
                                            "and NAME = ?"),
                             {QString::fromUtf8(name)});
    }
    void person(int id, const QVariant& unit, const char* gender, const QVariant& married,
                int state, int born) {
        conn().exec(
            QStringLiteral("insert into jc_employee (EMPID, NAME, ORGANIZATION, GENDER, "
                           "ISMARRIED, STATE, BIRTHDAY) values (?, ?, ?, ?, ?, ?, ?)"),
            {id, QStringLiteral("P%1").arg(id), unit, QString::fromUtf8(gender), married, state,
             born ? QVariant(QDate(born, 6, 1).startOfDay())
                  : QVariant(QMetaType::fromType<QDateTime>())});
    }

    // The hub's limit: the condition and the operator's units.
    std::unique_ptr<StatsManager> manager() {
        auto m = std::make_unique<StatsManager>(
            conn(), 5, nullptr,
            [this](QObject* sender, const QString& condition, QString& result) {
                // Each call is recorded so tests can count callbacks and read the person-range
                // condition the report passed in.
                senders << sender;
                conditions << condition;
                const QString restriction =
                    QStringLiteral(" (ORGANIZATION in ('1','101','102','0') )");
                // A blank condition gets the unit restriction alone. Otherwise the two are ANDed,
                // so an OR inside the condition cannot widen the unit list.
                result = condition.trimmed().isEmpty()
                             ? restriction
                             : QStringLiteral("(") + condition + QStringLiteral(") and (") +
                                   restriction + QStringLiteral(")");
            },
            dialogs);
        return m;
    }

    ScriptedDialogs dialogs;
    QList<QObject*> senders;
    QStringList conditions;
};

TEST_P(StatsReport, CountsByTwoColumnsUnderTheLimit) {
    struct Case {
        const char* rows;
        const char* columns;
        StatsManager::Scope scope;
        QStringList expected;
    } cases[] = {
        {"JC_EMPLOYEE.ORGANIZATION",
         "JC_EMPLOYEE.ISMARRIED",
         StatsManager::Scope::Active,
         {"列:未婚,已婚,未指定", "技术部:1,2,1=4", "财务部:1,0,0=1", "合计:2,2,1=5"}},
        {"JC_EMPLOYEE.GENDER",
         "JC_EMPLOYEE.ORGANIZATION",
         StatsManager::Scope::All,
         {"列:技术部,财务部", "男:1,2=3", "女:2,0=2", "未指定:1,0=1", "合计:4,2=6"}},
        {"YEAR(JC_EMPLOYEE.BIRTHDAY)",
         "JC_EMPLOYEE.GENDER",
         StatsManager::Scope::Inactive,
         {"列:男", "1970:1=1", "合计:1=1"}},
        {"YEAR(JC_EMPLOYEE.BIRTHDAY)",
         "JC_EMPLOYEE.STATE",
         StatsManager::Scope::Active,
         {"列:试用,正式", "1980:0,1=1", "1985:1,1=2", "1990:0,1=1", "未指定:0,1=1", "合计:1,4=5"}},
    };
    for (const Case& c : cases) {
        // A fresh report for each case keeps the axes and scope of one case out of the next.
        auto m = manager();
        ASSERT_TRUE(m->SetRowAxis(QString::fromLatin1(c.rows))) << c.rows;
        ASSERT_TRUE(m->SetColumnAxis(QString::fromLatin1(c.columns))) << c.columns;
        m->SetScope(c.scope);
        ASSERT_TRUE(m->Compute());
        EXPECT_EQ(render(m->Table()), c.expected) << c.rows << " x " << c.columns;
        EXPECT_TRUE(
            m->LastCondition().contains(QStringLiteral("ORGANIZATION in ('1','101','102','0')")));
    }
    auto m = manager();
    // With no axes set, the report counts units by gender over active persons, as the comment
    // says. 分公司 reads 0 because the limit excludes person 6 even though she is active.
    ASSERT_TRUE(m->Compute());  // units by gender, active persons
    EXPECT_EQ(m->Table().count(QStringLiteral("技术部"), QStringLiteral("女")), 2);
    EXPECT_EQ(m->Table().count(QStringLiteral("分公司"), QStringLiteral("女")), 0);
    EXPECT_EQ(senders.last(), m.get());

    // The callback hears from the manager, with the person range as the condition.
    ASSERT_EQ(senders.size(), 5);
    EXPECT_TRUE(conditions[0].contains(QStringLiteral("ISACTIVE='是'")));
    EXPECT_EQ(S(conditions[1]), "");
    EXPECT_TRUE(conditions[2].contains(QStringLiteral("ISACTIVE='否'")));
}

TEST_P(StatsReport, OffersCodedColumnsAndYearsByCaption) {
    auto m = manager();
    const QStringList axes = m->OfferedAxes();
    EXPECT_TRUE(axes.contains(QStringLiteral("JC_EMPLOYEE.ISMARRIED")));
    EXPECT_TRUE(axes.contains(QStringLiteral("YEAR(JC_EMPLOYEE.BIRTHDAY)")));
    EXPECT_FALSE(axes.contains(QStringLiteral("JC_EMPLOYEE.NAME")));   // not coded
    EXPECT_FALSE(axes.contains(QStringLiteral("JC_EMPLOYEE.EMPID")));  // one row per person
    EXPECT_EQ(S(m->AxisCaption(QStringLiteral("JC_EMPLOYEE.ISMARRIED"))), "婚姻状况");
    EXPECT_EQ(S(m->AxisCaption(QStringLiteral("YEAR(JC_EMPLOYEE.BIRTHDAY)"))), "出生日期(年份)");
    // Nothing but the offered columns reaches the statement.
    EXPECT_FALSE(m->SetRowAxis(QStringLiteral("JC_EMPLOYEE.NAME")));
    EXPECT_FALSE(m->SetRowAxis(QStringLiteral("1); delete from jc_unit; --")));
}

// A column of the catalogue whose name is a reserved word is still a column of the statement.
TEST_P(StatsReport, CatalogueColumnNamesAreQuoted) {
    // The column type comes from the backend's dialect so the statement suits each backend.
    // Copying BIRTHDAY leaves only person 5 inactive, born 1970.
    conn().exec(QStringLiteral("alter table jc_employee add column \"ORDER\" %1")
                    .arg(conn().dialect().typeName(vv::ColType::DateTime, 0, 0)));
    conn().exec(QStringLiteral("update jc_employee set \"ORDER\" = BIRTHDAY"));
    auto m = manager();
    ASSERT_TRUE(m->SetRowAxis(QStringLiteral("YEAR(JC_EMPLOYEE.ORDER)")));
    ASSERT_TRUE(m->SetColumnAxis(QStringLiteral("JC_EMPLOYEE.GENDER")));
    m->SetScope(StatsManager::Scope::Inactive);
    ASSERT_TRUE(m->Compute());
    EXPECT_EQ(render(m->Table()), (QStringList{QStringLiteral("列:男"), QStringLiteral("1970:1=1"),
                                               QStringLiteral("合计:1=1")}));
}

TEST_P(StatsReport, EditorConditionPassesThroughTheLimit) {
    auto m = manager();
    m->SetRowAxis(QStringLiteral("JC_EMPLOYEE.GENDER"));
    m->SetColumnAxis(QStringLiteral("JC_EMPLOYEE.ISMARRIED"));
    m->SetScope(StatsManager::Scope::All);
    // "隶属于 总公司" takes the unit and the units below it; the limit still applies (unit 2
    // stays out although the condition names the whole company once more).
    vv::host::TSearchFrm& editor = m->ConditionEditor();
    // AddCondition returns an empty string when it accepts a line.
    ASSERT_EQ(
        S(editor.AddCondition(QStringLiteral("and"), QStringLiteral("JC_EMPLOYEE.ORGANIZATION"),
                              QStringLiteral("SubIN"), QStringLiteral("总公司"))),
        "");
    ASSERT_EQ(S(editor.AddCondition(QStringLiteral("or"), QStringLiteral("JC_EMPLOYEE.EMPID"),
                                    QStringLiteral("="), QStringLiteral("6"))),
              "");
    m->AcceptCondition();
    // The description shows column captions and spells "or" as 或者.
    EXPECT_EQ(S(m->ConditionDescription()), "所属机构 SubIN 总公司 或者 人员内部编号 = 6");
    ASSERT_TRUE(m->Compute());
    // The limit removes person 6 even though the condition names her by ID. The table covers
    // persons 1 to 5 and 8 over all states: 男 are 4, 1 and 5; 女 are 2 and 3; person 8 is 未指定.
    EXPECT_EQ(render(m->Table()),
              (QStringList{QStringLiteral("列:未婚,已婚,未指定"), QStringLiteral("男:1,2,0=3"),
                           QStringLiteral("女:0,1,1=2"), QStringLiteral("未指定:1,0,0=1"),
                           QStringLiteral("合计:2,3,1=6")}));
    // One Compute makes one callback, and the condition it carries already has SubIN expanded to
    // the unit and the units below it.
    ASSERT_EQ(conditions.size(), 1);
    // The column as the catalogue spells it, quoted.
    EXPECT_TRUE(conditions[0].contains(QStringLiteral("\"JC_EMPLOYEE\".\"ORGANIZATION\" in ('1',"),
                                       Qt::CaseInsensitive))
        << S(conditions[0]);
}

TEST_P(StatsReport, ExportsAndPrintsTheTable) {
    auto m = manager();
    m->SetRowAxis(QStringLiteral("JC_EMPLOYEE.ORGANIZATION"));
    m->SetColumnAxis(QStringLiteral("JC_EMPLOYEE.GENDER"));
    ASSERT_TRUE(m->Compute());
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("report.csv"));
    // The scripted dialog answers the save-file question with this path, and Export returns the
    // chosen path.
    dialogs.expectSaveFile(csv);
    ASSERT_EQ(m->Export(vv::host::GridExportFormat::CommaText), std::optional<QString>(csv));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    // A leading byte-order mark is stripped if present so the first line compares equal.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    EXPECT_EQ(text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("所属机构 \\ 性别,男,女,未指定,合计"),
                           QStringLiteral("技术部,1,2,1,4"), QStringLiteral("财务部,1,0,0,1"),
                           QStringLiteral("合计,2,2,1,5")}));

    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(m->PrintToPdf(pdf));
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // A PDF file starts with the "%PDF" header, which is enough to show something was printed.
    EXPECT_TRUE(printed.read(5).startsWith("%PDF"));
}

VV_INSTANTIATE_BACKENDS(StatsReport);

}  // namespace
