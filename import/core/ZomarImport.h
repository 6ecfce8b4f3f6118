#pragma once

#include "import/core/ExternalSource.h"
#include "import/core/ImportTypes.h"
#include "import/core/PersonsImport.h"
#include "import/core/ValueMap.h"
#include "import/core/ZdiFile.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace vv {
class Connection;
}
namespace vv::host {
class TUnitInstitution;
}

namespace vv::import {

// Whether the correspondence maps unit and job columns, and whether each job has its unit.
enum TCheckJobImportState {
    cjiNojobImport,
    cjijobImport,
    cjijob1Import,
    cjijob2Import,
    cjijobImportError,
};

// What became of one source row; a dry run reports it before anything is kept.
struct ZdiRowReport {
    enum Action { Insert, Update, Skip, NoPerson };
    int row = 0;   // 1-based source row
    QVariant key;  // the written row's key (insert and update)
    Action action = Skip;
    struct Change {
        QString column;
        QVariant oldValue;
        QVariant newValue;
    };
    QList<Change> changes;
};

// The import of one source table into one system table as a configuration file describes it
// (duplicate key, duplicate handling, person link, default state, date format, column
// correspondence, unit and job creation, value maps), without a window.
//
// Every look-up (duplicates, persons, units, jobs) binds its values. The whole import is one
// transaction: any failure rolls it all back; a dry run always rolls back.
class ZomarImport {
public:
    // units creates missing units and jobs; without it auto-creation is refused.
    ZomarImport(Connection* system, host::TUnitInstitution* units = nullptr);
    ~ZomarImport();
    ZomarImport(ZomarImport&&) noexcept;
    ZomarImport& operator=(ZomarImport&&) noexcept;

    Connection* system() const { return system_; }
    ZdiConfig& config() { return config_; }
    const ZdiConfig& config() const { return config_; }

    // Opens the external connection named by the configuration's connection text.
    void connect();
    void setSource(std::unique_ptr<ExternalSource> source) { source_ = std::move(source); }
    ExternalSource* source() const { return source_.get(); }

    TCheckJobImportState checkJobImport() const;
    // The value maps of the manual correspondence and person-link rows: from the panels kept
    // in the configuration, else built from the source's distinct values.
    void buildValueMaps();
    std::map<QString, ValueMap>& valueMaps() { return valueMaps_; }
    // The panels as a configuration file keeps them.
    void storePanels();

    // Creates the missing units and jobs the source names (when the configuration says so).
    // Returns the codes created.
    QStringList establishUnitsAndJobs();

    struct Options {
        bool dryRun = false;
        int operatorId = 0;
        std::function<void(const ZdiRowReport&)> report;
        ImportProgress progress;
    };
    ImportResult run(const Options& options);
    // The unit and job codes the last run created.
    const QStringList& createdUnits() const { return createdUnits_; }
    // The journal batch of the last committed run; 0 after a dry run.
    int lastBatch() const { return lastBatch_; }

private:
    struct Plan;
    struct Mapped;
    void prepare(Plan& plan, const Options& options);
    void importRow(Plan& plan, const QVariantList& row, int number, ImportResult& result);
    QVariant convert(Plan& plan, const Mapped& m, const QVariantList& row);

    Connection* system_;
    host::TUnitInstitution* units_;
    ZdiConfig config_;
    std::unique_ptr<ExternalSource> source_;
    std::map<QString, ValueMap> valueMaps_;  // by upper-case source column
    std::function<void(const ZdiRowReport&)> reportFn_;
    QStringList createdUnits_;
    int lastBatch_ = 0;
};

}  // namespace vv::import
