// The condition editor: conditions become the where part (values typed and quoted, fields and
// operators only from the offered lists), the condition hook, the statement for each kind of
// condition list the module hands over, the value stream, and the form on both backends.

#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "hostapp/SearchForm.h"
#include "hostapp/SearchFormModel.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>

using vv::Connection;
using vv::Dataset;
using vv::SqlDialect;
using namespace vv::hostapp::search;
using TSearchFrm = vv::hostapp::SearchForm;
using vv::test::BackendTest;

namespace {

std::string S(const QString& s) {
    return s.toStdString();
}

Field field(const char* name, const char* caption, ValueKind kind, const char* style = "") {
    return {
        QString::fromLatin1(name), QString::fromUtf8(caption), kind, QString::fromUtf8(style), {}};
}

Condition cond(const char* field, const char* op, const char* value, const char* join = "and",
               int open = 0, int close = 0, const char* text = "") {
    Condition c;
    c.field = QString::fromLatin1(field);
    c.op = QString::fromUtf8(op);
    c.value = QString::fromUtf8(value);
    c.join = QString::fromLatin1(join);
    c.open = open;
    c.close = close;
    c.text = QString::fromUtf8(text);
    return c;
}

const QStringList kTables = {QStringLiteral("JC_EMPLOYEE"), QStringLiteral("JC_PROPERTY"),
                             QStringLiteral("JC_PROFESSIONCOMPETENCE"),
                             QStringLiteral("JC_PERSONSTATE")};

// A model over a few employee fields as the form would offer them, with "SubIN" for units.
class SearchModelTest : public ::testing::Test {
protected:
    SearchModelTest() : dialect(SqlDialect::sqlite()), model(*dialect) {
        model.setConditionList({QStringLiteral("JC_EMPLOYEE.*")}, kTables);
        model.setFields({
            field("JC_EMPLOYEE.NAME", "姓名", ValueKind::Text),
            field("JC_EMPLOYEE.EMPID", "人员内部编号", ValueKind::Integer),
            field("JC_EMPLOYEE.JOBPARAMETER", "岗位系数", ValueKind::Number),
            field("JC_EMPLOYEE.BIRTHDAY", "出生日期", ValueKind::Date),
            field("JC_EMPLOYEE.ISMARRIED", "婚姻状况", ValueKind::Integer, "WHERECODE=\"BG\""),
            field("JC_EMPLOYEE.ORGANIZATION", "所属机构", ValueKind::Text, "REF_JC_UNIT"),
        });
        model.addOperator(QStringLiteral("SubIN"), QStringLiteral("隶属于"),
                          {QStringLiteral("JC_EMPLOYEE.ORGANIZATION")});
    }

    // The where part for these conditions, values written in.
    QString where(const QList<Condition>& conditions, const SpellHook& hook = {}) {
        model.clear();
        for (const Condition& c : conditions) {
            const QString error = model.append(c);
            EXPECT_TRUE(error.isEmpty()) << S(c.field) << " " << S(c.op) << ": " << S(error);
        }
        return model.build(SearchModel::Values::Literals, hook).where;
    }

