#pragma once

#include "events/Normalmultifrm.h"
#include "events/StateChangeRules.h"

class QLineEdit;

namespace vv {
class DateEdit;
class Dataset;
}  // namespace vv

namespace vv::events {

// 人员批量试用转正: persons on probation become regular staff, one state-history row each, with
// the approving unit, responsible person, dates and document number of the settings page.
// A person whose probation examination was not passed is marked in the summary, and asked
// about before he is changed. Opened by the hub's actBatchTryToNormal.
class TStateTryToNormal : public TNormalMulti {
    Q_OBJECT
public:
    static const QString kRightsKey;  // MMVAVAVARORIRACTBATCHTRYTONORMAL

    explicit TStateTryToNormal(QWidget* parent = nullptr);
    ~TStateTryToNormal() override;

    // The settings row (approving unit, date of becoming regular, responsible person,
    // approval date, document number).
    Dataset& aqSettings() const { return *settings_; }
    // The approving unit and responsible person pickers (button 0 tree, 1 list).
    void edAuditOrgButtonClick(int button);
    void edAuditPersonButtonClick(int button);

    QLineEdit* edAuditOrg = nullptr;
    QLineEdit* edAuditPerson = nullptr;
    DateEdit* deStateDate = nullptr;
    DateEdit* deAuditDate = nullptr;
    QLineEdit* edAuditFileNo = nullptr;

protected:
    QList<BatchPerson> ReadCandidates() override;
    QWidget* CreateSettingsPage() override;
    bool SettingsComplete() const override;
    QStringList SummarySettings() const override;
    QString SummaryPersonLine(const BatchPerson& person) const override;
    QString SummaryPersonsCaption() const override;
    bool ExecutePerson(const BatchPerson& person) override;

private:
    void showNames();
    QVariant setting(const char* field) const;

    StateChangeRules rules_;
    Dataset* settings_ = nullptr;
};

}  // namespace vv::events
