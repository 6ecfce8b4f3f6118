#pragma once

#include "reminders/ReminderWindow.h"

namespace vv::reminders {

class TClientTableModel;

// "近期试用转正人员": employees in probation whose probation ends by deEnd, from the shared
// result cdsTryOutRemind (the unit shown by name).
class TTryOutRemindFrm : public TReminderFrm {
    Q_OBJECT
public:
    TTryOutRemindFrm(TReminderQueries& queries, host::IMainApp* app, QWidget* parent = nullptr);

protected:
    void runQuery() override;
    QAbstractItemModel* listModel() override;
    int personCount() const override;

private:
    TClientTableModel* model_;
};

}  // namespace vv::reminders
