#pragma once

#include "reminders/ReminderWindow.h"

namespace vv {
class DatasetModel;
}

namespace vv::reminders {

// "近期将要离职的人员": employees in service who reach the retirement age of their sex
// within 30 days after deEnd (or have reached it), from the shared query aqFutrueLeaveOffice.
class TFutureLeaveOfficeFrm : public TReminderFrm {
    Q_OBJECT
public:
    TFutureLeaveOfficeFrm(TReminderQueries& queries, host::IMainApp* app,
                          QWidget* parent = nullptr);

protected:
    void runQuery() override;
    QAbstractItemModel* listModel() override;
    int personCount() const override;

private:
    DatasetModel* model_;
};

}  // namespace vv::reminders
