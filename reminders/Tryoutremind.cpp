/*
 * Probation reminder window: it puts deEnd into a caption on the base panel, binds a client table
 * model over the shared cdsTryOutRemind result, and queries the probations for the operator's
 * units that end by deEnd.
 */
#include "reminders/Tryoutremind.h"

#include "db/Connection.h"
#include "reminders/ClientTable.h"
#include "reminders/ReminderQueries.h"
#include "widgets/DateEdit.h"

#include <QVBoxLayout>

namespace vv::reminders {

TTryOutRemindFrm::TTryOutRemindFrm(TReminderQueries& queries, host::IMainApp* app, QWidget* parent)
    : TReminderFrm(ReminderKind::Probations, queries, app, parent),
      model_(new TClientTableModel(queries.cdsTryOutRemind(), this)) {
    panelLayout()->addWidget(captionWithEditors(QStringLiteral("在") +
                                                    QString(15, QLatin1Char(' ')) +
                                                    QStringLiteral("之前试用期将要结束的员工"),
                                                {deEnd}));
    const ListFields list = listFields();
    model_->setFields(list.fields, list.captions);
    finishLayout();
}

void TTryOutRemindFrm::runQuery() {
    // Records without a state date count from their creation.
    queries_.connection().exec(
        QStringLiteral("update jc_employee set STATEDATE=CREATEDATE where STATEDATE is null"));
    // An empty end date is set to today and stays in the field for later queries.
    if (!deEnd->nullableDate().isValid())
        deEnd->setNullableDate(QDate::currentDate());
    queries_.buildProbations(units(), deEnd->nullableDate());
}

QAbstractItemModel* TTryOutRemindFrm::listModel() {
    return model_;
}

int TTryOutRemindFrm::personCount() const {
    return model_->rowCount();
}

}  // namespace vv::reminders
