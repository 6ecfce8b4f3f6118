/*
 * Keeps the rights service on three tables through a Connection: it defines rights, checks and
 * changes grants, and stores the unit lists for each command. Before every query the key is
 * trimmed and upper-cased, and a null right name becomes empty, so callers may pass either
 * spelling. The administrator id turns a check into "is this right defined"; any other id looks
 * for a grant row. The Popedom class methods delegate to the free functions below.
 */
#include "hostapp/Popedom.h"

#include "db/Connection.h"
#include "hostapp/Operators.h"

#include <QRegularExpression>

namespace vv::hostapp {

namespace {

QString normKey(const QString& key) {
    return key.trimmed().toUpper();
}

// The command right is the empty name; a null QString would be bound as NULL.
QString normRight(const QString& right) {
    // The empty name is passed as an empty, non-null string.
    return right.isNull() ? QStringLiteral("") : right;
}

// "岗位变动管理(&J)" -> "岗位变动管理"; "&File" -> "File".
QString plainCaption(const QString& caption) {
    // The pattern matches "(", "&", exactly one character and ")"; longer brackets stay and lose
    // only their "&", so "Open(&Ab)" becomes "Open(Ab)".
    static const QRegularExpression accel(QStringLiteral("\\(&.\\)"));
    QString text = caption;
    text.remove(accel);
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

}  // namespace

bool Popedom::FuncHaveRight(const QString& key, const QString& right) {
    // Checks the rights of the operator this object was made for.
    return HaveRight(operatorId_, key, right);
}

bool Popedom::HaveRight(int operatorId, const QString& key, const QString& right) {
    // The administrator needs no grant rows; for it the answer is whether the pair is defined.
    if (operatorId == Operators::kAdministratorId)
        return isRightDefined(conn_, key, right);
    return hasGrant(conn_, operatorId, key, right);
}

void Popedom::InsertDataInRightDefine(int kind, const QString& key, const QString& description,
                                      const QString& right, const QString& group) {
    const QString k = normKey(key);
    // Relies on exec returning the number of affected rows: 0 means the (RIGHTKEY, RIGHTNAME) pair
    // existed already.
    const int inserted = conn_.exec(
        QStringLiteral(
            "insert into HOST_RIGHTDEFINE (KIND, RIGHTKEY, DESCRIPTION, RIGHTNAME, "
            "GROUPNAME) values (?, ?, ?, ?, ?) on conflict (RIGHTKEY, RIGHTNAME) do nothing"),
        {kind, k, description, normRight(right), group});
    if (inserted == 0) {
        // Defined before: keep it, with the texts of this release.
        conn_.exec(QStringLiteral("update HOST_RIGHTDEFINE set KIND = ?, DESCRIPTION = ?, "
                                  "GROUPNAME = ? where RIGHTKEY = ? and RIGHTNAME = ?"),
                   {kind, description, group, k, normRight(right)});
    }
}

void Popedom::GetOperatUnitList(int operatorId, const QString& key, QStringList& list) {
    // The output list is replaced, not appended to; an empty list means no restriction.
    list = operatorUnits(conn_, operatorId, key);
}

void registerCommandRight(Connection& conn, const QString& key, const QString& caption,
                          const QString& group) {
    // A temporary Popedom does the insert, and its operator id plays no part in it; QString()
    // becomes "", the command right.
    Popedom(conn, Operators::kAdministratorId)
        .InsertDataInRightDefine(kCommandRightKind, key, plainCaption(caption), QString(),
                                 plainCaption(group));
}

QList<RightDefinition> definedRights(Connection& conn) {
    QList<RightDefinition> out;
    QSqlQuery q = conn.select(QStringLiteral(
        "select KIND, RIGHTKEY, DESCRIPTION, RIGHTNAME, GROUPNAME from HOST_RIGHTDEFINE "
        "order by GROUPNAME, RIGHTKEY, RIGHTNAME"));
    while (q.next()) {
        RightDefinition d;
        d.kind = q.value(0).toInt();
        d.key = q.value(1).toString();
        d.description = q.value(2).toString();
        d.right = q.value(3).toString();
        d.group = q.value(4).toString();
        out << d;
    }
    return out;
}

bool isRightDefined(Connection& conn, const QString& key, const QString& right) {
    return conn.scalar(
                   QStringLiteral("select count(*) from HOST_RIGHTDEFINE where RIGHTKEY = ? and "
                                  "RIGHTNAME = ?"),
                   {normKey(key), normRight(right)})
               .toInt() > 0;
}

bool hasGrant(Connection& conn, int operatorId, const QString& key, const QString& right) {
    return conn.scalar(
                   QStringLiteral("select count(*) from HOST_RIGHTGRANT where OPERATORID = ? and "
                                  "RIGHTKEY = ? and RIGHTNAME = ?"),
                   {operatorId, normKey(key), normRight(right)})
               .toInt() > 0;
}

void grantRight(Connection& conn, int operatorId, const QString& key, const QString& right) {
    // Granting twice leaves one row, because the conflict clause ignores the duplicate.
    conn.exec(QStringLiteral("insert into HOST_RIGHTGRANT (OPERATORID, RIGHTKEY, RIGHTNAME) values "
                             "(?, ?, ?) on conflict (OPERATORID, RIGHTKEY, RIGHTNAME) do nothing"),
              {operatorId, normKey(key), normRight(right)});
}

void revokeRight(Connection& conn, int operatorId, const QString& key, const QString& right) {
    // Revoking a grant that does not exist deletes nothing.
    conn.exec(
        QStringLiteral("delete from HOST_RIGHTGRANT where OPERATORID = ? and RIGHTKEY = ? and "
                       "RIGHTNAME = ?"),
        {operatorId, normKey(key), normRight(right)});
}

QStringList operatorUnits(Connection& conn, int operatorId, const QString& key) {
    QStringList out;
    QSqlQuery q = conn.select(QStringLiteral("select UNITCODE from HOST_OPERATORUNIT where "
                                             "OPERATORID = ? and RIGHTKEY = ? order by UNITCODE"),
                              {operatorId, normKey(key)});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void setOperatorUnits(Connection& conn, int operatorId, const QString& key,
                      const QStringList& units) {
    const QString k = normKey(key);
    // The old rows are deleted and the new codes inserted inside one transaction. Codes are
    // trimmed, blank ones dropped and repeats stored once, so [" A", "A", ""] stores only "A". An
    // empty input leaves no rows, which reads as no restriction.
    Transaction tx(conn);
    conn.exec(QStringLiteral("delete from HOST_OPERATORUNIT where OPERATORID = ? and RIGHTKEY = ?"),
              {operatorId, k});
    QStringList seen;
    for (const QString& unit : units) {
        const QString code = unit.trimmed();
        if (code.isEmpty() || seen.contains(code))
            continue;
        seen << code;
        conn.exec(QStringLiteral("insert into HOST_OPERATORUNIT (OPERATORID, RIGHTKEY, UNITCODE) "
                                 "values (?, ?, ?)"),
                  {operatorId, k, code});
    }
    tx.commit();
}

std::unique_ptr<host::TPopedom> PopedomClass(Connection& conn, int operatorId) {
    // Hands the service out through the host interface.
    return std::make_unique<Popedom>(conn, operatorId);
}

QString GetOperatorEmpName(Connection& conn, int operatorId) {
    // An unknown id gives a null value, and its text is empty.
    return conn
        .scalar(QStringLiteral("select DISPLAYNAME from HOST_OPERATOR where ID = ?"), {operatorId})
        .toString();
}

}  // namespace vv::hostapp
