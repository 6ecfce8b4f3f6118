#pragma once

#include "import/core/ZdiFile.h"
#include "import/core/ZomarImport.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace vv {
class Connection;
}

namespace vv::import {

// A column of a system table as the import window offers it: its name and caption.
struct TargetColumn {
    QString name;  // upper case
    QString caption;
};
// The columns of a system table in catalogue order, captions from the column catalogue.
QList<TargetColumn> targetColumns(Connection& conn, const QString& table);

// The import method each row's target column calls for: manual (a value map) for columns with
// a code-list or lookup style, direct for all others. Returns the number of rows changed.
int AutoCalculateImportMethord(Connection& conn, const QString& table, QList<ZdiFieldPair>& pairs);

// Gives each row without a target column the column whose caption (or name) equals the
// source column's caption (or name), ignoring case and surrounding blanks. A target column
// already used by another row is not offered twice. Returns the number of rows matched.
int autoMatchPairs(QList<ZdiFieldPair>& pairs, const QList<TargetColumn>& targets);

// A value of a row report as the operator reads it (dates without a midnight time).
QString reportValueText(const QVariant& value);
// What became of a source row, as the window shows it.
QString reportActionText(ZdiRowReport::Action action);

}  // namespace vv::import
