/*
 * Builds the birthday reminder window: a person list read through a DatasetModel over the shared
 * query, with begin and end date editors placed in the caption panel. deBegin is created here,
 * while deEnd belongs to TReminderFrm. runQuery reopens the query with the chosen units and both
 * dates, and personCount counts the model's rows.
 */
#include "reminders/Bornatsomedays.h"

#include "dataset/DatasetModel.h"
#include "db/ConnectionHelpers.h"
#include "reminders/ReminderQueries.h"
#include "widgets/DateEdit.h"

#include <QVBoxLayout>

namespace vv::reminders {

TBornAtSomeDaysFrm::TBornAtSomeDaysFrm(TReminderQueries& queries, host::IMainApp* app,
                                       QWidget* parent)
    : TReminderFrm(ReminderKind::Birthdays, queries, app, parent),
      model_(new DatasetModel(queries.aqBornInSomeDays(), this)) {
    // System menu and maximise button only.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // deBegin must exist before the caption is built, because the caption places it beside deEnd.
    deBegin = new DateEdit(this);
    deBegin->setObjectName(QStringLiteral("deBegin"));
    // Today comes from the database server's clock, not the workstation's.
    const QDate today = vv::GetSysDatetime(queries.connection()).date();
    deBegin->setNullableDate(today);
    deEnd->setNullableDate(today.addDays(7));
    panelLayout()->addWidget(captionWithEditors(
        QStringLiteral("从") + QString(15, QLatin1Char(' ')) + QStringLiteral("至") +
            QString(14, QLatin1Char(' ')) + QStringLiteral("过生日的人员"),
        {deBegin, deEnd}));
    showListColumns(*model_);
    finishLayout();
}

void TBornAtSomeDaysFrm::runQuery() {
    // An empty editor passes an invalid QDate.
    queries_.openBirthdays(units(), deBegin->nullableDate(), deEnd->nullableDate());
}

QAbstractItemModel* TBornAtSomeDaysFrm::listModel() {
    return model_;
}

int TBornAtSomeDaysFrm::personCount() const {
    return model_->rowCount();
}

}  // namespace vv::reminders