    std::unique_ptr<SqlDialect> dialect;
    SearchModel model;
};

TEST_F(SearchModelTest, ConditionsBecomeTheWherePart) {
    struct Case {
        QList<Condition> conditions;
        const char* where;
    } cases[] = {
        {{cond("JC_EMPLOYEE.NAME", "=", " 张三 ")}, "(JC_EMPLOYEE.NAME = '张三')"},
        {{cond("jc_employee.name", "<>", "O'Brien")}, "(JC_EMPLOYEE.NAME <> 'O''Brien')"},
        // Containment: % _ and \ typed by the user are matched as themselves.
        {{cond("JC_EMPLOYEE.NAME", "like", "5%_\\")},
         "(JC_EMPLOYEE.NAME like '%5\\%\\_\\\\%' escape '\\')"},
        {{cond("JC_EMPLOYEE.EMPID", ">=", " 012 ")}, "(JC_EMPLOYEE.EMPID >= 12)"},
        {{cond("JC_EMPLOYEE.JOBPARAMETER", "<", "1,25")}, "(JC_EMPLOYEE.JOBPARAMETER < 1.25)"},
        // Dates compare by day, whatever time of day the column holds.
        {{cond("JC_EMPLOYEE.BIRTHDAY", "=", "1980-05-01")},
         "((JC_EMPLOYEE.BIRTHDAY >= '1980-05-01 00:00:00' and "
         "JC_EMPLOYEE.BIRTHDAY < '1980-05-02 00:00:00'))"},
        {{cond("JC_EMPLOYEE.BIRTHDAY", "<>", "1980-05-01")},
         "((JC_EMPLOYEE.BIRTHDAY < '1980-05-01 00:00:00' or "
         "JC_EMPLOYEE.BIRTHDAY >= '1980-05-02 00:00:00'))"},
        {{cond("JC_EMPLOYEE.BIRTHDAY", ">", "1980/5/1")},
         "(JC_EMPLOYEE.BIRTHDAY >= '1980-05-02 00:00:00')"},
        {{cond("JC_EMPLOYEE.BIRTHDAY", "<=", "19801231")},
         "(JC_EMPLOYEE.BIRTHDAY < '1981-01-01 00:00:00')"},
        {{cond("JC_EMPLOYEE.BIRTHDAY", ">=", "1980-05-01")},
         "(JC_EMPLOYEE.BIRTHDAY >= '1980-05-01 00:00:00')"},
        // An empty text counts as no value.
        {{cond("JC_EMPLOYEE.NAME", "is null", "ignored")},
         "((JC_EMPLOYEE.NAME is null or JC_EMPLOYEE.NAME = ''))"},
        {{cond("JC_EMPLOYEE.EMPID", "is not null", "")}, "(JC_EMPLOYEE.EMPID is not null)"},
        // Operators are matched without regard to case and spacing, written as offered.
        {{cond("JC_EMPLOYEE.ISMARRIED", " = ", "20")}, "(JC_EMPLOYEE.ISMARRIED = 20)"},
        // And/or with brackets, as the user placed them.
        {{cond("JC_EMPLOYEE.NAME", "=", "a"), cond("JC_EMPLOYEE.EMPID", "=", "1", "and", 1, 0),
          cond("JC_EMPLOYEE.EMPID", "=", "2", "OR", 0, 1)},
         "(JC_EMPLOYEE.NAME = 'a' and (JC_EMPLOYEE.EMPID = 1 or JC_EMPLOYEE.EMPID = 2))"},
        // An extra operator no hook rewrites is written as it is named.
        {{cond("JC_EMPLOYEE.ORGANIZATION", "subin", "001")},
         "(JC_EMPLOYEE.ORGANIZATION SubIN '001')"},
        {{}, "1=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(where(c.conditions)), c.where);
}

TEST_F(SearchModelTest, ParametersCarryTheTypedValues) {
    model.append(cond("JC_EMPLOYEE.NAME", "like", "O'B%"));
    model.append(cond("JC_EMPLOYEE.EMPID", "=", "7"));
    model.append(cond("JC_EMPLOYEE.BIRTHDAY", "=", "1980-05-01"));
    const BuiltSql built = model.build(SearchModel::Values::Parameters, {});
    EXPECT_EQ(S(built.where),
              "(JC_EMPLOYEE.NAME like :sv1 escape '\\' and JC_EMPLOYEE.EMPID = :sv2 and "
              "(JC_EMPLOYEE.BIRTHDAY >= :sv3 and JC_EMPLOYEE.BIRTHDAY < :sv4))");
    EXPECT_EQ(built.params.value(QStringLiteral("sv1")), QVariant(QStringLiteral("%O'B\\%%")));
    EXPECT_EQ(built.params.value(QStringLiteral("sv2")), QVariant(qlonglong(7)));
    EXPECT_EQ(built.params.value(QStringLiteral("sv3")), QVariant(QDate(1980, 5, 1)));
    EXPECT_EQ(built.params.value(QStringLiteral("sv4")), QVariant(QDate(1980, 5, 2)));
}

TEST_F(SearchModelTest, HookSeesEveryConditionAndMayRewriteIt) {
    struct Call {
        QString field, op, value;
    };
    QList<Call> calls;
    // As the hub rewrites "SubIN" on the unit: the unit and the units below it.
    const SpellHook hook = [&calls](QString& f, QString& op, QString& value) {
        calls << Call{f, op, value};
        if (op.toUpper() == QLatin1String("SUBIN") &&
            f.toUpper() == QLatin1String("JC_EMPLOYEE.ORGANIZATION")) {
            const QString unit =
                QString(value).replace(QLatin1Char('\''), QLatin1Char(' ')).trimmed();
            op = QStringLiteral(" in ");
            value = QStringLiteral("('") + unit + QStringLiteral("','") + unit +
                    QStringLiteral("101')");
        }
    };
    const QList<Condition> conditions = {
        cond("JC_EMPLOYEE.NAME", "=", "a"),
        cond("JC_EMPLOYEE.ORGANIZATION", "SubIN", "001", "and", 0, 0, "总公司"),
        cond("JC_EMPLOYEE.BIRTHDAY", "is null", ""),
    };
    EXPECT_EQ(S(where(conditions, hook)),
              "(JC_EMPLOYEE.NAME = 'a' and JC_EMPLOYEE.ORGANIZATION in ('001','001101') and "
              "JC_EMPLOYEE.BIRTHDAY is null)");
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(S(calls[0].value), "'a'");
    EXPECT_EQ(S(calls[1].field), "JC_EMPLOYEE.ORGANIZATION");
    EXPECT_EQ(S(calls[1].op), "SubIN");
    EXPECT_EQ(S(calls[1].value), "'001'");
    EXPECT_EQ(S(calls[2].op), "is null");
    EXPECT_EQ(S(calls[2].value), "");

    // With parameters the hook still reads the value and its rewrite stays as it left it.
    const BuiltSql bound = model.build(SearchModel::Values::Parameters, hook);
    EXPECT_EQ(S(bound.where),
              "(JC_EMPLOYEE.NAME = :sv1 and JC_EMPLOYEE.ORGANIZATION in ('001','001101') and "
              "JC_EMPLOYEE.BIRTHDAY is null)");
    EXPECT_EQ(bound.params.size(), 1);

    // The description keeps the operator's name for callers that translate it.
    EXPECT_EQ(S(model.description()), "姓名 = a 并且 所属机构 SubIN 总公司 并且 出生日期 为空");
}

TEST_F(SearchModelTest, DescriptionUsesCaptionsSymbolsAndBrackets) {
    model.append(cond("JC_EMPLOYEE.BIRTHDAY", ">=", "1980-1-1", "and", 1));
    model.append(cond("JC_EMPLOYEE.BIRTHDAY", "<=", "1990-12-31"));
    model.append(cond("JC_EMPLOYEE.ISMARRIED", "=", "20", "or", 0, 1, "已婚"));
    model.append(cond("JC_EMPLOYEE.NAME", "like", "张"));
    EXPECT_EQ(S(model.description()),
              "(出生日期 >= 1980-01-01 并且 出生日期 <= 1990-12-31 或者 婚姻状况 = 已婚) 并且 "
              "姓名 包含 张");
}

TEST_F(SearchModelTest, OnlyOfferedFieldsOperatorsAndTypedValuesAreTaken) {
    struct Case {
        Condition condition;
        const char* error;
    } cases[] = {
        {cond("JC_EMPLOYEE.EMPID", "=", "12 or 1=1"), "必须是整数"},
        {cond("JC_EMPLOYEE.JOBPARAMETER", ">", "1e999"), "必须是数值"},
        {cond("JC_EMPLOYEE.BIRTHDAY", "=", "2020-13-01"), "必须是日期"},
        {cond("JC_EMPLOYEE.BIRTHDAY", "=", "1980-01-01' or '1'='1"), "必须是日期"},
        {cond("JC_EMPLOYEE.NAME", "like", "  "), "请输入"},
        {cond("JC_EMPLOYEE.NAME", "= 'x' or 1=1 --", "a"), "不能使用"},
        {cond("JC_EMPLOYEE.NAME", "SubIN", "001"), "不能使用"},    // only offered on the unit
        {cond("JC_EMPLOYEE.ISMARRIED", "like", "2"), "不能使用"},  // coded: no containment
        {cond("JC_EMPLOYEE.EMPID", "like", "2"), "不能使用"},
        {cond("JC_EMPLOYEE.NAME;delete from JC_UNIT", "=", "a"), "请选择条件字段"},
        {cond("JC_UNIT.UNITNAME", "=", "a"), "请选择条件字段"},
    };
    for (const Case& c : cases) {
        model.clear();
        const QString error = model.append(c.condition);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error)))
            << S(c.condition.field) << " " << S(c.condition.op) << " " << S(c.condition.value)
            << ": " << S(error);
        EXPECT_EQ(model.count(), 0);
    }
}

