// The information converter: jc_archive holds one text per person and information type,
// written, rewritten and removed as the person's rows change.

#include "TestDb.h"

#include "db/Connection.h"
#include "hostapp/InfoConverter.h"

namespace vv {
namespace {

using hostapp::InfoConverter;

// The first nationality entry (CODE 'AE') and the first education level are read from the seeded
// database, so the expected texts use whatever names those tables hold. One unit and two persons
// are added for every test.
class ConverterTest : public test::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        QSqlQuery nation = conn().select(
            QStringLiteral("select ID, NAME from DA_DATADICTIONARY where CODE = 'AE' order by ID"));
        ASSERT_TRUE(nation.next());
        nationId_ = nation.value(0).toInt();
        nationName_ = nation.value(1).toString();
        QSqlQuery level = conn().select(
            QStringLiteral("select IDCODE, NAME from DA_EDUCATELEVEL order by IDCODE"));
        ASSERT_TRUE(level.next());
        levelCode_ = level.value(0).toString();
        levelName_ = level.value(1).toString();

        // The unit is given a name so the text can show 所属机构：总公司 in place of the code 01.
        conn().exec(QStringLiteral(
            "insert into JC_UNIT (UNITCODE, UNITNAME, INSTLEVEL) values ('01', '总公司', 1)"));
        addPerson(1, QStringLiteral("张三"));
        addPerson(2, QStringLiteral("李四"));
    }

    // The birthday is at midnight and is expected in the text as the date alone (1980-05-17);
    // JOBPARAMETER 1.25 is expected as 岗位系数：1.25.
    void addPerson(int empId, const QString& name) {
        conn().exec(
            QStringLiteral("insert into JC_EMPLOYEE (EMPID, NAME, ORGANIZATION, NATIONALITY, "
                           "BIRTHDAY, JOBPARAMETER) values (?, ?, '01', ?, ?, 1.25)"),
            {empId, name, nationId_, QDateTime(QDate(1980, 5, 17), QTime(0, 0))});
    }
    void addEducation(int id, int empId, const QString& school) {
        conn().exec(
            QStringLiteral("insert into JC_EDUCATE (ID, EMPID, EDUCATIONALLEVEL, GRADUATESCHOOL) "
                           "values (?, ?, ?, ?)"),
            {id, empId, levelCode_, school});
    }
    // kind -> text of the person's archive rows; fails when a kind has more than one row.
    QMap<int, QString> archive(int empId) {
        QMap<int, QString> out;
        QSqlQuery q = conn().select(
            QStringLiteral("select TABLEINDEX, CONTEXT from JC_ARCHIVE where EMPID = ?"), {empId});
        while (q.next()) {
            // At most one text is kept per person and kind; a second one is reported here and the
            // later one is kept in the map.
            EXPECT_FALSE(out.contains(q.value(0).toInt()))
                << "two texts for kind " << q.value(0).toInt();
            out.insert(q.value(0).toInt(), q.value(1).toString());
        }
        return out;
    }
    int archiveId(int empId, int kind) {
        return conn()
            .scalar(QStringLiteral("select ID from JC_ARCHIVE where EMPID = ? and TABLEINDEX = ?"),
                    {empId, kind})
            .toInt();
    }

    int nationId_ = 0;
    QString nationName_;
    QString levelCode_;
    QString levelName_;
};

