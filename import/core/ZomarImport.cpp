#include "import/core/ZomarImport.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "host/Common.h"
#include "host/UnitInstitution.h"
#include "import/core/ColumnCatalog.h"
#include "import/core/DateText.h"
#include "import/core/ImportJournal.h"
#include "import/core/PersonDefaults.h"
#include "import/core/TargetRow.h"
#include "import/sources/ConnectionText.h"
#include "import/sources/FileSource.h"
#include "util/DateSerial.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace vv::import {

namespace {

const QString kEmployee = QStringLiteral("JC_EMPLOYEE");
const QString kApplicant = QStringLiteral("ZP_INVITEE");
const QString kEmpId = QStringLiteral("EMPID");
const QString kId = QStringLiteral("ID");
constexpr int kPostLevel = 9;

// Unit columns and the job column that belongs to each.
const QList<QPair<QString, QString>>& unitJobColumns() {
    static const QList<QPair<QString, QString>> pairs = {
        {QStringLiteral("ORGANIZATION"), QStringLiteral("JOBID")},
        {QStringLiteral("ORGANIZATION1"), QStringLiteral("JOB1ID")},
        {QStringLiteral("ORGANIZATION2"), QStringLiteral("JOB2ID")},
    };
    return pairs;
}

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

QDateTime dayZero() {
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QString numberText(const QVariant& v) {
    if (v.metaType().id() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qlonglong>(d));
    }
    return v.toString();
}

// A source value as the target's class (the direct method); null when it cannot be one.
QVariant directValue(const QVariant& v, FieldClass source, FieldClass target,
                     const QString& dateFormat) {
    if (isNull(v))
        return {};
    switch (target) {
        case FieldClass::Number: {
            if (source == FieldClass::Number)
                return v;
            if (source == FieldClass::Date)
                return DateSerial::fromDateTime(DateSerial::parseDbValue(v));
            bool ok = false;
            const QString text = v.toString().trimmed();
            const qlonglong n = text.toLongLong(&ok);
            if (ok)
                return n;
            const double d = text.toDouble(&ok);
            return ok && std::isfinite(d) ? QVariant(static_cast<qlonglong>(d)) : QVariant(-1);
        }
        case FieldClass::Date: {
            if (source == FieldClass::Date) {
                const QDateTime dt = DateSerial::parseDbValue(v);
                return dt.isValid() ? QVariant(dt) : QVariant();
            }
            if (source == FieldClass::Number)
                return DateSerial::toDateTime(v.toDouble());
            const auto date = GetDateTimeByString(dateFormat, v.toString().trimmed());
            return date ? QVariant(date->startOfDay()) : QVariant();
        }
        case FieldClass::Char:
        case FieldClass::Other:
            break;
    }
    return source == FieldClass::Number ? numberText(v) : v.toString();
}

// A null result as the target stores it: -1 for numbers, day zero for dates, empty text.
QVariant nullFor(FieldClass target) {
    switch (target) {
        case FieldClass::Number:
            return -1;
        case FieldClass::Date:
            return dayZero();
        default:
            return QString();
    }
}

FieldClass settled(FieldClass c) {
    return c == FieldClass::Other ? FieldClass::Char : c;
}

}  // namespace

struct ZomarImport::Plan {
    QString table;  // upper case
    QString keyColumn;
    bool personRelated = false;
    std::unique_ptr<TargetTableInfo> target;
    std::unique_ptr<TargetTableInfo> employee;
    std::unique_ptr<TargetTableInfo> property;
    std::unique_ptr<TargetTableInfo> photo;
    QStringList columns;              // every column of the target, upper case
    QHash<QString, int> columnOrder;  // column -> its place in columns
    QHash<QString, int> sourceIndex;  // upper-case source column -> index
    QList<FieldClass> sourceClasses;
    PersonDefaults defaults;
    QDateTime created;
    int operatorId = 0;
    QHash<QString, QVariant> unitByName;
    // Keys are taken from the key generator in blocks of at most the rows still to come.
    struct KeyBlock {
        int next = 0;
        int left = 0;
    };
    QHash<QString, KeyBlock> keys;
    int rowsLeft = 1;

    int takeKey(Connection& conn, const QString& table) {
        KeyBlock& block = keys[table];
        if (block.left == 0) {
            block.left = std::clamp(rowsLeft, 1, 1024);
            block.next = host::GetNextIDByDatabase(conn, table, block.left);
        }
        --block.left;
        return block.next++;
    }
};

