#pragma once

#include <QDateEdit>

namespace vv {

// A date editor that can be empty. Empty shows a blank field; Delete (or Backspace with
// the whole text selected) empties it; typing or stepping into an empty field starts from
// today (typed digits fill the year first); a click selects the year, month or day under
// the mouse so typing replaces it; the calendar of an empty field opens on the current month.
class DateEdit : public QDateEdit {
    Q_OBJECT

public:
    explicit DateEdit(QWidget* parent = nullptr);

    bool isNull() const;
    // An invalid QDate when empty.
    QDate nullableDate() const;
    // An invalid QDate empties the editor. Does not emit nullableDateEdited.
    void setNullableDate(const QDate& date);

signals:
    // Only for changes the user makes (typing, stepping, the calendar, clearing).
    void nullableDateEdited(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void userSetDate(const QDate& date);

    bool programmatic_ = false;
    QPoint pressedAt_;
};

}  // namespace vv
