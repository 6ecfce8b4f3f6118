#include "hub/ChangeLog.h"

#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "db/Identifiers.h"
#include "db/KeyGenerator.h"
#include "host/AppManager.h"
#include "util/TcpMessage.h"

#include <QSqlQuery>

namespace vv::hub {

namespace {

const QString kChangeTable = QStringLiteral("JC_EMPLOYEECHANGES");

// The twenty catalogue columns, PBC_TNAM first.
const QString kCatalogueColumns = QStringLiteral(
    "PBC_TNAM,PBC_TID,PBC_OWNR,PBC_CNAM,PBC_CID,PBC_LABL,PBC_LPOS,PBC_HDR,PBC_HPOS,PBC_JTFY,"
    "PBC_MASK,PBC_CASE,PBC_HGHT,PBC_WDTH,PBC_PTRN,PBC_BMAP,PBC_INIT,PBC_CMNT,PBC_EDIT,PBC_TAG");

bool sameColumns(const QList<ColumnInfo>& a, const QList<ColumnInfo>& b) {
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].name.compare(b[i].name, Qt::CaseInsensitive) != 0 || a[i].type != b[i].type ||
            a[i].size != b[i].size || a[i].scale != b[i].scale)
            return false;
    }
    return true;
}

void createChangeTable(Connection& conn) {
    const SqlDialect& d = conn.dialect();
    QList<ColumnInfo> wanted = {{QStringLiteral("ID"), ColType::Numeric, 10, 0},
                                {QStringLiteral("ACTION"), ColType::Numeric, 10, 0}};
    wanted += d.columns(conn, QStringLiteral("JC_EMPLOYEE"));

    conn.exec(d.createTableAs(
        kChangeTable, QStringLiteral("select cast(0 as numeric(10)) as ID, CAST(0 AS NUMERIC(10)) "
                                     "AS ACTION, jc_employee.* from jc_employee where 1=2")));
    if (sameColumns(d.columns(conn, kChangeTable), wanted))
        return;

    // Some backends keep only a type affinity in "create table as" (dates come back as plain
    // numbers); build the same columns from jc_employee's catalogue instead.
    conn.exec(QStringLiteral("drop table ") + kChangeTable);
    QStringList defs;
    for (const ColumnInfo& c : wanted)
        defs << d.quoteIdentifier(c.name) + QLatin1Char(' ') + d.typeName(c.type, c.size, c.scale);
    conn.exec(
        QStringLiteral("create table %1 (%2)").arg(kChangeTable, defs.join(QLatin1Char(','))));
}

void addCatalogueRows(Connection& conn) {
    conn.exec(QStringLiteral("insert into PBCATCOL (%1) select 'JC_EMPLOYEECHANGES',PBC_TID,"
                             "PBC_OWNR,PBC_CNAM,PBC_CID,PBC_LABL,PBC_LPOS,PBC_HDR,PBC_HPOS,"
                             "PBC_JTFY,PBC_MASK,PBC_CASE,PBC_HGHT,PBC_WDTH,PBC_PTRN,PBC_BMAP,"
                             "PBC_INIT,PBC_CMNT,PBC_EDIT,PBC_TAG from PBCATCOL where "
                             "PBC_TNAM = 'JC_EMPLOYEE'")
                  .arg(kCatalogueColumns));
    const QString extra =
        QStringLiteral(
            "insert into PBCATCOL (%1) values ('JC_EMPLOYEECHANGES', NULL, "
            "'ZOMARWORK', ?, NULL, ?, 23, ?, 25, 23, NULL, 26, 0, 0, NULL, 'N', NULL, "
            "NULL, NULL, NULL)")
            .arg(kCatalogueColumns);
    conn.exec(extra, {QStringLiteral("ID"), QStringLiteral("编号"), QStringLiteral("编号")});
    conn.exec(extra, {QStringLiteral("ACTION"), QStringLiteral("操作"), QStringLiteral("操作")});
}

// Who created the person: CREATEUSER of a change row names the operator who changed it, so
// the person's own creator is kept beside it for a restore.
const QString kCreatorColumn = QStringLiteral("EMPCREATEUSER");

// Adds the creator column to a change table made before it existed.
void addCreatorColumn(Connection& conn) {
    const SqlDialect& d = conn.dialect();
    for (const ColumnInfo& c : d.columns(conn, kChangeTable))
        if (c.name.compare(kCreatorColumn, Qt::CaseInsensitive) == 0)
            return;
    d.addColumn(conn, kChangeTable, {kCreatorColumn, ColType::Numeric, 10, 0});
    Dataset::forgetDeclaredTypes(conn);
    conn.exec(QStringLiteral("insert into PBCATCOL (%1) values ('JC_EMPLOYEECHANGES', NULL, "
                             "'ZOMARWORK', ?, NULL, ?, 23, ?, 25, 23, NULL, 26, 0, 0, NULL, 'N', "
                             "NULL, NULL, NULL, NULL)")
                  .arg(kCatalogueColumns),
              {kCreatorColumn, QStringLiteral("人员创建人"), QStringLiteral("人员创建人")});
}

bool isBlank(const Field& f) {
    return f.isNull() || (f.type() == FieldType::Text && f.asString().trimmed().isEmpty());
}

}  // namespace

void CreateRunTimeTables(Connection& conn) {
    try {
        if (!vv::TableExist(conn, kChangeTable)) {
            createChangeTable(conn);
            Dataset::forgetDeclaredTypes(conn);
            addCatalogueRows(conn);
        }
        addCreatorColumn(conn);
    } catch (const std::exception&) {
        // A database that cannot take the change table still starts; only the change log
        // is missing then.
    }
}

