#pragma once

#include "host/StatsManager.h"

#include <memory>

namespace vv::hostapp {

// The host's two-dimensional statistics report (see host::StatsManager).
class StatsReport final : public host::StatsManager {
public:
    using GridExportFormat = host::GridExportFormat;
    using StatsTable = host::StatsTable;
    using TSearchFrm = host::TSearchFrm;

    // captionCatalog: the first object of the host's "PBCATCOL" list (a TCaptionCatalog), or
    // nullptr to read the captions from the connection. operatorId signs the printout.
    StatsReport(Connection& conn, int operatorId, QObject* captionCatalog,
                host::StatsLimitCallback limit, host::IDialogService& dialogs,
                QWidget* parent = nullptr);
    ~StatsReport() override;

    QStringList OfferedAxes() const override;
    QString AxisCaption(const QString& axis) const override;
    bool SetRowAxis(const QString& axis) override;
    bool SetColumnAxis(const QString& axis) override;
    void SetScope(Scope scope) override;
    TSearchFrm& ConditionEditor() override;
    void AcceptCondition() override;
    QString ConditionDescription() const override;
    bool Compute() override;
    const StatsTable& Table() const override;
    QString LastCondition() const override;
    void PrintPreview() override;
    bool PrintToPdf(const QString& path) override;
    std::optional<QString> Export(GridExportFormat format) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace vv::hostapp
