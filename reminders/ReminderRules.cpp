/*
 * Holds the rules behind the three reminders: their names and list columns, how cells are shown,
 * and the statements and per-row checks that fill each list. Birthdays compare text keys of month
 * and day, computed the same way in code and in SQL. Retirements turn configured ages into
 * birthday limits relative to a base date. Probations are selected broadly by SQL and then kept
 * only when the start date plus the probation length reaches the due date. Dates travel as day
 * serials counted from 30 December 1899, and the operator person condition built here wraps every
 * statement.
 */
#include "reminders/ReminderRules.h"

#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "host/ActionList.h"
#include "host/Popedom.h"
#include "reminders/ClientTable.h"
#include "util/DateSerial.h"

#include <QSqlQuery>
#include <cmath>

namespace vv::reminders {

namespace {

// Compared by exact text with the unit condition, to recognise the all-units case.
const char* const kAllUnitsCondition = "( not ORGANIZATION is null )";

// floor drops the time of day, so 100.75 and 100.0 both give the date 100 days after the zero
// date. Negative fractions round down to the earlier day.
QDate serialDate(double serial) {
    // The zero date is a real day here (30 December 1899), as keys and limits treat it.
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(serial)));
}

double dateSerial(const QDate& date) {
    // The inverse of serialDate for whole days: for example, 31 December 1899 gives 1.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

}  // namespace

// --- The three reminders -----------------------------------------------------------------

const QList<ReminderInfo>& reminderInfos() {
    static const QList<ReminderInfo> infos = {
        {ReminderKind::Birthdays, "actBornAtSomeDays", "BornNoNotify", "近期生日员工列表",
         "\\Software\\Zomar\\Pavona\\CurrentVersion\\Runtime\\BirthDayRemaind"},
        {ReminderKind::Retirements, "actFutrueLeaveOffice", "LeaveOfficNoNotify",
         "近期将要离职的人员",
         "\\Software\\Zomar\\Pavona\\CurrentVersion\\Runtime\\FutureLeaveOfficRemaind"},
        {ReminderKind::Probations, "actTryOutRemind", "TryOutNoNotify", "近期试用转正人员",
         "\\Software\\Zomar\\Pavona\\CurrentVersion\\Runtime\\TryOutRemaind"},
    };
    return infos;
}

const ReminderInfo& reminderInfo(ReminderKind kind) {
    for (const ReminderInfo& i : reminderInfos()) {
        if (i.kind == kind)
            return i;
    }
    // Every enum value has an entry, so this line is reached only by a kind outside the enum,
    // which then gets the birthday entry.
    return reminderInfos().first();
}

QString functionCode(const QString& commandName) {
    return host::TActionList::rightsKey(QStringLiteral("mmVavavaRorir"), commandName);
}