int GetJobCoID(Connection& conn, const QString& unitCode) {
    QSqlQuery q = conn.select(
        QStringLiteral("select RelationID from jc_UnitAddress where UnitCode=?"), {unitCode});
    if (!q.next())
        return -1;
    const QVariant id = q.value(0);
    if (q.next() || id.isNull())
        return -1;
    return id.toInt();
}

QString JobCoHistoryText(bool operatorFlag, int empId, int jobCoId, double date) {
    const QString cr = QStringLiteral("\r");
    return QStringLiteral("LogJobCoHistory") + cr +
           (operatorFlag ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) + cr +
           QString::number(empId) + cr + QString::number(jobCoId) + cr +
           QString::number(static_cast<long long>(date));
}

bool LogJobCoHistory(host::TAppManager& app, int empId, int jobCoId, double date) {
    const QString text =
        JobCoHistoryText(app.GetMainApp().currentOperator().yesNo, empId, jobCoId, date);
    QString address;
    int port = 0;
    if (!app.GetServerInfor(address, port))
        return true;
    return vv::TCPIPMessage(address, port, text);
}

// ---- ChangeLog -----------------------------------------------------------------------------

ChangeLog::ChangeLog(Connection& conn, host::IMainApp& app) : conn_(conn), app_(app) {}

void ChangeLog::buildColumnList() {
    QStringList employee;
    QStringList changes;
    vv::AddDefToList(conn_, QStringLiteral("Select * from jc_employee where 1=2"), employee);
    vv::AddDefToList(conn_, QStringLiteral("Select * from jc_employeechanges where 1=2"), changes);
    QStringList common;
    for (const QString& name : employee) {
        // Names are written unquoted, as every column of our schema; a column that needs
        // quoting (none of ours) is left out rather than pasted into the statement.
        if (changes.contains(name) && name != QLatin1String("CREATEUSER") &&
            Identifiers::isPlain(name))
            common << name;
    }
    columns_ = common.join(QLatin1Char(','));
}

void ChangeLog::VavavaRorirChangeLog(int empId, int action) {
    if (columns_.isEmpty())
        buildColumnList();
    const int id = vv::GetNextIDByDatabase(conn_, kChangeTable);
    const int op = app_.currentOperator().id;
    // ID, action and operator are integers of our own; the person is bound.
    conn_.exec(QStringLiteral("insert into JC_EMPLOYEECHANGES (ID,ACTION,CREATEUSER,"
                              "EMPCREATEUSER,%1) Select %2,%3,%4,CREATEUSER,%1 from jc_employee "
                              "where empid=?")
                   .arg(columns_)
                   .arg(id)
                   .arg(action)
                   .arg(op),
               {empId});
}

void ChangeLog::VavavaRorirChangeLog(const Dataset& dataSet, int action) {
    Dataset log(conn_);
    log.setSql(QStringLiteral("Select * from JC_EMPLOYEECHANGES where 1=2"));
    log.setUpdateTable(kChangeTable);
    log.setKeyFields({QStringLiteral("ID")});
    log.open();
    log.append();
    log.field(QStringLiteral("ID")).setValue(vv::GetNextIDByDatabase(conn_, kChangeTable));
    log.field(QStringLiteral("ACTION")).setValue(action);
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        const Field from = dataSet.field(i);
        const QString name = from.name();
        // ID and ACTION belong to the change row itself.
        if (from.kind() != FieldKind::Data || from.isNull() || name == QLatin1String("ID") ||
            name == QLatin1String("ACTION") || !log.hasField(name))
            continue;
        log.field(name).setValue(from.value());
    }
    if (dataSet.hasField(QStringLiteral("CREATEUSER")))
        log.field(kCreatorColumn).setValue(dataSet.field(QStringLiteral("CREATEUSER")).value());
    log.field(QStringLiteral("CREATEUSER")).setValue(app_.currentOperator().id);
    log.post();
}

bool ChangeLog::VavavaRorirRestore(Dataset& source, Dataset& target) {
    if (target.isEditing()) {
        if (target.state() == DatasetState::Insert &&
            (!target.hasField(QStringLiteral("NAME")) || isBlank(target.field("NAME")))) {
            target.cancel();
        } else {
            app_.dialogs().message(
                QStringLiteral("数据没有保存，为了数据安全性起见，现在不能恢复数据。"));
            return false;
        }
    }
    if (!source.hasField(QStringLiteral("ACTION")))
        return true;
    try {
        if (source.field(QStringLiteral("ACTION")).asInt() == kChangeDeleted) {
            if (!target.append())
                return false;
        } else {
            target.edit();
        }
        for (int i = 0; i < source.fieldCount(); ++i) {
            const Field from = source.field(i);
            // CREATEUSER of the change row is who changed the person, not who created it: a
            // modified person keeps its creator, a deleted one gets the creator logged with it.
            if (from.name() == QLatin1String("CREATEUSER"))
                continue;
            const int to = target.fieldIndex(from.name());
            if (to < 0 || target.fieldKind(to) != FieldKind::Data)
                continue;
            target.field(to).setValue(from.value());
        }
        if (source.hasField(kCreatorColumn) && target.hasField(QStringLiteral("CREATEUSER")) &&
            !source.field(kCreatorColumn).isNull())
            target.field(QStringLiteral("CREATEUSER"))
                .setValue(source.field(kCreatorColumn).value());
        return target.post();
    } catch (const std::exception&) {
        // A restore that fails keeps its change row and says nothing; the target keeps the
        // values it was given, still in edit mode, for the operator to look at.
        return false;
    }
}

}  // namespace vv::hub
