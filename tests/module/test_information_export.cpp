// The information export wizard: types (at most two, the basic information always), fields,
// coded fields as names or as national-standard codes, the result and its export read back,
// and a stored option set that loads back to the same choices.

#include "test_hub_fixture.h"

#include "host/FormatGridEdit.h"
#include "host/GridExport.h"
#include "reports/infolist/InforExportRules.h"
#include "reports/infolist/TVavavaRorirListExpFrm.h"

#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace vv::test {
namespace {

using reports::ExportChoice;
using reports::ExportField;
using reports::TVavavaRorirListExpFrm;

class InformationExportTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        addPerson(1, QStringLiteral("101"), 0);
        addPerson(2, QStringLiteral("102"), 0);
        // The dictionary row with CODE 'AE' and IDCODE '01' supplies the nationality's ID. Its
        // NAME, kept in nationality_, is what the export shows when the field goes out as a name.
        // When it goes out as a code, the export shows the cell '01' instead.
        const QVariant han = conn().scalar(
            QStringLiteral("select ID from DA_DATADICTIONARY where CODE = 'AE' and IDCODE = '01'"));
        nationality_ =
            conn()
                .scalar(QStringLiteral("select NAME from DA_DATADICTIONARY where ID = ?"), {han})
                .toString();
        // Person 1 gets that nationality ID and a Chinese name, so the CSV check can see Chinese
        // text come through UTF-8 unchanged.
        conn().exec(
            QStringLiteral("update jc_employee set NATIONALITY = ?, NAME = ? where EMPID = 1"),
            {han, QStringLiteral("张三")});
        // Person 1 gets one contact row, so the second chosen type has a value to join.
        conn().exec(QStringLiteral("insert into JC_URGENCYLINKMAN (ID, EMPID, URGENCYLINKMAN) "
                                   "values (1, 1, ?)"),
                    {QStringLiteral("李父")});
        makeHub();
    }
    // Selects the rows of a list whose text ends with one of the captions.
    static void select(QListWidget* list, const QStringList& captions) {
        // Clearing first makes the selection exactly the matching rows, not an addition to an
        // earlier selection.
        list->clearSelection();
        for (int i = 0; i < list->count(); ++i)
            for (const QString& c : captions)
                if (list->item(i)->text().endsWith(c))
                    list->item(i)->setSelected(true);
    }
    // Collects the item texts in display order, so whole lists can be compared.
    static QStringList texts(QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Contacts and the basic information, name and nationality; nationality as a code when
    // asked. The wizard stands on step 4.
    void chooseUpToResult(TVavavaRorirListExpFrm& w, bool nationalityAsCode) {
        // Step 0 adds contacts beside the basic information already on the right, giving two
        // types.
        select(w.leftList(), {QStringLiteral("联系人信息")});
        w.moveSelected(true);
        w.NextStepClicked();
        ASSERT_EQ(w.step(), 1);
        // Step 1 takes fields from both chosen types.
        select(w.leftList(),
               {QStringLiteral("人员基本信息：姓名"), QStringLiteral("人员基本信息：民族"),
                QStringLiteral("联系人信息：联系人姓名")});
        w.moveSelected(true);
        w.NextStepClicked();
        ASSERT_EQ(w.step(), 2);
        // Step 2 offers only the coded field among those chosen; name and contact name are not
        // candidates.
        EXPECT_EQ(texts(w.leftList()), QStringList{QStringLiteral("人员基本信息：民族")});
        // Moving nationality to the right makes it export as its code instead of its name.
        if (nationalityAsCode) {
            select(w.leftList(), {QStringLiteral("民族")});
            w.moveSelected(true);
        }
        w.NextStepClicked();
        ASSERT_EQ(w.step(), 3);
    }
    // This name is expected in the CSV only when nationality is exported as a name.
    QString nationality_;
};

