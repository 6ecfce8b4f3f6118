// The headless import: a stored configuration run as one transaction, its one-line result and
// exit codes, a dry run that leaves the database as it was, and failures that keep nothing.

#include "CliTest.h"

#include "db/Connection.h"
#include "host/ActionList.h"
#include "hostapp/Operators.h"
#include "hostapp/Popedom.h"
#include "import/core/ZdiFile.h"
#include "schema/Setup.h"
#include "util/Text.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>

namespace vv::test {
namespace {

import::ZdiFieldPair pair(const char* source, const char* dest){
    return {QLatin1String(source), QLatin1String(source), QLatin1String(dest), QLatin1String(dest),
            import::zmDirect};
}

class ImportCli : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        db().exec(QStringLiteral("insert into JC_EMPLOYEE (EMPID, NAME, EMPLOYEECARD, TRYDAYS, "
                                 "STATE) values (1, ?, 'A1', 90, 1)"),
                  {QStringLiteral("旧名")});
    }
    CliRun import(const QStringList& args) { return run(QStringLiteral("import"), args); }

    // A source file and a configuration that imports it into the person table.
    QString configure(const QByteArray& csv, const QList<import::ZdiFieldPair>& reflect) {
        const QString source = path(QStringLiteral("ry.csv"));
        QFile f(source);
        f.open(QIODevice::WriteOnly);
        f.write(csv);
        f.close();
        import::ZdiConfig c;
        c.ThirdDBConnecText = QStringLiteral("file:") + source;
        c.SourceTableName = QStringLiteral("ry");
        c.DestTableName = QStringLiteral("JC_EMPLOYEE");
        c.keyFields = {pair("gh", "EMPLOYEECARD")};
        c.clash = import::dcpmReplace;
        c.stateCode = 2;
        c.stateName = QStringLiteral("在职");
        c.DateFormat = QStringLiteral("YYYY-MM-DD");
        c.tableReflect = reflect;
        const QString file = path(QStringLiteral("ry.zdi"));
        QFile z(file);
        z.open(QIODevice::WriteOnly);
        z.write(import::zdiBytes(c));
        return file;
    }

    // Every row of every table, in a fixed order.
    QStringList dump() {
        QStringList out;
        QStringList tables = db().dialect().tables(db());
        tables.sort(Qt::CaseInsensitive);
        for (const QString& t : tables) {
            QStringList rows;
            QSqlQuery q =
                db().select(QStringLiteral("select * from ") + db().dialect().quoteIdentifier(t));
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << (q.value(i).isNull() ? QStringLiteral("<null>")
                                                  : q.value(i).toString());
                rows << cells.join(QLatin1Char('|'));
            }
            rows.sort();
            out << t.toUpper() + QLatin1Char(':') << rows;
        }
        return out;
    }
};

const QList<import::ZdiFieldPair> kReflect = {pair("gh", "EMPLOYEECARD"), pair("xm", "NAME"),
                                              pair("syq", "TRYDAYS")};

TEST_P(ImportCli, CommitsAndPrintsOneLine) {
    const QString config = configure("gh,xm,syq\nA1,新名,30\nB2,另一人,\n", kReflect);
    const CliRun r = import({QStringLiteral("--config"), config});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("read=2 inserted=1 updated=1 skipped=0 batch=")))
        << r.out.toStdString();
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_EQ(
        db().scalar(QStringLiteral("select NAME from JC_EMPLOYEE where EMPID = 1")).toString(),
        QStringLiteral("新名"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("select TRYDAYS from JC_EMPLOYEE where EMPLOYEECARD = 'B2'"))
            .toInt(),
        -1);
}