ZomarImport::ZomarImport(Connection* system, host::TUnitInstitution* units)
    : system_(system), units_(units) {}

ZomarImport::~ZomarImport() = default;
ZomarImport::ZomarImport(ZomarImport&&) noexcept = default;
ZomarImport& ZomarImport::operator=(ZomarImport&&) noexcept = default;

void ZomarImport::connect() {
    source_.reset();
    source_ = openSource(SourceSpec::parse(config_.ThirdDBConnecText));
}

TCheckJobImportState ZomarImport::checkJobImport() const {
    QSet<QString> mapped;
    for (const ZdiFieldPair& p : config_.tableReflect)
        mapped.insert(p.DestFieldCode.toUpper());
    TCheckJobImportState state = cjiNojobImport;
    const TCheckJobImportState states[] = {cjijobImport, cjijob1Import, cjijob2Import};
    for (int i = 0; i < unitJobColumns().size(); ++i) {
        const auto& [unit, job] = unitJobColumns().at(i);
        if (mapped.contains(job) && !mapped.contains(unit))
            return cjijobImportError;
        if (mapped.contains(job) || mapped.contains(unit))
            state = state == cjiNojobImport ? states[i] : state;
    }
    return state;
}

void ZomarImport::buildValueMaps() {
    if (!system_)
        throw DbError(QStringLiteral("没有设置本系统的数据库连接对象，请联系开发人员。"));
    std::map<QString, ValueMap> maps;
    ColumnCatalog target(*system_, config_.DestTableName.toUpper());
    ColumnCatalog employee(*system_, kEmployee);
    const auto add = [&](const ZdiFieldPair& p, ColumnCatalog& catalog, const QString& table) {
        const QString key = p.SourceFieldCode.toUpper();
        if (p.ImportMethord != zmManual || maps.count(key))
            return;
        // Jobs follow the unit and job rules, not a panel.
        for (const auto& uj : unitJobColumns())
            if (p.DestFieldCode.compare(uj.second, Qt::CaseInsensitive) == 0)
                return;
        const QString style = catalog.styleOf(p.DestFieldCode);
        ValueMap map(p.SourceFieldCode, style);
        if (!style.isEmpty())
            map.setSystemValues(catalog.systemValues(style));
        bool restored = false;
        for (const ZdiPanel& panel : config_.panels) {
            // This program names the target table; a file of another program may name the
            // table the values come from.
            if (panel.ImportField.compare(p.SourceFieldCode, Qt::CaseInsensitive) == 0 &&
                (panel.ImportTable.compare(table, Qt::CaseInsensitive) == 0 ||
                 panel.ImportTable.compare(config_.SourceTableName, Qt::CaseInsensitive) == 0)) {
                map.setAssistantColumn(panel.AssistantField);
                map.restoreSourceValues(panel.rows);
                restored = true;
            }
        }
        if (!restored && source_)
            map.setSourceValues(source_->distinctTexts(config_.SourceTableName, p.SourceFieldCode));
        maps.emplace(key, std::move(map));
    };
    for (const ZdiFieldPair& p : config_.tableReflect)
        add(p, target, config_.DestTableName);
    for (const ZdiFieldPair& p : config_.mainKeyFields)
        add(p, employee, kEmployee);
    valueMaps_ = std::move(maps);
}

void ZomarImport::storePanels() {
    config_.panels.clear();
    for (const auto& [key, map] : valueMaps_) {
        ZdiPanel panel;
        panel.ImportTable = config_.DestTableName;
        for (const ZdiFieldPair& p : config_.mainKeyFields)
            if (p.SourceFieldCode.toUpper() == key)
                panel.ImportTable = kEmployee;
        panel.ImportField = map.column();
        panel.AssistantField = map.assistantColumn();
        panel.EditType = map.editType();
        panel.rows = map.sourceValues();
        config_.panels << panel;
    }
}