QList<ListColumn> listColumns(ReminderKind kind) {
    const QString basic = QStringLiteral("基本信息");
    const QString contact = QStringLiteral("联系信息");
    switch (kind) {
        case ReminderKind::Birthdays:
            // The fourth member, visible, is false only for EMPID, which is kept as a hidden key
            // column.
            return {
                {QStringLiteral("EMPID"), QStringLiteral("人员内部编号"), basic, false},
                {QStringLiteral("NAME"), QStringLiteral("姓名"), basic},
                {QStringLiteral("BIRTHDAY"), QStringLiteral("出生日期"), basic},
                {QStringLiteral("LOOKUP_ORGANIZATION"), QStringLiteral("所在公司"), basic},
                {QStringLiteral("LOOKUP_JOBID"), QStringLiteral("岗位"), basic},
                {QStringLiteral("TELEPHONE"), QStringLiteral("联系电话"), contact},
                {QStringLiteral("MOBILEPHONE"), QStringLiteral("手机"), contact},
                {QStringLiteral("EMAIL"), QStringLiteral("EMAIL"), contact},
                {QStringLiteral("ADDRESS"), QStringLiteral("地址"), contact},
                {QStringLiteral("PERSONSTATE"), QStringLiteral("状态"), basic},
            };
        case ReminderKind::Retirements:
            return {
                {QStringLiteral("EMPID"), QStringLiteral("EMPID"), basic, false},
                {QStringLiteral("NAME"), QStringLiteral("姓名"), basic},
                {QStringLiteral("BIRTHDAY"), QStringLiteral("生日"), basic},
                {QStringLiteral("GENDER"), QStringLiteral("性别"), basic},
                {QStringLiteral("ORGNAME"), QStringLiteral("所属公司"), basic},
                {QStringLiteral("EMPLOYEECARD"), QStringLiteral("工作证号"), basic},
                {QStringLiteral("ACADEMETIME"), QStringLiteral("来院时间"), basic},
            };
        case ReminderKind::Probations:
            return {
                {QStringLiteral("EMPID"), QStringLiteral("EMPID"), basic, false},
                {QStringLiteral("NAME"), QStringLiteral("姓名"), basic},
                {QStringLiteral("BIRTHDAY"), QStringLiteral("出生日期"), basic},
                {QStringLiteral("EMPLOYEECARD"), QStringLiteral("工作证号"), basic},
                {QStringLiteral("ACADEMETIME"), QStringLiteral("入公司日期"), basic},
                {QStringLiteral("GENDER"), QStringLiteral("性别"), basic},
                {QStringLiteral("ORGANIZATION"), QStringLiteral("所属机构"), basic},
                {QStringLiteral("STATEDATE"), QStringLiteral("试用开始时间"), basic},
                {QStringLiteral("TRYDAYS"), QStringLiteral("试用期(天)"), basic},
            };
    }
    return {};
}

QString displayText(const QVariant& value, FieldType type) {
    // The two checks catch both a null value of a typed column and an empty QVariant.
    if (value.isNull() || !value.isValid())
        return {};
    switch (type) {
        case FieldType::DateTime: {
            // A value that cannot be read as a date shows as empty rather than as raw text.
            const QDateTime dt = DateSerial::parseDbValue(value);
            return dt.isValid() ? dt.date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
        }
        case FieldType::Double: {
            const double d = value.toDouble();
            // Example: 90.0 shows as "90" and 2.5 as "2.5". The 1e15 bound keeps the cast to
            // qint64 well inside its range.
            if (d == std::floor(d) && std::fabs(d) < 1e15)
                return QString::number(static_cast<qint64>(d));
            return QString::number(d);
        }
        default:
            return value.toString();
    }
}

// --- Retirement ----------------------------------------------------------------------------

void GetRetrieAge(Connection& conn, int& femaleAge, int& maleAge) {
    QSqlQuery q = conn.select(QStringLiteral(
        "Select * From JC_OPTIONS Where OPTCODE in ('FemaleRetireAge','MaleRetireAge')"));
    QHash<QString, QString> values;
    while (q.next())
        values.insert(q.value(QStringLiteral("OPTCODE")).toString(),
                      q.value(QStringLiteral("OPTVALUE")).toString());
    // Defaults are written only when neither option exists. When one of the two exists, the other
    // is left as the caller had it; for a fresh RetirementSettings that is 0, which leaves its
    // limit untouched in GetRetrieDate.
    if (values.isEmpty()) {
        conn.exec(
            QStringLiteral("Insert into JC_OPTIONS(OPTCODE,OPTNAME,OPTTYPE,OPTVALUE) "
                           "Values('FemaleRetireAge','女性员工退休年龄','NUMBER','55')"));
        conn.exec(
            QStringLiteral("Insert into JC_OPTIONS(OPTCODE,OPTNAME,OPTTYPE,OPTVALUE) "
                           "Values('MaleRetireAge','男性员工退休年龄','NUMBER','60')"));
        femaleAge = 55;
        maleAge = 60;
        return;
    }
    auto read = [&values](const QString& code, int& target) {
        const auto it = values.constFind(code);
        if (it == values.cend())
            return;
        bool ok = false;
        const int v = it.value().trimmed().toInt(&ok);
        if (!ok)
            throw DatasetError(QStringLiteral("'%1' 不是有效的整数值").arg(it.value()));
        target = v;
    };
    read(QStringLiteral("FemaleRetireAge"), femaleAge);
    read(QStringLiteral("MaleRetireAge"), maleAge);
}

