/*
 * Shared helpers that decide which operator a headless command acts for. They parse the number
 * from --operator, check that the database knows that operator, and check that it holds a
 * command's right. The administrator's number passes both checks without asking the database.
 */
#include "HeadlessOperator.h"

#include "db/Connection.h"
#include "host/Popedom.h"
#include "hostapp/Operators.h"
#include "hostapp/Popedom.h"

#include <QRegularExpression>
#include <algorithm>

namespace vv::app {

std::optional<int> parseOperatorId(const QString& text, QString& error) {
    // One to nine digits only, so toInt cannot overflow an int. "12" gives 12, while "-1", " 12"
    // and "1234567890" are refused.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    if (!digits.match(text).hasMatch()) {
        error = QStringLiteral("无效的操作员编号：%1").arg(text);
        return std::nullopt;
    }
    return text.toInt();
}

QString unknownOperatorError(Connection& conn, int operatorId) {
    if (operatorId == hostapp::Operators::kAdministratorId)
        return {};
    // Looks the operator up by scanning the whole operator list.
    const QList<hostapp::OperatorRecord> all = hostapp::Operators::list(conn);
    if (std::any_of(all.cbegin(), all.cend(),
                    [operatorId](const hostapp::OperatorRecord& r) { return r.id == operatorId; }))
        return {};
    return QStringLiteral("没有编号为 %1 的操作员").arg(operatorId);
}

bool operatorMayRun(Connection& conn, int operatorId, const QString& rightsKey) {
    if (operatorId == hostapp::Operators::kAdministratorId)
        return true;
    return hostapp::PopedomClass(conn, operatorId)->FuncHaveRight(rightsKey, QString());
}

}  // namespace vv::app
