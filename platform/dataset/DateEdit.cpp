/*
 * A date editor that can also hold "no date", kept as the minimum date kEmpty and shown blank.
 * Calls to setNullableDate set programmatic_ around setDate, so the lambda bound to dateChanged
 * stays quiet. Changes the user makes reach nullableDateEdited, with an invalid QDate standing for
 * empty. The key and mouse handlers clear the editor on erase keys and start an empty one from
 * today.
 */
#include "dataset/DateEdit.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace vv {

namespace {
// The minimum date stands for "no date": QDateEdit shows the special value text there.
const QDate kEmpty(1800, 1, 1);
}  // namespace

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    // The special value text shows only while the date equals the minimum, so kEmpty must be that
    // minimum.
    setMinimumDate(kEmpty);
    setSpecialValueText(QStringLiteral(" "));
    setDate(kEmpty);
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!programmatic_)
            emit nullableDateEdited(d == kEmpty ? QDate() : d);
    });
}

bool DateEdit::isNull() const {
    return date() == kEmpty;
}

QDate DateEdit::nullableDate() const {
    return isNull() ? QDate() : date();
}

void DateEdit::setNullableDate(const QDate& d) {
    programmatic_ = true;
    // Invalid dates, and any date not after kEmpty, become empty.
    setDate(d.isValid() && d > kEmpty ? d : kEmpty);
    programmatic_ = false;
}

void DateEdit::userSetDate(const QDate& d) {
    setDate(d.isValid() ? d : kEmpty);  // dateChanged reports it
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Backspace clears only when the whole text is selected; otherwise it edits one section as
    // usual.
    const bool erase = key == Qt::Key_Delete || (key == Qt::Key_Backspace &&
                                                 lineEdit()->selectedText() == lineEdit()->text());
    if (erase && !isNull()) {
        userSetDate(QDate());
        event->accept();
        return;
    }
    const bool starts = !event->text().isEmpty() && event->text().at(0).isPrint();
    // Without this, typing into a blank editor would edit the sections of the hidden 1800 date.
    if (isNull() && (starts || key == Qt::Key_Up || key == Qt::Key_Down)) {
        userSetDate(QDate::currentDate());
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateEdit::mousePressEvent(QMouseEvent* event) {
    if (isNull() && calendarWidget()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    QDateEdit::mousePressEvent(event);
}

}  // namespace vv
