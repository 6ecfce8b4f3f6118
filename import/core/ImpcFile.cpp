/*
 * Saves and loads the wizard's settings as one indented JSON object holding a format name, version
 * 1, a kind (mapping or valuemap) and a rows array. Every save goes through write, and every load
 * goes through read, which checks that outer object. The typed loaders then walk the rows and use
 * text to check each string field, counting rows from 1 for the messages. Loaders build the whole
 * list before returning, so a bad row throws and no partial list comes back.
 */
#include "import/core/ImpcFile.h"

#include "db/DbError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace vv::import::ImpcFile {

namespace {

const QString kFormat = QStringLiteral("vavavarori-impc");
const QString kMapping = QStringLiteral("mapping");
const QString kValues = QStringLiteral("valuemap");
constexpr qint64 kMaxFile = 16 * 1024 * 1024;

void write(const QString& path, const QJsonObject& body) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any earlier file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw DbError(QStringLiteral("无法写入文件：%1").arg(path));
    f.write(QJsonDocument(body).toJson(QJsonDocument::Indented));
    if (!f.commit())
        throw DbError(QStringLiteral("无法写入文件：%1").arg(path));
}

QJsonObject read(const QString& path, const QString& kind) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("无法读取文件：%1").arg(path));
    // The size is checked before readAll, so a file over kMaxFile is never read into memory.
    if (f.size() > kMaxFile)
        throw DbError(QStringLiteral("导入配置文件过大：%1").arg(path));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    // doc.object() gives an empty object when the document is not an object, and the test below
    // rejects that case through isObject.
    const QJsonObject o = doc.object();
    if (error.error != QJsonParseError::NoError || !doc.isObject() ||
        o.value(QLatin1String("format")).toString() != kFormat)
        throw DbError(QStringLiteral("不是导入配置文件：%1").arg(path));
    if (o.value(QLatin1String("version")).toInt() != 1)
        throw DbError(QStringLiteral("导入配置文件的版本不受支持：%1").arg(path));
    // The message states which kind the file holds, taking it to be the other of the two kinds.
    if (o.value(QLatin1String("kind")).toString() != kind)
        throw DbError(
            kind == kMapping
                ? QStringLiteral("该文件保存的是数据对照表，不是导入列设置：%1").arg(path)
                : QStringLiteral("该文件保存的是导入列设置，不是数据对照表：%1").arg(path));
    if (!o.value(QLatin1String("rows")).isArray())
        throw DbError(QStringLiteral("导入配置文件缺少数据行：%1").arg(path));
    return o;
}

// A missing or null field reads as empty text. Any other non-string, or a string longer than
// maxLength, throws with the row number and field name.
QString text(const QJsonObject& row, const char* field, int maxLength, int line) {
    const QJsonValue v = row.value(QLatin1String(field));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isString() || v.toString().size() > maxLength)
        throw DbError(
            QStringLiteral("导入配置文件第 %1 行的 %2 无效").arg(line).arg(QLatin1String(field)));
    return v.toString();
}

}  // namespace

void saveMapping(const QString& path, const QList<MappingRow>& rows) {
    QJsonArray out;
    for (const MappingRow& r : rows) {
        // These keys, spelled as they are, must match the ones loadMapping reads.
        out.append(QJsonObject{{QStringLiteral("FieldName"), r.FieldName},
                               {QStringLiteral("FieldCode"), r.FieldCode},
                               {QStringLiteral("FieldSelected"), r.FieldSelected},
                               {QStringLiteral("ImportMethord"), int(r.ImportMethord)},
                               {QStringLiteral("ReflectFiledName"), r.ReflectFiledName},
                               {QStringLiteral("EditType"), r.EditType},
                               {QStringLiteral("EditTable"), r.EditTable}});
    }
    write(path, QJsonObject{{QStringLiteral("format"), kFormat},
                            {QStringLiteral("version"), 1},
                            {QStringLiteral("kind"), kMapping},
                            {QStringLiteral("rows"), out}});
}

QList<MappingRow> loadMapping(const QString& path) {
    const QJsonArray rows = read(path, kMapping).value(QLatin1String("rows")).toArray();
    QList<MappingRow> out;
    int line = 0;
    for (const QJsonValue& v : rows) {
        ++line;
        if (!v.isObject())
            throw DbError(QStringLiteral("导入配置文件第 %1 行无效").arg(line));
        const QJsonObject o = v.toObject();
        MappingRow r;
        r.FieldName = text(o, "FieldName", 60, line);
        r.FieldCode = text(o, "FieldCode", 60, line);
        // FieldCode is the one field a row cannot lack; a missing FieldName, ReflectFiledName,
        // EditType or EditTable loads as empty.
        if (r.FieldCode.isEmpty())
            throw DbError(QStringLiteral("导入配置文件第 %1 行缺少导入列").arg(line));
        // A missing or non-boolean FieldSelected counts as selected.
        r.FieldSelected = o.value(QLatin1String("FieldSelected")).toBool(true);
        // A missing or non-integral value reads as -1. Any method outside ikDirect..ikStringDate
        // is refused, and so are ikAll and ikAllSelected within that range.
        const int method = o.value(QLatin1String("ImportMethord")).toInt(-1);
        if (method < ikDirect || method > ikStringDate || method == ikAll ||
            method == ikAllSelected)
            throw DbError(QStringLiteral("导入配置文件第 %1 行的导入方式无效").arg(line));
        r.ImportMethord = static_cast<TImportMethord>(method);
        r.ReflectFiledName = text(o, "ReflectFiledName", 60, line);
        r.EditType = text(o, "EditType", 100, line);
        r.EditTable = text(o, "EditTable", 100, line);
        out.append(r);
    }
    return out;
}

void saveValueMap(const QString& path, const ValueMap& map) {
    QJsonArray out;
    // Only the source rows are saved, with the column and edit type beside them; loadValueMap
    // returns them together as a ValueMapFile.
    for (const ValueMap::SourceValue& r : map.sourceValues()) {
        out.append(QJsonObject{{QStringLiteral("FieldData"), r.FieldData},
                               {QStringLiteral("ReflectData"), r.ReflectData},
                               {QStringLiteral("SaveData"), r.SaveData}});
    }
    write(path, QJsonObject{{QStringLiteral("format"), kFormat},
                            {QStringLiteral("version"), 1},
                            {QStringLiteral("kind"), kValues},
                            {QStringLiteral("column"), map.column()},
                            {QStringLiteral("editType"), map.editType()},
                            {QStringLiteral("rows"), out}});
}

ValueMapFile loadValueMap(const QString& path) {
    const QJsonObject o = read(path, kValues);
    ValueMapFile file;
    // Column and edit type are cut to 60 and 100 characters instead of refused, and a missing or
    // non-string value loads as empty.
    file.column = o.value(QLatin1String("column")).toString().left(60);
    file.editType = o.value(QLatin1String("editType")).toString().left(100);
    int line = 0;
    for (const QJsonValue& v : o.value(QLatin1String("rows")).toArray()) {
        ++line;
        if (!v.isObject())
            throw DbError(QStringLiteral("导入配置文件第 %1 行无效").arg(line));
        const QJsonObject r = v.toObject();
        file.rows.append({text(r, "FieldData", 200, line), text(r, "ReflectData", 200, line),
                          text(r, "SaveData", 100, line)});
    }
    return file;
}

}  // namespace vv::import::ImpcFile