QStringList ZomarImport::establishUnitsAndJobs() {
    QStringList created;
    if (!config_.jobAutoBuild)
        return created;
    const TCheckJobImportState state = checkJobImport();
    if (state == cjiNojobImport)
        return created;
    if (!units_)
        throw DbError(QStringLiteral("无法自动建立机构：没有机构服务。"));
    Connection& conn = *system_;
    const QString table = source_->requireTable(config_.SourceTableName);
    QHash<QString, QString> sourceOf;  // target column -> source column
    for (const ZdiFieldPair& p : config_.tableReflect)
        sourceOf.insert(p.DestFieldCode.toUpper(), p.SourceFieldCode);
    QList<int> unitIndexes;
    QList<QPair<int, int>> jobIndexes;
    for (const auto& [unit, job] : unitJobColumns()) {
        const int u =
            sourceOf.contains(unit) ? source_->columnIndex(table, sourceOf.value(unit)) : -1;
        const int j =
            sourceOf.contains(job) ? source_->columnIndex(table, sourceOf.value(job)) : -1;
        if (u >= 0)
            unitIndexes << u;
        if (u >= 0 && j >= 0)
            jobIndexes << qMakePair(u, j);
    }
    QSet<QString> unitNames;
    QSet<QPair<QString, QString>> jobs;
    source_->readRows(table, [&](const QVariantList& row) {
        for (int u : unitIndexes) {
            const QString name = row.value(u).toString().trimmed();
            if (!name.isEmpty())
                unitNames.insert(name);
        }
        for (const auto& [u, j] : jobIndexes) {
            const QString unit = row.value(u).toString().trimmed();
            const QString job = row.value(j).toString().trimmed();
            if (!unit.isEmpty() && !job.isEmpty())
                jobs.insert({unit, job});
        }
        return true;
    });
    QStringList names(unitNames.cbegin(), unitNames.cend());
    names.sort();
    if (!names.isEmpty()) {
        const int top = units_->GetTopAvalidLevel();
        const int levels =
            conn.scalar(QStringLiteral("select count(*) from HOST_UNITLEVEL")).toInt();
        const int lower =
            conn.scalar(QStringLiteral("select count(*) from HOST_UNITLEVEL where "
                                       "ISVALID = ? and INSTLEVEL > ? and INSTLEVEL < ?"),
                        {QStringLiteral("是"), top, kPostLevel})
                .toInt();
        if (top >= kPostLevel - 1 || (levels > 0 && lower == 0))
            throw DbError(
                QStringLiteral("无法自动建立机构，请确定已经进行了正确的机构级别设置("
                               "除最高级别机构外，应该还存在至少一个可以挂接岗位的低级别机构)。"));
        QVariant parent = conn.scalar(
            QStringLiteral("select UNITCODE from jc_unit where INSTLEVEL = ? order by UNITCODE"),
            {top});
        if (isNull(parent)) {
            parent = units_->CreateUnit(QString(), QStringLiteral("[自动建立，请修改]"), false);
            created << parent.toString();
        }
        for (const QString& name : names) {
            if (conn.scalar(QStringLiteral("select count(*) from jc_unit where UNITNAME = ?"),
                            {name})
                    .toInt() == 0)
                created << units_->CreateUnit(parent.toString(), name, false);
        }
    }
    QList<QPair<QString, QString>> pairs(jobs.cbegin(), jobs.cend());
    std::sort(pairs.begin(), pairs.end());
    for (const auto& [unit, job] : pairs) {
        const QVariant found = conn.scalar(
            QStringLiteral(
                "select count(*) from jc_unit u, jc_unit j where u.UNITCODE = "
                "j.PARENTUNIT and j.INSTLEVEL = ? and u.UNITNAME = ? and j.UNITNAME = ?"),
            {kPostLevel, unit, job});
        if (found.toInt() > 0)
            continue;
        const QVariant code = conn.scalar(
            QStringLiteral("select UNITCODE from jc_unit where UNITNAME = ? and INSTLEVEL < ? "
                           "order by UNITCODE"),
            {unit, kPostLevel});
        if (!isNull(code))
            created << units_->CreateUnit(code.toString(), job, true);
    }
    return created;
}