TEST_F(SearchModelTest, BracketsMustPair) {
    struct Case {
        QList<Condition> conditions;
        const char* error;  // "" when valid
    } cases[] = {
        {{cond("JC_EMPLOYEE.EMPID", "=", "1", "and", 1, 0)}, "条件中的括号不配对"},
        {{cond("JC_EMPLOYEE.EMPID", "=", "1", "and", 0, 1),
          cond("JC_EMPLOYEE.EMPID", "=", "2", "or", 1, 0)},
         "第1个条件：右括号多于左括号"},
        {{cond("JC_EMPLOYEE.EMPID", "=", "1", "and", 2, 0),
          cond("JC_EMPLOYEE.EMPID", "=", "2", "or", 0, 2)},
         ""},
    };
    for (const Case& c : cases) {
        model.clear();
        for (const Condition& row : c.conditions)
            model.insertRow(model.count(), row);
        EXPECT_EQ(S(model.validate()), c.error);
    }
    // A half-typed row stops the whole condition and is named by its number.
    model.clear();
    model.insertRow(0, cond("JC_EMPLOYEE.EMPID", "=", "1"));
    model.insertRow(1, cond("JC_EMPLOYEE.EMPID", "=", "x"));
    EXPECT_EQ(S(model.validate()), "第2个条件：“人员内部编号”的条件值必须是整数");
}

TEST_F(SearchModelTest, ConditionListsOfTheModuleBecomeStatements) {
    struct Case {
        QStringList list;
        QList<Condition> conditions;
        const char* sql;
    } cases[] = {
        // The information query: fixed join and unit filter, two tables' columns.
        {{QStringLiteral("%M%JC_PROPERTY.empid=jc_employee.empid and ( ORGANIZATION in "
                         "('1','0') or ORGANIZATION is null and createuser=5) "),
          QStringLiteral("JC_PROPERTY.*"), QStringLiteral("JC_EMPLOYEE.*")},
         {cond("JC_EMPLOYEE.NAME", "=", "a")},
         "Select JC_PROPERTY.*, JC_EMPLOYEE.* From JC_PROPERTY, JC_EMPLOYEE WHERE "
         "(JC_PROPERTY.empid=jc_employee.empid and ( ORGANIZATION in ('1','0') or ORGANIZATION "
         "is null and createuser=5)) and (JC_EMPLOYEE.NAME = 'a')"},
        // The chart: a rights condition of its own (ignored), sort order, a computed column
        // whose quoted alias becomes an identifier.
        {{QStringLiteral(" 1=1 "),
          QStringLiteral("%SORTBY%jc_employee.ORGANIZATION;jc_employee.EmpID"),
          QStringLiteral("%M%JC_PROPERTY.empid=jc_employee.empid and  1=1 "),
          QStringLiteral("substr(jc_employee.NAME,1,1) as '姓'"), QStringLiteral("JC_PROPERTY.*"),
          QStringLiteral("JC_EMPLOYEE.NAME")},
         {},
         "Select substr(jc_employee.NAME,1,1) as \"姓\", JC_PROPERTY.*, JC_EMPLOYEE.NAME From "
         "JC_EMPLOYEE, JC_PROPERTY WHERE (JC_PROPERTY.empid=jc_employee.empid and  1=1) "
         "ORDER BY jc_employee.ORGANIZATION, jc_employee.EmpID"},
        // The roster: fields only; the where part is the user's alone.
        {{QStringLiteral("JC_EMPLOYEE.ORGANIZATION"), QStringLiteral("JC_EMPLOYEE.NAME")},
         {cond("JC_EMPLOYEE.ORGANIZATION", "SubIN", "001")},
         "Select JC_EMPLOYEE.ORGANIZATION, JC_EMPLOYEE.NAME From JC_EMPLOYEE WHERE "
         "(JC_EMPLOYEE.ORGANIZATION SubIN '001')"},
        {{QStringLiteral("JC_EMPLOYEE.NAME")},
         {},
         "Select JC_EMPLOYEE.NAME From JC_EMPLOYEE WHERE 1=1"},
        // The qualification query: "(+)" marks the optional side of the join.
        {{QStringLiteral("%M%JC_PROFESSIONCOMPETENCE.empid=jc_employee.empid(+) and ( "
                         "ORGANIZATION in ('1','0') or ORGANIZATION is null) "),
          QStringLiteral("JC_PROFESSIONCOMPETENCE.TECHNICNAME"), QStringLiteral("JC_EMPLOYEE.*")},
         {},
         "Select JC_PROFESSIONCOMPETENCE.TECHNICNAME, JC_EMPLOYEE.* From JC_PROFESSIONCOMPETENCE "
         "LEFT JOIN JC_EMPLOYEE ON JC_PROFESSIONCOMPETENCE.empid = JC_EMPLOYEE.empid WHERE (1=1 "
         "and ( ORGANIZATION in ('1','0') or ORGANIZATION is null))"},
        // The bulk filter: a fixed part ending in "and " when the unit condition is empty.
        {{QStringLiteral("%M%jc_personstate.statevalue=jc_employee.state and "),
          QStringLiteral("jc_employee.*"), QStringLiteral("jc_personstate.IsActive")},
         {},
         "Select JC_EMPLOYEE.*, JC_PERSONSTATE.ISACTIVE From JC_EMPLOYEE, JC_PERSONSTATE WHERE "
         "(jc_personstate.statevalue=jc_employee.state)"},
    };
    for (const Case& c : cases) {
        SearchModel m(*dialect);
        m.setConditionList(c.list, kTables);
        m.setFields(model.fields());
        m.addOperator(QStringLiteral("SubIN"), QStringLiteral("隶属于"));
        for (const Condition& row : c.conditions)
            EXPECT_EQ(S(m.append(row)), "");
        EXPECT_EQ(S(m.build(SearchModel::Values::Literals, {}).sql), c.sql);
    }
}

