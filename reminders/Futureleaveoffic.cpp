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
    QStringList fields, captions;
    for (const ListColumn& c : listColumns(ReminderKind::Retirements)) {
        fields << c.field;
        captions << c.caption;
    }
    model_->setFields(fields);
    model_->setCaptionProvider([fields, captions](const QString& field) {
        return captions.value(fields.indexOf(field.toUpper()));
    });
    model_->setReadOnly(true);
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