void GetRetrieDate(double& femaleLimit, double& maleLimit, double baseDate, int femaleAge,
                   int maleAge) {
    const QDate base = serialDate(baseDate);
    // QDate::addYears takes the last day of February for 29 February in a common year.
    auto limit = [&base](int age) { return dateSerial(base.addYears(-age).addDays(30)); };
    // An age of 0, whether the option is missing or configured as 0, leaves its limit as it was.
    if (femaleAge != 0)
        femaleLimit = limit(femaleAge);
    if (maleAge != 0)
        maleLimit = limit(maleAge);
}

// --- Probation -----------------------------------------------------------------------------

bool IsArriveTryOutDate(Connection& conn, int empId, double dueDate, double stateDate,
                        int& tryDays) {
    // Zero means the employee row gave no length (a null TRYDAYS is passed as 0). The recruitment
    // row then supplies one, and the caller sees the updated tryDays.
    if (tryDays == 0) {
        QSqlQuery q = conn.select(
            QStringLiteral("Select TRYOUTDATE from ZP_INVETEEPROCESS Where INVETEEID=?"), {empId});
        if (q.next() && !q.value(0).isNull())
            tryDays = q.value(0).toInt();
    }
    if (tryDays <= 0)
        return false;
    // Whole days: a probation that ends on the due date is due whatever the time of day of
    // the state date (records repaired from CREATEDATE carry one).
    return DateSerial::wholeDay(stateDate) + tryDays <= DateSerial::wholeDay(dueDate);
}

void AddFieldDefs(TClientTable& target, Dataset& source) {
    // A target left active from the last run is emptied, so no stale rows or columns remain before
    // the new columns are added.
    if (target.isActive())
        target.clear();
    if (!source.isOpen())
        source.open();
    if (!source.isEmpty()) {
        for (int i = 0; i < source.fieldCount(); ++i) {
            // Only fields of the data kind are copied; fields of any other kind do not become
            // columns.
            if (source.fieldKind(i) != FieldKind::Data)
                continue;
            ClientFieldDef def;
            def.name = source.fieldName(i);
            def.type = source.fieldType(i);
            // ORGANIZATION will receive the unit name instead of the code, so it gets room for 255
            // characters.
            def.size = def.name == QLatin1String("ORGANIZATION") ? 255 : source.field(i).size();
            target.addFieldDef(def);
        }
    }
    target.createDataSet();
}

// --- Birthdays -----------------------------------------------------------------------------

QString GetZomarMonthDay(const QDate& date) {
    const QDate d = date.isValid() ? date : QDate(1899, 12, 30);
    // Both parts are always two digits (11 to 22 and 11 to 41), so every key has five characters
    // and comparing the texts compares calendar positions.
    return QStringLiteral("%1-%2").arg(d.month() + 10).arg(d.day() + 10);
}

QString monthDayKeyExpr(const SqlDialect& dialect, const QString& column) {
    // Must produce the same text as GetZomarMonthDay, because the database key is compared with
    // keys computed in code.
    return dialect.concat({dialect.castToText(dialect.monthOf(column) + QStringLiteral("+10")),
                           QStringLiteral("'-'"),
                           dialect.castToText(dialect.dayOf(column) + QStringLiteral("+10"))});
}

// --- Operator person condition -------------------------------------------------------------

