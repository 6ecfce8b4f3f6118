/*
 * Manages operator accounts in HOST_OPERATOR with libsodium password hashing. Typed passwords pass
 * through SecretBytes so that their UTF-8 copy is wiped after hashing or checking, and hashes are
 * made by crypto_pwhash_str with the interactive limits. verify checks a login against the stored
 * hash, spends a check on a decoy hash when there is nothing to compare, and renews outdated
 * hashes. Other functions create, disable, remove and list operators. ensureAdministrator gives
 * operator 0 its first password from a file, the environment or a prompt, and passwordFileUsable
 * lets the file be checked beforehand.
 */
#include "hostapp/Operators.h"

#include "db/Connection.h"
#include "db/KeyGenerator.h"
#include "util/FileErrorText.h"

#include <sodium.h>
#include <QFile>

namespace vv::hostapp {

namespace {

void ensureSodium() {
    // sodium_init is safe to call again and from several threads; only the first call works.
    static const int rc = sodium_init();
    // rc is stored once, so after a failed initialisation every later call throws as well.
    if (rc < 0)
        throw OperatorError(QStringLiteral("无法初始化密码库 libsodium"));
}

// Zeroes the bytes of a password copy when it goes out of scope.
class SecretBytes {
public:
    explicit SecretBytes(const QString& text) : bytes_(text.toUtf8()) {}
    // Wipes the bytes before the QByteArray releases its memory.
    ~SecretBytes() { sodium_memzero(bytes_.data(), static_cast<size_t>(bytes_.size())); }
    // Copying is disabled, so each instance owns the one buffer it wipes.
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    const char* data() const { return bytes_.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(bytes_.size()); }

private:
    QByteArray bytes_;
};

QString hashPassword(const QString& password) {
    ensureSodium();
    SecretBytes secret(password);
    // crypto_pwhash_STRBYTES holds the NUL-terminated hash string; the string is ASCII, so
    // fromLatin1 keeps it unchanged.
    char out[crypto_pwhash_STRBYTES];
    // A non-zero result means the memory limit could not be met.
    if (crypto_pwhash_str(out, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw OperatorError(QStringLiteral("无法计算密码散列：内存不足"));
    return QString::fromLatin1(out);
}

bool passwordMatches(const QString& hash, const QString& password) {
    ensureSodium();
    SecretBytes secret(password);
    const QByteArray stored = hash.toLatin1();
    // The stored string carries its own salt and parameters; the call returns 0 only on a match.
    return crypto_pwhash_str_verify(stored.constData(), secret.data(), secret.size()) == 0;
}

// A hash nobody knows the password of: an unknown login name costs as much time as a wrong
// password, so the answer time does not tell which names exist.
const QString& decoyHash() {
    // Runs once, on first use: 32 random bytes become a 64-character hex password that is hashed
    // and never kept.
    static const QString hash = [] {
        ensureSodium();
        unsigned char random[32];
        randombytes_buf(random, sizeof random);
        QString text = QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex());
        sodium_memzero(random, sizeof random);
        return hashPassword(text);
    }();
    return hash;
}

void requirePassword(const QString& password) {
    if (password.isEmpty())
        throw OperatorError(QStringLiteral("密码不能为空"));
}

// The first line of a password file, without its line end.
std::optional<QString> readPasswordFile(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法读取系统管理员密码文件 %1：%2")
                    .arg(path, fileErrorReason(file, FileAccess::Read));
        return std::nullopt;
    }
    QByteArray line = file.readLine();
    // Strips every trailing CR and LF, e.g. "secret\r\n" gives "secret"; an empty file gives "".
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    QString text = QString::fromUtf8(line);
    sodium_memzero(line.data(), static_cast<size_t>(line.size()));
    return text;
}

}  // namespace

namespace Operators {

QString administratorLogin() {
    return QStringLiteral("admin");
}

QString administratorDisplayName() {
    return QStringLiteral("系统管理员");
}

int create(Connection& conn, const QString& loginName, const QString& displayName,
           const QString& password) {
    // The 30-character limit applies to the trimmed name, counted in QString units.
    const QString login = loginName.trimmed();
    if (login.isEmpty())
        throw OperatorError(QStringLiteral("登录名不能为空"));
    if (login.size() > 30)
        throw OperatorError(QStringLiteral("登录名不能超过 30 个字符"));
    requirePassword(password);
    // A blank display name falls back to the login name; the stored name is cut to 40 characters.
    const QString shown = displayName.trimmed().isEmpty() ? login : displayName.trimmed();
    // The uniqueness check runs before hashing, so a taken name is refused without the cost of a
    // hash.
    if (conn.scalar(QStringLiteral("select count(*) from HOST_OPERATOR where LOGINNAME = ?"),
                    {login})
            .toInt() > 0)
        throw OperatorError(QStringLiteral("登录名“%1”已被使用").arg(login));
    const QString hash = hashPassword(password);
    const int id = vv::GetNextIDByDatabase(conn, QStringLiteral("HOST_OPERATOR"));
    conn.exec(QStringLiteral("insert into HOST_OPERATOR (ID, LOGINNAME, DISPLAYNAME, PASSWORDHASH, "
                             "YESNO, ISADMIN) values (?, ?, ?, ?, ?, 0)"),
              {id, login, shown.left(40), hash, QStringLiteral("否")});
    return id;
}

void setPassword(Connection& conn, int operatorId, const QString& password) {
    requirePassword(password);
    // A count of 0 changed rows means no operator has this ID.
    const int changed =
        conn.exec(QStringLiteral("update HOST_OPERATOR set PASSWORDHASH = ? where ID = ?"),
                  {hashPassword(password), operatorId});
    if (changed == 0)
        throw OperatorError(QStringLiteral("没有编号为 %1 的操作员").arg(operatorId));
}

std::optional<host::OperatorInfo> verify(Connection& conn, const QString& loginName,
                                         const QString& password, bool* disabled) {
    // Cleared first, so every refusal except the disabled one leaves it false.
    if (disabled)
        *disabled = false;
    QSqlQuery q = conn.select(QStringLiteral("select ID, DISPLAYNAME, PASSWORDHASH, YESNO, "
                                             "ISDISABLED from HOST_OPERATOR where LOGINNAME = ?"),
                              {loginName.trimmed()});
    // A missing login, an empty stored hash or an empty password still runs one hash check, so
    // these take about as long as a wrong password.
    if (!q.next() || q.value(2).toString().isEmpty() || password.isEmpty()) {
        passwordMatches(decoyHash(), password);
        return std::nullopt;
    }
    const QString hash = q.value(2).toString();
    // The password is checked before the disabled flag, so disabled is reported only to someone
    // who typed the right password.
    if (!passwordMatches(hash, password))
        return std::nullopt;
    // Operator kAdministratorId is let in whatever its ISDISABLED value.
    if (q.value(4).toInt() != 0 && q.value(0).toInt() != kAdministratorId) {
        if (disabled)
            *disabled = true;
        return std::nullopt;
    }
    host::OperatorInfo info;
    info.id = q.value(0).toInt();
    info.displayName = q.value(1).toString();
    // YESNO is true only for the exact text "是".
    info.yesNo = q.value(3).toString() == QStringLiteral("是");
    // The query is finished before setPassword may run an update on the same connection.
    q.finish();
    // Hashes made with weaker settings of an older release are renewed at the next login.
    const QByteArray stored = hash.toLatin1();
    // A non-zero result means the stored parameters differ from the current limits; the password
    // just checked is hashed again while it is still at hand.
    if (crypto_pwhash_str_needs_rehash(stored.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                       crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        setPassword(conn, info.id, password);
    return info;
}

void changeOwnPassword(Connection& conn, int operatorId, const QString& oldPassword,
                       const QString& newPassword) {
    const QString hash =
        conn.scalar(QStringLiteral("select PASSWORDHASH from HOST_OPERATOR where ID = ?"),
                    {operatorId})
            .toString();
    // An operator with no row reads as an empty hash and gets the same message as a wrong old
    // password.
    if (hash.isEmpty() || !passwordMatches(hash, oldPassword))
        throw OperatorError(QStringLiteral("原密码不正确"));
    setPassword(conn, operatorId, newPassword);
}

void setDisabled(Connection& conn, int operatorId, bool disabled) {
    if (operatorId == kAdministratorId)
        throw OperatorError(QStringLiteral("系统管理员不能停用"));
    const int changed =
        conn.exec(QStringLiteral("update HOST_OPERATOR set ISDISABLED = ? where ID = ?"),
                  {disabled ? 1 : 0, operatorId});
    if (changed == 0)
        throw OperatorError(QStringLiteral("没有编号为 %1 的操作员").arg(operatorId));
}

void remove(Connection& conn, int operatorId) {
    if (operatorId == kAdministratorId)
        throw OperatorError(QStringLiteral("系统管理员不能删除"));
    // Rights grants and unit lists go first; when the operator row is missing, the throw skips the
    // commit.
    Transaction tx(conn);
    conn.exec(QStringLiteral("delete from HOST_RIGHTGRANT where OPERATORID = ?"), {operatorId});
    conn.exec(QStringLiteral("delete from HOST_OPERATORUNIT where OPERATORID = ?"), {operatorId});
    if (conn.exec(QStringLiteral("delete from HOST_OPERATOR where ID = ?"), {operatorId}) == 0)
        throw OperatorError(QStringLiteral("没有编号为 %1 的操作员").arg(operatorId));
    tx.commit();
}

// Sorted by ID.
QList<OperatorRecord> list(Connection& conn) {
    QList<OperatorRecord> out;
    QSqlQuery q = conn.select(
        QStringLiteral("select ID, LOGINNAME, DISPLAYNAME, PASSWORDHASH, ISDISABLED from "
                       "HOST_OPERATOR order by ID"));
    while (q.next()) {
        OperatorRecord r;
        r.id = q.value(0).toInt();
        r.loginName = q.value(1).toString();
        r.displayName = q.value(2).toString();
        r.hasPassword = !q.value(3).toString().isEmpty();
        r.disabled = q.value(4).toInt() != 0;
        out << r;
    }
    return out;
}

bool administratorNeedsPassword(Connection& conn) {
    const QVariant hash = conn.scalar(
        QStringLiteral("select PASSWORDHASH from HOST_OPERATOR where ID = ?"), {kAdministratorId});
    // With no row for operator 0 the scalar converts to "", so a new database also answers true.
    return hash.toString().isEmpty();
}

void setupAdministrator(Connection& conn, const QString& password) {
    requirePassword(password);
    const QString hash = hashPassword(password);
    Transaction tx(conn);
    // Updates operator 0 first and inserts it only when no row changed; ISADMIN becomes 1 either
    // way.
    const int changed = conn.exec(
        QStringLiteral("update HOST_OPERATOR set PASSWORDHASH = ?, ISADMIN = 1 where ID = ?"),
        {hash, kAdministratorId});
    if (changed == 0) {
        conn.exec(QStringLiteral("insert into HOST_OPERATOR (ID, LOGINNAME, DISPLAYNAME, "
                                 "PASSWORDHASH, YESNO, ISADMIN) values (?, ?, ?, ?, ?, 1)"),
                  {kAdministratorId, administratorLogin(), administratorDisplayName(), hash,
                   QStringLiteral("否")});
    }
    tx.commit();
}

bool ensureAdministrator(Connection& conn, const QString& passwordFile, QString& error,
                         const AdminPasswordPrompt& ask) {
    // Cleared first, so a true return always leaves error empty.
    error.clear();
    if (!administratorNeedsPassword(conn))
        return true;
    std::optional<QString> password;
    QString reason;
    // A named file wins; the environment variable is read only when no file is named.
    if (!passwordFile.isEmpty()) {
        password = readPasswordFile(passwordFile, reason);
    } else if (qEnvironmentVariableIsSet(kAdminPasswordEnv)) {
        password = qEnvironmentVariable(kAdminPasswordEnv);
    } else {
        reason = QStringLiteral(
                     "首次启动需要设置系统管理员密码：请用 --admin-password-file "
                     "指定密码文件，或设置环境变量 %1")
                     .arg(QLatin1String(kAdminPasswordEnv));
    }
    // An empty password from the file or the environment counts as none, with a reason to show.
    if (password && password->isEmpty()) {
        reason = QStringLiteral("系统管理员密码不能为空");
        password.reset();
    }
    if (!password && ask) {
        // The prompt gets "" on an ordinary first start, and the failure reason when a file or the
        // variable was given but gave nothing usable.
        password =
            ask(passwordFile.isEmpty() && !qEnvironmentVariableIsSet(kAdminPasswordEnv) ? QString()
                                                                                        : reason);
        // nullopt from the prompt means the person cancelled.
        if (!password) {
            error = QStringLiteral("没有设置系统管理员密码");
            return false;
        }
    }
    // Without a prompt, the failure reason from the file or the environment is returned.
    if (!password) {
        error = reason;
        return false;
    }
    // Only OperatorError becomes a message; any other exception leaves the function.
    try {
        setupAdministrator(conn, *password);
    } catch (const OperatorError& e) {
        error = e.message();
        return false;
    }
    return true;
}

bool passwordFileUsable(const QString& passwordFile, QString& error) {
    error.clear();
    const std::optional<QString> password = readPasswordFile(passwordFile, error);
    // A readable file with an empty first line is also refused.
    if (password && password->isEmpty())
        error = QStringLiteral("系统管理员密码不能为空");
    return password && !password->isEmpty();
}

}  // namespace Operators
}  // namespace vv::hostapp
