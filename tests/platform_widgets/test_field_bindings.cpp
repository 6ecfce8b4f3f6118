// The editors bound to dataset fields, on real widgets (offscreen).

#include "test_dataset_fixture.h"

#include "widgets/DateEdit.h"
#include "widgets/FieldBinding.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <string>
#include <vector>

using namespace vv;
using vv::test::DatasetTest;

// The dataset tests' fixture, run in this executable too.
VV_INSTANTIATE_BACKENDS(DatasetTest);

namespace {

// Drives the dataset-bound editors with synthetic key and mouse events and checks both directions:
// editing a widget writes its bound field and can start an edit or an insert, and moving the
// dataset cursor rewrites every editor. press and type hand key events straight to the widget with
// sendEvent, so they arrive at once and need no keyboard focus. png builds a small real image for
// the picture binding. The tests run once per backend through DatasetTest, whose persons(),
// open(), stored(), dump() and conn() helpers give the rows used here and read back what was
// posted.
void press(QWidget* w, Qt::Key key, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
}

// Each character goes out as its own press with Qt::Key_unknown, so the widget inserts the event's
// text instead of acting on a key code; this also carries non-Latin text such as 丰.
void type(QWidget* w, const QString& text) {
    for (const QChar c : text)
        press(w, Qt::Key_unknown, QString(c));
}

// A 4×3 red image encoded as PNG in memory; the PHOTO check later compares the stored bytes with a
// second call, which relies on the encoding giving the same bytes each time.
QByteArray png() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_P(DatasetTest, LineEditWritesTypedTextAndFollowsTheCursor) {
    auto ds = persons();
    std::vector<std::string> errors;
    // Errors the dataset hands to its handler are collected here instead, so the check at the end
    // can show that none arose during the editing.
    ds->setErrorHandler([&errors](const std::exception& e) { errors.emplace_back(e.what()); });
    QLineEdit name;
    bindLineEdit(&name, *ds, QStringLiteral("NAME"));
    EXPECT_EQ(name.text(), QStringLiteral("张三"));
    // Typing after the shown 张三 puts the dataset into Edit and writes the text field at once, per
    // keystroke.
    type(&name, QStringLiteral("丰"));
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    EXPECT_EQ(ds->field(QStringLiteral("NAME")).asString(), QStringLiteral("张三丰"));
    ds->next();  // posts
    EXPECT_EQ(name.text(), QStringLiteral("李四"));
    // The posted name now appears among the three stored names, in row order.
    EXPECT_EQ(stored(QStringLiteral("NAME")), QStringLiteral("张三丰\n李四\n王五"));

    // A number is written when the editor is done with it, and a bad one stops the post.
    QLineEdit salary;
    bindLineEdit(&salary, *ds, QStringLiteral("SALARY"));
    EXPECT_EQ(salary.text(), QStringLiteral("800"));
    salary.selectAll();
    // 12x replaces the shown 800 but is no number: the field keeps 800 while the editor holds the
    // text, and the post that takes the text throws and leaves the dataset in Edit.
    type(&salary, QStringLiteral("12x"));
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    EXPECT_DOUBLE_EQ(ds->field(QStringLiteral("SALARY")).asDouble(), 800);
    EXPECT_THROW(ds->post(), DatasetError);
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    salary.selectAll();
    // A number that parses is taken at the post, so the second row's salary becomes 12.5 while the
    // first keeps 1234.5 and the third stays null.
    type(&salary, QStringLiteral("12.5"));
    ASSERT_TRUE(ds->post());
    EXPECT_EQ(stored(QStringLiteral("SALARY")), QStringLiteral("1234.5\n12.5\n-"));
    ds->cancel();
    ds->first();
    // The salary editor follows the cursor back to the first row.
    EXPECT_EQ(salary.text(), QStringLiteral("1234.5"));
    // Emptying the editor stores null.
    name.selectAll();
    // Delete on the fully selected text empties the editor, which stores null rather than an empty
    // string; cancel then restores field and editor to the posted 张三丰.
    press(&name, Qt::Key_Delete);
    EXPECT_TRUE(ds->field(QStringLiteral("NAME")).isNull());
    ds->cancel();
    EXPECT_EQ(name.text(), QStringLiteral("张三丰"));
    EXPECT_TRUE(errors.empty());

    // Typing into an empty dataset starts a new row.
    auto none = open(QStringLiteral("select * from DS_PERSON where 1=2"));
    QLineEdit first;
    bindLineEdit(&first, *none, QStringLiteral("NAME"));
    // With no current row, the first keystroke makes the binding insert one, so the dataset is in
    // Insert with a single record holding the typed text.
    type(&first, QStringLiteral("新"));
    EXPECT_EQ(none->state(), DatasetState::Insert);
    EXPECT_EQ(none->recordCount(), 1);
    EXPECT_EQ(none->field(QStringLiteral("NAME")).asString(), QStringLiteral("新"));
}

TEST(DateEditTyping, AClickSelectsThePartAndTypingReplacesIt) {
    DateEdit edit;
    edit.setNullableDate(QDate(2024, 3, 5));
    // Shown, focused and with pending events processed, the inner line edit has a real geometry,
    // so cursorPositionAt works and the click lands as it would on screen.
    edit.show();
    edit.activateWindow();
    edit.setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    // Click into the month, then type a new month.
    QLineEdit* text = edit.findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    // A point inside the month: where the line edit puts the cursor after "2024-0".
    QPointF at;
    // Scans x from the left along the vertical middle and keeps the first pixel that maps to
    // cursor position 6; if none does, at stays null and the assertion reports it.
    for (int x = 0; x < text->width(); ++x) {
        if (text->cursorPositionAt(QPoint(x, text->height() / 2)) == 6) {
            at = QPointF(x, text->height() / 2);
            break;
        }
    }
    ASSERT_FALSE(at.isNull());
    // Press then release, both naming the left button as the one that changed; only the press
    // lists it as held, as in a real click.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, text->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(text, &click);
    }
    QCoreApplication::processEvents();
    // A click inside a date part selects that whole part, here the month of 2024-03-05.
    EXPECT_EQ(text->selectedText(), QStringLiteral("03"));
    for (const char* key : {"0", "7"}) {
        // Qt::Key_0 plus the digit gives that digit's key code, e.g. '7' gives Key_7; the keys go
        // to the DateEdit itself, and 07 replaces the selected 03, giving 2024-07-05.
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_0 + (key[0] - '0'), Qt::NoModifier,
                        QString::fromLatin1(key));
        QCoreApplication::sendEvent(&edit, &typed);
    }
    EXPECT_EQ(edit.nullableDate(), QDate(2024, 7, 5));

    // An empty field takes the whole date typed digit by digit.
    edit.setNullableDate({});
    // Eight digits into an empty edit fill year, month and day in turn: 2020, 05, 01.
    for (const QChar c : QStringLiteral("20200501")) {
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&edit, &typed);
    }
    EXPECT_EQ(edit.nullableDate(), QDate(2020, 5, 1));
}

