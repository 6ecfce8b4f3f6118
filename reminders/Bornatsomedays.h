#pragma once

#include "reminders/ReminderWindow.h"

namespace vv {
class DatasetModel;
}

namespace vv::reminders {

// "近期生日员工列表": the persons whose birthday (month and day, any year) falls between
// deBegin and deEnd, from the shared query aqBornInSomeDays. Opened by actBornAtSomeDays
// with today to today + 7 by the server clock.
class TBornAtSomeDaysFrm : public TReminderFrm {
    Q_OBJECT
public:
    TBornAtSomeDaysFrm(TReminderQueries& queries, host::IMainApp* app, QWidget* parent = nullptr);

    DateEdit* deBegin = nullptr;

protected:
    void runQuery() override;
    QAbstractItemModel* listModel() override;
    int personCount() const override;

private:
    DatasetModel* model_;
};

}  // namespace vv::reminders
