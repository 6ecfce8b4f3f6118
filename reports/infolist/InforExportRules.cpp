/*
 * Implements the rules of an export wizard: which information types and columns are exported,
 * which coded columns appear as names or as codes, the SQL that reads them, and storing a named
 * choice. The steps run in order on one ExportChoice. moveExportTypes changes the types, then
 * buildExportFields rebuilds the offered columns from the PBCATCOL catalogue. moveExportFields
 * moves columns, then buildCodedFields splits the coded ones, and exportStatement turns the result
 * into a select. Each build step prunes lists by the previous step's result, so it must rerun
 * after that step changes. Saving stores the lists as XML packets in JC_EXPINFOR; loading parses
 * them back.
 */
#include "reports/infolist/InforExportRules.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Identifiers.h"
#include "db/KeyGenerator.h"

#include <QSet>
#include <QSqlQuery>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace vv::reports {

namespace {

// The basic-information table: it can never be moved out of the exported types.
const QString kEmployee = QStringLiteral("JC_EMPLOYEE");
// A code field whose EditName equals this, in any case, is selected through a subselect of IDCODE.
const QString kDictionary = QStringLiteral("DA_DATADICTIONARY");

// Rows come out highest first, so taking one row never shifts the index of a row still pending.
// Sorting makes duplicates adjacent, so unique drops them; e.g. {1,3,1} becomes {3,1}, and the
// same row is not taken twice.
QList<int> descending(QList<int> rows) {
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// The lists are kept as small XML packets: one ROW element per entry, its fields as
// attributes, named here once for writing and reading.
const QStringList kTypeAttributes = {QStringLiteral("TableName"), QStringLiteral("TableCode")};
const QStringList kFieldAttributes = {QStringLiteral("TableName"), QStringLiteral("TableCode"),
                                      QStringLiteral("FieldName"), QStringLiteral("FieldCode"),
                                      QStringLiteral("EditName")};

// Values in the same order as kTypeAttributes, since packet pairs them by position.
QStringList attributeValues(const ExportType& t) {
    return {t.TableName, t.TableCode};
}

// Values in the same order as kFieldAttributes.
QStringList attributeValues(const ExportField& f) {
    return {f.TableName, f.TableCode, f.FieldName, f.FieldCode, f.EditName};
}

// Writes a DATAPACKET root with one ROW per entry, pairing attributes[i] with values[i]. No XML
// declaration is written, and an empty list gives an empty DATAPACKET element.
template <class Row>
QString packet(const QList<Row>& rows, const QStringList& attributes) {
    QString out;
    QXmlStreamWriter w(&out);
    w.writeStartElement(QStringLiteral("DATAPACKET"));
    for (const Row& row : rows) {
        const QStringList values = attributeValues(row);
        w.writeStartElement(QStringLiteral("ROW"));
        for (int i = 0; i < attributes.size(); ++i)
            w.writeAttribute(attributes.at(i), values.at(i));
        w.writeEndElement();
    }
    w.writeEndElement();
    return out;
}

// The rows of a packet, each as the values of the given attributes.
QList<QStringList> packetRows(const QString& text, const QStringList& attributes) {
    QList<QStringList> rows;
    // The first element must be DATAPACKET, or the text is refused. Children other than ROW are
    // skipped, and a missing attribute reads as an empty string.
    QXmlStreamReader r(text);
    if (!r.readNextStartElement() || r.name() != QLatin1String("DATAPACKET"))
        throw DbError(QStringLiteral("保存的导出条件无法读取"));
    while (r.readNextStartElement()) {
        if (r.name() == QLatin1String("ROW")) {
            QStringList values;
            for (const QString& a : attributes)
                values << r.attributes().value(a).toString();
            rows << values;
        }
        // Moves past the end of the current element, so the next readNextStartElement finds its
        // next sibling, not a child.
        r.skipCurrentElement();
    }
    // Malformed XML after the root ends the loop early; it is reported here rather than silently
    // giving fewer rows.
    if (r.hasError())
        throw DbError(QStringLiteral("保存的导出条件无法读取：") + r.errorString());
    return rows;
}

// Keys are upper-cased table and field codes, so set lookups ignore case, FieldName and EditName.
QSet<QString> keysOf(const QList<ExportField>& fields) {
    QSet<QString> keys;
    for (const ExportField& f : fields)
        keys.insert(f.key());
    return keys;
}

// Each row from packetRows has exactly five values, in kFieldAttributes order.
QList<ExportField> fieldsOf(const QString& text) {
    QList<ExportField> out;
    for (const QStringList& v : packetRows(text, kFieldAttributes))
        out << ExportField{v.at(0), v.at(1), v.at(2), v.at(3), v.at(4)};
    return out;
}

}  // namespace

// The lists are compared in order, so the same entries in another order are not equal.
bool ExportChoice::operator==(const ExportChoice& o) const {
    return notExported == o.notExported && exported == o.exported &&
           notExportedFields == o.notExportedFields && exportedFields == o.exportedFields &&
           descriptionFields == o.descriptionFields && codeFields == o.codeFields;
}

ExportChoice initialExportChoice() {
    ExportChoice c;
    c.notExported = {
        {QStringLiteral("人员学历信息"), QStringLiteral("JC_EDUCATE")},
        {QStringLiteral("联系人信息"), QStringLiteral("JC_URGENCYLINKMAN")},
        {QStringLiteral("执业和职业资格信息"), QStringLiteral("JC_PROFESSIONCOMPETENCE")}};
    c.exported = {{QStringLiteral("人员基本信息"), kEmployee}};
    return c;
}

// Out-of-range rows are skipped. When types are taken out, the JC_EMPLOYEE row is silently left in
// place. The limit check runs before anything moves: with one exported type and two rows selected,
// 1 + 2 > 2, so the message is returned and both lists stay unchanged. Moved types are appended
// highest row first, which reverses their shown order. An empty string means the move was
// accepted, even if no row was valid.
QString moveExportTypes(ExportChoice& choice, const QList<int>& rows, bool toExported) {
    QList<ExportType>& from = toExported ? choice.notExported : choice.exported;
    QList<ExportType>& to = toExported ? choice.exported : choice.notExported;
    QList<int> valid;
    for (int r : descending(rows))
        if (r >= 0 && r < from.size() &&
            (toExported || from.at(r).TableCode.compare(kEmployee, Qt::CaseInsensitive) != 0))
            valid << r;
    if (toExported && choice.exported.size() + valid.size() > 2)
        return QStringLiteral("您最多只能添加两个导出信息类型！");
    for (int r : valid)
        to.append(from.takeAt(r));
    return {};
}

// Invalid rows are skipped, and moved fields are appended in reverse row order.
void moveExportFields(QList<ExportField>& from, QList<ExportField>& to, const QList<int>& rows) {
    for (int r : descending(rows))
        if (r >= 0 && r < from.size())
            to.append(from.takeAt(r));
}

// Exported fields of tables no longer exported are dropped first, comparing codes
// case-insensitively. The remaining keys seed `present`, so the rebuilt not-exported list never
// repeats an exported column or a duplicate. The not-exported list is rebuilt from scratch, so its
// earlier order is lost.
void buildExportFields(Connection& conn, ExportChoice& choice) {
    QSet<QString> exportedTables;
    for (const ExportType& t : choice.exported)
        exportedTables.insert(t.TableCode.toUpper());
    choice.exportedFields.removeIf(
        [&](const ExportField& f) { return !exportedTables.contains(f.TableCode.toUpper()); });
    QSet<QString> present = keysOf(choice.exportedFields);
    choice.notExportedFields.clear();
    for (const ExportType& t : choice.exported) {
        QHash<QString, QString> editNames;
        // Maps each upper-cased column name of this table to its trimmed, upper-cased edit entry.
        // The map only holds catalogue edit entries matching the query's filters and the LIKE
        // pattern.
        QSqlQuery coded = conn.select(
            QStringLiteral("select PBCATCOL.PBC_TNAM,pbcatcol.PBC_CNAM,pbcatedt.PBE_EDIT from "
                           "pbcatcol,pbcatedt where pbcatcol.PBC_EDIT=pbcatedt.PBE_NAME and "
                           "pbcatedt.PBE_TYPE=88 and pbcatedt.PBE_SEQN=1 and "
                           "pbcatcol.PBC_TNAM = ? and pbcatedt.PBE_EDIT like 'DA_%'"),
            {t.TableCode.toUpper()});
        while (coded.next())
            editNames.insert(coded.value(1).toString().toUpper(),
                             coded.value(2).toString().trimmed().toUpper());
        // Every catalogued column of the table, in PBC_CID order; PBC_HDR becomes the caption
        // FieldName.
        QSqlQuery q = conn.select(
            QStringLiteral("Select PBC_TNAM,PBC_CNAM,PBC_HDR,PBC_EDIT from PBCATCOL WHERE "
                           "PBC_TNAM=? order by PBC_CID"),
            {t.TableCode.toUpper()});
        while (q.next()) {
            const QString code = q.value(1).toString().trimmed().toUpper();
            // EditName stays empty for a column absent from the coded map, which marks it as not
            // coded.
            const ExportField f{t.TableName, t.TableCode, q.value(2).toString(), code,
                                editNames.value(code)};
            if (present.contains(f.key()))
                continue;
            present.insert(f.key());
            choice.notExportedFields << f;
        }
    }
    // Exported fields take their dictionary tables from the catalogue too.
    for (ExportField& f : choice.exportedFields)
        for (const ExportField& other : choice.notExportedFields)
            if (other.key() == f.key())
                f.EditName = other.EditName;
}

// Relies on buildExportFields having refreshed EditName. Code fields no longer exported are
// dropped. The description list is rebuilt in exported order from the coded fields not chosen as
// codes, so no field sits in both lists.
void buildCodedFields(ExportChoice& choice) {
    const QSet<QString> exported = keysOf(choice.exportedFields);
    choice.codeFields.removeIf([&](const ExportField& f) { return !exported.contains(f.key()); });
    const QSet<QString> asCode = keysOf(choice.codeFields);
    choice.descriptionFields.clear();
    for (const ExportField& f : choice.exportedFields)
        if (!f.EditName.isEmpty() && !asCode.contains(f.key()))
            choice.descriptionFields << f;
}

// E.g. a field code EDUCATION gives the column alias EDUCATION_GB.
QString dictionaryCodeAlias(const ExportField& field) {
    return Identifiers::requirePlain(field.FieldCode) + QStringLiteral("_GB");
}

// Only code fields whose dictionary table is DA_DATADICTIONARY become subselects. Description
// fields and other coded columns are selected as stored.
QString exportStatement(const ExportChoice& choice, const QString& personCondition) {
    QSet<QString> dictionaryCodes;
    for (const ExportField& f : choice.codeFields)
        if (f.EditName.compare(kDictionary, Qt::CaseInsensitive) == 0)
            dictionaryCodes.insert(f.key());
    // Names come from the catalogue and the fixed type list; they are checked once more, as
    // stored option sets are read back from the database.
    const auto name = [](const QString& n) { return Identifiers::requirePlain(n); };
    QStringList fields;
    for (const ExportField& f : choice.exportedFields) {
        const QString column = name(f.TableCode) + QLatin1Char('.') + name(f.FieldCode);
        if (dictionaryCodes.contains(f.key()))
            fields << QStringLiteral(
                          "(select IDCODE from DA_DATADICTIONARY where "
                          "DA_DATADICTIONARY.ID = %1) as %2")
                          .arg(column, dictionaryCodeAlias(f));
        else
            fields << column;
    }
    QStringList tables;
    for (const ExportType& t : choice.exported)
        tables << name(t.TableCode);
    // The tables are joined by commas, and only the last exported type is tied to the person. E.g.
    // exported [JC_EMPLOYEE, JC_EDUCATE] with fields JC_EMPLOYEE.NAME and JC_EDUCATE.DEGREE gives
    // "Select  JC_EMPLOYEE.NAME , JC_EDUCATE.DEGREE  From JC_EMPLOYEE , JC_EDUCATE where
    // JC_EDUCATE.EmpID=Jc_employee.empid".
    QString sql = QStringLiteral("Select  ") + fields.join(QStringLiteral(" , ")) +
                  QStringLiteral("  From ") + tables.join(QStringLiteral(" , ")) +
                  QStringLiteral(" where ") + tables.value(tables.size() - 1) +
                  QStringLiteral(".EmpID=Jc_employee.empid");
    // The parentheses keep an OR inside the condition from escaping the join condition.
    if (!personCondition.isEmpty())
        sql += QStringLiteral(" and (") + personCondition + QLatin1Char(')');
    return sql;
}

// The not-exported types are not stored; loading rebuilds them from the offered set.
int saveExportChoice(Connection& conn, const QString& name, const ExportChoice& choice) {
    const int id = vv::GetNextIDByDatabase(conn, QStringLiteral("JC_EXPINFOR"));
    conn.exec(QStringLiteral("insert into JC_EXPINFOR (ID, EXPNAME, EXPTABLE, CANEXPFIELD, "
                             "EXPFIELD, CANGBFIELD, GBFIELD) values (?, ?, ?, ?, ?, ?, ?)"),
              {id, name, packet(choice.exported, kTypeAttributes),
               packet(choice.notExportedFields, kFieldAttributes),
               packet(choice.exportedFields, kFieldAttributes),
               packet(choice.descriptionFields, kFieldAttributes),
               packet(choice.codeFields, kFieldAttributes)});
    return id;
}

// Throws DbError when no row has this ID.
ExportChoice loadExportChoice(Connection& conn, int id) {
    QSqlQuery q = conn.select(QStringLiteral("select EXPTABLE, CANEXPFIELD, EXPFIELD, "
                                             "CANGBFIELD, GBFIELD from JC_EXPINFOR where ID = ?"),
                              {id});
    if (!q.next())
        throw DbError(QStringLiteral("保存的导出条件已不存在"));
    ExportChoice c = initialExportChoice();
    c.exported.clear();
    for (const QStringList& v : packetRows(q.value(0).toString(), kTypeAttributes))
        c.exported << ExportType{v.at(0), v.at(1)};
    // Only the types the wizard offers; the rest stay offered.
    const ExportChoice offered = initialExportChoice();
    // The offered types, the exported one first, then the three offered ones.
    QList<ExportType> all = offered.exported + offered.notExported;
    c.notExported.clear();
    // Offered types missing from the stored exported list stay offered, in the offered order.
    for (const ExportType& t : all)
        if (!c.exported.contains(t))
            c.notExported << t;
    // A stored type must match an offered one in both caption and code, or the whole set is
    // refused.
    for (const ExportType& t : c.exported)
        if (!all.contains(t))
            throw DbError(QStringLiteral("保存的导出条件无法读取"));
    // The field lists are taken as stored, without checking them against the current catalogue.
    c.notExportedFields = fieldsOf(q.value(1).toString());
    c.exportedFields = fieldsOf(q.value(2).toString());
    c.descriptionFields = fieldsOf(q.value(3).toString());
    c.codeFields = fieldsOf(q.value(4).toString());
    return c;
}

}  // namespace vv::reports
