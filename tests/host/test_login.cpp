// Operators and login: argon2id hashes only, the administrator's first password from a file,
// the environment or a dialog (never built in), and a login that refuses wrong passwords.

#include "TestDb.h"

#include "db/Connection.h"
#include "hostapp/AdminWindow.h"
#include "hostapp/Login.h"
#include "hostapp/Operators.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>

namespace vv {
namespace {

using hostapp::authenticate;
using hostapp::OperatorError;
namespace Operators = hostapp::Operators;

// Sets or clears VAVAVARORI_ADMIN_PASSWORD for one test and restores it afterwards.
class AdminPasswordEnv {
public:
    // The constructor records whether the variable was set, and its old value, before changing it.
    // A value of nullopt unsets the variable, while an empty value sets it to empty.
    explicit AdminPasswordEnv(std::optional<QByteArray> value)
        : had_(qEnvironmentVariableIsSet(Operators::kAdminPasswordEnv)),
          old_(qgetenv(Operators::kAdminPasswordEnv)) {
        if (value)
            qputenv(Operators::kAdminPasswordEnv, *value);
        else
            qunsetenv(Operators::kAdminPasswordEnv);
    }
    // Restores the variable as it was: put back the old value, or unset it if it was not set
    // before.
    ~AdminPasswordEnv() {
        if (had_)
            qputenv(Operators::kAdminPasswordEnv, old_);
        else
            qunsetenv(Operators::kAdminPasswordEnv);
    }

private:
    // had_ is needed because qgetenv returns an empty array both for an unset variable and for one
    // set to empty.
    bool had_;
    QByteArray old_;
};

// Acts on the next modal dialog of type D once the event loop shows it.
template <typename D>
class WhenShown {
public:
    // A zero-interval timer fires on each pass of the event loop, including the loops of modal
    // dialogs. It therefore must be built before the call that opens the dialog.
    explicit WhenShown(std::function<void(D*)> act) {
        timer_.setInterval(0);
        // The lambda captures this, so the object must outlive its timer. Here the timer is a
        // member and dies with the object.
        QObject::connect(&timer_, &QTimer::timeout, [this, act] {
            // If the active modal widget is not a D, the timer keeps polling. Once one is found,
            // the timer stops, so the action runs for the first such dialog only.
            if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
                timer_.stop();
                ++count_;
                act(d);
            }
        });
        timer_.start();
    }
    int count() const { return count_; }

private:
    QTimer timer_;
    int count_ = 0;
};

// Fixture for the operator and login tests, with a temporary directory for password files.
class LoginTest : public test::BackendTest {
protected:
    // Every call writes the same path with Truncate, so each case overwrites the previous case's
    // file.
    QString writeFile(const QByteArray& content) {
        const QString path = dir_.filePath(QStringLiteral("admin-password"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }
    // The administrator is the operator with ID 0. A login under the name admin counts only if it
    // yields that ID.
    bool adminLogsInWith(const QString& password) {
        const auto op = authenticate(conn(), QStringLiteral("admin"), password);
        return op && op->id == 0;
    }

    QTemporaryDir dir_;
};

TEST_P(LoginTest, FirstStartTakesTheAdministratorPasswordFromFileOrEnvironment) {
    struct Case {
        const char* name;
        std::optional<QByteArray> file;  // first line of the password file, or no file named
        std::optional<QByteArray> env;
        const char* password;  // the password that then logs in
    };
    // Only the first line of the file counts, with LF or CRLF stripped. A named file is used in
    // place of the environment variable.
    const Case cases[] = {
        {"file, newline trimmed", QByteArray("Fi1e-密码\nsecond line\n"), std::nullopt,
         "Fi1e-密码"},
        {"file with CRLF", QByteArray("crlf-pass\r\n"), std::nullopt, "crlf-pass"},
        {"environment", std::nullopt, QByteArray("env-pass-42"), "env-pass-42"},
        {"file wins over environment", QByteArray("from-file"), QByteArray("from-env"),
         "from-file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deleting all operators brings back the first-start state for each case.
        conn().exec(QStringLiteral("delete from HOST_OPERATOR"));
        // The environment change lives for one iteration and is undone before the next case.
        AdminPasswordEnv env(c.env);
        const QString file = c.file ? writeFile(*c.file) : QString();
        ASSERT_TRUE(Operators::administratorNeedsPassword(conn()));
        QString error;
        ASSERT_TRUE(Operators::ensureAdministrator(conn(), file, error)) << error.toStdString();
        EXPECT_FALSE(Operators::administratorNeedsPassword(conn()));
        EXPECT_TRUE(adminLogsInWith(QString::fromUtf8(c.password)));
        EXPECT_EQ(conn()
                      .scalar(QStringLiteral("select DISPLAYNAME from HOST_OPERATOR where ID = 0"))
                      .toString(),
                  QStringLiteral("系统管理员"));
    }
}

TEST_P(LoginTest, FirstStartWithoutAPasswordIsRefused) {
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
        bool fileMissing;
        std::optional<QByteArray> env;
        const char* errorPart;
    };
    // A named file that cannot be read fails even when the environment variable holds a password.
    // An environment variable set to empty is refused, not skipped.
    const Case cases[] = {
        {"nothing given headless", std::nullopt, false, std::nullopt, "--admin-password-file"},
        {"empty file", QByteArray("\nsecond\n"), false, std::nullopt, "不能为空"},
        {"missing file", std::nullopt, true, QByteArray("env-would-do"), "无法读取"},
        {"empty environment variable", std::nullopt, false, QByteArray(""), "不能为空"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdminPasswordEnv env(c.env);
        QString file = c.file ? writeFile(*c.file) : QString();
        // This names a file that does not exist.
        if (c.fileMissing)
            file = dir_.filePath(QStringLiteral("no-such-file"));
        QString error;
        EXPECT_FALSE(Operators::ensureAdministrator(conn(), file, error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorPart))) << error.toStdString();
        // After each refusal, the administrator still has no password, and an empty password does
        // not log in.
        EXPECT_TRUE(Operators::administratorNeedsPassword(conn()));
        EXPECT_FALSE(adminLogsInWith(QString()));
    }
    // No administrator row was left behind with some password.
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from HOST_OPERATOR")).toInt(), 0);
}

// Once the administrator has a password, later calls ignore the environment, the file and the
// callback. The callback is never invoked, and only the first password works.
TEST_P(LoginTest, LaterStartsKeepTheAdministratorPassword) {
    AdminPasswordEnv env(QByteArray("first-password"));
    QString error;
    ASSERT_TRUE(Operators::ensureAdministrator(conn(), QString(), error));
    // The second guard is destroyed first and restores first-password. The outer guard then
    // restores the original state.
    AdminPasswordEnv changed(QByteArray("other-password"));
    bool asked = false;
    EXPECT_TRUE(Operators::ensureAdministrator(conn(), writeFile("file-password"), error,
                                               [&](const QString&) {
                                                   asked = true;
                                                   return std::optional<QString>();
                                               }));
    EXPECT_FALSE(asked);
    EXPECT_TRUE(adminLogsInWith(QStringLiteral("first-password")));
    EXPECT_FALSE(adminLogsInWith(QStringLiteral("other-password")));
    EXPECT_FALSE(adminLogsInWith(QStringLiteral("file-password")));
}

// The callback receives a reason. With no file named, the reason is empty. A nullopt answer counts
// as cancel: the call fails and no password is set.
TEST_P(LoginTest, AskedWhenNothingElseGivesAPasswordAndCancelLeavesItUnset) {
    AdminPasswordEnv env(std::nullopt);
    QString error;
    QStringList reasons;
    EXPECT_FALSE(Operators::ensureAdministrator(conn(), QString(), error, [&](const QString& r) {
        reasons << r;
        return std::optional<QString>();
    }));
    EXPECT_TRUE(Operators::administratorNeedsPassword(conn()));
    // A file that cannot be read is explained to the person who is asked instead.
    const QString missing = dir_.filePath(QStringLiteral("gone"));
    // An unreadable file is not fatal when a callback exists. Its path goes into the reason, and
    // the typed password is used.
    EXPECT_TRUE(Operators::ensureAdministrator(conn(), missing, error, [&](const QString& r) {
        reasons << r;
        return std::optional<QString>(QStringLiteral("typed-twice"));
    }));
    ASSERT_EQ(reasons.size(), 2);
    EXPECT_EQ(reasons.at(0), QString());
    EXPECT_TRUE(reasons.at(1).contains(missing));
    EXPECT_TRUE(adminLogsInWith(QStringLiteral("typed-twice")));
}

// The login name is created with blanks around it, yet zhang logs in. Passwords are compared
// exactly: case, a trailing blank, an empty string and another operator's password are all
// refused.
TEST_P(LoginTest, LoginRefusesAWrongPasswordAndUnknownNames) {
    Operators::setupAdministrator(conn(), QStringLiteral("admin-pass"));
    const int id = Operators::create(conn(), QStringLiteral(" zhang "), QStringLiteral("张会计"),
                                     QStringLiteral("Right-Pass-1"));
    EXPECT_GT(id, 0);

    // The result carries the operator's ID and display name.
    const auto ok = authenticate(conn(), QStringLiteral("zhang"), QStringLiteral("Right-Pass-1"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->id, id);
    EXPECT_EQ(ok->displayName, QStringLiteral("张会计"));

    const struct {
        const char* login;
        const char* password;
    } refused[] = {
        {"zhang", "right-pass-1"},   // case matters
        {"zhang", "Right-Pass-1 "},  // so does a blank
        {"zhang", ""},
        {"zhang", "admin-pass"},  // another operator's password
        {"li", "Right-Pass-1"},   // unknown name
        {"", ""},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.login) + "/" + r.password);
        EXPECT_FALSE(
            authenticate(conn(), QString::fromUtf8(r.login), QString::fromUtf8(r.password)));
    }
    // A new password replaces the old one.
    Operators::setPassword(conn(), id, QStringLiteral("Second-Pass"));
    // After setPassword, the old password no longer logs in.
    EXPECT_FALSE(authenticate(conn(), QStringLiteral("zhang"), QStringLiteral("Right-Pass-1")));
    EXPECT_TRUE(authenticate(conn(), QStringLiteral("zhang"), QStringLiteral("Second-Pass")));
}

// wang is created first, so the first case hits a duplicate login. A blank-only login and an empty
// password are refused too.
TEST_P(LoginTest, CreatingOperatorsRefusesBadInput) {
    Operators::create(conn(), QStringLiteral("wang"), QString(), QStringLiteral("pw"));
    const struct {
        const char* login;
        const char* password;
        const char* errorPart;
    } cases[] = {
        {"wang", "other", "已被使用"},
        {"  ", "pw", "登录名不能为空"},
        {"zhao", "", "密码不能为空"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        // create must throw OperatorError. The error message must contain the expected text, and a
        // normal return counts as a failure.
        try {
            Operators::create(conn(), QString::fromUtf8(c.login), QString(),
                              QString::fromUtf8(c.password));
            ADD_FAILURE() << "accepted";
        } catch (const OperatorError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.errorPart))) << e.what();
        }
    }
    // setPassword on an unknown operator ID and an empty administrator password both throw.
    EXPECT_THROW(Operators::setPassword(conn(), 4711, QStringLiteral("pw")), OperatorError);
    EXPECT_THROW(Operators::setupAdministrator(conn(), QString()), OperatorError);
    // The refused calls created nothing, so only wang exists. Its display name was left empty, so
    // it took the login name.
    const QList<hostapp::OperatorRecord> all = Operators::list(conn());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.at(0).displayName, QStringLiteral("wang"));  // display name defaults to login
}

