/*
 * Imports one source table into a system table. run asks prepare for a Plan that resolves each
 * correspondence, duplicate-key and person-link row once to a source index, target index, field
 * classes and value map. Inside one transaction it then creates missing units and jobs, passes
 * every source row to importRow, flushes batched writes and, unless this is a dry run, writes the
 * journal and commits. importRow finds the person through the link query and the existing row
 * through the duplicate key, applies the clash rule, converts each value and posts the row.
 * buildValueMaps and storePanels move value-map panels between the configuration and valueMaps_.
 */
#include "import/core/ZomarImport.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/KeyGenerator.h"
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
    // The order matters: checkJobImport takes the state for the first pair that is mapped from its
    // index.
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

// The day stored in place of a missing date (see nullFor).
QDateTime dayZero() {
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

// Whole doubles below 1e15 lose their fraction; for example 42.0 gives "42", while 1.5 goes
// through toString.
QString numberText(const QVariant& v) {
    if (v.metaType().id() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qlonglong>(d));
    }
    return v.toString();
}

// The start of each day met, as a local date-time: making one costs a time-zone look-up, and
// an import meets the same days again and again.
class DayStarts {
public:
    // Keyed by Julian day and cleared in one go at 100000 entries to bound memory. The returned
    // reference can move on the next insert, so callers copy it at once.
    const QDateTime& of(const QDate& date) {
        auto it = days_.constFind(date.toJulianDay());
        if (it == days_.constEnd()) {
            if (days_.size() >= 100000)
                days_.clear();
            it = days_.insert(date.toJulianDay(), date.startOfDay());
        }
        return *it;
    }

private:
    QHash<qint64, QDateTime> days_;
};

// A source value as the target's class (the direct method); null when it cannot be one.
QVariant directValue(const QVariant& v, FieldClass source, FieldClass target,
                     const QString& dateFormat, DayStarts& days) {
    // A null source stays null here; importRow turns it into nullFor's value.
    if (isNull(v))
        return {};
    switch (target) {
        case FieldClass::Number: {
            // Numbers pass through and dates become serial numbers. Text is tried as an integer,
            // then as a double cut toward zero, and gives -1 otherwise. For example, "12" gives
            // 12, "12.7" gives 12, and "abc" or an infinite value gives -1.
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
            // Dates are reparsed, numbers are read as serial days, and text is parsed with the
            // configured date format and becomes the local start of that day; failures give null.
            if (source == FieldClass::Date) {
                const QDateTime dt = DateSerial::parseDbValue(v);
                return dt.isValid() ? QVariant(dt) : QVariant();
            }
            if (source == FieldClass::Number)
                return DateSerial::toDateTime(v.toDouble());
            const auto date = GetDateTimeByString(dateFormat, v.toString().trimmed());
            return date ? QVariant(days.of(*date)) : QVariant();
        }
        case FieldClass::Char:
        case FieldClass::Other:
            break;
    }
    // Char and Other targets take text, with whole numbers written without a decimal part.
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

// Other is handled as Char on both the source and the target side.
FieldClass settled(FieldClass c) {
    return c == FieldClass::Other ? FieldClass::Char : c;
}

}  // namespace

// One row of the correspondence (or of the duplicate key or person link) with everything a
// row needs looked up once: where the value is in the source row, where it goes in the
// target, the classes, the value map, the unit a job belongs to.
struct ZomarImport::Mapped {
    // Index into the source row; -1 until prepare's map lambda fills it.
    int source = -1;
    int dest = -1;
    FieldClass sourceClass = FieldClass::Char;
    FieldClass targetClass = FieldClass::Char;
    int method = zmDirect;
    const ValueMap* map = nullptr;
    // Source index of the value map's assistant column; -1 when the map has none or the column is
    // absent.
    int assistant = -1;
    bool unit = false;
    bool job = false;
    // Shared so that copies of a Mapped stay cheap; convert follows it recursively to get the unit
    // code a job is looked up under.
    std::shared_ptr<const Mapped> unitOfJob;  // the job's unit column, when mapped
};