// A configuration typed by hand in the documented layout, as another program writes it:
// "GB2312" as Windows means it (code page 936: "喆" is not in GB2312), its own author, every
// section present, a value-mapping panel that names the table the values come from.
TEST_P(ImportCli, RunsAConfigurationWrittenByAnotherProgram) {
    const QString source = path(QStringLiteral("ry.csv"));
    QFile csv(source);
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("gh,xm,xb,csrq\nA1,新名,M,1980-05-06\nB2,另一人,F,\n");
    csv.close();
    const QString text = QStringLiteral(R"(<?xml version="1.0" encoding="GB2312"?>
<ZomarDataImport Author="人事处张喆" ProgramDate="2004-12-27" CanGotoStep="8">
  <ThirdDBConnecText>file:%1</ThirdDBConnecText>
  <SourceTableName>ry</SourceTableName>
  <DestTableName>JC_EMPLOYEE</DestTableName>
  <KeyFieldSetup>
    <KeyFieldSetupItem>
      <SourceField FieldCode="gh">gh</SourceField>
      <DestField FieldCode="EMPLOYEECARD">人员编号</DestField>
    </KeyFieldSetupItem>
  </KeyFieldSetup>
  <MainKeyFieldSetup/>
  <DataClashProcess ProcessCode="1">替换整条记录</DataClashProcess>
  <PersonDefaultState StateCode="2">在职</PersonDefaultState>
  <DateFormat>YYYY-MM-DD</DateFormat>
  <TableReflectFieldSetup>
    <TableReflectFieldSetupItem>
      <SourceField FieldCode="gh">gh</SourceField>
      <DestField FieldCode="EMPLOYEECARD">人员编号</DestField>
      <ImportMethord MethordCode="1">直接导入</ImportMethord>
    </TableReflectFieldSetupItem>
    <TableReflectFieldSetupItem>
      <SourceField FieldCode="xm">xm</SourceField>
      <DestField FieldCode="NAME">姓名</DestField>
      <ImportMethord MethordCode="1">直接导入</ImportMethord>
    </TableReflectFieldSetupItem>
    <TableReflectFieldSetupItem>
      <SourceField FieldCode="xb">xb</SourceField>
      <DestField FieldCode="GENDER">性别</DestField>
      <ImportMethord MethordCode="2">手工配置</ImportMethord>
    </TableReflectFieldSetupItem>
    <TableReflectFieldSetupItem>
      <SourceField FieldCode="csrq">csrq</SourceField>
      <DestField FieldCode="BIRTHDAY">出生日期</DestField>
      <ImportMethord MethordCode="1">直接导入</ImportMethord>
    </TableReflectFieldSetupItem>
  </TableReflectFieldSetup>
  <JobAutoBuild NeedAutoBuild="0">不自动建立</JobAutoBuild>
  <ManualPanel>
    <ManualPanelItem ImportTable="ry" ImportField="xb" AssistantField="" EditType="">
      <FieldReflect FieldData="M" ReflectData="男" SaveData="男"/>
      <FieldReflect FieldData="F" ReflectData="女" SaveData="女"/>
      <FieldReflect/>
    </ManualPanelItem>
  </ManualPanel>
</ZomarDataImport>
)")
                             .arg(source);
    const QString config = path(QStringLiteral("人员.zdi"));
    QFile z(config);
    ASSERT_TRUE(z.open(QIODevice::WriteOnly));
    z.write(toGbk(text));
    z.close();

    const CliRun r = import({QStringLiteral("--config"), config});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("read=2 inserted=1 updated=1 skipped=0 batch=")))
        << r.out.toStdString();
    QSqlQuery q =
        db().select(QStringLiteral("select EMPLOYEECARD, NAME, GENDER, BIRTHDAY, STATE "
                                   "from JC_EMPLOYEE order by EMPLOYEECARD"));
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toDateTime().date().toString(Qt::ISODate),
                            q.value(4).toString()}
                    .join(QLatin1Char('|'));
    // Replacing the row empties STATE, so the default state of the file applies to both.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("A1|新名|男|1980-05-06|2"),
                                 QStringLiteral("B2|另一人|女|1899-12-30|2")}));
}

TEST_P(ImportCli, DryRunReportsEachRowAndLeavesTheDatabaseAsItWas) {
    const QString config = configure("gh,xm,syq\nA1,新名,30\nB2,另一人,45\n", kReflect);
    const QStringList before = dump();
    const QString report = path(QStringLiteral("report.csv"));
    const CliRun r = import({QStringLiteral("--config"), config, QStringLiteral("--dry-run"),
                             QStringLiteral("--report"), report});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("read=2 inserted=1 updated=1 skipped=0\n"));
    EXPECT_EQ(dump(), before);
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Actions in words, columns by their captions: no column name reaches the operator.
    EXPECT_TRUE(text.startsWith(QStringLiteral("行,处理,列,原值,新值\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("1,更新,姓名,旧名,新名\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1,更新,试用期(天),90,30\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2,新增,姓名,,另一人\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("NAME"))) << text.toStdString();
}

