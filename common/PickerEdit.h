#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace vv::common {

// A coded value shown read-only by name, with the two picker buttons of the management
// windows: button 0 chooses from the organisation tree, button 1 from a list. The window
// connects buttonClicked to its handler (through RunShowingErrors) and sets the text it
// resolves. A picker with one way of choosing has button 0 only. The edit carries the given
// object name; the buttons that name with "Button0" and "Button1" after it.
class TPickerEdit : public QWidget {
    Q_OBJECT
public:
    explicit TPickerEdit(const QString& name, QWidget* parent = nullptr, int buttons = 2);

    QLineEdit* edit() const { return edit_; }
    // 0: tree, 1: list; nullptr for a button the picker does not have.
    QToolButton* button(int which) const { return which == 0 ? tree_ : list_; }
    void setToolTips(const QString& tree, const QString& list);

    QString text() const;
    // Shows the text from its start.
    void setText(const QString& text);

signals:
    void buttonClicked(int button);

private:
    QLineEdit* edit_;
    QToolButton* tree_;
    QToolButton* list_;
};

}  // namespace vv::common
