#pragma once

#include "import/core/ValueMap.h"

#include <QHash>
#include <QString>

namespace vv {
class Connection;
}

namespace vv::import {

// The edit styles of a target table's columns, read from the column catalogue (PBCATCOL)
// and the style catalogue (PBCATEDT) of the system database.
class ColumnCatalog {
public:
    ColumnCatalog(Connection& conn, const QString& table);

    // The style name of a column, empty when it has none.
    QString styleOf(const QString& column) const;
    // The column's caption, or the column name when the catalogue has none.
    QString caption(const QString& column) const;
    // 87 = code list, 88 = lookup, 0 = unknown style.
    int styleType(const QString& style) const;
    // The lookup table a type-88 style names, upper case; empty for other styles.
    QString lookupTable(const QString& style) const;

    // The values a style offers: a code list's display and stored texts, or the rows of the
    // lookup table (a dictionary style reads its own category only).
    QList<ValueMap::SystemValue> systemValues(const QString& style) const;

private:
    struct Style {
        int type = 0;
        QHash<int, QString> values;  // sequence -> PBE_EDIT
    };
    Connection& conn_;
    QHash<QString, QString> columnStyles_;  // upper-case column -> style name
    QHash<QString, QString> captions_;      // upper-case column -> caption
    QHash<QString, Style> styles_;          // upper-case style name
};

// The dictionary category between the first pair of double quotes of a style name.
QString dictionaryGroupOf(const QString& editType);

}  // namespace vv::import
