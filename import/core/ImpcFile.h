#pragma once

#include "import/core/ImportTypes.h"
#include "import/core/ValueMap.h"

#include <QList>
#include <QString>

namespace vv::import {

// The mapping wizard's settings files (".impc"): the column mapping table or one column's
// value-mapping table, as JSON (see import/README.md). Files are outside input: loading
// checks every field's type, length and range and throws DbError with one sentence when the
// file is not such a table.
namespace ImpcFile {

void saveMapping(const QString& path, const QList<MappingRow>& rows);
QList<MappingRow> loadMapping(const QString& path);

void saveValueMap(const QString& path, const ValueMap& map);
// The source rows of a value-mapping table, with the column they were saved for.
struct ValueMapFile {
    QString column;
    QString editType;
    QList<ValueMap::SourceValue> rows;
};
ValueMapFile loadValueMap(const QString& path);

}  // namespace ImpcFile
}  // namespace vv::import
