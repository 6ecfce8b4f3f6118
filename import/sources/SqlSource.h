#pragma once

#include "import/core/ExternalSource.h"
#include "import/sources/ConnectionText.h"

#include <QHash>
#include <QSqlDatabase>

namespace vv::import {

// Another database through a Qt SQL driver: SQLite files (read-only), PostgreSQL, MySQL or
// MariaDB, and ODBC. The tables and columns named by the caller are looked up in the
// database's own catalogue and quoted by its driver before they reach a statement.
class SqlSource : public ExternalSource {
public:
    // password: asked from the operator for this connection only; never stored.
    explicit SqlSource(const SourceSpec& spec, const QString& password = {});
    ~SqlSource() override;
    SqlSource(const SqlSource&) = delete;
    SqlSource& operator=(const SqlSource&) = delete;

    // The Qt driver a source kind uses: QSQLITE, QPSQL, QMYSQL or QODBC.
    static QString driverName(SourceSpec::Kind kind);

    QString description() const override { return spec_.toString(); }
    QStringList tables() override;
    QList<SourceColumn> columns(const QString& table) override;
    void readRows(const QString& table,
                  const std::function<bool(const QVariantList& row)>& row) override;
    int rowCount(const QString& table) override;
    QStringList distinctTexts(const QString& table, const QString& column) override;

private:
    QString quotedTable(const QString& table);
    QSqlDatabase db() const;

    SourceSpec spec_;
    QString name_;
    QStringList tables_;
    bool tablesRead_ = false;
    QHash<QString, QList<SourceColumn>> columns_;
};

}  // namespace vv::import