TEST_F(SearchModelTest, OutputsTheUserLeftOutAreNotSelected) {
    SearchModel m(*dialect);
    m.setConditionList({QStringLiteral("JC_PROPERTY.*"), QStringLiteral("JC_EMPLOYEE.NAME"),
                        QStringLiteral("JC_EMPLOYEE.GENDER")},
                       kTables);
    m.setOutputChosen(1, false);
    EXPECT_EQ(S(m.build(SearchModel::Values::Literals, {}).sql),
              "Select JC_PROPERTY.*, JC_EMPLOYEE.GENDER From JC_PROPERTY, JC_EMPLOYEE WHERE 1=1");
}

TEST_F(SearchModelTest, ValueStreamReloadsToTheSameStatement) {
    model.setOutputChosen(0, true);
    model.append(cond("JC_EMPLOYEE.NAME", "like", "O'B", "and", 1));
    model.append(cond("JC_EMPLOYEE.ISMARRIED", "=", "20", "or", 0, 1, "已婚"));
    model.append(cond("JC_EMPLOYEE.BIRTHDAY", "<", "1990-01-01"));
    model.append(cond("JC_EMPLOYEE.ORGANIZATION", "SubIN", "001", "and", 0, 0, "总公司"));
    const QByteArray stream = model.saveStream();

    SearchModel again(*dialect);
    again.setConditionList({QStringLiteral("JC_EMPLOYEE.*")}, kTables);
    again.setFields(model.fields());
    again.addOperator(QStringLiteral("SubIN"), QStringLiteral("隶属于"));
    ASSERT_TRUE(again.loadStream(stream));
    EXPECT_EQ(S(again.build(SearchModel::Values::Literals, {}).sql),
              S(model.build(SearchModel::Values::Literals, {}).sql));
    EXPECT_EQ(S(again.description()), S(model.description()));
    EXPECT_EQ(again.saveStream(), stream);

    // What cannot be loaded leaves the conditions as they were.
    const QByteArray otherField =
        QByteArray(stream).replace("JC_EMPLOYEE.BIRTHDAY", "JC_EMPLOYEE.PHOTO");
    const QByteArray newer = QByteArray(stream).replace("\"version\":1", "\"version\":2");
    const QByteArray badValue = QByteArray(stream).replace("1990-01-01", "1990-99-01");
    const QByteArray unknownOp = QByteArray(stream).replace("SubIN", "InSub");
    // More than the editor can produce: bracket counts, rows, texts, the stream's size.
    auto brackets = [&](const char* count) {
        return QByteArray(stream).replace("\"open\":1", QByteArray("\"open\":") + count);
    };
    const QByteArray longValue =
        QByteArray(stream).replace("O'B", QByteArray(SearchModel::kMaxValueLength + 1, 'x'));
    QByteArray manyRows = stream;
    {
        const int from = manyRows.indexOf("[{") + 1;
        const QByteArray row = manyRows.mid(from, manyRows.indexOf('}', from) - from + 1) + ',';
        manyRows.insert(from, row.repeated(SearchModel::kMaxConditions));
    }
    const QByteArray oversized = stream + QByteArray(SearchModel::kMaxStreamBytes, ' ');
    for (const QByteArray& bad :
         {QByteArray("not a stream"), QByteArray("{\"format\":\"x\"}"), otherField, newer, badValue,
          unknownOp, brackets("2147483647"), brackets("-1"), brackets("1.5"), brackets("4"),
          brackets("1e300"), longValue, manyRows, oversized}) {
        ASSERT_NE(bad, stream);
        SearchModel target(*dialect);
        target.setConditionList({QStringLiteral("JC_EMPLOYEE.*")}, kTables);
        target.setFields(model.fields());
        target.addOperator(QStringLiteral("SubIN"), QStringLiteral("隶属于"));
        target.append(cond("JC_EMPLOYEE.EMPID", "=", "1"));
        EXPECT_FALSE(target.loadStream(bad)) << bad.left(200).toStdString();
        EXPECT_EQ(S(target.description()), "人员内部编号 = 1");
    }
}