void ZomarImport::prepare(Plan& plan) {
    if (!system_)
        throw DbError(QStringLiteral("没有设置本系统的数据库连接对象，请联系开发人员。"));
    if (!source_)
        throw DbError(QStringLiteral("请先在第一步设置原始数据库连接。"));
    Connection& conn = *system_;
    plan.table = config_.DestTableName.trimmed().toUpper();
    if (!isTargetTable(plan.table))
        throw DbError(QStringLiteral("不能导入到表“%1”").arg(config_.DestTableName));
    if (checkJobImport() == cjijobImportError)
        throw DbError(QStringLiteral("导入岗位时必须同时导入岗位所在的机构。"));
    plan.target = std::make_unique<TargetTableInfo>(conn, plan.table);
    plan.employee = std::make_unique<TargetTableInfo>(conn, kEmployee);
    plan.personRelated = plan.table != kEmployee && plan.target->hasColumn(kEmpId);
    plan.keyColumn = plan.table == kEmployee    ? kEmpId
                     : plan.table == kApplicant ? QStringLiteral("INVETEEID")
                                                : kId;
    for (const ColumnInfo& c : conn.dialect().columns(conn, plan.target->name())) {
        plan.columnOrder.insert(c.name.toUpper(), static_cast<int>(plan.columns.size()));
        plan.columns << c.name.toUpper();
    }

    const QString table = source_->requireTable(config_.SourceTableName);
    const QList<SourceColumn> columns = source_->columns(table);
    for (int i = 0; i < columns.size(); ++i) {
        plan.sourceIndex.insert(columns.at(i).name.toUpper(), i);
        plan.sourceClasses << settled(columns.at(i).fieldClass);
    }
    const auto check = [&](const QList<ZdiFieldPair>& pairs, const TargetTableInfo& target) {
        for (const ZdiFieldPair& p : pairs) {
            if (!plan.sourceIndex.contains(p.SourceFieldCode.toUpper()))
                throw DbError(QStringLiteral("导入表中没有列“%1”").arg(p.SourceFieldCode));
            if (!target.hasColumn(p.DestFieldCode))
                throw DbError(QStringLiteral("本系统表“%1”中没有对照列“%2”")
                                  .arg(targetCaption(target.name().toUpper()), p.DestFieldCode));
        }
    };
    check(config_.keyFields, *plan.target);
    check(config_.tableReflect, *plan.target);
    check(config_.mainKeyFields, *plan.employee);

    if (plan.table == kEmployee) {
        plan.defaults.defaultState = isNull(config_.stateCode) ? QVariant(2) : config_.stateCode;
        plan.property = std::make_unique<TargetTableInfo>(conn, QStringLiteral("JC_PROPERTY"));
        plan.photo = std::make_unique<TargetTableInfo>(conn, QStringLiteral("JC_PERSONPHOTO"));
    }
    if (plan.table == kEmployee || plan.table == kApplicant)
        plan.defaults.identityCardType = conn.scalar(
            QStringLiteral("select ID from DA_DATADICTIONARY where CODE = 'CG' and NAME = ?"),
            {QStringLiteral("身份证")});
}

QVariant ZomarImport::convert(Plan& plan, const TargetTableInfo& target, const ZdiFieldPair& pair,
                              int method, const QVariantList& row) {
    const QString dest = pair.DestFieldCode.toUpper();
    const FieldClass targetClass = settled(target.classOf(dest));
    const int index = plan.sourceIndex.value(pair.SourceFieldCode.toUpper());
    const QVariant value = row.value(index);
    const FieldClass sourceClass = plan.sourceClasses.value(index);

    QVariant result;
    bool isJob = false, isUnit = false;
    QString unitOfJob;
    for (const auto& [unit, job] : unitJobColumns()) {
        isUnit = isUnit || dest == unit;
        if (dest == job) {
            isJob = true;
            unitOfJob = unit;
        }
    }
    if (isJob) {
        // A job is named within its unit: the unit column of the same row says which.
        const QString name = value.toString().trimmed();
        QVariant unitCode;
        for (const ZdiFieldPair& p : config_.tableReflect)
            if (p.DestFieldCode.compare(unitOfJob, Qt::CaseInsensitive) == 0)
                unitCode = convert(plan, target, p, p.ImportMethord, row);
        if (!name.isEmpty() && !isNull(unitCode))
            result = system_->scalar(QStringLiteral("select UNITCODE from jc_unit where "
                                                    "PARENTUNIT = ? and INSTLEVEL = ? and "
                                                    "(UNITNAME = ? or UNITCODE = ?)"),
                                     {unitCode, kPostLevel, name, name});
    } else if (method == zmManual) {
        const auto it = valueMaps_.find(pair.SourceFieldCode.toUpper());
        if (it != valueMaps_.end() && !isNull(value)) {
            QString text = value.toString();
            if (!it->second.assistantColumn().isEmpty())
                text = CombinStringsByOr(
                    text,
                    row.value(plan.sourceIndex.value(it->second.assistantColumn().toUpper(), -1))
                        .toString());
            const QVariant stored = it->second.storedFor(text);
            result = directValue(stored, FieldClass::Char, targetClass, config_.DateFormat);
        }
    } else {
        result = directValue(value, sourceClass, targetClass, config_.DateFormat);
    }
    if (isUnit && isNull(result) && !isNull(value)) {
        // Units are named in the source; a name (or a code) finds the unit.
        const QString name = value.toString().trimmed();
        auto it = plan.unitByName.find(name);
        if (it == plan.unitByName.end())
            it = plan.unitByName.insert(
                name, system_->scalar(QStringLiteral("select UNITCODE from jc_unit where "
                                                     "(UNITNAME = ? or UNITCODE = ?) and "
                                                     "INSTLEVEL < ? order by UNITCODE"),
                                      {name, name, kPostLevel}));
        result = *it;
    }
    return result;
}

