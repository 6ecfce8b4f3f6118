/*
 * Login and password dialogs built on Operators. runLogin first makes sure the administrator has a
 * password, asking for it through NewPasswordDialog on a new database, and then runs LoginDialog.
 * Each dialog's button runs its own check instead of accepting directly. A failure writes a
 * message into the frame's error label and keeps the dialog open; success clears the label and
 * accepts.
 */
#include "hostapp/Login.h"

#include "db/Connection.h"
#include "hostapp/FormDialogFrame.h"
#include "hostapp/Operators.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vv::hostapp {

std::optional<host::OperatorInfo> authenticate(Connection& conn, const QString& login,
                                               const QString& password) {
    // No disabled flag is asked for, so a disabled operator gives nothing, the same as a wrong
    // pair.
    return Operators::verify(conn, login, password);
}

LoginDialog::LoginDialog(Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
    setWindowTitle(QStringLiteral("登录"));
    login_ = new QLineEdit(this);
    login_->setMaxLength(30);
    password_ = makePasswordEdit(this);
    const FormDialogFrame frame =
        makeFormDialogFrame(this, QStringLiteral("登录(&L)"), [this] { tryLogin(); });
    error_ = frame.error;
    ok_ = frame.ok;
    frame.form->addRow(QStringLiteral("操作员(&U)："), login_);
    frame.form->addRow(QStringLiteral("密码(&P)："), password_);
}

void LoginDialog::tryLogin() {
    bool disabled = false;
    // disabled picks the message: a stopped operator is told to contact the administrator rather
    // than that the pair is wrong.
    result_ = Operators::verify(conn_, login_->text(), password_->text(), &disabled);
    // The password is cleared after every attempt, whether it succeeded or failed.
    password_->clear();
    if (!result_) {
        showFormError(error_, disabled ? QStringLiteral("该操作员已停用，请与系统管理员联系")
                                       : QStringLiteral("用户名或密码错误"));
        password_->setFocus();
        return;
    }
    showFormError(error_, QString());
    accept();
}

NewPasswordDialog::NewPasswordDialog(const QString& title, const QString& note, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    password_ = makePasswordEdit(this);
    repeat_ = makePasswordEdit(this);
    const FormDialogFrame frame =
        makeFormDialogFrame(this, QStringLiteral("确定(&O)"), [this] { check(); });
    error_ = frame.error;
    ok_ = frame.ok;
    // The note goes above the form, at index 0 of the frame's layout.
    if (!note.isEmpty()) {
        auto* label = new QLabel(note, this);
        label->setWordWrap(true);
        frame.layout->insertWidget(0, label);
    }
    frame.form->addRow(QStringLiteral("密码(&P)："), password_);
    frame.form->addRow(QStringLiteral("再次输入密码(&R)："), repeat_);
}

QString NewPasswordDialog::password() const {
    return password_->text();
}

// Emptiness is checked before equality; a mismatch clears only the repeat field.
void NewPasswordDialog::check() {
    if (password_->text().isEmpty()) {
        showFormError(error_, QStringLiteral("密码不能为空"));
        password_->setFocus();
        return;
    }
    if (password_->text() != repeat_->text()) {
        showFormError(error_, QStringLiteral("两次输入的密码不一致"));
        repeat_->clear();
        repeat_->setFocus();
        return;
    }
    showFormError(error_, QString());
    accept();
}

ChangePasswordDialog::ChangePasswordDialog(Connection& conn, int operatorId, QWidget* parent)
    : QDialog(parent), conn_(conn), operatorId_(operatorId) {
    setWindowTitle(QStringLiteral("修改密码"));
    old_ = makePasswordEdit(this);
    password_ = makePasswordEdit(this);
    repeat_ = makePasswordEdit(this);
    const FormDialogFrame frame =
        makeFormDialogFrame(this, QStringLiteral("确定(&O)"), [this] { change(); });
    error_ = frame.error;
    ok_ = frame.ok;
    // Alt+O is the OK button's.
    frame.form->addRow(QStringLiteral("原密码(&D)："), old_);
    frame.form->addRow(QStringLiteral("新密码(&P)："), password_);
    frame.form->addRow(QStringLiteral("再次输入新密码(&R)："), repeat_);
}

// The same local checks run first. A refusal from Operators arrives as OperatorError, and its
// message is shown with the old password cleared.
void ChangePasswordDialog::change() {
    if (password_->text().isEmpty()) {
        showFormError(error_, QStringLiteral("新密码不能为空"));
        password_->setFocus();
        return;
    }
    if (password_->text() != repeat_->text()) {
        showFormError(error_, QStringLiteral("两次输入的新密码不一致"));
        repeat_->clear();
        repeat_->setFocus();
        return;
    }
    try {
        Operators::changeOwnPassword(conn_, operatorId_, old_->text(), password_->text());
    } catch (const OperatorError& e) {
        showFormError(error_, e.message());
        old_->clear();
        old_->setFocus();
        return;
    }
    // On success every field is emptied before accepting.
    old_->clear();
    password_->clear();
    repeat_->clear();
    showFormError(error_, QString());
    accept();
}

std::optional<host::OperatorInfo> runLogin(QWidget* parent, Connection& conn,
                                           const QString& adminPasswordFile) {
    QString error;
    const bool ready = Operators::ensureAdministrator(
        conn, adminPasswordFile, error, [parent](const QString& reason) -> std::optional<QString> {
            QString note =
                QStringLiteral("这是第一次使用本数据库。请为系统管理员（登录名 %1）设置密码。")
                    .arg(Operators::administratorLogin());
            if (!reason.isEmpty())
                note = reason + QLatin1Char('\n') + note;
            NewPasswordDialog dialog(QStringLiteral("设置系统管理员密码"), note, parent);
            if (dialog.exec() != QDialog::Accepted)
                return std::nullopt;
            return dialog.password();
        });
    // When the administrator is not ready, no login dialog is shown.
    if (!ready)
        return std::nullopt;

    LoginDialog dialog(conn, parent);
    // With only one operator in the list, the administrator's login is filled in and the cursor
    // starts in the password field.
    if (Operators::list(conn).size() == 1) {
        dialog.loginEdit()->setText(Operators::administratorLogin());
        dialog.passwordEdit()->setFocus();
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Holds the operator that tryLogin stored on the accepted attempt.
    return dialog.loggedIn();
}

}  // namespace vv::hostapp
