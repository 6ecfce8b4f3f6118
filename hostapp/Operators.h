#pragma once

#include "host/HostTypes.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace vv {
class Connection;
}

namespace vv::hostapp {

// A refusal the person at the keyboard should read (empty password, login name in use).
class OperatorError : public std::runtime_error {
public:
    explicit OperatorError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// An operator as the administrator window lists it. The password hash never leaves
// Operators.cpp.
struct OperatorRecord {
    int id = 0;
    QString loginName;
    QString displayName;
    bool hasPassword = false;
    bool disabled = false;
};

// Asks for the administrator's password on first start; reason says why it is asked
// ("" normally, or why the file or the environment did not give one). Nothing = cancelled.
using AdminPasswordPrompt = std::function<std::optional<QString>(const QString& reason)>;

// Operators of HOST_OPERATOR. Passwords are stored only as libsodium argon2id strings
// (crypto_pwhash_str); the text typed is never stored, logged or shown.
namespace Operators {

// Operator 0 is the administrator; it holds every defined right.
constexpr int kAdministratorId = 0;
QString administratorLogin();        // "admin"
QString administratorDisplayName();  // "系统管理员"

// Environment variable read on first start when no password file is named.
constexpr const char* kAdminPasswordEnv = "VAVAVARORI_ADMIN_PASSWORD";

// Creates an operator (login name unique, password not empty); returns the new ID.
// Throws OperatorError on a refusal.
int create(Connection& conn, const QString& loginName, const QString& displayName,
           const QString& password);
// Throws OperatorError for an empty password or an unknown operator.
void setPassword(Connection& conn, int operatorId, const QString& password);
// Changes an operator's own password: the old one must match. Throws OperatorError for a
// wrong old password or an empty new one.
void changeOwnPassword(Connection& conn, int operatorId, const QString& oldPassword,
                       const QString& newPassword);
// The operator when the login name exists, the password matches and the operator is not
// disabled; nothing otherwise. disabled (when given) tells a right password of a disabled
// operator apart.
std::optional<host::OperatorInfo> verify(Connection& conn, const QString& loginName,
                                         const QString& password, bool* disabled = nullptr);
// A disabled operator cannot log in; his records and rights stay. The administrator
// (operator 0) cannot be disabled. Throws OperatorError.
void setDisabled(Connection& conn, int operatorId, bool disabled);
// Deletes an operator with his rights and unit lists, in one transaction. The administrator
// cannot be deleted. Throws OperatorError.
void remove(Connection& conn, int operatorId);
QList<OperatorRecord> list(Connection& conn);

// True on a new database: there is no operator 0 with a password yet.
bool administratorNeedsPassword(Connection& conn);
// Creates operator 0 or gives it a new password; throws OperatorError for an empty one.
void setupAdministrator(Connection& conn, const QString& password);

// On first start, sets the administrator's password from, in this order: the first line of
// passwordFile when one is named, the environment variable VAVAVARORI_ADMIN_PASSWORD, or
// ask (when given; it gets the reason the others failed). Returns true when the
// administrator has a password afterwards; false with a message in error otherwise
// (nothing given headless, file unreadable, empty password, cancelled). There is no
// built-in password.
bool ensureAdministrator(Connection& conn, const QString& passwordFile, QString& error,
                         const AdminPasswordPrompt& ask = {});
// Whether a named password file can give the administrator's password (readable, with a
// first line that is not empty); false with the reason otherwise. Run before anything is
// created, so that a bad file leaves no half-made database behind.
bool passwordFileUsable(const QString& passwordFile, QString& error);

}  // namespace Operators
}  // namespace vv::hostapp