// --- The form on a database --------------------------------------------------------------------

const QStringList kInfoQuery = {QStringLiteral("%M%JC_PROPERTY.empid=jc_employee.empid "),
                                QStringLiteral("JC_PROPERTY.*"), QStringLiteral("JC_EMPLOYEE.*")};

class SearchForm : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        married = conn()
                      .scalar(QStringLiteral("select ID from DA_DATADICTIONARY where CODE = "
                                             "'BG' and NAME = ?"),
                              {QStringLiteral("已婚")})
                      .toInt();
        single = conn()
                     .scalar(QStringLiteral("select ID from DA_DATADICTIONARY where CODE = "
                                            "'BG' and NAME = ?"),
                             {QStringLiteral("未婚")})
                     .toInt();
        ASSERT_GT(married, 0);
        conn().exec(
            QStringLiteral("insert into jc_unit (UNITCODE, UNITNAME, INSTLEVEL) values "
                           "('1', '总公司', 1), ('101', '技术部', 2)"));
        person(1, "张三", "男", QDateTime(QDate(1980, 5, 1), QTime(13, 30)), married, "101");
        person(2, "O'Brien", "男", QDateTime(QDate(1980, 4, 30), QTime()), single, "1");
        person(3, "李%四", "女", QDateTime(QDate(1990, 1, 1), QTime()), married, "101");
        person(4, "x'); delete from JC_UNIT; --", "女", QDateTime(), QVariant(), "1");
    }

    void person(int id, const char* name, const char* gender, const QDateTime& birthday,
                const QVariant& married, const char* unit) {
        conn().exec(
            QStringLiteral("insert into jc_employee (EMPID, NAME, GENDER, BIRTHDAY, "
                           "ISMARRIED, ORGANIZATION) values (?, ?, ?, ?, ?, ?)"),
            {id, QString::fromUtf8(name), QString::fromUtf8(gender),
             birthday.isValid() ? QVariant(birthday) : QVariant(QMetaType::fromType<QDateTime>()),
             married.isValid() ? married : QVariant(QMetaType::fromType<int>()),
             QString::fromLatin1(unit)});
        conn().exec(QStringLiteral("insert into JC_PROPERTY (EMPID) values (?)"), {id});
    }

    // EMPIDs the statement finds (the last EMPID column: the employee's).
    QList<int> ids(const QString& sql, const QVariantMap& params = {}) {
        QSqlQuery q = params.isEmpty() ? conn().select(sql) : conn().select(sql, params);
        QList<int> out;
        while (q.next())
            out << q.value(q.record().indexOf(QStringLiteral("EMPID"))).toInt();
        std::sort(out.begin(), out.end());
        return out;
    }

    // Both forms of the statement find the same persons; returns them.
    QList<int> found(TSearchFrm& form) {
        QVariantMap params;
        const QString bound = form.GetSQLResultBound(params);
        const QList<int> literal = ids(form.GetSQLResult());
        EXPECT_EQ(ids(bound, params), literal) << S(bound);
        return literal;
    }

    std::unique_ptr<TSearchFrm> form(const QStringList& list = kInfoQuery) {
        auto f = std::make_unique<TSearchFrm>();
        f->AddOperator(QStringLiteral("SubIN"), QStringLiteral("隶属于"),
                       {QStringLiteral("JC_EMPLOYEE.ORGANIZATION")});
        f->SetQueryConditionAndDBConn(list, conn());
        return f;
    }

    int married = 0;
    int single = 0;
};

TEST_P(SearchForm, OffersTheColumnsOfTheListWithCaptions) {
    auto f = form();
    const QStringList fields = f->OfferedFields();
    EXPECT_TRUE(fields.contains(QStringLiteral("JC_PROPERTY.ISEXPERT")));
    EXPECT_TRUE(fields.contains(QStringLiteral("JC_EMPLOYEE.ISMARRIED")));
    EXPECT_TRUE(fields.contains(QStringLiteral("JC_EMPLOYEE.EMPID")));
    EXPECT_TRUE(fields.contains(QStringLiteral("JC_PROPERTY.EMPID")));
    // Only what the list names.
    EXPECT_FALSE(fields.contains(QStringLiteral("JC_UNIT.UNITNAME")));
    auto photos = form({QStringLiteral("JC_PERSONPHOTO.*")});
    EXPECT_FALSE(photos->OfferedFields().contains(QStringLiteral("JC_PERSONPHOTO.PHOTO")));
    EXPECT_TRUE(
        photos->OfferedFields().contains(QStringLiteral("JC_PERSONPHOTO.PHOTOGRAPHICTYPE")));
}

TEST_P(SearchForm, TheOutputListNamesTablesAsPeopleKnowThem) {
    auto f = form();
    QStringList texts;
    for (const QListWidget* list : f->findChildren<QListWidget*>()) {
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("人员附加属性的全部字段"))) << S(texts.join(u'|'));
    EXPECT_TRUE(texts.contains(QStringLiteral("人员基本信息的全部字段")));
    static const QRegularExpression internal(QStringLiteral("[A-Z]{2,}_[A-Z]"));
    for (const QString& t : texts)
        EXPECT_FALSE(internal.match(t).hasMatch()) << S(t);
}

