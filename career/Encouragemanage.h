#pragma once

#include "career/CareerManage.h"
#include "common/HistoryEditor.h"

namespace vv {
class DateEdit;
}

namespace vv::career {

// 奖励管理: a person's rewards as rows of JC_ENCRECORD; the host hears of every stored and
// deleted row. Opened by the hub's actEncourage.
class TEncourageManage : public TCareerManage {
    Q_OBJECT
public:
    static const QString kRightsKey;  // MMVAVAVARORIRACTENCOURAGE

    explicit TEncourageManage(QWidget* parent = nullptr);

    QLineEdit* edEncItem = nullptr;
    QLineEdit* edEncourageOrganization = nullptr;
    QLineEdit* edFileNo = nullptr;
    QLineEdit* edRecordMen = nullptr;
    DateEdit* deRecordTime = nullptr;
    QPlainTextEdit* meEncDetail = nullptr;
    QPlainTextEdit* meEncWay = nullptr;

protected:
    std::unique_ptr<common::THistoryEditor> CreateHistoryEditor() override;
};

// 奖励情况编辑: the modal editor of one person's reward rows.
class TEncouragePriorFrm : public common::THistoryEditor {
    Q_OBJECT
public:
    explicit TEncouragePriorFrm(common::IWindowContext& context, QWidget* parent = nullptr);
};

}  // namespace vv::career
