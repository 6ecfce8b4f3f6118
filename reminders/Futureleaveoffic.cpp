/*
 * Builds the retirement reminder window: a person list read through a DatasetModel over the shared
 * retirement query, with only the base's end-date editor in the caption panel. runQuery reopens
 * that query for the chosen units up to the end date, and the list model and personCount read the
 * same dataset.
 */
#include "reminders/Futureleaveoffic.h"

#include "dataset/DatasetModel.h"
#include "reminders/ReminderQueries.h"
#include "widgets/DateEdit.h"

#include <QVBoxLayout>

namespace vv::reminders {

TFutureLeaveOfficeFrm::TFutureLeaveOfficeFrm(TReminderQueries& queries, host::IMainApp* app,
                                             QWidget* parent)
    : TReminderFrm(ReminderKind::Retirements, queries, app, parent),
      model_(new DatasetModel(queries.aqFutrueLeaveOffice(), this)) {
    panelLayout()->addWidget(captionWithEditors(
        QStringLiteral("在") + QString(14, QLatin1Char(' ')) + QStringLiteral("之前将要退休的员工"),
        {deEnd}));
    showListColumns(*model_);
    finishLayout();
}

void TFutureLeaveOfficeFrm::runQuery() {
    // Without a date the workstation's today is the base date.
    if (!deEnd->nullableDate().isValid())
        deEnd->setNullableDate(QDate::currentDate());
    queries_.openRetirements(units(), deEnd->nullableDate());
}

QAbstractItemModel* TFutureLeaveOfficeFrm::listModel() {
    return model_;
}

int TFutureLeaveOfficeFrm::personCount() const {
    return model_->rowCount();
}

}  // namespace vv::reminders