// Two rows exist, the administrator and zhang, and each stored hash is in argon2id form.
TEST_P(LoginTest, NoPasswordIsStoredInTheClear) {
    const QString adminPassword = QStringLiteral("Adm1n-Geheim-管理");
    const QString first = QStringLiteral("Zh4ng-First-密码");
    const QString second = QStringLiteral("Zh4ng-Second-密码");
    Operators::setupAdministrator(conn(), adminPassword);
    const int id = Operators::create(conn(), QStringLiteral("zhang"), QStringLiteral("张"), first);
    Operators::setPassword(conn(), id, second);
    ASSERT_TRUE(authenticate(conn(), QStringLiteral("zhang"), second));

    QSqlQuery hashes = conn().select(QStringLiteral("select PASSWORDHASH from HOST_OPERATOR"));
    int count = 0;
    while (hashes.next()) {
        ++count;
        EXPECT_TRUE(hashes.value(0).toString().startsWith(QStringLiteral("$argon2id$")))
            << hashes.value(0).toString().toStdString();
    }
    EXPECT_EQ(count, 2);

    // Not in any column of any table, whole or in part.
    int scanned = 0;
    // Every table in the database is scanned, not only HOST_OPERATOR, so a password copied
    // anywhere is found.
    for (const QString& table : conn().dialect().tables(conn())) {
        QSqlQuery q = conn().select(
            QStringLiteral("select * from %1").arg(conn().dialect().quoteIdentifier(table)));
        while (q.next()) {
            for (int i = 0; i < q.record().count(); ++i) {
                const QString value = q.value(i).toString();
                ++scanned;
                for (const QString& secret : {adminPassword, first, second}) {
                    // Only the first 10 characters of each secret are searched for, so a partial
                    // copy is caught as well.
                    EXPECT_FALSE(value.contains(secret.left(10)))
                        << table.toStdString() << "." << q.record().fieldName(i).toStdString();
                }
            }
        }
    }
    // Requiring many scanned values keeps the test from passing on an empty scan.
    EXPECT_GT(scanned, 100);
}

