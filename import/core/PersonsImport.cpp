/*
 * Imports rows from an external source table into one of the system's target tables. The caller
 * sets options_ and mapping_ (rebuildMapping, defaultMethods, buildValueMaps). run then prepares a
 * Plan, reads every source row and writes it through TargetRow inside a transaction that it leaves
 * open; commit or rollback ends that transaction, and calling run again first throws. Each mapped
 * column goes through confirmMethod to settle the method, convert to apply it and coerce to fit
 * the target's value class. Persons and applicants are inserted or updated directly, while other
 * tables find their person through a preloaded map from key to EMPID.
 */
#include "import/core/PersonsImport.h"

#include "db/Connection.h"
#include "db/KeyGenerator.h"
#include "import/core/ColumnCatalog.h"
#include "import/core/DateText.h"
#include "import/core/PersonDefaults.h"
#include "import/core/TargetRow.h"
#include "util/DateSerial.h"

#include <QSet>
#include <QSqlQuery>
#include <cmath>

namespace vv::import {

namespace {

const QString kEmployee = QStringLiteral("JC_EMPLOYEE");
const QString kEmpId = QStringLiteral("EMPID");

// Treats an invalid QVariant and a null one alike as empty. This test is used for keys, source
// values and conversion results.
bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// The value as the target column's kind of value; null when it cannot be one.
QVariant coerce(const QVariant& v, FieldClass target) {
    if (isNull(v))
        return {};
    const int type = v.metaType().id();
    switch (target) {
        case FieldClass::Number: {
            // A QByteArray counts as Number in classOfMetaType, but here it is parsed as text
            // instead of being passed through.
            if (classOfMetaType(type) == FieldClass::Number && type != QMetaType::QByteArray)
                return v;
            // A date becomes its serial number through DateSerial.
            if (classOfMetaType(type) == FieldClass::Date)
                return DateSerial::fromDateTime(DateSerial::parseDbValue(v));
            bool ok = false;
            const QString text = v.toString().trimmed();
            // The integer parse comes first, so "42" stays a whole number and "4.5" falls through
            // to double. "inf" and "nan" parse as doubles but are rejected as non-finite, which
            // gives null.
            const qlonglong n = text.toLongLong(&ok);
            if (ok)
                return n;
            const double d = text.toDouble(&ok);
            return ok && std::isfinite(d) ? QVariant(d) : QVariant();
        }
        case FieldClass::Date: {
            if (type == QMetaType::QDate)
                return v.toDate().startOfDay();
            // A number is read as a date serial, the reverse of the Number case.
            if (classOfMetaType(type) == FieldClass::Number)
                return DateSerial::toDateTime(v.toDouble());
            const QDateTime dt = DateSerial::parseDbValue(v);
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
        case FieldClass::Char:
            if (type == QMetaType::QString)
                return v;
            // A whole double below 1e15 is written as plain digits, so 10000000000.0 becomes
            // "10000000000". The bound keeps the value inside qlonglong, where every such double
            // is exact.
            if (type == QMetaType::Double) {
                const double d = v.toDouble();
                if (d == std::floor(d) && std::fabs(d) < 1e15)
                    return QString::number(static_cast<qlonglong>(d));
            }
            return v.toString();
        case FieldClass::Other:
            break;
    }
    // For an Other target class the value passes through unchanged.
    return v;
}

}  // namespace

// Built once per run by prepare and then read by fill and importRow for every row.
struct PersonsImport::Plan {
    std::unique_ptr<TargetTableInfo> target;
    std::unique_ptr<TargetTableInfo> property;
    struct Column {
        int mapping;    // index in mapping_
        // mapping lets fill write the confirmed method back into mapping_.
        int source;     // index in the source row
        int assistant;  // index of the value map's second column, -1 when none
        FieldClass sourceClass;
        FieldClass targetClass;
    };
    QList<Column> columns;
    // Stays -1 when no source key is set or the source lacks that column. In that case rows of
    // person-related tables are all skipped and every JC_EMPLOYEE row is inserted.
    int keyIndex = -1;
    QHash<QString, int> persons;  // trimmed system key text -> EMPID
    PersonDefaults defaults;
    QString table;  // upper case
};

PersonsImport::PersonsImport(Connection& system, ExternalSource& source)
    : system_(system), source_(source) {}

PersonsImport::~PersonsImport() = default;

// The catalog is rebuilt only when the upper-cased target table changes, so repeated calls for one
// table share a single catalog.
ColumnCatalog& PersonsImport::catalog() {
    const QString table = options_.targetTable.toUpper();
    if (!catalog_ || catalogTable_ != table) {
        catalog_ = std::make_unique<ColumnCatalog>(system_, table);
        catalogTable_ = table;
    }
    return *catalog_;
}

void PersonsImport::rebuildMapping() {
    // The value maps are cleared as well, because they are keyed by the source columns of the old
    // mapping.
    mapping_.clear();
    valueMaps_.clear();
    if (options_.sourceTable.isEmpty())
        return;
    // The key column is preset only where the target table has the system key: rows of an
    // education or contact table find their person by it but do not store it.
    const bool preset =
        !options_.sourceKey.isEmpty() && !options_.systemKey.isEmpty() &&
        TargetTableInfo(system_, options_.targetTable).hasColumn(options_.systemKey);
    // Each source column gets a row with method ikDirect and no target, except the preset key
    // column.
    for (const SourceColumn& c : source_.columns(options_.sourceTable)) {
        MappingRow row;
        row.FieldName = c.name;
        row.FieldCode = c.name;
        if (preset && c.name.compare(options_.sourceKey, Qt::CaseInsensitive) == 0)
            row.ReflectFiledName = options_.systemKey;
        mapping_.append(row);
    }
}

// Only mapped columns whose style has a nonzero type are changed. Style type 87 becomes manual.
// Any other style becomes direct-or-manual, with its lookup table kept in EditTable, when
// isDirectOrManualTable accepts that table; otherwise it becomes manual.
void PersonsImport::defaultMethods() {
    ColumnCatalog& cat = catalog();
    for (MappingRow& row : mapping_) {
        if (row.ReflectFiledName.isEmpty())
            continue;
        const QString style = cat.styleOf(row.ReflectFiledName);
        if (style.isEmpty() || cat.styleType(style) == 0)
            continue;
        row.EditType = style;
        row.EditTable.clear();
        if (cat.styleType(style) == 87) {
            row.ImportMethord = ikManual;
        } else {
            const QString table = cat.lookupTable(style);
            if (isDirectOrManualTable(table)) {
                row.ImportMethord = ikDirectOrManual;
                row.EditTable = table;
            } else {
                row.ImportMethord = ikManual;
            }
        }
    }
}

// Only direct and direct-or-manual are reconsidered; any other method the user chose stands. For
// example, text into a date column gives ikStringDate, a date into a number column gives ikIgnore,
// and a number into a text column stays direct. A column styled from DA_DATADICTIONARY becomes
// ikDataDictionary whatever the classes.
TImportMethord PersonsImport::confirmMethod(const MappingRow& row, FieldClass source,
                                            FieldClass target) {
    TImportMethord m = row.ImportMethord;
    if (m != ikDirect && m != ikDirectOrManual)
        return m;
    if (!row.EditType.isEmpty() &&
        row.EditTable.compare(QLatin1String("DA_DATADICTIONARY"), Qt::CaseInsensitive) == 0)
        return ikDataDictionary;
    if (source == target)
        return ikDirect;
    if (target == FieldClass::Number)
        return ikIgnore;
    if (target == FieldClass::Date && source == FieldClass::Char)
        return ikStringDate;
    if (target == FieldClass::Char && source == FieldClass::Number)
        return ikDirect;
    return ikIgnore;
}

// Maps are cached under the upper-cased source column, so a second call returns the same object
// with the user's edits. If several mapping rows share a source column, the last one supplies the
// edit type.
ValueMap& PersonsImport::valueMap(const QString& sourceColumn) {
    const QString key = sourceColumn.toUpper();
    auto it = valueMaps_.find(key);
    if (it != valueMaps_.end())
        return it->second;
    QString target, editType;
    for (const MappingRow& row : mapping_) {
        if (row.FieldCode.compare(sourceColumn, Qt::CaseInsensitive) == 0) {
            target = row.ReflectFiledName;
            editType = row.EditType;
        }
    }
    ValueMap map(sourceColumn, editType);
    map.setSourceValues(source_.distinctTexts(options_.sourceTable, sourceColumn));
    if (!editType.isEmpty())
        map.setSystemValues(catalog().systemValues(editType));
    return valueMaps_.emplace(key, std::move(map)).first->second;
}

// Keeps exactly the maps of imported manual columns. Missing maps are created and the rest are
// erased, so a column switched away from manual loses its map and its edits.
void PersonsImport::buildValueMaps() {
    QSet<QString> wanted;
    for (const MappingRow& row : mapping_) {
        if (row.imported() && row.ImportMethord == ikManual) {
            wanted.insert(row.FieldCode.toUpper());
            valueMap(row.FieldCode);
        }
    }
    for (auto it = valueMaps_.begin(); it != valueMaps_.end();) {
        if (wanted.contains(it->first))
            ++it;
        else
            it = valueMaps_.erase(it);
    }
}

// Returns an error message, or empty when the key pair is compatible or not fully set. Dates and
// other classes collapse to Other, so two date keys pass, and so does a source key column that is
// missing when the system side is also Other. EMPID is taken as a number without reading the
// table.
QString PersonsImport::checkKeyClasses() {
    if (options_.sourceKey.isEmpty() || options_.systemKey.isEmpty() ||
        options_.sourceTable.isEmpty())
        return {};
    const auto kind = [](FieldClass c) {
        return c == FieldClass::Char || c == FieldClass::Number ? c : FieldClass::Other;
    };
    FieldClass source = FieldClass::Other;
    for (const SourceColumn& c : source_.columns(options_.sourceTable)) {
        if (c.name.compare(options_.sourceKey, Qt::CaseInsensitive) == 0)
            source = kind(c.fieldClass);
    }
    const FieldClass system =
        options_.systemKey.compare(kEmpId, Qt::CaseInsensitive) == 0
            ? FieldClass::Number
            : kind(TargetTableInfo(system_, kEmployee).classOf(options_.systemKey));
    // A number is compared by its text, so a numeric source key may find a text key.
    if (source == system || (source == FieldClass::Number && system == FieldClass::Char))
        return {};
    return QStringLiteral("导入表主键列与本系统表主键列数据类型不匹配。");
}

QString PersonsImport::targetColumnCaption(const QString& column) {
    return catalog().caption(column);
}

// Names are upper-cased, and each caption comes from the catalog of the current target table.
QList<QPair<QString, QString>> PersonsImport::targetColumns() {
    QList<QPair<QString, QString>> out;
    const TargetTableInfo info(system_, options_.targetTable);
    for (const ColumnInfo& c : system_.dialect().columns(system_, info.name()))
        out.append({c.name.toUpper(), targetColumnCaption(c.name)});
    return out;
}

// The record count is read from the source and is 0 when no source table is chosen. The key
// caption falls back to the raw column name when the column is not one of systemKeys.
QString PersonsImport::summary() {
    QStringList imported;
    for (const MappingRow& row : mapping_) {
        if (row.imported())
            imported << QStringLiteral("        导入列：%1 对照列：%2 导入方式：%3 ")
                            .arg(row.FieldName, targetColumnCaption(row.ReflectFiledName),
                                 methodCaption(row.ImportMethord));
    }
    const int records = options_.sourceTable.isEmpty() ? 0 : source_.rowCount(options_.sourceTable);
    QStringList lines;
    lines << QStringLiteral("共导入%1列，%2条记录").arg(imported.size()).arg(records);
    if (!options_.updateExisting) {
        lines << QStringLiteral("追加记录方式导入到本系统表") +
                     targetCaption(options_.targetTable) + QStringLiteral("中");
    } else {
        QString keyCaption = options_.systemKey;
        for (const SystemKey& k : systemKeys()) {
            if (options_.systemKey.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
                keyCaption = QString::fromUtf8(k.caption);
        }
        lines << QStringLiteral("根据导入表【") + options_.sourceTable + QStringLiteral("】中【") +
                     options_.sourceKey + QStringLiteral("】列对应到本系统表【") + keyCaption +
                     QStringLiteral("】列进行更新导入，未对应的记录采用追加记录方式导入");
        lines << QStringLiteral("    采用%1 ")
                     .arg(options_.supplementOnly ? QStringLiteral("仅补充本系统缺失的数据")
                                                  : QStringLiteral("完全更新"));
    }
    lines << QStringLiteral("    如果导入数据中没有给出人员状态则按 %1 状态导入")
                 .arg(options_.defaultStateName);
    lines << QStringLiteral("    采用日期格式为：%1").arg(options_.dateFormat);
    lines << QStringLiteral("    以下为导入列信息：");
    lines << imported;
    lines << QStringLiteral("请点击【导入】按钮开始导入");
    return lines.join(QLatin1Char('\n'));
}

// Each dictionary group is loaded once per object. Rows arrive ordered by ID, so for a duplicated
// trimmed IDCODE the lowest ID wins. An unknown code gives an invalid QVariant.
QVariant PersonsImport::dictionaryId(const QString& group, const QString& code) {
    auto it = dictionary_.find(group);
    if (it == dictionary_.end()) {
        QHash<QString, QVariant> codes;
        QSqlQuery q = system_.select(
            QStringLiteral("select ID, IDCODE from DA_DATADICTIONARY where CODE = ? order by ID"),
            {group});
        while (q.next()) {
            const QString idCode = q.value(1).toString().trimmed();
            if (!codes.contains(idCode))
                codes.insert(idCode, q.value(0));
        }
        it = dictionary_.insert(group, codes);
    }
    return it->value(code);
}

QVariant PersonsImport::convert(const MappingRow& row, const QVariant& value) {
    if (isNull(value))
        return {};
    switch (row.ImportMethord) {
        case ikDirect:
        case ikDirectOrManual:
            return value;
        case ikManual: {
            const auto it = valueMaps_.find(row.FieldCode.toUpper());
            // A manual column without a value map gives null; otherwise the map decides what is
            // stored for the source text.
            return it == valueMaps_.end() ? QVariant() : it->second.storedFor(value.toString());
        }
        case ikDataDictionary:
            return dictionaryId(dictionaryGroupOf(row.EditType), value.toString().trimmed());
        case ikStringDate: {
            // A value that is already a date passes through. Text is parsed in the chosen format,
            // and text that cannot be parsed becomes null.
            if (classOfMetaType(value.metaType().id()) == FieldClass::Date)
                return value;
            const auto date = GetDateTimeByString(options_.dateFormat, value.toString());
            return date ? QVariant(date->startOfDay()) : QVariant();
        }
        // ikIgnore and the two filter values produce null.
        default:
            return {};
    }
}

// Checks everything before any row is written. It throws DbError for a table outside targetTables,
// a mapped source column missing from the source, or a target column the table lacks. Source
// columns are matched by name without regard to case.
void PersonsImport::prepare(Plan& plan) {
    plan.table = options_.targetTable.trimmed().toUpper();
    if (!isTargetTable(plan.table))
        throw DbError(QStringLiteral("不能导入到表“%1”").arg(options_.targetTable));
    plan.target = std::make_unique<TargetTableInfo>(system_, plan.table);
    const QString sourceTable = source_.requireTable(options_.sourceTable);
    const QList<SourceColumn> sourceColumns = source_.columns(sourceTable);
    const auto sourceIndex = [&](const QString& name) {
        for (int i = 0; i < sourceColumns.size(); ++i) {
            if (sourceColumns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    for (int i = 0; i < mapping_.size(); ++i) {
        const MappingRow& row = mapping_.at(i);
        if (!row.imported())
            continue;
        const int index = sourceIndex(row.FieldCode);
        if (index < 0)
            throw DbError(QStringLiteral("导入表中没有列“%1”").arg(row.FieldCode));
        if (!plan.target->hasColumn(row.ReflectFiledName))
            throw DbError(QStringLiteral("本系统表“%1”中没有对照列“%2”")
                              .arg(targetCaption(plan.table), row.ReflectFiledName));
        int assistant = -1;
        const auto map = valueMaps_.find(row.FieldCode.toUpper());
        // A manual map may name a second source column, whose index is kept so fill can combine
        // the two values.
        if (map != valueMaps_.end() && !map->second.assistantColumn().isEmpty())
            assistant = sourceIndex(map->second.assistantColumn());
        plan.columns.append({i, index, assistant, sourceColumns.at(index).fieldClass,
                             plan.target->classOf(row.ReflectFiledName)});
    }
    plan.keyIndex = options_.sourceKey.isEmpty() ? -1 : sourceIndex(options_.sourceKey);

    // All persons are loaded once, keyed by the trimmed text of the chosen system key. Null keys
    // are left out, and for a duplicated key the first row returned keeps its EMPID.
    if (isPersonRelated(plan.table) && !options_.systemKey.isEmpty()) {
        const TargetTableInfo employee(system_, kEmployee);
        QSqlQuery q =
            system_.select(QStringLiteral("select EMPID, %1 from %2")
                               .arg(employee.quoted(options_.systemKey), employee.quotedName()));
        while (q.next()) {
            const QString key = q.value(1).toString().trimmed();
            if (!q.value(1).isNull() && !plan.persons.contains(key))
                plan.persons.insert(key, q.value(0).toInt());
        }
    }
    // Persons get a default state and the JC_PROPERTY table. Applicants get only the identity-card
    // type, so their defaultState stays null and apply leaves STATE alone.
    if (plan.table == kEmployee || plan.table == QLatin1String("ZP_INVITEE")) {
        if (plan.table == kEmployee) {
            plan.defaults.defaultState = options_.defaultState;
            plan.property =
                std::make_unique<TargetTableInfo>(system_, QStringLiteral("JC_PROPERTY"));
        }
        plan.defaults.identityCardType = system_.scalar(
            QStringLiteral("select ID from DA_DATADICTIONARY where CODE = 'CG' and NAME = ?"),
            {QStringLiteral("身份证")});
    }
}

// The confirmed method is written back into mapping_, so later rows and summary see it. Because
// confirmMethod never returns ikDirectOrManual, the skip below catches ikIgnore and the filter
// values.
void PersonsImport::fill(Plan& plan, TargetRow& target, const QVariantList& row) {
    for (const Plan::Column& c : plan.columns) {
        MappingRow& m = mapping_[c.mapping];
        const TImportMethord method = confirmMethod(m, c.sourceClass, c.targetClass);
        if (method != m.ImportMethord)
            m.ImportMethord = method;
        if (method != ikDirect && method != ikManual && method != ikDataDictionary &&
            method != ikStringDate)
            continue;
        QVariant value = row.value(c.source);
        // With an assistant column, both texts are joined by CombinStringsByOr before the
        // value-map lookup.
        if (c.assistant >= 0 && method == ikManual)
            value = CombinStringsByOr(value.toString(), row.value(c.assistant).toString());
        const QVariant result = coerce(convert(m, value), c.targetClass);
        // In supplement-only mode, only non-null results go into empty target columns, so existing
        // data survives. Otherwise every result is written, including a null over a stored value.
        if (options_.supplementOnly) {
            if (!isNull(result) && target.isNull(m.ReflectFiledName))
                target.set(m.ReflectFiledName, result);
        } else {
            target.set(m.ReflectFiledName, result);
        }
    }
}

// Handles one source row according to the target table and counts it in result as inserted,
// updated or skipped.
void PersonsImport::importRow(Plan& plan, const QVariantList& row, ImportResult& result) {
    const QVariant key = plan.keyIndex >= 0 ? row.value(plan.keyIndex) : QVariant();
    const QDateTime created = options_.operationDate.startOfDay();
    const QString id = QStringLiteral("ID");

    if (plan.table == kEmployee) {
        if (options_.updateExisting && !isNull(key) && !options_.systemKey.isEmpty()) {
            QVariant param = key;
            bool usable = true;
            // An EMPID key must parse as an integer; a key such as "A12" sets usable to false, and
            // the row is inserted as a new person instead. Other keys are compared as text.
            if (options_.systemKey.compare(kEmpId, Qt::CaseInsensitive) == 0)
                param = key.toString().trimmed().toInt(&usable);
            else
                param = key.toString();
            if (usable) {
                std::vector<TargetRow> found =
                    TargetRow::select(*plan.target, kEmpId, {options_.systemKey}, {param});
                // Only a single match is updated; a key found twice is no key.
                if (found.size() == 1) {
                    TargetRow& person = found.front();
                    fill(plan, person, row);
                    plan.defaults.apply(person);
                    person.post();
                    ++result.updated;
                    return;
                }
            }
        }
        // A new person gets EMPID from the key generator. Its JC_PROPERTY row, with fixed 否/是
        // flags, is posted after the person and copies the same EMPID.
        TargetRow person(*plan.target, kEmpId);
        person.set(kEmpId, vv::GetNextIDByDatabase(system_, kEmployee));
        person.set(QStringLiteral("CREATEUSER"), options_.operatorId);
        person.set(QStringLiteral("CREATEDATE"), created);
        fill(plan, person, row);
        plan.defaults.apply(person);
        person.post();
        TargetRow property(*plan.property, kEmpId);
        property.set(kEmpId, person.value(kEmpId));
        for (const char* column :
             {"ISEXPERT", "ISMENTOR", "ISABILITY", "ISVENTURECAPITAL", "ISTRAIN"})
            property.set(QLatin1String(column), QStringLiteral("否"));
        property.set(QStringLiteral("ISININSTITUTE"), QStringLiteral("是"));
        property.post();
        ++result.inserted;
        return;
    }

    if (plan.table == QLatin1String("ZP_INVITEE")) {
        TargetRow applicant(*plan.target, QStringLiteral("INVETEEID"));
        applicant.set(QStringLiteral("INVETEEID"), vv::GetNextIDByDatabase(system_, kEmployee));
        applicant.set(QStringLiteral("CREATEUSER"), options_.operatorId);
        applicant.set(QStringLiteral("CREATEDATE"), created);
        fill(plan, applicant, row);
        plan.defaults.apply(applicant);
        if (applicant.isNull(QStringLiteral("ISSPECIALITY")))
            applicant.set(QStringLiteral("ISSPECIALITY"), QStringLiteral("否"));
        applicant.post();
        ++result.inserted;
        return;
    }

    // The remaining tables belong to a person found by the key.
    const auto person =
        isNull(key) ? plan.persons.constEnd() : plan.persons.constFind(key.toString().trimmed());
    if (person == plan.persons.constEnd()) {
        ++result.skipped;
        return;
    }
    const int empId = *person;

    if (plan.table == QLatin1String("XC_SALARYTIMECARD")) {
        std::vector<TargetRow> found = TargetRow::select(*plan.target, id, {kEmpId}, {empId}, 1);
        // At most one timecard row is fetched. When none exists, a new row is created with fixed
        // defaults, and the source values are then filled over those defaults.
        const bool isNew = found.empty();
        if (isNew) {
            TargetRow fresh(*plan.target, id);
            fresh.set(id, vv::GetNextIDByDatabase(system_, plan.table));
            fresh.set(kEmpId, empId);
            fresh.set(QStringLiteral("BEGINDATE"), created);
            fresh.set(QStringLiteral("PERSONINCOMETAXPOINT"), 1000);
            fresh.set(QStringLiteral("USERTIMECARD"), QStringLiteral("是"));
            fresh.set(QStringLiteral("WORKHOURSOFDAYS"), 8);
            fresh.set(QStringLiteral("TEMPLISUSED"), QStringLiteral("否"));
            fresh.set(QStringLiteral("NEEDPAYSALARY"), QStringLiteral("是"));
            fresh.set(QStringLiteral("CREATEUSER"), options_.operatorId);
            fresh.set(QStringLiteral("CREATEDATE"), created);
            found.push_back(std::move(fresh));
        }
        fill(plan, found.front(), row);
        found.front().post();
        ++(isNew ? result.inserted : result.updated);
        return;
    }

    // Insurance rows are only updated: the person must have exactly one row of
    // options_.insuranceType, or the source row is skipped.
    if (plan.table == QLatin1String("BX_VAVAVARORI")) {
        std::vector<TargetRow> found = TargetRow::select(
            *plan.target, id, {kEmpId, QStringLiteral("INSTYPE")}, {empId, options_.insuranceType});
        if (found.size() != 1) {
            ++result.skipped;
            return;
        }
        fill(plan, found.front(), row);
        found.front().post();
        ++result.updated;
        return;
    }

    // Education, contacts, titles and qualifications: a new row of the person.
    TargetRow sub(*plan.target, id);
    sub.set(id, vv::GetNextIDByDatabase(system_, plan.table));
    sub.set(kEmpId, empId);
    fill(plan, sub, row);
    // Whether the degree was earned after starting work: "no" unless the source says.
    if (plan.target->hasColumn(QStringLiteral("AFTEREDUCATION")) &&
        sub.isNull(QStringLiteral("AFTEREDUCATION")))
        sub.set(QStringLiteral("AFTEREDUCATION"), QStringLiteral("否"));
    sub.post();
    ++result.inserted;
}

// The transaction opens before prepare, so a DbError, a cancellation or a failing row resets it
// and rolls back. On success it stays open for commit or rollback. Progress is reported once with
// 0 and then after each row, and a false return cancels.
ImportResult PersonsImport::run(const ImportProgress& progress) {
    if (tx_)
        throw DbError(QStringLiteral("上一次导入尚未结束"));
    // When no date was given, the server's date stamps CREATEDATE. It is stored in options_, so
    // later runs reuse it.
    if (!options_.operationDate.isValid())
        options_.operationDate = system_.serverNow().date();
    Plan plan;
    ImportResult result;
    tx_ = std::make_unique<Transaction>(system_);
    try {
        prepare(plan);
        const int total = source_.rowCount(options_.sourceTable);
        if (progress && !progress(0, total))
            throw ImportCancelled();
        source_.readRows(options_.sourceTable, [&](const QVariantList& row) {
            importRow(plan, row, result);
            ++result.read;
            if (progress && !progress(result.read, total))
                throw ImportCancelled();
            return true;
        });
    } catch (...) {
        tx_.reset();  // rolls back
        throw;
    }
    return result;
}

bool PersonsImport::pending() const {
    return tx_ != nullptr;
}

// Does nothing when no import is pending; the reset after commit clears the pending state.
void PersonsImport::commit() {
    if (!tx_)
        return;
    tx_->commit();
    tx_.reset();
}

// Destroying the transaction rolls it back, the same behaviour run's error path relies on.
void PersonsImport::rollback() {
    tx_.reset();
}

}  // namespace vv::import