TEST_P(SearchForm, QuotedValuesStayInsideTheirLiteral) {
    struct Case {
        const char* field;
        const char* op;
        const char* value;
        QList<int> expected;
    } cases[] = {
        {"JC_EMPLOYEE.NAME", "=", "O'Brien", {2}},
        {"JC_EMPLOYEE.NAME", "=", "x'); delete from JC_UNIT; --", {4}},
        {"JC_EMPLOYEE.NAME", "=", "' or '1'='1", {}},
        {"JC_EMPLOYEE.NAME", "like", "'", {2, 4}},
        {"JC_EMPLOYEE.NAME", "like", "%", {3}},  // a typed % is a percent sign
    };
    for (const Case& c : cases) {
        auto f = form();
        ASSERT_EQ(S(f->AddCondition(QStringLiteral("and"), QString::fromLatin1(c.field),
                                    QString::fromLatin1(c.op), QString::fromUtf8(c.value))),
                  "");
        EXPECT_EQ(found(*f), c.expected) << c.value;
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from JC_UNIT")).toInt(), 2);
}

// Column names come from the catalogue: a reserved word or a name with its own spelling and
// a blank is still a column of the statement.
TEST_P(SearchForm, CatalogueColumnNamesAreQuoted) {
    conn().exec(QStringLiteral(
        "create table SQ_T (EMPID integer, \"ORDER\" integer, \"Mixed Case\" varchar(10))"));
    conn().exec(QStringLiteral("insert into SQ_T values (1, 5, 'a'), (2, 6, 'b'), (3, 6, 'a')"));
    auto f = form({QStringLiteral("SQ_T.*")});
    ASSERT_EQ(S(f->AddCondition(QStringLiteral("and"), QStringLiteral("SQ_T.ORDER"),
                                QStringLiteral("="), QStringLiteral("6"))),
              "");
    ASSERT_EQ(S(f->AddCondition(QStringLiteral("and"), QStringLiteral("SQ_T.MIXED CASE"),
                                QStringLiteral("like"), QStringLiteral("a"))),
              "");
    EXPECT_EQ(found(*f), (QList<int>{3}));
}

TEST_P(SearchForm, DatesMatchTheWholeDay) {
    struct Case {
        const char* op;
        const char* value;
        QList<int> expected;
    } cases[] = {
        {"=", "1980-05-01", {1}},  // born at 13:30 that day
        {"<=", "1980-05-01", {1, 2}},    {">", "1980-05-01", {3}},     {"<", "1980-05-01", {2}},
        {">=", "1980-04-30", {1, 2, 3}}, {"<>", "1980-05-01", {2, 3}}, {"is null", "", {4}},
    };
    for (const Case& c : cases) {
        auto f = form();
        ASSERT_EQ(S(f->AddCondition(QStringLiteral("and"), QStringLiteral("JC_EMPLOYEE.BIRTHDAY"),
                                    QString::fromLatin1(c.op), QString::fromLatin1(c.value))),
                  "");
        EXPECT_EQ(found(*f), c.expected) << c.op << " " << c.value;
    }
}

TEST_P(SearchForm, CodedValuesArePickedAndShownByName) {
    auto f = form();
    // A coded field takes the name or the stored value, nothing else.
    EXPECT_EQ(S(f->AddCondition(QStringLiteral("and"), QStringLiteral("JC_EMPLOYEE.ISMARRIED"),
                                QStringLiteral("="), QStringLiteral("已婚"))),
              "");
    EXPECT_EQ(S(f->AddCondition(QStringLiteral("or"), QStringLiteral("JC_EMPLOYEE.ISMARRIED"),
                                QStringLiteral("="), QString::number(single))),
              "");
    EXPECT_FALSE(f->AddCondition(QStringLiteral("and"), QStringLiteral("JC_EMPLOYEE.ISMARRIED"),
                                 QStringLiteral("="), QStringLiteral("已婚'--"))
                     .isEmpty());
    EXPECT_EQ(f->ConditionCount(), 2);
    EXPECT_EQ(S(f->GetConditionDes()), "婚姻状况 = 已婚 或者 婚姻状况 = 未婚");
    EXPECT_EQ(found(*f), (QList<int>{1, 2, 3}));

    ASSERT_TRUE(f->PreparePreview());
    Dataset* rows = f->ResultDataset();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->recordCount(), 3);
    const int row = rows->findRow(QStringLiteral("NAME"), QStringLiteral("张三"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(S(f->DisplayText(row, QStringLiteral("ISMARRIED"))), "已婚");
    EXPECT_EQ(S(f->DisplayText(row, QStringLiteral("ORGANIZATION"))), "技术部");
    EXPECT_EQ(S(f->FieldCaption(QStringLiteral("ISMARRIED"))), "婚姻状况");
    // The second EMPID is the employee's, captioned as the employee table has it.
    EXPECT_EQ(S(f->FieldCaption(QStringLiteral("EMPID_1"))), "人员内部编号");
}

TEST_P(SearchForm, HookRewritesSubUnitsAndTheStatementRuns) {
    auto f = form();
    QStringList seen;
    f->SetOnSpellCondition([&seen](QString& field, QString& op, QString& value) {
        seen << field + QLatin1Char('|') + op + QLatin1Char('|') + value;
        if (op.toUpper() == QLatin1String("SUBIN") &&
            field.toUpper() == QLatin1String("JC_EMPLOYEE.ORGANIZATION")) {
            op = QStringLiteral(" in ");
            value = QStringLiteral("('1','101')");
        }
    });
    ASSERT_EQ(S(f->AddCondition(QStringLiteral("and"), QStringLiteral("JC_EMPLOYEE.ORGANIZATION"),
                                QStringLiteral("SubIN"), QStringLiteral("总公司"))),
              "");
    ASSERT_EQ(S(f->AddCondition(QStringLiteral("and"), QStringLiteral("JC_EMPLOYEE.GENDER"),
                                QStringLiteral("="), QStringLiteral("女"))),
              "");
    EXPECT_EQ(found(*f), (QList<int>{3, 4}));
    EXPECT_TRUE(seen.contains(QStringLiteral("JC_EMPLOYEE.ORGANIZATION|SubIN|'1'")));
    EXPECT_TRUE(seen.contains(QStringLiteral("JC_EMPLOYEE.GENDER|=|'女'")));
    EXPECT_EQ(S(f->GetConditionDes()), "所属机构 SubIN 总公司 并且 性别 = 女");

    // The bulk filter keeps what follows " WHERE " and puts it under its own select.
    auto bulk = form({QStringLiteral("%M%jc_personstate.statevalue=jc_employee.state and "),
                      QStringLiteral("jc_employee.*"), QStringLiteral("jc_personstate.IsActive")});
    ASSERT_EQ(S(bulk->AddCondition(QStringLiteral("and"), QStringLiteral("JC_EMPLOYEE.NAME"),
                                   QStringLiteral("like"), QStringLiteral("O'"))),
              "");
    conn().exec(QStringLiteral("update jc_employee set STATE = 2"));
    const QString sql = bulk->GetSQLResult();
    const int at = sql.toUpper().indexOf(QStringLiteral(" WHERE "));
    ASSERT_GE(at, 0);
    EXPECT_EQ(
        ids(QStringLiteral("Select jc_employee.EmpID from jc_employee,jc_personstate WHERE (") +
            sql.mid(at + 7) + QStringLiteral(") ")),
        QList<int>{2});
}

TEST_P(SearchForm, OptionalJoinKeepsRowsWithoutAPartner) {
    conn().exec(
        QStringLiteral("insert into JC_PROFESSIONCOMPETENCE (ID, EMPID, AACOMPETENCENAME) "
                       "values (1, 1, 'A'), (2, 99, 'B')"));
    auto f = form({QStringLiteral("%M%JC_PROFESSIONCOMPETENCE.empid=jc_employee.empid(+) and ( "
                                  "ORGANIZATION in ('101','0') or ORGANIZATION is null) "),
                   QStringLiteral("JC_PROFESSIONCOMPETENCE.AACOMPETENCENAME"),
                   QStringLiteral("JC_EMPLOYEE.NAME")});
    QSqlQuery q = conn().select(f->GetSQLResult());
    QStringList names;
    while (q.next())
        names << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("A:张三"), QStringLiteral("B:")}));
}