TEST_P(ConverterTest, EmployeeTextShowsCaptionsAndNamesInsteadOfCodes) {
    conn().exec(QStringLiteral("insert into JC_PROPERTY (EMPID, ISEXPERT) values (1, '是')"));
    InfoConverter converter(conn());
    // Kind 0 is the employee row itself, so no record is given (-1); only person 1 is converted.
    converter.convert(true, 0, 1, -1);
    const QMap<int, QString> texts = archive(1);
    ASSERT_EQ(texts.keys(), QList<int>{0});
    const QStringList lines = texts.value(0).split(QLatin1Char('\n'));
    for (const QString& expected :
         {QStringLiteral("姓名：张三"), QStringLiteral("所属机构：总公司"),
          QStringLiteral("民族：") + nationName_, QStringLiteral("出生日期：1980-05-17"),
          QStringLiteral("岗位系数：1.25"), QStringLiteral("是否专家：是")}) {
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << "\n"
                                              << texts.value(0).toStdString();
    }
    // The key, the raw dictionary ID and empty columns do not appear.
    EXPECT_FALSE(texts.value(0).contains(QStringLiteral("人员内部编号")));
    // The nationality shows as its name, never as the dictionary ID.
    EXPECT_FALSE(lines.contains(QStringLiteral("民族：%1").arg(nationId_)));
    EXPECT_FALSE(texts.value(0).contains(QStringLiteral("曾用名")));
    EXPECT_TRUE(archive(2).isEmpty());
}

TEST_P(ConverterTest, StoringAgainRewritesTheSameText) {
    InfoConverter converter(conn());
    converter.convert(true, 0, 1, -1);
    // Converting again must update the same JC_ARCHIVE row in place, so its ID is kept.
    const int id = archiveId(1, 0);
    conn().exec(QStringLiteral("update JC_EMPLOYEE set NAME = '张三丰' where EMPID = 1"));
    converter.convert(true, 0, 1, -1);
    EXPECT_EQ(archiveId(1, 0), id);
    EXPECT_TRUE(archive(1).value(0).contains(QStringLiteral("姓名：张三丰")));
}

TEST_P(ConverterTest, SubRowsShareOneTextPerPersonAndType) {
    InfoConverter converter(conn());
    addEducation(11, 1, QStringLiteral("北京大学"));
    // Each education row is converted with its own record ID, yet all of person 1's rows end up in
    // one kind-4 text.
    converter.convert(true, 4, 1, 11);
    addEducation(12, 1, QStringLiteral("清华大学"));
    converter.convert(true, 4, 1, 12);
    addEducation(13, 2, QStringLiteral("复旦大学"));
    converter.convert(true, 4, -1, 13);  // the person is read from the record

    QString text = archive(1).value(4);
    EXPECT_TRUE(text.contains(QStringLiteral("毕业学校：北京大学")));
    EXPECT_TRUE(text.contains(QStringLiteral("毕业学校：清华大学")));
    EXPECT_TRUE(text.contains(QStringLiteral("学历：") + levelName_));
    EXPECT_FALSE(text.contains(QStringLiteral("复旦大学")));
    EXPECT_TRUE(archive(2).value(4).contains(QStringLiteral("毕业学校：复旦大学")));

    // Deleting a row renders the type again; the last row gone, the text goes too.
    conn().exec(QStringLiteral("delete from JC_EDUCATE where ID = 11"));
    // Deleting renders person 1's remaining education rows again, so only 清华大学 is left.
    converter.convert(false, 4, 1, 11);
    text = archive(1).value(4);
    EXPECT_FALSE(text.contains(QStringLiteral("北京大学")));
    EXPECT_TRUE(text.contains(QStringLiteral("清华大学")));
    conn().exec(QStringLiteral("delete from JC_EDUCATE where ID = 12"));
    converter.convert(false, 4, 1, 12);
    // With no education row left, the kind-4 text is removed, not kept empty.
    EXPECT_FALSE(archive(1).contains(4));
}

// Names of codes are looked up while the person's rows are read: every row still makes it into
// the text (on PostgreSQL a look-up in the middle of a forward-only read ended the read).
TEST_P(ConverterTest, EveryRowIsRenderedWhileItsCodesAreLookedUp) {
    // Three different levels mean three look-ups of level names while person 1's rows are being
    // read.
    QSqlQuery levels =
        conn().select(QStringLiteral("select IDCODE, NAME from DA_EDUCATELEVEL order by IDCODE"));
    QStringList codes, names;
    while (levels.next() && codes.size() < 3) {
        codes << levels.value(0).toString();
        names << levels.value(1).toString();
    }
    ASSERT_EQ(codes.size(), 3);
    const QStringList schools = {QStringLiteral("北京大学"), QStringLiteral("清华大学"),
                                 QStringLiteral("复旦大学")};
    for (int i = 0; i < 3; ++i)
        conn().exec(QStringLiteral("insert into JC_EDUCATE (ID, EMPID, EDUCATIONALLEVEL, "
                                   "GRADUATESCHOOL) values (?, 1, ?, ?)"),
                    {21 + i, codes.at(i), schools.at(i)});
    InfoConverter converter(conn());
    // One conversion, named after record 21, renders all three of the person's rows.
    converter.convert(true, 4, 1, 21);
    const QString text = archive(1).value(4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(text.contains(QStringLiteral("毕业学校：") + schools.at(i)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("学历：") + names.at(i))) << text.toStdString();
    }
}

