#pragma once

#include "career/CareerManage.h"
#include "common/HistoryEditor.h"

class QComboBox;

namespace vv {
class DateEdit;
}

namespace vv::career {

// 职称变动管理: a person's title changes as rows of JC_TITILE. A stored row writes the new title
// and grade (and the approval date as the title date) into the person's record. Opened by the
// hub's actTitleChange.
class TTitleManage : public TCareerManage {
    Q_OBJECT
public:
    static const QString kRightsKey;  // MMVAVAVARORIRACTTITLECHANGE

    explicit TTitleManage(QWidget* parent = nullptr);

    // The approving unit and approver pickers (0 tree, 1 list).
    void edAllowCompanyButtonClick(int button) { PickApprovingUnit(button); }
    void edAllowPersonButtonClick(int button) { PickApprover(button); }

    QComboBox* cbTitle = nullptr;
    QComboBox* cbTitleLevel = nullptr;
    QLineEdit* edAllowCompany = nullptr;
    QLineEdit* edAllowPerson = nullptr;
    DateEdit* deAllowDate = nullptr;
    QLineEdit* edAllowFileNo = nullptr;
    QPlainTextEdit* meReason = nullptr;

protected:
    std::unique_ptr<common::THistoryEditor> CreateHistoryEditor() override;
};

// 职位变动编辑: the modal editor of one person's title rows.
class TTitlePriorForm : public common::THistoryEditor {
    Q_OBJECT
public:
    explicit TTitlePriorForm(common::IWindowContext& context, QWidget* parent = nullptr);
};

}  // namespace vv::career