struct ZomarImport::Plan {
    QString table;  // upper case
    QString keyColumn;
    int keyIndex = -1;
    bool personRelated = false;
    std::unique_ptr<TargetTableInfo> target;
    std::unique_ptr<TargetTableInfo> employee;
    std::unique_ptr<TargetTableInfo> property;
    std::unique_ptr<TargetTableInfo> photo;
    std::vector<Mapped> reflect, keys, links;
    QStringList keyColumns;  // the duplicate key's target columns (+ EMPID)
    QString linkSql;         // the person link's look-up
    // One flag per target column, 1 for the key columns that dcpmReplace must keep.
    std::vector<char> keepOnReplace;
    int empIdIndex = -1, createUserIndex = -1, createDateIndex = -1, afterEducationIndex = -1;
    // The property and photo rows of a new person: fixed but for the key.
    std::vector<int> propertyColumns, photoColumns;
    std::vector<QVariant> propertyValues, photoValues;
    int propertyKey = -1, photoKey = -1;
    PersonDefaults defaults;
    QDateTime created;
    int operatorId = 0;
    bool wantChanges = false;  // the report shows every changed column
    std::unique_ptr<ImportJournal> journal;
    std::unique_ptr<TargetRow> newRow;  // every new row in turn
    QHash<QString, QVariant> unitByName;
    DayStarts days;
    // Keys are taken from the key generator in blocks of at most the rows still to come.
    struct KeyBlock {
        int next = 0;
        int left = 0;
    };
    QHash<QString, KeyBlock> keyBlocks;
    // Starts at 1 so that a key taken before run sets it comes in a block of one.
    int rowsLeft = 1;

    // Blocks are kept per table name. With 3000 rows left a block of 1024 keys is reserved; with 5
    // left, 5 are reserved. Each call uses one key from the block.
    int takeKey(Connection& conn, const QString& table) {
        KeyBlock& block = keyBlocks[table];
        if (block.left == 0) {
            block.left = std::clamp(rowsLeft, 1, 1024);
            block.next = vv::GetNextIDByDatabase(conn, table, block.left);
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

// The old source is released first, so if opening the new one throws, source_ stays empty rather
// than stale.
void ZomarImport::connect() {
    source_.reset();
    source_ = openSource(SourceSpec::parse(config_.ThirdDBConnecText));
}

// Any job column mapped without its own unit column is an error. Otherwise the state of the first
// pair with either column mapped wins; for example, with ORGANIZATION1 and JOB1ID mapped the
// result is cjijob1Import.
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

// Maps are keyed by the upper-case source column, and the first row naming a column wins, so a
// column that is in both the correspondence and the person link takes the target table's style.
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
        // Every panel that matches is applied in turn; the table test accepts either the target
        // table or the source table.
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
        // With no matching panel, the source values come from the open source's distinct texts for
        // the column; with no source the map keeps none.
        if (!restored && source_)
            map.setSourceValues(source_->distinctTexts(config_.SourceTableName, p.SourceFieldCode));
        maps.emplace(key, std::move(map));
    };
    for (const ZdiFieldPair& p : config_.tableReflect)
        add(p, target, config_.DestTableName);
    for (const ZdiFieldPair& p : config_.mainKeyFields)
        add(p, employee, kEmployee);
    // The maps are replaced only once all are built, so a throw above leaves the previous maps in
    // place.
    valueMaps_ = std::move(maps);
}

// A panel names the employee table when its source column is used in the person link, and the
// target table otherwise, which is the same test buildValueMaps applies.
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

// Does nothing unless auto-build is on and some unit or job column is mapped. Returns the codes of
// every unit and job created.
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
        // A job column is used only together with its unit's source column, because a job name
        // means something only within a unit.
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
    // One full pass over the source collects distinct trimmed unit names and (unit, job) pairs;
    // rows with blanks add nothing.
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
    // Sorted so that units are created in a stable order.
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
        // Refuses when no level between the top and the job level is left. For example, a top
        // level of 8 with kPostLevel 9 is refused, as is a table of levels with no valid level in
        // between.
        if (top >= kPostLevel - 1 || (levels > 0 && lower == 0))
            throw DbError(
                QStringLiteral("无法自动建立机构，请确定已经进行了正确的机构级别设置("
                               "除最高级别机构外，应该还存在至少一个可以挂接岗位的低级别机构)。"));
        // New units go under the first top-level unit by code; when there is none, a placeholder
        // unit is created first.
        QVariant parent = conn.scalar(
            QStringLiteral("select UNITCODE from jc_unit where INSTLEVEL = ? order by UNITCODE"),
            {top});
        if (isNull(parent)) {
            parent = units_->CreateUnit(QString(), QStringLiteral("[自动建立，请修改]"), false);
            created << parent.toString();
        }
        // A unit is created only when no unit of that name exists at any level.
        for (const QString& name : names) {
            if (conn.scalar(QStringLiteral("select count(*) from jc_unit where UNITNAME = ?"),
                            {name})
                    .toInt() == 0)
                created << units_->CreateUnit(parent.toString(), name, false);
        }
    }
    QList<QPair<QString, QString>> pairs(jobs.cbegin(), jobs.cend());
    std::sort(pairs.begin(), pairs.end());
    // A job is created under the first non-job unit of its name by code, only when that unit has
    // no job of the same name. Pairs whose unit is not found are skipped.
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

