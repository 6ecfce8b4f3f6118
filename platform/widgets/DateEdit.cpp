#include "widgets/DateEdit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

namespace vv {

namespace {
// The minimum date stands for "no date": QDateEdit shows the special value text there.
const QDate kEmpty(1800, 1, 1);
}  // namespace

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setMinimumDate(kEmpty);
    setSpecialValueText(QStringLiteral(" "));
    setDate(kEmpty);
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!programmatic_)
            emit nullableDateEdited(d == kEmpty ? QDate() : d);
    });
    // A click into the text selects the part under the mouse (year, month or day), so what
    // is typed next replaces it.
    lineEdit()->installEventFilter(this);
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress)
        pressedAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // A click, not a drag: once the line edit and the spin box have handled it, the
        // part under the mouse is selected.
        if ((at - pressedAt_).manhattanLength() <= QApplication::startDragDistance()) {
            const int position = lineEdit()->cursorPositionAt(at);
            QTimer::singleShot(0, this, [this, position] {
                if (isNull())
                    return;
                // The part is the one after as many separators as stand before the click.
                const QString text = lineEdit()->text();
                int index = 0;
                for (int i = 0; i < position && i < text.size(); ++i)
                    index += text.at(i).isDigit() ? 0 : 1;
                const Section section = sectionAt(index);
                if (section != NoSection)
                    setSelectedSection(section);
            });
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

bool DateEdit::isNull() const {
    return date() == kEmpty;
}

QDate DateEdit::nullableDate() const {
    return isNull() ? QDate() : date();
}

void DateEdit::setNullableDate(const QDate& d) {
    programmatic_ = true;
    setDate(d.isValid() && d > kEmpty ? d : kEmpty);
    programmatic_ = false;
}

void DateEdit::userSetDate(const QDate& d) {
    setDate(d.isValid() ? d : kEmpty);  // dateChanged reports it
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool erase = key == Qt::Key_Delete || (key == Qt::Key_Backspace &&
                                                 lineEdit()->selectedText() == lineEdit()->text());
    if (erase && !isNull()) {
        userSetDate(QDate());
        event->accept();
        return;
    }
    const bool starts = !event->text().isEmpty() && event->text().at(0).isPrint();
    if (isNull() && (starts || key == Qt::Key_Up || key == Qt::Key_Down)) {
        userSetDate(QDate::currentDate());
        // A digit is the first of the year: typing "20200501" gives that date.
        if (starts && event->text().at(0).isDigit()) {
            setSelectedSection(YearSection);
            QDateEdit::keyPressEvent(event);
            return;
        }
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