void ZomarImport::importRow(Plan& plan, const QVariantList& row, int number, ImportResult& result) {
    Connection& conn = *system_;
    ZdiRowReport report;
    report.row = number;
    const auto finish = [&](ZdiRowReport::Action action) {
        report.action = action;
        switch (action) {
            case ZdiRowReport::Insert:
                ++result.inserted;
                break;
            case ZdiRowReport::Update:
                ++result.updated;
                break;
            default:
                ++result.skipped;
        }
        if (reportFn_)
            reportFn_(report);
    };

    // The person the row belongs to, by the person link (bound values).
    QVariant empId;
    if (plan.personRelated) {
        if (config_.mainKeyFields.isEmpty())
            return finish(ZdiRowReport::NoPerson);
        QStringList where;
        QVariantList values;
        for (const ZdiFieldPair& p : config_.mainKeyFields) {
            const QVariant v = convert(plan, *plan.employee, p, p.ImportMethord, row);
            if (isNull(v))
                return finish(ZdiRowReport::NoPerson);
            where << plan.employee->quoted(p.DestFieldCode) + QStringLiteral(" = ?");
            values << v;
        }
        QSqlQuery q =
            conn.select(QStringLiteral("select EMPID from %1 where %2")
                            .arg(plan.employee->quotedName(), where.join(QStringLiteral(" and "))),
                        values);
        if (q.next())
            empId = q.value(0);
        // A link that finds two people ties the row to neither.
        if (isNull(empId) || q.next())
            return finish(ZdiRowReport::NoPerson);
    }

    // The row already there, by the duplicate key (bound values).
    std::vector<TargetRow> found;
    if (!config_.keyFields.isEmpty()) {
        QStringList columns;
        QVariantList values;
        bool usable = true;
        for (const ZdiFieldPair& p : config_.keyFields) {
            const QVariant v = convert(plan, *plan.target, p, zmDirect, row);
            usable = usable && !isNull(v);
            columns << p.DestFieldCode;
            values << v;
        }
        if (plan.personRelated) {
            columns << kEmpId;
            values << empId;
        }
        if (usable)
            found = TargetRow::select(conn, *plan.target, plan.keyColumn, columns, values, 2);
    }
    // A key found twice names no single row: the row is left alone.
    if (found.size() > 1)
        return finish(ZdiRowReport::Skip);
    const bool isNew = found.empty();
    if (!isNew && config_.clash == dcpmSkip)
        return finish(ZdiRowReport::Skip);

    QHash<QString, QVariant> before;
    if (isNew) {
        found.emplace_back(conn, *plan.target, plan.keyColumn);
    } else {
        for (const QString& c : plan.columns)
            before.insert(c, found.front().value(c));
    }
    TargetRow& target = found.front();
    if (!isNew && config_.clash == dcpmReplace) {
        QStringList keep = {kEmpId};
        if (plan.table == kApplicant)
            keep = {QStringLiteral("INVETEEID")};
        else if (plan.table != kEmployee)
            keep << kId;
        for (const QString& c : plan.columns)
            if (!keep.contains(c) && !target.isNull(c))
                target.set(c, QVariant());
    }
    if (isNew) {
        if (plan.table == kEmployee) {
            target.set(kEmpId, plan.takeKey(conn, kEmployee));
        } else if (plan.table == kApplicant) {
            target.set(QStringLiteral("INVETEEID"), plan.takeKey(conn, kEmployee));
        } else {
            target.set(kId, plan.takeKey(conn, plan.table));
        }
        if (plan.table == kEmployee || plan.table == kApplicant) {
            target.set(QStringLiteral("CREATEUSER"), plan.operatorId);
            target.set(QStringLiteral("CREATEDATE"), plan.created);
        }
        if (plan.personRelated)
            target.set(kEmpId, empId);
    }

    const bool supply = !isNew && config_.clash == dcpmSupplyField;
    for (const ZdiFieldPair& p : config_.tableReflect) {
        QVariant v = convert(plan, *plan.target, p, p.ImportMethord, row);
        if (isNull(v))
            v = nullFor(settled(plan.target->classOf(p.DestFieldCode)));
        if (supply && !target.isNull(p.DestFieldCode))
            continue;
        target.set(p.DestFieldCode, v);
    }

    if (plan.table == kEmployee || plan.table == kApplicant)
        plan.defaults.apply(target);
    if (isNew && plan.target->hasColumn(QStringLiteral("AFTEREDUCATION")) &&
        target.isNull(QStringLiteral("AFTEREDUCATION")))
        target.set(QStringLiteral("AFTEREDUCATION"), QStringLiteral("否"));
    if (isNew && plan.table == QLatin1String("XC_SALARYTIMECARD")) {
        const auto preset = [&](const char* column, const QVariant& value) {
            if (target.isNull(QLatin1String(column)))
                target.set(QLatin1String(column), value);
        };
        preset("PERSONINCOMETAXPOINT", 1000);
        preset("USERTIMECARD", QStringLiteral("是"));
        preset("WORKHOURSOFDAYS", 8);
        preset("TEMPLISUSED", QStringLiteral("否"));
        preset("NEEDPAYSALARY", QStringLiteral("是"));
    }
    // Only the columns set can have changed; they are reported in the table's order.
    std::vector<std::pair<int, QString>> set;
    for (const QString& c : target.setColumns())
        set.emplace_back(plan.columnOrder.value(c), c);
    std::sort(set.begin(), set.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, c] : set) {
        const QVariant now = target.value(c);
        const QVariant old = before.value(c);
        if (isNew ? !isNull(now) : (isNull(now) != isNull(old) || now != old))
            report.changes.append({c, old, now});
    }
    target.post();
    if (isNew && plan.table == kEmployee) {
        const QVariant id = target.value(kEmpId);
        TargetRow property(conn, *plan.property, kEmpId);
        property.set(kEmpId, id);
        for (const char* column :
             {"ISEXPERT", "ISMENTOR", "ISABILITY", "ISVENTURECAPITAL", "ISTRAIN"})
            property.set(QLatin1String(column), QStringLiteral("否"));
        property.set(QStringLiteral("ISININSTITUTE"), QStringLiteral("是"));
        property.post();
        TargetRow photo(conn, *plan.photo, kEmpId);
        photo.set(kEmpId, id);
        photo.post();
    }
    report.key = target.value(plan.keyColumn);
    finish(isNew ? ZdiRowReport::Insert : ZdiRowReport::Update);
}

