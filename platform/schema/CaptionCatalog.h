#pragma once

#include <QHash>
#include <QObject>
#include <QString>

namespace vv {

class Connection;

// The column captions of PBCATCOL, the first object of the host's "PBCATCOL" registry list.
class TCaptionCatalog : public QObject {
    Q_OBJECT
public:
    explicit TCaptionCatalog(QObject* parent = nullptr) : QObject(parent) {}
    void load(Connection& conn);

    // Caption of table.column; falls back to the column in any table, then to the name.
    // Names ignore case.
    QString caption(const QString& table, const QString& column) const;
    // A bare column name, or "TABLE.COLUMN" as grids over joins name their columns.
    QString caption(const QString& column) const;
    // True when the catalogue has a caption or a style for exactly this table's column.
    bool has(const QString& table, const QString& column) const;
    // The PBCATEDT style name of a column, "" when it has none.
    QString editStyle(const QString& table, const QString& column) const;

private:
    QHash<QString, QString> byTableColumn_;  // "TABLE.COLUMN" -> caption
    QHash<QString, QString> byColumn_;       // "COLUMN" -> first caption seen
    QHash<QString, QString> styles_;         // "TABLE.COLUMN" -> PBC_EDIT
};

}  // namespace vv
