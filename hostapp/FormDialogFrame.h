#pragma once

#include <functional>

class QDialog;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QString;
class QVBoxLayout;
class QWidget;

namespace vv::hostapp {

// The frame the host's small form dialogs (log-in, passwords, a new operator) share: labelled
// fields, a red error line under them that stays hidden until there is something to say, and
// the OK / 取消(&C) buttons. OK runs the dialog's own check, which accepts when all is well.
struct FormDialogFrame {
    QVBoxLayout* layout = nullptr;  // the whole dialog, top to bottom
    QFormLayout* form = nullptr;    // the fields
    QLabel* error = nullptr;
    QPushButton* ok = nullptr;
};

FormDialogFrame makeFormDialogFrame(QDialog* dialog, const QString& okText,
                                    const std::function<void()>& onOk);

// Shows the text on the error line (hides the line for an empty text).
void showFormError(QLabel* error, const QString& text);

QLineEdit* makePasswordEdit(QWidget* parent);

}  // namespace vv::hostapp
