#pragma once

#include "hub/Personmdichildtempl.h"

#include <QDate>
#include <QList>
#include <QStringList>

class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace vv {
class DateEdit;
}

namespace vv::host {
class TFormatGridEdit;
}

namespace vv::hub {
class TVavavaRoriDM;
}

namespace vv::career {

// 日常管理统计: every personnel event of a period, one read-only page per kind (job, title and
// position changes, leaving, state changes, rewards, punishments, probation examinations and
// the four kinds of qualification), of the persons in the units the operator may see. The
// period opens as the current month of the server's date. Opened by the hub's
// actStatPeaceTime.
class TStatePeaceTimeControlFrm : public hub::TPersonMDIChildTemplate {
    Q_OBJECT
public:
    static const QString kRightsKey;  // MMVAVAVARORIRACTSTATPEACETIME

    explicit TStatePeaceTimeControlFrm(QWidget* parent = nullptr);
    ~TStatePeaceTimeControlFrm() override;

    void FormCreate() override;

    // "统计": every page reads the events of the period again; nothing when a date is empty.
    void btnStatClick();
    // "打印报表": the print preview of the page in sight (the qualification pages but the
    // technical one have none).
    void btnPrintClick();
    // "调整属性": the page's grid into or out of adjusting its columns.
    void btnAdjustClick();
    // The page of a radio button (0 to 11).
    void ShowPage(int page);
    int CurrentPage() const;

    host::TFormatGridEdit& Page(int page) const { return *grids_.at(page); }
    int PageCount() const { return static_cast<int>(grids_.size()); }
    // The operator's unit condition, computed at creation.
    const QString& UnitCondition() const { return unitCondition_; }

    DateEdit* deStart = nullptr;
    DateEdit* deEnd = nullptr;
    QPushButton* btnStat = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnAdjust = nullptr;
    QPushButton* btnClose = nullptr;
    QList<QRadioButton*> choices;

private:
    void guarded(const std::function<void()>& f);
    void showAdjustCaption();

    hub::TVavavaRoriDM& hub_;
    QString unitCondition_;
    QStackedWidget* pages_ = nullptr;
    QList<host::TFormatGridEdit*> grids_;
};

}  // namespace vv::career
