#pragma once

#include "import/core/ExternalSource.h"
#include "import/core/ImportTypes.h"
#include "import/core/ValueMap.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace vv {
class Connection;
class Transaction;
}  // namespace vv

namespace vv::import {

class ColumnCatalog;

struct ImportOptions {
    QString targetTable = QStringLiteral("JC_EMPLOYEE");
    QString systemKey = QStringLiteral("IDENTIFYNUM");  // empty: none
    QString sourceTable;
    QString sourceKey;            // the source column that identifies a person
    bool updateExisting = false;  // "更新存在的数据"; otherwise "追加记录"
    bool supplementOnly = false;  // "仅补充本系统缺失的数据"; otherwise "完全更新"
    int defaultState = 2;
    QString defaultStateName;
    QString dateFormat = QStringLiteral("YYYY-MM-DD");
    int insuranceType = 0;  // BX_VAVAVARORI only
    int operatorId = 0;
    QDate operationDate;  // the server's date when the import was set up
};

struct ImportResult {
    int read = 0;
    int inserted = 0;
    int updated = 0;
    int skipped = 0;
};

// The operator cancelled a running import; everything it wrote has been rolled back.
class ImportCancelled : public std::runtime_error {
public:
    ImportCancelled() : std::runtime_error("import cancelled") {}
};

// Rows done and total; return false to cancel.
using ImportProgress = std::function<bool(int done, int total)>;

// The person data import without a window: the column mapping, the methods and their
// re-decision, value conversion, the writers per target table and the summary. A window (or
// a command) sets the options, edits the mapping and the value maps, and runs it.
//
// The whole import is one transaction on the system connection. run() leaves it open when
// every row was written, so that the operator can still decide: commit() keeps the rows,
// rollback() (or destroying the object) drops them. Any failure or a cancel during run()
// rolls everything back before the exception leaves.
class PersonsImport {
public:
    PersonsImport(Connection& system, ExternalSource& source);
    ~PersonsImport();

    Connection& system() { return system_; }
    ExternalSource& source() { return source_; }
    ImportOptions& options() { return options_; }
    const ImportOptions& options() const { return options_; }

    QList<MappingRow>& mapping() { return mapping_; }
    const QList<MappingRow>& mapping() const { return mapping_; }
    // One row per source column: selected, unmapped, direct; the source key column maps to
    // the system key when both are chosen.
    void rebuildMapping();
    // Methods from the target columns' edit styles (DefaultImportMethord).
    void defaultMethods();
    // The method a row is imported with (ConfirmImportMethord); only direct rows change.
    static TImportMethord confirmMethod(const MappingRow& row, FieldClass source,
                                        FieldClass target);

    // The value map of a manually mapped column, built on first use from the source's
    // distinct values and the target style's values.
    ValueMap& valueMap(const QString& sourceColumn);
    std::map<QString, ValueMap>& valueMaps() { return valueMaps_; }
    // Creates the maps of every imported ikManual row and drops the others.
    void buildValueMaps();

    // The error text when the two key columns hold different kinds of values, else empty.
    QString checkKeyClasses();
    // The text page 4 shows before the import.
    QString summary();
    // The caption of a target column (the column name when the catalogue has none).
    QString targetColumnCaption(const QString& column);
    // Target columns and their captions (for choosing the mapped column).
    QList<QPair<QString, QString>> targetColumns();

    // Converts one source value by a row's method (ConvertImportData); null when it cannot.
    QVariant convert(const MappingRow& row, const QVariant& value);

    ImportResult run(const ImportProgress& progress = {});
    bool pending() const;
    void commit();
    void rollback();

private:
    struct Plan;
    void prepare(Plan& plan);
    void importRow(Plan& plan, const QVariantList& row, ImportResult& result);
    void fill(Plan& plan, class TargetRow& target, const QVariantList& row);
    QVariant dictionaryId(const QString& group, const QString& code);

    Connection& system_;
    ExternalSource& source_;
    ImportOptions options_;
    QList<MappingRow> mapping_;
    std::map<QString, ValueMap> valueMaps_;  // by upper-case source column
    std::unique_ptr<ColumnCatalog> catalog_;
    QString catalogTable_;
    QHash<QString, QHash<QString, QVariant>> dictionary_;  // group -> IDCODE -> ID
    std::unique_ptr<Transaction> tx_;
    ColumnCatalog& catalog();
};

}  // namespace vv::import