TEST_P(ImportCli, FailuresAreOneLineNonZeroAndKeepNothing) {
    // The second row takes the first person's key: the database refuses it after the first
    // row was written, and the whole import is taken back.
    const QString config =
        configure("gh,xm,id\nC3,新人,\nD4,重号,1\n",
                  {pair("gh", "EMPLOYEECARD"), pair("xm", "NAME"), pair("id", "EMPID")});
    const QStringList before = dump();
    CliRun r = import({QStringLiteral("--config"), config});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(isOneLine(r.err));
    EXPECT_TRUE(r.err.contains(QStringLiteral("已全部撤销"))) << r.err.toStdString();
    EXPECT_EQ(dump(), before);

    struct Case {
        QStringList args;
        int code;
    };
    const Case cases[] = {
        {{}, 2},
        {{QStringLiteral("--config")}, 2},
        {{QStringLiteral("--config"), config, QStringLiteral("--fast")}, 2},
        {{QStringLiteral("--config"), path(QStringLiteral("none.zdi"))}, 1},
        {{QStringLiteral("--config"), config, QStringLiteral("--report"),
          path(QStringLiteral("no/such/dir/r.csv"))},
         1},
    };
    for (const Case& c : cases) {
        r = import(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(isOneLine(r.err));
    }
    // A source table that has gone stops the load.
    QFile::remove(path(QStringLiteral("ry.csv")));
    r = import({QStringLiteral("--config"), config});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("10004"))) << r.err.toStdString();
    EXPECT_EQ(dump(), before);
}

// Both commands act for an operator as the window does: one the database holds, with the data
// import command; the journal and the new persons record who imported.
TEST_P(ImportCli, ActForAnOperatorWhoHoldsTheImportCommand) {
    const int op = hostapp::Operators::create(db(), QStringLiteral("zhou"), QStringLiteral("周"),
                                              QStringLiteral("secret-1"));
    const int other = hostapp::Operators::create(db(), QStringLiteral("wu"), QStringLiteral("吴"),
                                                 QStringLiteral("secret-2"));
    const QString config = configure("gh,xm,syq\nA1,新名,30\nB2,另一人,\n", kReflect);
    // Refusals for the operator named: nothing runs, nothing changes.
    const auto refusals = [&](const QString& command, QStringList args, int lacking) {
        const QStringList before = dump();
        const struct {
            QString op;
            int code;
        } cases[] = {
            {QString::number(lacking), 1}, {QStringLiteral("4711"), 1}, {QStringLiteral("x"), 2}};
        for (const auto& c : cases) {
            const CliRun r = run(command, args + QStringList{QStringLiteral("--operator"), c.op});
            EXPECT_EQ(r.code, c.code) << command.toStdString() << " " << c.op.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
            EXPECT_TRUE(isOneLine(r.err)) << r.err.toStdString();
        }
        EXPECT_EQ(dump(), before) << command.toStdString();
    };
    refusals(QStringLiteral("import"), {QStringLiteral("--config"), config}, op);

    hostapp::grantRight(db(), op,
                        host::TActionList::rightsKey(QStringLiteral("mmVavavaRorir"),
                                                     QStringLiteral("actImportPersonsData")),
                        QString());
    CliRun r = import(
        {QStringLiteral("--config"), config, QStringLiteral("--operator"), QString::number(op)});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString batch = r.out.trimmed().section(QStringLiteral("batch="), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select OPERATORID from IMPORT_BATCH where BATCHID = ?"),
                          {batch})
                  .toInt(),
              op);
    EXPECT_EQ(db().scalar(QStringLiteral("select CREATEUSER from JC_EMPLOYEE where "
                                         "EMPLOYEECARD = 'B2'"))
                  .toInt(),
              op);

    refusals(QStringLiteral("import-undo"), {batch}, other);
    r = run(QStringLiteral("import-undo"),
            {batch, QStringLiteral("--operator"), QString::number(op)});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from JC_EMPLOYEE")).toInt(), 1);
}