QStringList operatorUnitList(host::TPopedom& rights, int operatorId, const QString& functionCode) {
    QStringList units;
    rights.GetOperatUnitList(operatorId, functionCode, units);
    // An operator with no unit list is treated as having all units: the list {"0"} goes on to the
    // unit condition.
    if (units.isEmpty())
        units << QStringLiteral("0");
    return units;
}

QString operatorPersonCondition(const QString& unitCondition, int operatorId) {
    if (unitCondition == QLatin1String(kAllUnitsCondition))
        return QStringLiteral(" 1=1 ");
    // SQL gives and precedence over or, so the createuser restriction applies only to persons
    // without a unit. The result reads: unit condition, or (no unit and created by this operator).
    QString condition = unitCondition + QStringLiteral(" or ORGANIZATION is null ");
    // Operator 0 is not restricted by creator.
    if (operatorId != 0)
        condition += QStringLiteral(" and createuser=") + QString::number(operatorId);
    return condition;
}

// --- The lists -----------------------------------------------------------------------------

QString retirementSql(const QString& personCondition) {
    // Selects persons in state 1 or 2 whose unit row exists and whose birthday is on or before the
    // limit for their sex. The join to jc_unit supplies the unit name as OrgName.
    return QStringLiteral(
               "Select jc_employee.EmpID,jc_employee.Name,jc_employee.BirthDay,"
               "jc_employee.ACADEMETIME,jc_employee.Organization,jc_employee.EMPLOYEECARD,"
               "jc_employee.Gender,aUnit.UnitName As OrgName From jc_unit aUnit ,Jc_employee "
               "Where (") +
           personCondition + QStringLiteral(") and ") +
           QStringLiteral("jc_employee.ORGANIZATION=aUnit.Unitcode and ") +
           QStringLiteral("jc_employee.State in (1,2) and ") + QStringLiteral("(") +
           QStringLiteral("(Gender='男' and jc_employee.Birthday<=:MaleRetireDate) ") +
           QStringLiteral("or ") +
           QStringLiteral("(Gender='女' and jc_employee.Birthday<=:FemaleRetireDate) ") +
           QStringLiteral(")");
}

QString probationSql(const QString& personCondition) {
    // Only state 1 is selected here; whether each probation is due is decided per row in
    // buildProbationList.
    return QStringLiteral(
               "Select jc_employee.TRYDAYS,jc_employee.StateDate,jc_employee.EmpID,"
               "jc_employee.Name,jc_employee.BirthDay,jc_employee.EMPLOYEECARD,"
               "jc_employee.ACADEMETIME,jc_employee.Organization,jc_employee.Gender From "
               "Jc_employee Where ( ") +
           personCondition + QStringLiteral(" ) and ") + QStringLiteral("jc_employee.State=1 ");
}

QString birthdaySql(const SqlDialect& dialect, const QString& personCondition, bool crossesYear) {
    const QString key = monthDayKeyExpr(dialect, QStringLiteral("birthday"));
    QString sql = QStringLiteral(
                      "select EmpID,Name,ORGANIZATION,JOBID, ADDRESS,EMAIL,TELEPHONE, "
                      "MOBILEPHONE,Birthday,jc_personstate.PERSONSTATE from "
                      "jc_employee,jc_personstate where ") +
                  QStringLiteral("(") + personCondition + QStringLiteral(") and ") +
                  QStringLiteral("  jc_employee.state=jc_personstate.STATEVALUE and ") +
                  QStringLiteral("  jc_personstate.STATEVALUE in (0,1,2,6) and ");
    // Across 31 December the window is the end of one year and the start of the next: either
    // bound admits a person.
    if (crossesYear)
        sql += QStringLiteral("  (") + key + QStringLiteral(" >= :BEGINKEY or ") +
               QStringLiteral("  ") + key + QStringLiteral(" <= :ENDKEY) ");
    else
        sql += QStringLiteral("  ") + key + QStringLiteral(" >= :BEGINKEY and ") +
               QStringLiteral("  ") + key + QStringLiteral(" <= :ENDKEY ");
    // In the order the birthdays come: by month and day from the first day on (across the
    // year's end, December before January), then by name.
    sql += QStringLiteral(" order by ");
    // Example: begin 25 December ("22-35") and end 3 January ("11-13"). December birthdays get
    // order key 0 and come first, and January ones get 1.
    if (crossesYear)
        sql += QStringLiteral("case when ") + key +
               QStringLiteral(" >= :ORDERKEY then 0 else 1 end, ");
    sql += key + QStringLiteral(", Name, EmpID");
    return sql;
}