void ZomarImport::prepare(Plan& plan, const Options& options) {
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
    // Rows of a table nothing looks up again while the import runs are sent several at once.
    if (config_.keyFields.isEmpty())
        plan.target->setRowsPerStatement(256);
    // Only a table other than the employee table that has an EMPID column is tied to a person.
    plan.personRelated = plan.table != kEmployee && plan.target->hasColumn(kEmpId);
    plan.keyColumn = plan.table == kEmployee    ? kEmpId
                     : plan.table == kApplicant ? QStringLiteral("INVETEEID")
                                                : kId;
    plan.keyIndex = plan.target->requireIndex(plan.keyColumn);
    plan.empIdIndex = plan.target->indexOf(kEmpId);
    if (plan.table == kEmployee || plan.table == kApplicant) {
        plan.createUserIndex = plan.target->requireIndex(QStringLiteral("CREATEUSER"));
        plan.createDateIndex = plan.target->requireIndex(QStringLiteral("CREATEDATE"));
    }
    plan.afterEducationIndex = plan.target->indexOf(QStringLiteral("AFTEREDUCATION"));
    // Replacing a row empties every column but its keys.
    plan.keepOnReplace.assign(size_t(plan.target->columnCount()), 0);
    // The employee table keeps EMPID, the applicant table keeps only INVETEEID, and every other
    // table keeps EMPID and ID where they exist.
    QStringList keep = {kEmpId};
    if (plan.table == kApplicant)
        keep = {QStringLiteral("INVETEEID")};
    else if (plan.table != kEmployee)
        keep << kId;
    for (const QString& k : keep)
        if (plan.target->hasColumn(k))
            plan.keepOnReplace[size_t(plan.target->indexOf(k))] = 1;

    const QString table = source_->requireTable(config_.SourceTableName);
    const QList<SourceColumn> columns = source_->columns(table);
    QHash<QString, int> sourceIndex;  // upper-case source column -> index
    QList<FieldClass> sourceClasses;
    for (int i = 0; i < columns.size(); ++i) {
        sourceIndex.insert(columns.at(i).name.toUpper(), i);
        sourceClasses << settled(columns.at(i).fieldClass);
    }
    // Throws when either column is missing. A manual row without an entry in valueMaps_ keeps a
    // null map, and convert then gives null for it.
    const auto map = [&](const ZdiFieldPair& p, int method, const TargetTableInfo& target) {
        if (!sourceIndex.contains(p.SourceFieldCode.toUpper()))
            throw DbError(QStringLiteral("导入表中没有列“%1”").arg(p.SourceFieldCode));
        if (!target.hasColumn(p.DestFieldCode))
            throw DbError(QStringLiteral("本系统表“%1”中没有对照列“%2”")
                              .arg(targetCaption(target.name().toUpper()), p.DestFieldCode));
        Mapped m;
        m.source = sourceIndex.value(p.SourceFieldCode.toUpper());
        m.dest = target.indexOf(p.DestFieldCode);
        m.sourceClass = sourceClasses.value(m.source);
        m.targetClass = settled(target.classAt(m.dest));
        m.method = method;
        const QString dest = p.DestFieldCode.toUpper();
        for (const auto& [unit, job] : unitJobColumns()) {
            m.unit = m.unit || dest == unit;
            m.job = m.job || dest == job;
        }
        if (method == zmManual) {
            const auto it = valueMaps_.find(p.SourceFieldCode.toUpper());
            if (it != valueMaps_.end()) {
                m.map = &it->second;
                if (!m.map->assistantColumn().isEmpty())
                    m.assistant = sourceIndex.value(m.map->assistantColumn().toUpper(), -1);
            }
        }
        return m;
    };
    // A job is named within its unit: the unit column of the same row says which (the last
    // row of the correspondence that maps it).
    const auto withUnits = [&](const QList<ZdiFieldPair>& pairs, std::vector<Mapped>& out,
                               const TargetTableInfo& target, bool direct) {
        for (const ZdiFieldPair& p : pairs) {
            Mapped m = map(p, direct ? int(zmDirect) : p.ImportMethord, target);
            if (m.job) {
                for (const auto& [unit, job] : unitJobColumns()) {
                    if (p.DestFieldCode.compare(job, Qt::CaseInsensitive) != 0)
                        continue;
                    for (const ZdiFieldPair& u : config_.tableReflect)
                        if (u.DestFieldCode.compare(unit, Qt::CaseInsensitive) == 0 &&
                            target.hasColumn(u.DestFieldCode) &&
                            sourceIndex.contains(u.SourceFieldCode.toUpper()))
                            m.unitOfJob =
                                std::make_shared<const Mapped>(map(u, u.ImportMethord, target));
                }
            }
            out.push_back(std::move(m));
        }
    };
    withUnits(config_.keyFields, plan.keys, *plan.target, true);
    withUnits(config_.tableReflect, plan.reflect, *plan.target, false);
    withUnits(config_.mainKeyFields, plan.links, *plan.employee, false);
    // This order, key columns then EMPID, must match the values importRow binds: the converted
    // keys, then empId.
    for (const ZdiFieldPair& p : config_.keyFields)
        plan.keyColumns << p.DestFieldCode;
    if (plan.personRelated)
        plan.keyColumns << kEmpId;
    // One equality per link row, joined by and; importRow binds the values in the same order as
    // plan.links.
    if (!config_.mainKeyFields.isEmpty()) {
        QStringList where;
        for (const ZdiFieldPair& p : config_.mainKeyFields)
            where << plan.employee->quoted(p.DestFieldCode) + QStringLiteral(" = ?");
        plan.linkSql = QStringLiteral("select EMPID from %1 where %2")
                           .arg(plan.employee->quotedName(), where.join(QStringLiteral(" and ")));
    }

    if (plan.table == kEmployee) {
        // When no default state is chosen, 2 is used.
        plan.defaults.defaultState = isNull(config_.stateCode) ? QVariant(2) : config_.stateCode;
        plan.property = std::make_unique<TargetTableInfo>(conn, QStringLiteral("JC_PROPERTY"));
        plan.photo = std::make_unique<TargetTableInfo>(conn, QStringLiteral("JC_PERSONPHOTO"));
        plan.property->setRowsPerStatement(256);
        plan.photo->setRowsPerStatement(256);
        // The property row is built once with a placeholder EMPID of 0; importRow replaces only
        // the key for each new person.
        TargetRow property(*plan.property, kEmpId);
        property.set(kEmpId, 0);
        for (const char* column :
             {"ISEXPERT", "ISMENTOR", "ISABILITY", "ISVENTURECAPITAL", "ISTRAIN"})
            property.set(QLatin1String(column), QStringLiteral("否"));
        property.set(QStringLiteral("ISININSTITUTE"), QStringLiteral("是"));
        plan.propertyColumns = property.insertIndexes();
        plan.propertyValues = property.values();
        plan.propertyKey = plan.property->requireIndex(kEmpId);
        plan.photoKey = plan.photo->requireIndex(kEmpId);
        plan.photoColumns = {plan.photoKey};
        // The photo row is null in every column but the key.
        plan.photoValues.resize(size_t(plan.photo->columnCount()));
    }
    if (plan.table == kEmployee || plan.table == kApplicant)
        plan.defaults.identityCardType = conn.scalar(
            QStringLiteral("select ID from DA_DATADICTIONARY where CODE = 'CG' and NAME = ?"),
            {QStringLiteral("身份证")});
    // The server's date at the start of the day, shared by every row of this run.
    plan.created = conn.serverNow().date().startOfDay();
    plan.operatorId = options.operatorId;
    plan.wantChanges = bool(options.report);
    // No journal is kept in a dry run, and run relies on that to skip writing the journal and
    // committing.
    if (!options.dryRun)
        plan.journal = std::make_unique<ImportJournal>();
}