// A wrong password keeps the dialog open, shows the error and clears the password field. The login
// name stays, so only the password is typed again.
TEST_P(LoginTest, LoginDialogLetsTheUserRetryAfterAWrongPassword) {
    Operators::create(conn(), QStringLiteral("zhang"), QStringLiteral("张会计"),
                      QStringLiteral("good"));
    hostapp::LoginDialog dialog(conn());
    dialog.show();
    dialog.loginEdit()->setText(QStringLiteral("zhang"));
    dialog.passwordEdit()->setText(QStringLiteral("bad"));
    dialog.loginButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.errorLabel()->text(), QStringLiteral("用户名或密码错误"));
    EXPECT_TRUE(dialog.passwordEdit()->text().isEmpty());
    EXPECT_FALSE(dialog.loggedIn());

    dialog.passwordEdit()->setText(QStringLiteral("good"));
    dialog.loginButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.loggedIn());
    EXPECT_EQ(dialog.loggedIn()->displayName, QStringLiteral("张会计"));
}

TEST_P(LoginTest, ADisabledOperatorIsToldSoOnlyWithTheRightPassword) {
    const int id = Operators::create(conn(), QStringLiteral("zhang"), QStringLiteral("张会计"),
                                     QStringLiteral("good"));
    Operators::setDisabled(conn(), id, true);
    hostapp::LoginDialog dialog(conn());
    dialog.show();
    // A wrong password gets the same message as an unknown name. Only the right password shows
    // that the operator is disabled. startsWith allows more text after the message.
    for (const auto& [password, error] :
         {std::pair{"bad", "用户名或密码错误"}, std::pair{"good", "该操作员已停用"}}) {
        dialog.loginEdit()->setText(QStringLiteral("zhang"));
        dialog.passwordEdit()->setText(QString::fromUtf8(password));
        dialog.loginButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.errorLabel()->text().startsWith(QString::fromUtf8(error)))
            << dialog.errorLabel()->text().toStdString();
        EXPECT_FALSE(dialog.loggedIn());
    }
}

