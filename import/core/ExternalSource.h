#pragma once

#include "import/core/ImportTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace vv::import {

struct SourceColumn {
    QString name;
    FieldClass fieldClass = FieldClass::Char;
};

// Another database or a file the import reads: a set of tables with named columns. Every
// reading call throws DbError with a one-line message on failure. Empty cells of files read
// as null, as a database's NULL does.
class ExternalSource {
public:
    virtual ~ExternalSource() = default;

    // What the source is, safe to show and store (never a password).
    virtual QString description() const = 0;
    // User tables and views, in the order the source lists them.
    virtual QStringList tables() = 0;
    virtual QList<SourceColumn> columns(const QString& table) = 0;
    // Calls row() for every row with the values in columns() order; row() returns false to stop.
    virtual void readRows(const QString& table,
                          const std::function<bool(const QVariantList& row)>& row) = 0;
    virtual int rowCount(const QString& table);
    // The distinct non-null texts of one column (the source values of a value-mapping panel).
    virtual QStringList distinctTexts(const QString& table, const QString& column);
    // Distinct "a|b" texts of two columns, either part empty when null.
    QStringList distinctTexts(const QString& table, const QString& column,
                              const QString& assistant);

    // The real table name (the source's own spelling) or DbError when there is none.
    QString requireTable(const QString& table);
    // The index of a column in columns(table), -1 when missing (case ignored).
    int columnIndex(const QString& table, const QString& column);
};

// Tables held in memory: the form every file source reads into, and a source tests build.
class MemorySource : public ExternalSource {
public:
    struct Table {
        QString name;
        QList<SourceColumn> columns;
        QList<QVariantList> rows;
    };

    explicit MemorySource(QString description = {}) : description_(std::move(description)) {}
    void addTable(Table table) { tables_.append(std::move(table)); }
    QList<Table>& tableList() { return tables_; }

    QString description() const override { return description_; }
    QStringList tables() override;
    QList<SourceColumn> columns(const QString& table) override;
    void readRows(const QString& table,
                  const std::function<bool(const QVariantList& row)>& row) override;
    int rowCount(const QString& table) override;

private:
    const Table& find(const QString& table) const;
    QString description_;
    QList<Table> tables_;
};

// Joins two texts as a combined mapping value does ("a|b").
QString CombinStringsByOr(const QString& a, const QString& b);

}  // namespace vv::import