// A job is looked up by name or code under its unit's converted code at the job level. A manual
// row goes through the map's stored value, converted as text. Every other row is converted
// directly.
QVariant ZomarImport::convert(Plan& plan, const Mapped& m, const QVariantList& row) {
    static const QVariant none;
    // A row shorter than the index reads as null.
    const QVariant& value = m.source < row.size() ? row.at(m.source) : none;

    QVariant result;
    if (m.job) {
        const QString name = value.toString().trimmed();
        const QVariant unitCode = m.unitOfJob ? convert(plan, *m.unitOfJob, row) : QVariant();
        if (!name.isEmpty() && !isNull(unitCode))
            result = system_->scalar(QStringLiteral("select UNITCODE from jc_unit where "
                                                    "PARENTUNIT = ? and INSTLEVEL = ? and "
                                                    "(UNITNAME = ? or UNITCODE = ?)"),
                                     {unitCode, kPostLevel, name, name});
    } else if (m.method == zmManual) {
        if (m.map && !isNull(value)) {
            QString text = value.toString();
            if (!m.map->assistantColumn().isEmpty())
                text = CombinStringsByOr(text, row.value(m.assistant).toString());
            const QVariant stored = m.map->storedFor(text);
            result =
                directValue(stored, FieldClass::Char, m.targetClass, config_.DateFormat, plan.days);
        }
    } else {
        result = directValue(value, m.sourceClass, m.targetClass, config_.DateFormat, plan.days);
    }
    // Applies only when conversion gave nothing from a non-null value: the raw text is then sought
    // as a unit name or code below the job level.
    if (m.unit && isNull(result) && !isNull(value)) {
        // Units are named in the source; a name (or a code) finds the unit.
        const QString name = value.toString().trimmed();
        auto it = plan.unitByName.find(name);
        if (it == plan.unitByName.end())
            it = plan.unitByName.insert(
                name, system_->scalar(QStringLiteral("select UNITCODE from jc_unit where "
                                                     "(UNITNAME = ? or UNITCODE = ?) and "
                                                     "INSTLEVEL < ? order by UNITCODE"),
                                      {name, name, kPostLevel}));
        // Null look-ups are cached too, so an unknown name is queried only once per run.
        result = *it;
    }
    return result;
}

