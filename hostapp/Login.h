#pragma once

#include "host/HostTypes.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vv {
class Connection;
}

namespace vv::hostapp {

// Checks a login name and password; the operator, or nothing when either is wrong.
std::optional<host::OperatorInfo> authenticate(Connection& conn, const QString& login,
                                               const QString& password);

// Start of the window application: on a new database the administrator's password is set
// first (from adminPasswordFile or VAVAVARORI_ADMIN_PASSWORD when given, else asked twice),
// then the login dialog runs until a login succeeds or the user cancels.
std::optional<host::OperatorInfo> runLogin(QWidget* parent, Connection& conn,
                                           const QString& adminPasswordFile);

// Operator name and password. A wrong pair shows "用户名或密码错误" in the dialog and
// lets the user try again; the dialog is accepted only after a good login.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(Connection& conn, QWidget* parent = nullptr);

    QLineEdit* loginEdit() const { return login_; }
    QLineEdit* passwordEdit() const { return password_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* loginButton() const { return ok_; }
    const std::optional<host::OperatorInfo>& loggedIn() const { return result_; }

private:
    void tryLogin();

    Connection& conn_;
    QLineEdit* login_;
    QLineEdit* password_;
    QLabel* error_;
    QPushButton* ok_;
    std::optional<host::OperatorInfo> result_;
};

// A new password typed twice; accepted only when both agree and are not empty.
class NewPasswordDialog : public QDialog {
    Q_OBJECT
public:
    NewPasswordDialog(const QString& title, const QString& note, QWidget* parent = nullptr);

    QLineEdit* passwordEdit() const { return password_; }
    QLineEdit* repeatEdit() const { return repeat_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* okButton() const { return ok_; }
    QString password() const;

private:
    void check();

    QLineEdit* password_;
    QLineEdit* repeat_;
    QLabel* error_;
    QPushButton* ok_;
};

// An operator changes his own password: the old one, then the new one twice. Accepted only
// when the password was changed; refusals (wrong old password, empty or unequal new ones)
// are shown in the dialog.
class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    ChangePasswordDialog(Connection& conn, int operatorId, QWidget* parent = nullptr);

    QLineEdit* oldEdit() const { return old_; }
    QLineEdit* passwordEdit() const { return password_; }
    QLineEdit* repeatEdit() const { return repeat_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* okButton() const { return ok_; }

private:
    void change();

    Connection& conn_;
    int operatorId_;
    QLineEdit* old_;
    QLineEdit* password_;
    QLineEdit* repeat_;
    QLabel* error_;
    QPushButton* ok_;
};

}  // namespace vv::hostapp