TEST_P(DatasetTest, EditorsStoreTheirFieldsAndFollowTheCursor) {
    // Ordered by ID so the dictionary combo lists its items in a fixed order.
    auto edu = open(QStringLiteral("select * from DS_EDU order by ID"));
    auto ds = persons();
    DateEdit birthday;
    bindDate(&birthday, *ds, QStringLiteral("BIRTHDAY"));
    QComboBox education;
    bindDictionary(&education, *ds, QStringLiteral("EDUCATION"), *edu);
    QComboBox unit;
    bindChoices(&unit, *ds, QStringLiteral("UNITCODE"),
                QList<Choice>{{QStringLiteral("总公司"), QStringLiteral("U1")},
                              {QStringLiteral("分公司"), QStringLiteral("U2")}});
    QCheckBox leader;
    bindYesNo(&leader, *ds, QStringLiteral("ISLEADER"));
    QDoubleSpinBox salary;
    // The bounds 0 to 100000 and the step 100 go onto the spin box, as the maximum and singleStep
    // checks below read back.
    bindSpin(&salary, *ds, QStringLiteral("SALARY"), NumberRange{0, 100000, 100, 2});
    QPlainTextEdit note;
    bindMemo(&note, *ds, QStringLiteral("NOTE"));
    QLabel photo;
    // The picture binding is kept because the test calls its setImageBytes and loadFile directly.
    PictureBinding* picture = bindPicture(&photo, *ds, QStringLiteral("PHOTO"));

    EXPECT_EQ(birthday.nullableDate(), QDate(1980, 5, 1));
    EXPECT_EQ(education.count(), 3);
    EXPECT_EQ(education.currentText(), QStringLiteral("本科"));
    EXPECT_EQ(unit.currentText(), QStringLiteral("总公司"));
    EXPECT_TRUE(leader.isChecked());
    EXPECT_DOUBLE_EQ(salary.value(), 1234.5);
    EXPECT_DOUBLE_EQ(salary.singleStep(), 100);
    EXPECT_DOUBLE_EQ(salary.maximum(), 100000);
    EXPECT_TRUE(note.toPlainText().isEmpty());
    EXPECT_TRUE(photo.pixmap().isNull());
    EXPECT_EQ(ds->state(), DatasetState::Browse);  // showing values is no edit

    // Two Down presses move education two items on, one Down moves unit to its second choice, the
    // other editors change through their own setters; the first of these changes puts the dataset
    // into Edit.
    press(&education, Qt::Key_Down);
    press(&education, Qt::Key_Down);
    press(&unit, Qt::Key_Down);
    leader.click();
    salary.setValue(2000);
    note.setPlainText(QStringLiteral("备注"));
    birthday.setDate(QDate(1985, 3, 4));
    EXPECT_EQ(ds->field(QStringLiteral("BIRTHDAY")).asDate(), QDate(1985, 3, 4));
    // Delete empties the date just set, so BIRTHDAY is posted as null and the dump below shows it
    // as -.
    press(&birthday, Qt::Key_Delete);
    EXPECT_TRUE(birthday.isNull());
    picture->setImageBytes(png());
    EXPECT_FALSE(photo.pixmap().isNull());
    // Bytes that do not decode as a picture are refused with a DatasetError; the field keeps the
    // PNG, as the PHOTO check after the post confirms.
    EXPECT_THROW(picture->setImageBytes("not a picture"), DatasetError);
    try {
        // A missing file must throw, and the message names both the path and the reason.
        picture->loadFile(QStringLiteral("/nonexistent/photo.png"));
        ADD_FAILURE() << "read a missing file";
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("无法读取文件“/nonexistent/photo.png”：文件不存在"));
    }
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    ASSERT_TRUE(ds->post());
    // Columns come back joined by | with null as -; ISLEADER holds 否 because the click unchecked
    // the box that was checked.
    EXPECT_EQ(dump(QStringLiteral("select EDUCATION, UNITCODE, ISLEADER, SALARY, NOTE, BIRTHDAY "
                                  "from DS_PERSON where ID=1")),
              QStringLiteral("3|U2|否|2000|备注|-"));
    EXPECT_EQ(conn().scalar(QStringLiteral("select PHOTO from DS_PERSON where ID=1")).toByteArray(),
              png());

    ds->next();  // 李四: no birthday, 硕士, 分公司, not a leader
    EXPECT_TRUE(birthday.isNull());
    EXPECT_EQ(education.currentText(), QStringLiteral("硕士"));
    EXPECT_EQ(unit.currentText(), QStringLiteral("分公司"));
    EXPECT_FALSE(leader.isChecked());
    EXPECT_DOUBLE_EQ(salary.value(), 800);
    EXPECT_TRUE(note.toPlainText().isEmpty());
    EXPECT_TRUE(photo.pixmap().isNull());
    ds->next();  // 王五: no education, no yes/no value
    // A null dictionary value shows as no selection at all.
    EXPECT_EQ(education.currentIndex(), -1);
    EXPECT_FALSE(leader.isChecked());
    EXPECT_EQ(birthday.nullableDate(), QDate(1992, 11, 30));

    // Delete empties a dictionary selector; the list follows its items.
    ds->first();
    press(&education, Qt::Key_Delete);
    EXPECT_TRUE(ds->field(QStringLiteral("EDUCATION")).isNull());
    EXPECT_EQ(education.currentIndex(), -1);
    ds->cancel();
    // cancel restores the posted education 3, shown by its name 博士.
    EXPECT_EQ(education.currentText(), QStringLiteral("博士"));
    // Posting a row into the dictionary dataset adds an item to the combo while the current
    // selection stays.
    ASSERT_TRUE(edu->append());
    edu->field(QStringLiteral("ID")).setValue(4);
    edu->field(QStringLiteral("NAME")).setValue(QStringLiteral("博士后"));
    ASSERT_TRUE(edu->post());
    EXPECT_EQ(education.count(), 4);
    EXPECT_EQ(education.currentText(), QStringLiteral("博士"));
}

}  // namespace