ImportResult ZomarImport::run(const Options& options) {
    Plan plan;
    ImportResult result;
    prepare(plan);
    Connection& conn = *system_;
    plan.created = conn.serverNow().date().startOfDay();
    plan.operatorId = options.operatorId;
    // Every row's report is kept for the journal of a committed run.
    QList<ZdiRowReport> journal;
    reportFn_ = [&](const ZdiRowReport& row) {
        if (!options.dryRun)
            journal << row;
        if (options.report)
            options.report(row);
    };
    lastBatch_ = 0;
    Transaction tx(conn);
    createdUnits_ = establishUnitsAndJobs();
    const QString table = source_->requireTable(config_.SourceTableName);
    const int total = source_->rowCount(table);
    if (options.progress && !options.progress(0, total))
        throw ImportCancelled();
    source_->readRows(table, [&](const QVariantList& row) {
        ++result.read;
        plan.rowsLeft = total - result.read + 1;
        importRow(plan, row, result.read, result);
        if (options.progress && !options.progress(result.read, total))
            throw ImportCancelled();
        return true;
    });
    if (!options.dryRun) {
        const int batch =
            writeImportJournal(conn, options.operatorId, config_, journal, createdUnits_);
        tx.commit();
        lastBatch_ = batch;
    }
    return result;
}

}  // namespace vv::import
