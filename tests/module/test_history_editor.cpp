// The modal history editor every management window opens from its memo: the person's rows in
// a grid, edits stored as they are with the host told, deletes reported; and the memo box's
// click that opens it.

#include "test_state_fixture.h"

#include "common/HistoryEditor.h"
#include "common/HistoryMemo.h"
#include "common/HistoryMemoBox.h"
#include "dataset/Dataset.h"
#include "host/FormatGridEdit.h"
#include "hostapp/HostApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolButton>

namespace vv::test {
namespace {

using hostapp::ConvertCall;

// Seeds three JC_ENACTMENTSTATE rows with STATE 1: IDs 11 and 12 for person 501 and 13 for person
// 502. An editor opened for 501 therefore shows two rows.
class HistoryEditor : public StateWindowTest {
protected:
    void SetUp() override {
        StateWindowTest::SetUp();
        const struct {
            int id;
            int empId;
            const char* fileNo;
        } rows[] = {{11, 501, "F-11"}, {12, 501, "F-12"}, {13, 502, "F-13"}};
        for (const auto& r : rows)
            conn().exec(QStringLiteral("insert into JC_ENACTMENTSTATE (ID, EMPID, STATE, "
                                       "AUDITFILENO) values (?, ?, 1, ?)"),
                        {r.id, r.empId, QString::fromLatin1(r.fileNo)});
    }

    // STATE is left out of the column list, which the first test expects to hide it. Ordering by
    // ID makes first and last predictable.
    std::unique_ptr<common::THistoryEditor> editorOn(int empId) {
        auto e = std::make_unique<common::THistoryEditor>(hub(), QStringLiteral("状态变动编辑"));
        e->SetSQL(
            QStringLiteral("select * from JC_ENACTMENTSTATE\nwhere empid=:empid order by ID"));
        e->SetColumns({{QStringLiteral("EMPID"), QStringLiteral("人员"), true},
                       {QStringLiteral("AUDITFILENO"), QStringLiteral("批准文件编号")}});
        e->SetRecordKind(host::InfoKind::Punish);
        e->OpenFor(empId);
        return e;
    }

    // Reads straight from the table, bypassing the editor's query.
    QVariant fileNo(int id) {
        return conn().scalar(
            QStringLiteral("select AUDITFILENO from JC_ENACTMENTSTATE where ID = ?"), {id});
    }
};

TEST_P(HistoryEditor, ClosingKeepsATypedCorrectionAndTellsTheHost) {
    auto e = editorOn(501);
    EXPECT_EQ(e->grid().ColumnCaption(QStringLiteral("AUDITFILENO")),
              QStringLiteral("批准文件编号"));
    EXPECT_FALSE(e->grid().IsColumnVisible(QStringLiteral("STATE")));
    // Clears earlier calls so only those from closing are compared; last() then lands on ID 12.
    host().app().clearConvertCalls();
    e->query().last();
    e->query().edit();
    e->query().field(QStringLiteral("AUDITFILENO")).setValue(QStringLiteral("F-12b"));
    // Closing stores the edit instead of dropping it, and the host receives exactly these two
    // calls, in this order.
    e->sbClose->click();
    EXPECT_EQ(fileNo(12).toString(), QStringLiteral("F-12b"));
    EXPECT_EQ(host().app().convertCalls(),
              (QList<ConvertCall>{{true, 0, 501, -1}, {true, 3, 501, 12}}));
    EXPECT_EQ(employeeState(501).toInt(), 0);  // the person's record is left alone
}

TEST_P(HistoryEditor, ADatabaseErrorIsShownAndTheEditorCarriesOn) {
    auto e = editorOn(501);
    // Another workstation removed the row meanwhile.
    conn().exec(QStringLiteral("delete from JC_ENACTMENTSTATE where ID = 11"));
    // first() is row 11, just deleted from the table, so saving it fails.
    e->query().first();
    e->query().edit();
    e->query().field(QStringLiteral("AUDITFILENO")).setValue(QStringLiteral("F-11b"));
    host().app().clearConvertCalls();
    host().dialogs().expectError();
    e->sbSave->click();
    // The query stays in edit, so the typed value is not lost.
    EXPECT_TRUE(e->query().isEditing());
    EXPECT_TRUE(host().app().convertCalls().isEmpty());  // nothing stored, nothing reported
}

TEST_P(HistoryEditor, TheMemoBoxReportsAClickOnItsText) {
    common::THistoryMemoBox box(QStringLiteral("岗位变动历史记录"), QStringLiteral("meHistory"));
    common::HistoryMemo memo;
    // %d is filled with 2, giving the one text line checked below.
    memo.add(QStringLiteral("岗位变动履历共（有%d条）"), 2);
    box.showLines(memo);
    EXPECT_EQ(box.text(), QStringLiteral("岗位变动履历共（有2条）"));
    int clicks = 0;
    QObject::connect(&box, &common::THistoryMemoBox::clicked, [&] { ++clicks; });
    QWidget* text = box.memo()->viewport();
    // A press and a release on the memo's viewport together count as one click.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, QPointF(5, 5), text->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(text, &click);
    }
    EXPECT_EQ(clicks, 1);
}

VV_INSTANTIATE_BACKENDS(HistoryEditor);

}  // namespace
}  // namespace vv::test
