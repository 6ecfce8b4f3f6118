/*
 * Builds the frame shared by the small form dialogs. The frame is a vertical layout holding a form
 * layout, a hidden wrapping red error label and an OK/Cancel button box, all owned by the dialog.
 * OK is wired to the caller's onOk rather than to accept, so the dialog stays open until that
 * callback accepts it. Cancel rejects. showFormError shows or hides the label by its text, and
 * makePasswordEdit returns a masked line edit.
 */
#include "hostapp/FormDialogFrame.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vv::hostapp {

FormDialogFrame makeFormDialogFrame(QDialog* dialog, const QString& okText,
                                    const std::function<void()>& onOk) {
    FormDialogFrame frame;
    frame.error = new QLabel(dialog);
    frame.error->setStyleSheet(QStringLiteral("color: #c00000;"));
    frame.error->setWordWrap(true);
    frame.error->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    frame.ok = buttons->button(QDialogButtonBox::Ok);
    frame.ok->setText(okText);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消(&C)"));

    // Created without a parent; addLayout below puts it under the dialog's layout, which then owns
    // it.
    frame.form = new QFormLayout;
    frame.layout = new QVBoxLayout(dialog);
    frame.layout->addLayout(frame.form);
    frame.layout->addWidget(frame.error);
    frame.layout->addWidget(buttons);

    // The dialog is the context object, so the connection ends when the dialog is destroyed and
    // onOk is never run afterwards.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, onOk);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return frame;
}

// error must be the frame's non-null label; setting an empty text both clears and hides it.
void showFormError(QLabel* error, const QString& text) {
    error->setText(text);
    error->setVisible(!text.isEmpty());
}

QLineEdit* makePasswordEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

}  // namespace vv::hostapp
