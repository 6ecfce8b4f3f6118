#include "reports/grid/EmployeeGridRules.h"

#include "dataset/Dataset.h"

namespace vv::reports {

namespace {

const QString kSelect = QStringLiteral("Select jc_employee.* from jc_employee");

}  // namespace

QString PersonBaseStatement(int operatorId, const QStringList& units,
                            const QString& unitCondition) {
    if (operatorId == 0 || units.isEmpty() || units.contains(QStringLiteral("0")))
        return kSelect;
    return kSelect + QStringLiteral(" where (") + unitCondition +
           QStringLiteral(" or ORGANIZATION is null and createuser=%1 )").arg(operatorId);
}

QString ActivePersonStatement(const QString& base, const QStringList& activeStates, bool on) {
    if (!on || activeStates.isEmpty())
        return base;
    const QString values = activeStates.join(QLatin1Char(','));
    const bool hasWhere = base.contains(QStringLiteral(" where "), Qt::CaseInsensitive);
    return base +
           (hasWhere ? QStringLiteral(" and state in (") : QStringLiteral(" where state in (")) +
           values + QLatin1Char(')');
}

void GridClipboard::copy(const Dataset& ds, const QString& field) {
    if (!ds.isOpen() || ds.recNo() < 0 || !ds.hasField(field))
        return;
    field_ = ds.field(field).name();
    value_ = ds.field(field).value();
}

void GridClipboard::cut(Dataset& ds, const QString& field) {
    if (!ds.isOpen() || ds.recNo() < 0 || !ds.hasField(field))
        return;
    copy(ds, field);
    ds.edit();
    ds.field(field).clear();
}

bool GridClipboard::paste(Dataset& ds, const QString& field) {
    if (field_.isEmpty() || field.compare(field_, Qt::CaseInsensitive) != 0 || value_.isNull() ||
        !value_.isValid() || !ds.isOpen() || ds.recNo() < 0 || !ds.hasField(field))
        return false;
    ds.edit();
    ds.field(field).setValue(value_);
    return true;
}

bool GridClipboard::clearRemembered(Dataset& ds) {
    if (field_.isEmpty() || !ds.isOpen() || ds.recNo() < 0 || !ds.hasField(field_))
        return false;
    ds.edit();
    ds.field(field_).clear();
    return true;
}

}  // namespace vv::reports