void ZomarImport::importRow(Plan& plan, const QVariantList& row, int number, ImportResult& result) {
    Connection& conn = *system_;
    ZdiRowReport report;
    report.row = number;
    // Skip and NoPerson both count as skipped. The report callback, when set, sees every row's
    // outcome.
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
    // With no link rows configured, every row lacks a person; any null link value skips the row
    // the same way.
    if (plan.personRelated) {
        if (plan.links.empty())
            return finish(ZdiRowReport::NoPerson);
        QVariantList values;
        for (const Mapped& m : plan.links) {
            const QVariant v = convert(plan, m, row);
            if (isNull(v))
                return finish(ZdiRowReport::NoPerson);
            values << v;
        }
        QSqlQuery& q = plan.employee->query(plan.linkSql, values);
        if (q.next())
            empId = q.value(0);
        // A link that finds two people ties the row to neither.
        const bool two = q.next();
        // Releases the prepared query so that the next row can reuse it.
        q.finish();
        if (isNull(empId) || two)
            return finish(ZdiRowReport::NoPerson);
    }

    // The row already there, by the duplicate key (bound values).
    std::vector<TargetRow> found;
    // A null key value means no look-up, so the row counts as new. At most two matches are
    // fetched, enough to tell one from many.
    if (!plan.keys.empty()) {
        QVariantList values;
        bool usable = true;
        for (const Mapped& m : plan.keys) {
            const QVariant v = convert(plan, m, row);
            usable = usable && !isNull(v);
            values << v;
        }
        if (plan.personRelated)
            values << empId;
        if (usable)
            found = TargetRow::select(*plan.target, plan.keyColumn, plan.keyColumns, values, 2);
    }
    // A key found twice names no single row: the row is left alone.
    if (found.size() > 1)
        return finish(ZdiRowReport::Skip);
    // Checked after the single-match test, so dcpmSkip never touches an existing row.
    const bool isNew = found.empty();
    if (!isNew && config_.clash == dcpmSkip)
        return finish(ZdiRowReport::Skip);

    std::vector<QVariant> before;
    if (isNew) {
        if (!plan.newRow)
            plan.newRow = std::make_unique<TargetRow>(*plan.target, plan.keyColumn);
        // One TargetRow is reused for every new row and cleared each time.
        plan.newRow->clearForNew();
    } else {
        before = found.front().values();
    }
    TargetRow& target = isNew ? *plan.newRow : found.front();
    // Empties non-null columns other than the keys before the mapped values are written, so
    // columns with no mapping end up null.
    if (!isNew && config_.clash == dcpmReplace) {
        for (int c = 0; c < plan.target->columnCount(); ++c)
            if (!plan.keepOnReplace[size_t(c)] && !target.isNull(c))
                target.set(c, QVariant());
    }
    if (isNew) {
        // Applicant keys are drawn from the employee table's counter.
        target.set(plan.keyIndex,
                   plan.takeKey(conn, plan.table == kApplicant ? kEmployee : plan.table));
        if (plan.table == kEmployee || plan.table == kApplicant) {
            target.set(plan.createUserIndex, plan.operatorId);
            target.set(plan.createDateIndex, plan.created);
        }
        if (plan.personRelated)
            target.set(plan.empIdIndex, empId);
    }

    // With dcpmSupplyField, columns that already hold a value are skipped, although each value is
    // still converted.
    const bool supply = !isNew && config_.clash == dcpmSupplyField;
    for (const Mapped& m : plan.reflect) {
        QVariant v = convert(plan, m, row);
        // A value that cannot be converted is stored as -1, day zero or empty text, never as null.
        if (isNull(v))
            v = nullFor(m.targetClass);
        if (supply && !target.isNull(m.dest))
            continue;
        target.set(m.dest, std::move(v));
    }

    if (plan.table == kEmployee || plan.table == kApplicant)
        plan.defaults.apply(target);
    // New rows get a default only when nothing else set the column.
    if (isNew && plan.afterEducationIndex >= 0 && target.isNull(plan.afterEducationIndex))
        target.set(plan.afterEducationIndex, QStringLiteral("否"));
    // The salary presets fill only what the correspondence and the defaults left null.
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
    // Only the columns set can have changed; they are reported in the table's order. The
    // journal keeps them for an updated row; a new row is reported only when asked for.
    if (!isNew || plan.wantChanges) {
        std::vector<int> set = target.setIndexes();
        std::sort(set.begin(), set.end());
        static const QVariant none;
        for (int c : set) {
            const QVariant& now = target.value(c);
            const QVariant& old = isNew ? none : before[size_t(c)];
            // For a new row, every set column with a value is reported against a null old value.
            // For an update, a column is reported when its nullness or its value changed.
            if (isNew ? !isNull(now) : (isNull(now) != isNull(old) || now != old))
                report.changes.append({plan.target->columnName(c), old, now});
        }
    }
    report.key = target.value(plan.keyIndex);
    // The journal records the row before it is posted.
    if (plan.journal) {
        if (isNew)
            plan.journal->inserted(target, report.key);
        else
            plan.journal->updated(*plan.target, report);
    }
    target.post();
    // Each new person also gets the prepared property and photo rows, with only the key filled in;
    // both tables send 256 rows per statement.
    if (isNew && plan.table == kEmployee) {
        plan.propertyValues[size_t(plan.propertyKey)] = report.key;
        plan.property->insert(plan.propertyColumns, plan.propertyValues);
        plan.photoValues[size_t(plan.photoKey)] = report.key;
        plan.photo->insert(plan.photoColumns, plan.photoValues);
    }
    finish(isNew ? ZdiRowReport::Insert : ZdiRowReport::Update);
}

