#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include "db/SqlDialect.h"

namespace vv::import {

// How a source column's value becomes a target value. The numbers are stored in ".impc"
// files, so they keep their order.
enum TImportMethord {
    ikDirect = 0,
    ikDirectOrManual = 1,  // a dictionary-like target: the user chooses direct or manual
    ikManual = 2,          // through the column's value-mapping panel
    ikAll = 3,             // grid filters only
    ikAllSelected = 4,     // grid filters only
    ikIgnore = 5,
    ikDataDictionary = 6,  // the source text is a dictionary IDCODE
    ikStringDate = 7,      // the source text is a date in the chosen format
};
QString methodCaption(TImportMethord method);

// What kind of value a column holds, as far as conversion cares.
enum class FieldClass { Char, Number, Date, Other };
FieldClass classOfMetaType(int metaTypeId);
FieldClass classOfColType(ColType type);

// One row of the column mapping: a source column and what becomes of it.
struct MappingRow {
    QString FieldName;  // caption of the source column
    QString FieldCode;  // source column name
    bool FieldSelected = true;
    TImportMethord ImportMethord = ikDirect;
    QString ReflectFiledName;  // target column, empty when not mapped
    QString EditType;          // edit-style name of the target column
    QString EditTable;         // dictionary table behind that style

    bool imported() const { return FieldSelected && !ReflectFiledName.isEmpty(); }
};

// The tables an import can write, with their captions.
struct TargetTable {
    const char* name;
    const char* caption;
};
const QList<TargetTable>& targetTables();
QString targetCaption(const QString& table);
bool isTargetTable(const QString& table);
// Tables whose rows belong to an existing person (the key finds the person).
bool isPersonRelated(const QString& table);

// The system key columns a source key may correspond to.
struct SystemKey {
    const char* name;
    const char* caption;
};
const QList<SystemKey>& systemKeys();

// Tables of type-88 styles whose coded values a source may already hold.
bool isDirectOrManualTable(const QString& table);

}  // namespace vv::import