TEST_P(SearchForm, SavedStreamReloadsIntoAFreshForm) {
    auto f = form();
    f->AddCondition(QStringLiteral("and"), QStringLiteral("JC_EMPLOYEE.NAME"),
                    QStringLiteral("like"), QStringLiteral("O'"), 1);
    f->AddCondition(QStringLiteral("or"), QStringLiteral("JC_EMPLOYEE.ISMARRIED"),
                    QStringLiteral("="), QStringLiteral("已婚"), 0, 1);
    f->AddCondition(QStringLiteral("and"), QStringLiteral("JC_EMPLOYEE.BIRTHDAY"),
                    QStringLiteral(">="), QStringLiteral("1980-05-01"));
    ASSERT_EQ(f->ConditionCount(), 3);
    const QByteArray stream = f->GetConditionValStream();

    auto again = form();
    ASSERT_TRUE(again->LoadCondition(stream));
    EXPECT_EQ(S(again->GetSQLResult()), S(f->GetSQLResult()));
    EXPECT_EQ(S(again->GetConditionDes()),
              "(姓名 包含 O' 或者 婚姻状况 = 已婚) 并且 出生日期 >= 1980-05-01");
    EXPECT_EQ(again->GetConditionDesStream(), f->GetConditionDes().toUtf8());
    EXPECT_EQ(found(*again), (QList<int>{1, 3}));

    // A form over other fields refuses it and keeps its own conditions.
    auto other = form({QStringLiteral("JC_PROPERTY.*")});
    other->AddCondition(QStringLiteral("and"), QStringLiteral("JC_PROPERTY.ISEXPERT"),
                        QStringLiteral("="), QStringLiteral("是"));
    EXPECT_FALSE(other->LoadCondition(stream));
    EXPECT_EQ(S(other->GetConditionDes()), "是否专家 = 是");
}

TEST_P(SearchForm, CommandsCloseOnlyWithValidConditions) {
    auto f = form();
    f->setModal(true);
    f->show();
    f->AddCondition(QStringLiteral("and"), QStringLiteral("JC_EMPLOYEE.NAME"), QStringLiteral("="),
                    QStringLiteral("张三"));
    // A bracket left open keeps the form open and says why.
    f->AddCondition(QStringLiteral("and"), QStringLiteral("JC_EMPLOYEE.EMPID"), QStringLiteral(">"),
                    QStringLiteral("0"), 1);
    f->CommandAction(TSearchFrm::Command::Ok)->trigger();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(S(f->ValidationError()), "条件中的括号不配对");

    f->ClearConditions();
    f->AddCondition(QStringLiteral("and"), QStringLiteral("JC_EMPLOYEE.NAME"), QStringLiteral("="),
                    QStringLiteral("张三"));
    f->CommandAction(TSearchFrm::Command::Ok)->trigger();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QDialog::Accepted);

    f->show();
    f->CommandAction(TSearchFrm::Command::Cancel)->trigger();
    EXPECT_EQ(f->result(), QDialog::Rejected);

    // The information query: OK shows the rows and keeps the form; preview hidden.
    f->show();
    f->SetOkShowsResults(true);
    f->HideCommand(TSearchFrm::Command::Preview);
    f->CommandAction(TSearchFrm::Command::Ok)->trigger();
    EXPECT_TRUE(f->isVisible());
    ASSERT_NE(f->ResultDataset(), nullptr);
    EXPECT_EQ(f->ResultDataset()->recordCount(), 1);
    int visibleButtons = 0;
    for (QPushButton* b : f->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("预览(&P)"))
            EXPECT_FALSE(b->isVisible());
        else if (b->isVisible())
            ++visibleButtons;
    EXPECT_GT(visibleButtons, 0);

    // An embedding window binds its own handlers.
    int previews = 0;
    f->SetCommandHandler(TSearchFrm::Command::Preview, [&previews] { ++previews; });
    f->CommandAction(TSearchFrm::Command::Preview)->trigger();
    EXPECT_EQ(previews, 1);
}

