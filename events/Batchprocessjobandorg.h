#pragma once

#include "events/JobChangeEditors.h"
#include "events/JobChangeRules.h"
#include "events/Normalmultifrm.h"

#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace vv {
class DateEdit;
class Dataset;
}  // namespace vv

namespace vv::common {
class ReferenceNames;
}

namespace vv::events {

// 批量岗位、机构变动: many persons at once to one new unit, post, post category and coefficient.
// Each person gets a JC_JOB row and the same update of his record as the job window writes
// (the shared JobChangeRules), in one transaction; the host is told and the transfer
// message names the unit and post he goes to. Opened by the hub's actBatchJobChange.
class TBatchProcessJobFrm : public TNormalMulti, public JobChangeEditors {
    Q_OBJECT
public:
    static const QString kRightsKey;  // MMVAVAVARORIRACTBATCHJOBCHANGE

    explicit TBatchProcessJobFrm(QWidget* parent = nullptr);
    ~TBatchProcessJobFrm() override;

    // The settings row: new unit, post, category, coefficient, date, form of transfer and the
    // approval.
    Dataset& aqSettings() const { return *settings_; }
    const JobChangeRules& rules() const { return *rules_; }
    void edNewOrgButtonClick(int button) override;
    void edJobButtonClick() override;
    void cbCategoryEnter() override;
    void seCoefficientEnter() override;
    void edAllowOrgButtonClick(int button) override;
    void edAllowManButtonClick(int button) override;

protected:
    QList<BatchPerson> ReadCandidates() override;
    QWidget* CreateSettingsPage() override;
    bool SettingsComplete() const override;
    QStringList SummarySettings() const override;
    QString SummaryPersonsCaption() const override;
    bool ExecutePerson(const BatchPerson& person) override;

private:
    void showNames();
    QVariant setting(const char* field) const;

    std::unique_ptr<common::ReferenceNames> names_;
    std::unique_ptr<JobChangeRules> rules_;
    Dataset* settings_ = nullptr;
    Dataset* rows_ = nullptr;  // the rows the run stores
};

}  // namespace vv::events