// Each refused attempt keeps the dialog open with its message and leaves the old password valid.
// Another operator's password is not accepted as the old one.
TEST_P(LoginTest, AnOperatorChangesHisOwnPasswordWithTheOldOne) {
    const int id = Operators::create(conn(), QStringLiteral("zhang"), QStringLiteral("张会计"),
                                     QStringLiteral("old-pw"));
    const int other = Operators::create(conn(), QStringLiteral("li"), QStringLiteral("李四"),
                                        QStringLiteral("li-pw"));
    hostapp::ChangePasswordDialog dialog(conn(), id);
    dialog.show();
    const struct {
        const char* old;
        const char* password;
        const char* repeat;
        const char* error;
    } refused[] = {
        {"wrong", "new-pw", "new-pw", "原密码不正确"},
        {"li-pw", "new-pw", "new-pw", "原密码不正确"},  // another operator's password
        {"old-pw", "new-pw", "new-pX", "两次输入的新密码不一致"},
        {"old-pw", "", "", "新密码不能为空"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.error);
        dialog.oldEdit()->setText(QString::fromUtf8(r.old));
        dialog.passwordEdit()->setText(QString::fromUtf8(r.password));
        dialog.repeatEdit()->setText(QString::fromUtf8(r.repeat));
        dialog.okButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.errorLabel()->text(), QString::fromUtf8(r.error));
        EXPECT_TRUE(authenticate(conn(), QStringLiteral("zhang"), QStringLiteral("old-pw")));
    }
    dialog.oldEdit()->setText(QStringLiteral("old-pw"));
    dialog.passwordEdit()->setText(QStringLiteral("new-pw"));
    dialog.repeatEdit()->setText(QStringLiteral("new-pw"));
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // After the change, only new-pw logs in as zhang, while li's login and ID are unchanged.
    EXPECT_FALSE(authenticate(conn(), QStringLiteral("zhang"), QStringLiteral("old-pw")));
    const auto op = authenticate(conn(), QStringLiteral("zhang"), QStringLiteral("new-pw"));
    ASSERT_TRUE(op);
    EXPECT_EQ(op->id, id);
    EXPECT_TRUE(authenticate(conn(), QStringLiteral("li"), QStringLiteral("li-pw")));
    EXPECT_EQ(authenticate(conn(), QStringLiteral("li"), QStringLiteral("li-pw"))->id, other);
}

