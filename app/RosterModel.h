#pragma once

#include "dataset/DatasetModel.h"
#include "host/GridExport.h"
#include "hostapp/FormatGridEditModels.h"
#include "schema/CaptionCatalog.h"

namespace vv {
class Connection;
class Dataset;
}  // namespace vv

namespace vv::reports {
struct RosterQuery;
}

namespace vv::app {

// What the preview grid shows of a roster's dataset: captions from the catalogue, coded
// columns by the names of their codes.
class RosterModel {
public:
    RosterModel(Connection& conn, Dataset& ds);
    const QAbstractItemModel& model() const { return display_; }
    int fieldOfColumn(int column) const { return model_.fieldOfColumn(column); }
    std::shared_ptr<const hostapp::CodeMap> codesOf(int column) const {
        return display_.codesOf(column);
    }

    // The columns the preview shows, in its order: not the person's key, nor the birthday
    // brought only for the age.
    host::GridExportSource source(const reports::RosterQuery& query, const QString& title) const;

private:
    Dataset& ds_;
    vv::TCaptionCatalog catalog_;
    DatasetModel model_;
    hostapp::GridDisplayProxy display_;
};

}  // namespace vv::app