TEST_P(SearchForm, EditorRowsWriteTheConditions) {
    auto f = form();
    auto* table = f->findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    auto button = [&f](const QString& text) {
        for (QPushButton* b : f->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        ADD_FAILURE() << S(text);
        return static_cast<QPushButton*>(nullptr);
    };
    auto cell = [table](int row, int column) { return table->cellWidget(row, column); };
    enum { kJoin, kOpen, kField, kOp, kValue, kClose };

    button(QStringLiteral("增加条件(&A)"))->click();
    button(QStringLiteral("增加条件(&A)"))->click();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_FALSE(cell(0, kJoin)->isEnabled());  // the first row joins nothing

    // A coded field: its names to pick from, no containment.
    auto* field = qobject_cast<QComboBox*>(cell(0, kField));
    field->setCurrentIndex(field->findData(QStringLiteral("JC_EMPLOYEE.ISMARRIED")));
    auto* op = qobject_cast<QComboBox*>(cell(0, kOp));
    EXPECT_LT(op->findData(QStringLiteral("like")), 0);
    auto* value = qobject_cast<QComboBox*>(cell(0, kValue));
    ASSERT_NE(value, nullptr);
    value->setCurrentIndex(value->findText(QStringLiteral("已婚")));

    // A date field gets a date box; "is null" needs no value.
    auto* join = qobject_cast<QComboBox*>(cell(1, kJoin));
    join->setCurrentIndex(join->findData(QStringLiteral("or")));
    field = qobject_cast<QComboBox*>(cell(1, kField));
    field->setCurrentIndex(field->findData(QStringLiteral("JC_EMPLOYEE.BIRTHDAY")));
    auto* date = qobject_cast<QDateEdit*>(cell(1, kValue));
    ASSERT_NE(date, nullptr);
    date->setDate(QDate(1985, 1, 1));
    op = qobject_cast<QComboBox*>(cell(1, kOp));
    op->setCurrentIndex(op->findData(QStringLiteral(">=")));
    EXPECT_EQ(S(f->GetConditionDes()), "婚姻状况 = 已婚 或者 出生日期 >= 1985-01-01");
    EXPECT_EQ(found(*f), (QList<int>{1, 3}));

    op->setCurrentIndex(op->findData(QStringLiteral("is null")));
    EXPECT_FALSE(cell(1, kValue)->isEnabled());
    EXPECT_EQ(S(f->GetConditionDes()), "婚姻状况 = 已婚 或者 出生日期 为空");

    // Another field keeps the operator when it offers it. A number is typed into a text
    // box; the row is marked until it holds one.
    field->setCurrentIndex(field->findData(QStringLiteral("JC_EMPLOYEE.EMPID")));
    EXPECT_EQ(S(f->GetConditionDes()), "婚姻状况 = 已婚 或者 人员内部编号 为空");
    op->setCurrentIndex(op->findData(QStringLiteral("=")));
    auto* text = qobject_cast<QLineEdit*>(cell(1, kValue));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isEnabled());
    EXPECT_EQ(S(f->ValidationError()), "第2个条件：请输入“人员内部编号”的条件值");
    text->setText(QStringLiteral("4"));
    EXPECT_EQ(S(f->ValidationError()), "");
    EXPECT_EQ(found(*f), (QList<int>{1, 3, 4}));

    // Loading a stream shows its rows; deleting the current row drops its condition.
    const QByteArray stream = f->GetConditionValStream();
    auto again = form();
    ASSERT_TRUE(again->LoadCondition(stream));
    auto* shown = again->findChild<QTableWidget*>();
    ASSERT_EQ(shown->rowCount(), 2);
    EXPECT_EQ(S(qobject_cast<QComboBox*>(shown->cellWidget(0, kValue))->currentText()), "已婚");
    EXPECT_EQ(S(qobject_cast<QLineEdit*>(shown->cellWidget(1, kValue))->text()), "4");
    table->selectRow(0);
    button(QStringLiteral("删除条件(&D)"))->click();
    EXPECT_EQ(f->ConditionCount(), 1);
    EXPECT_EQ(S(f->GetConditionDes()), "人员内部编号 = 4");
}

TEST_P(SearchForm, QueryErrorsReachTheHostErrorDisplay) {
    vv::test::ScriptedDialogs dialogs;
    auto f = form({QStringLiteral("%M%no_such_column = 1"), QStringLiteral("JC_EMPLOYEE.NAME")});
    f->SetDialogService(&dialogs);
    dialogs.expectError();
    EXPECT_FALSE(f->PreparePreview());
}

VV_INSTANTIATE_BACKENDS(SearchForm);

}  // namespace