TEST_P(LoginTest, NewPasswordDialogWantsTheSamePasswordTwice) {
    // A dialog that only collects a password. It writes nothing to the database, so the test needs
    // no operator.
    hostapp::NewPasswordDialog dialog(QStringLiteral("设置密码"), QString());
    dialog.show();
    const struct {
        const char* password;
        const char* repeat;
        const char* error;
    } refused[] = {{"", "", "密码不能为空"}, {"abc", "abd", "两次输入的密码不一致"}};
    // An empty password and two different entries are each refused, and the dialog stays open.
    for (const auto& r : refused) {
        dialog.passwordEdit()->setText(QString::fromUtf8(r.password));
        dialog.repeatEdit()->setText(QString::fromUtf8(r.repeat));
        dialog.okButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.errorLabel()->text(), QString::fromUtf8(r.error));
    }
    dialog.passwordEdit()->setText(QStringLiteral("abc"));
    dialog.repeatEdit()->setText(QStringLiteral("abc"));
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // After acceptance, password() returns the entered text.
    EXPECT_EQ(dialog.password(), QStringLiteral("abc"));
}

// Alt+letter of each field and button of the host's form dialogs: a letter carried twice only
// moves the focus between its owners instead of pressing the button or reaching the field.
TEST_P(LoginTest, EveryAltLetterOfTheFormDialogsIsItsOwn) {
    const int id = Operators::create(conn(), QStringLiteral("wang"), QStringLiteral("王"),
                                     QStringLiteral("pw"));
    hostapp::LoginDialog login(conn());
    hostapp::NewPasswordDialog newPassword(QStringLiteral("设置密码"), QStringLiteral("说明"));
    hostapp::ChangePasswordDialog change(conn(), id);
    hostapp::NewOperatorDialog newOperator(conn());
    for (QDialog* dialog : {static_cast<QDialog*>(&login), static_cast<QDialog*>(&newPassword),
                            static_cast<QDialog*>(&change), static_cast<QDialog*>(&newOperator)}) {
        // Label texts count only when the label has a buddy, since only then does its Alt letter
        // move focus to a field. Every button text counts.
        QStringList texts;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (label->buddy())
                texts << label->text();
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            texts << button->text();
        QHash<QChar, QString> owner;
        for (const QString& text : texts) {
            // Only the first '&' is read. A text without one, or ending in one, has no Alt letter.
            const int amp = text.indexOf(QLatin1Char('&'));
            if (amp < 0 || amp + 1 >= text.size())
                continue;
            // The letter is upper-cased so that Alt+a and Alt+A count as the same key.
            const QChar letter = text.at(amp + 1).toUpper();
            EXPECT_FALSE(owner.contains(letter))
                << dialog->windowTitle().toStdString() << ": Alt+" << QString(letter).toStdString()
                << " on " << owner.value(letter).toStdString() << " and " << text.toStdString();
            owner.insert(letter, text);
        }
        // At least three letters per dialog keeps the check from passing on a dialog without any
        // Alt letters.
        EXPECT_GE(owner.size(), 3) << dialog->windowTitle().toStdString();
    }
}