TEST_P(ImportCli, UndoRestoresTheDatabaseAndLeavesLaterEditsUnlessForced) {
    const auto undoRun = [&](const QStringList& args) {
        return run(QStringLiteral("import-undo"), args);
    };
    // Key counters move on and the journal grows; everything else must come back.
    const auto data = [&] {
        QStringList rows;
        bool skip = false;
        for (const QString& line : dump()) {
            if (line.endsWith(QLatin1Char(':')))
                skip = line.startsWith(QLatin1String("HOST_KEYGEN")) ||
                       line.startsWith(QLatin1String("IMPORT_"));
            if (!skip)
                rows << line;
        }
        return rows;
    };
    const QByteArray csv = "gh,xm,syq,bm\nA1,新名,30,销售部\nB2,另一人,45,销售部\nC3,第三人,,\n";
    QString config =
        configure(csv, kReflect + QList<import::ZdiFieldPair>{pair("bm", "ORGANIZATION")});
    {
        // Units named in the source are created, and taken back with the import.
        QFile z(config);
        z.open(QIODevice::ReadOnly);
        QByteArray bytes = z.readAll();
        z.close();
        bytes.replace("NeedAutoBuild=\"0\"", "NeedAutoBuild=\"-1\"");
        z.open(QIODevice::WriteOnly);
        z.write(bytes);
    }
    const QStringList before = data();
    CliRun r = import({QStringLiteral("--config"), config});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString batch = r.out.trimmed().section(QStringLiteral("batch="), 1);
    ASSERT_FALSE(batch.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from jc_unit where UNITNAME = ?"),
                          {QStringLiteral("销售部")})
                  .toInt(),
              1);
    r = undoRun({batch});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("undone="))) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral(" changed=0\n"))) << r.out.toStdString();
    EXPECT_EQ(data(), before);
    // Taken back once only.
    r = undoRun({batch});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(isOneLine(r.err));

    // An imported person edited afterwards is listed and kept; the rest is taken back.
    config = configure(csv, kReflect);
    r = import({QStringLiteral("--config"), config});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString second = r.out.trimmed().section(QStringLiteral("batch="), 1);
    db().exec(QStringLiteral("update JC_EMPLOYEE set NAME = ? where EMPLOYEECARD = 'B2'"),
              {QStringLiteral("改过")});
    r = undoRun({second});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("undone=2 changed=1\n"))) << r.out.toStdString();
    // The row named as the operator knows it: the table's caption and the person.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("导入后已修改，未撤销：基本信息表 改过（B2）\n")))
        << r.out.toStdString();
    EXPECT_EQ(
        db().scalar(QStringLiteral("select NAME from JC_EMPLOYEE where EMPID = 1")).toString(),
        QStringLiteral("旧名"));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from JC_EMPLOYEE")).toInt(), 2);
    r = undoRun({second, QStringLiteral("--force")});
    EXPECT_EQ(r.out, QStringLiteral("undone=1 changed=0\n"));
    EXPECT_EQ(data(), before);

    EXPECT_EQ(undoRun({}).code, 2);
    EXPECT_EQ(undoRun({QStringLiteral("x")}).code, 2);
    EXPECT_EQ(undoRun({QStringLiteral("99999")}).code, 1);
}

TEST(ImportCliDatabase, NeverCreatesADatabase) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.db"));
    const QString config = dir.filePath(QStringLiteral("a.zdi"));
    QFile z(config);
    z.open(QIODevice::WriteOnly);
    z.write("<?xml version=\"1.0\"?><ZomarDataImport CanGotoStep=\"0\"/>");
    z.close();
    const CliRun r = runCli(QStringLiteral("sqlite:") + path, QStringLiteral("import"),
                            {QStringLiteral("--config"), config});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(QFileInfo::exists(path));
}

VV_INSTANTIATE_BACKENDS(ImportCli);

}  // namespace vv::test
}  // namespace vv::test