// rebuildPerson writes every kind the person has rows for: 0 for the employee and 4 for the
// education row.
TEST_P(ConverterTest, DeletingTheEmployeeRemovesAllTheirTextsOnly) {
    InfoConverter converter(conn());
    addEducation(11, 1, QStringLiteral("北京大学"));
    addEducation(12, 2, QStringLiteral("清华大学"));
    converter.rebuildPerson(1);
    converter.rebuildPerson(2);
    ASSERT_EQ(archive(1).keys(), (QList<int>{0, 4}));

    conn().exec(QStringLiteral("delete from JC_EDUCATE where EMPID = 1"));
    conn().exec(QStringLiteral("delete from JC_EMPLOYEE where EMPID = 1"));
    // Removing kind 0 (the employee) removes every one of person 1's texts, the kind-4 one
    // included; person 2's texts stay.
    converter.convert(false, 0, 1, -1);
    EXPECT_TRUE(archive(1).isEmpty());
    EXPECT_EQ(archive(2).keys(), (QList<int>{0, 4}));
}

TEST_P(ConverterTest, KindsWithoutATypeOrTableAreNotKept) {
    // With type 4 gone from JC_TABLEINDEX, education is no longer stored, whether asked for
    // directly or through a rebuild.
    conn().exec(QStringLiteral("delete from JC_TABLEINDEX where TABLEINDEX = 4"));
    addEducation(11, 1, QStringLiteral("北京大学"));
    InfoConverter converter(conn());
    converter.convert(true, 4, 1, 11);
    converter.convert(true, 8, 1, -1);
    converter.rebuildPerson(1);
    EXPECT_EQ(archive(1).keys(), QList<int>{0});
    // Kind 8 maps to no table, so converting it stores nothing.
    EXPECT_EQ(InfoConverter::tableOfKind(8), QString());
    EXPECT_EQ(InfoConverter::tableOfKind(2), QStringLiteral("JC_APARTPERSON"));
}

TEST_P(ConverterTest, RebuildAllRendersEveryoneAndDropsTextsOfMissingPersons) {
    conn().exec(QStringLiteral(
        "insert into JC_ARCHIVE (ID, EMPID, TABLEINDEX, CONTEXT) values (900, 99, 0, 'stale')"));
    conn().exec(QStringLiteral(
        "insert into JC_ARCHIVE (ID, EMPID, TABLEINDEX, CONTEXT) values (901, 1, 4, 'stale')"));
    InfoConverter converter(conn());
    int calls = 0;
    // The progress callback is called once per person, with done counting 1, 2 up to the total of
    // 2, and rebuildAll returns that count.
    EXPECT_EQ(converter.rebuildAll([&](int done, int total) {
        ++calls;
        EXPECT_EQ(done, calls);
        EXPECT_EQ(total, 2);
    }),
              2);
    EXPECT_EQ(calls, 2);
    // The text of person 99, who has no JC_EMPLOYEE row, is dropped.
    EXPECT_TRUE(archive(99).isEmpty());
    EXPECT_EQ(archive(1).keys(), QList<int>{0});  // no education rows: the stale text went
    EXPECT_TRUE(archive(2).value(0).contains(QStringLiteral("姓名：李四")));
}

// Each converter test is run once for each backend.
VV_INSTANTIATE_BACKENDS(ConverterTest);

}  // namespace
}  // namespace vv