TEST_P(InformationExportTest, TwoTypesAtMostAndTheBasicInformationAlways) {
    TVavavaRorirListExpFrm w;
    EXPECT_TRUE(w.hintText().startsWith(QStringLiteral("选择待操作数据信息类型\n")));
    // Moving the basic information back to the left leaves it on the right.
    select(w.rightList(), {QStringLiteral("人员基本信息")});
    w.moveSelected(false);
    EXPECT_EQ(texts(w.rightList()), QStringList{QStringLiteral("人员基本信息")});
    // Adding two more types would make three, so a message refuses the move and nothing moves.
    select(w.leftList(), {QStringLiteral("人员学历信息"), QStringLiteral("联系人信息")});
    host().dialogs().expectMessage(QStringLiteral("您最多只能添加两个导出信息类型！"));
    w.moveSelected(true);
    EXPECT_EQ(texts(w.rightList()), QStringList{QStringLiteral("人员基本信息")});
    // Only the basic information: its key compared with itself.
    w.NextStepClicked();
    // With only the basic type chosen, these three clicks go to fields, past the code step and on
    // to the result, where lastSql holds the query that was run.
    select(w.leftList(), {QStringLiteral("姓名")});
    w.moveSelected(true);
    w.NextStepClicked();
    w.NextStepClicked();
    EXPECT_TRUE(w.lastSql().endsWith(QStringLiteral(" where JC_EMPLOYEE.EmpID=Jc_employee.empid")))
        << w.lastSql().toStdString();
}

TEST_P(InformationExportTest, CodedFieldsAsNamesOrCodesExportedWithChineseIntact) {
    // Runs the same choices twice, names first and codes second, each time with a fresh wizard.
    for (const bool asCode : {false, true}) {
        SCOPED_TRACE(asCode);
        TVavavaRorirListExpFrm w;
        chooseUpToResult(w, asCode);
        host::TFormatGridEdit* grid = w.resultGrid();
        ASSERT_TRUE(grid->Active());
        // Columns are captioned as chosen, not by another table's catalogue row of NAME.
        EXPECT_EQ(grid->ColumnCaption(QStringLiteral("NAME")), QStringLiteral("姓名"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.csv"));
        // The save dialog's answer is queued before ExportAs asks for a path.
        host().dialogs().expectSaveFile(path);
        w.ExportAs(static_cast<int>(host::GridExportFormat::CommaText));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("张三"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("李父"))) << text.toStdString();
        EXPECT_EQ(text.contains(nationality_), !asCode) << text.toStdString();
        // Splitting on commas and line ends yields whole cells. So "01" matches only a cell that
        // is exactly the code, not digits inside a longer value.
        const QStringList cells = text.split(QRegularExpression(QStringLiteral("[,\r\n]")));
        EXPECT_EQ(cells.contains(QStringLiteral("01")), asCode)
            << text.toStdString() << w.lastSql().toStdString();
    }
}

TEST_P(InformationExportTest, StoredOptionsLoadBackToTheSameChoices) {
    TVavavaRorirListExpFrm w;
    chooseUpToResult(w, true);
    // The choices are captured before saving, to compare with the ones that load back.
    const ExportChoice saved = w.choice();
    // The answers are consumed in order. The first save gets an empty name and the refusal; the
    // second save gets a name and the success message. Hence the two SaveOptions calls.
    host()
        .dialogs()
        .expectInput(QString(), QStringLiteral("请输入保存的文件名称"))
        .expectMessage(QStringLiteral("您必须输入保存文件名才可以保存！"))
        .expectInput(QStringLiteral("联系人导出"))
        .expectMessage(QStringLiteral("数据保存成功"));
    w.SaveOptions();
    w.SaveOptions();
    // The stored set is found by its name, and its ID answers the load dialog's pick.
    const QString id = conn()
                           .scalar(QStringLiteral("select ID from JC_EXPINFOR where EXPNAME = ?"),
                                   {QStringLiteral("联系人导出")})
                           .toString();
    ASSERT_FALSE(id.isEmpty());

    // A new wizard loaded from the stored set comes back on step 1 with equal choices.
    TVavavaRorirListExpFrm again;
    host().dialogs().expectPick(id);
    again.LoadOptions();
    EXPECT_EQ(again.step(), 1);
    EXPECT_TRUE(again.choice() == saved);
}

VV_INSTANTIATE_BACKENDS(InformationExportTest);

}  // namespace
}  // namespace vv::test