// Units and jobs are created inside the same transaction as the rows, so they are committed only
// with them. A progress callback that returns false throws ImportCancelled before any commit.
ImportResult ZomarImport::run(const Options& options) {
    Plan plan;
    ImportResult result;
    prepare(plan, options);
    Connection& conn = *system_;
    reportFn_ = options.report;
    lastBatch_ = 0;
    Transaction tx(conn);
    createdUnits_ = establishUnitsAndJobs();
    if (plan.journal)
        plan.journal->unitsCreated(createdUnits_);
    const QString table = source_->requireTable(config_.SourceTableName);
    const int total = source_->rowCount(table);
    if (options.progress && !options.progress(0, total))
        throw ImportCancelled();
    source_->readRows(table, [&](const QVariantList& row) {
        ++result.read;
        // Counts the current row, so with a total of 10 the first row gives 10, which sizes the
        // next key block.
        plan.rowsLeft = total - result.read + 1;
        importRow(plan, row, result.read, result);
        if (options.progress && !options.progress(result.read, total))
            throw ImportCancelled();
        return true;
    });
    // Rows still gathered are written: a failure among them fails the import.
    plan.target->flush();
    if (plan.property)
        plan.property->flush();
    if (plan.photo)
        plan.photo->flush();
    // A dry run writes no journal and does not commit, and lastBatch_ stays 0.
    if (!options.dryRun) {
        const int batch = plan.journal->write(conn, options.operatorId, config_);
        tx.commit();
        lastBatch_ = batch;
    }
    return result;
}

}  // namespace vv::import
