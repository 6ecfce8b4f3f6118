#pragma once

#include "career/CareerManage.h"
#include "common/HistoryEditor.h"

class QComboBox;

namespace vv {
class DateEdit;
}

namespace vv::career {

// 职务变动管理: a person's position (cadre post) changes as rows of JC_POSITION; the person's
// record is not changed. Opened by the hub's actPositionChange.
class TPositionManage : public TCareerManage {
    Q_OBJECT
public:
    static const QString kRightsKey;  // MMVAVAVARORIRACTPOSITIONCHANGE

    explicit TPositionManage(QWidget* parent = nullptr);

    // The approving unit and approver pickers (0 tree, 1 list).
    void edAllowOrgButtonClick(int button) { PickApprovingUnit(button); }
    void edAllowPersonButtonClick(int button) { PickApprover(button); }

    QComboBox* cbNewPosition = nullptr;
    QComboBox* cbNewPositionLevel = nullptr;
    QComboBox* cbLevealSymbol = nullptr;
    QComboBox* cbGroupMember = nullptr;
    QComboBox* cbHoldTitleType = nullptr;
    QComboBox* cbElevateType = nullptr;
    QLineEdit* edAllowOrg = nullptr;
    QLineEdit* edAllowPerson = nullptr;
    DateEdit* deAllowDate = nullptr;
    QLineEdit* edAllowFileNo = nullptr;
    QPlainTextEdit* meMemo = nullptr;

protected:
    std::unique_ptr<common::THistoryEditor> CreateHistoryEditor() override;
};

// 职务变动编辑: the modal editor of one person's position rows.
class TPositionPriorFrm : public common::THistoryEditor {
    Q_OBJECT
public:
    explicit TPositionPriorFrm(common::IWindowContext& context, QWidget* parent = nullptr);
};

}  // namespace vv::career