// No administrator password and no file or variable: runLogin first shows NewPasswordDialog, then
// LoginDialog with admin filled in. Each handler must run exactly once.
TEST_P(LoginTest, RunLoginAsksTheFirstAdministratorPasswordThenLogsIn) {
    AdminPasswordEnv env(std::nullopt);
    WhenShown<hostapp::NewPasswordDialog> setPassword([](hostapp::NewPasswordDialog* d) {
        d->passwordEdit()->setText(QStringLiteral("chosen-pw"));
        d->repeatEdit()->setText(QStringLiteral("chosen-pw"));
        d->okButton()->click();
    });
    WhenShown<hostapp::LoginDialog> login([](hostapp::LoginDialog* d) {
        EXPECT_EQ(d->loginEdit()->text(), QStringLiteral("admin"));
        d->passwordEdit()->setText(QStringLiteral("chosen-pw"));
        d->loginButton()->click();
    });
    // runLogin blocks in the dialogs' event loops. The WhenShown timers built above are what fill
    // in and close them.
    const auto op = hostapp::runLogin(nullptr, conn(), QString());
    EXPECT_EQ(setPassword.count(), 1);
    EXPECT_EQ(login.count(), 1);
    ASSERT_TRUE(op);
    EXPECT_EQ(op->id, 0);
    EXPECT_EQ(op->displayName, QStringLiteral("系统管理员"));
}

// The administrator already has a password, so only the login dialog appears. Rejecting it makes
// runLogin return no operator.
TEST_P(LoginTest, RunLoginReturnsNothingWhenCancelled) {
    AdminPasswordEnv env(std::nullopt);
    Operators::setupAdministrator(conn(), QStringLiteral("pw"));
    WhenShown<hostapp::LoginDialog> cancel([](hostapp::LoginDialog* d) { d->reject(); });
    EXPECT_FALSE(hostapp::runLogin(nullptr, conn(), QString()));
    EXPECT_EQ(cancel.count(), 1);
}

// Runs each LoginTest once per backend.
VV_INSTANTIATE_BACKENDS(LoginTest);

}  // namespace
}  // namespace vv