void openRetirementList(Dataset& query, RetirementSettings& settings,
                        const QString& personCondition, double baseDate) {
    // Closed first so that the new statement and parameters take effect.
    query.close();
    query.setSql(retirementSql(personCondition));
    // The ages are read every time, so a change of JC_OPTIONS counts at the next query.
    GetRetrieAge(query.connection(), settings.femaleAge, settings.maleAge);
    GetRetrieDate(settings.femaleLimit, settings.maleLimit, baseDate, settings.femaleAge,
                  settings.maleAge);
    // The limits are day serials, and serialDate turns them into dates for binding.
    query.setParam(QStringLiteral("MaleRetireDate"), serialDate(settings.maleLimit));
    query.setParam(QStringLiteral("FemaleRetireDate"), serialDate(settings.femaleLimit));
    query.open();
}

void openBirthdayList(Dataset& query, const QString& personCondition, const QDate& begin,
                      const QDate& end) {
    const QString beginKey = GetZomarMonthDay(begin);
    const QString endKey = GetZomarMonthDay(end);
    query.close();
    // Example: begin 28 December gives "22-38" and end 4 January gives "11-14". Since "22-38" >
    // "11-14", the cross-year statement is chosen.
    query.setSql(birthdaySql(query.connection().dialect(), personCondition, beginKey > endKey));
    query.setParam(QStringLiteral("BEGINKEY"), beginKey);
    query.setParam(QStringLiteral("ENDKEY"), endKey);
    // Only the cross-year statement contains :ORDERKEY, so it is bound under the same comparison.
    if (beginKey > endKey)
        query.setParam(QStringLiteral("ORDERKEY"), beginKey);
    query.open();
}

int buildProbationList(Dataset& query, TClientTable& result, const QString& personCondition,
                       double dueDate, const UnitNameFn& unitName) {
    query.close();
    query.setSql(probationSql(personCondition));
    query.open();
    if (query.isEmpty()) {
        // Nothing in probation: the previous result goes.
        if (result.isActive())
            result.clear();
        return 0;
    }
    AddFieldDefs(result, query);
    for (query.first(); !query.eof(); query.next()) {
        // A person without a probation start date cannot be due and is skipped.
        if (query.field(QStringLiteral("STATEDATE")).isNull())
            continue;
        // tryDays is fresh for each row, so a length read from the recruitment row for one person
        // never carries over to the next.
        int tryDays = query.field(QStringLiteral("TRYDAYS")).isNull()
                          ? 0
                          : query.field(QStringLiteral("TRYDAYS")).asInt();
        if (!IsArriveTryOutDate(query.connection(), query.field(QStringLiteral("EMPID")).asInt(),
                                dueDate, query.field(QStringLiteral("STATEDATE")).asSerial(),
                                tryDays))
            continue;
        const int row = result.appendRow();
        // Every column of the result is filled by name from the current query row.
        for (const ClientFieldDef& def : result.fieldDefs()) {
            const Field f = query.field(def.name);
            if (def.name == QLatin1String("ORGANIZATION"))
                result.setValue(row, def.name,
                                f.isNull() ? QVariant() : QVariant(unitName(f.asString())));
            else
                result.setValue(row, def.name, f.value());
        }
        // Each kept row is posted before the next one is appended.
        result.post();
    }
    // Counts kept rows only, so the result can be 0 even when the query found persons in
    // probation.
    return result.recordCount();
}

}  // namespace vv::reminders
