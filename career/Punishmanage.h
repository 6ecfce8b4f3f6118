#pragma once

#include "career/CareerManage.h"
#include "common/HistoryEditor.h"

#include <memory>

namespace vv {
class DateEdit;
}

namespace vv::common {
class EmployeeRules;
}

namespace vv::employee {
class TEmployeeDM;
}  // namespace vv::employee

namespace vv::career {

class TInterfaceAdjust;

// 纪律处分管理: a person's disciplinary cases as rows of JC_PUNISHRECORD, in five sections
// (facts, appeal, final result, punishment, records) that "切换(&T)" arranges in one column or
// two; the host hears of every stored and deleted row. The window keeps an employee data
// module of its own. Opened by the hub's actPublishmanage.
class TPunishManage : public TCareerManage {
    Q_OBJECT
public:
    static const QString kRightsKey;  // MMVAVAVARORIRACTPUBLISHMANAGE

    explicit TPunishManage(QWidget* parent = nullptr);
    ~TPunishManage() override;

    void FormCreate() override;

    // "切换(&T)": the other arrangement of the sections.
    void sbSwitchClick();
    // The party, appeal unit and appellant pickers (0 tree, 1 list); nothing without a person.
    void edPartyButtonClick(int button);
    void edAppealOrgButtonClick(int button);
    void edAppealManButtonClick(int button);

    TInterfaceAdjust& sections() const { return *sections_; }
    employee::TEmployeeDM& employeeDM() const { return *employeeDM_; }

    QToolButton* sbSwitch = nullptr;
    DateEdit* dePunishDate = nullptr;
    QLineEdit* edParty = nullptr;
    QPlainTextEdit* mePunishRecord = nullptr;
    QLineEdit* edAppealMan = nullptr;
    QLineEdit* edAppealOrg = nullptr;
    DateEdit* deAppealDate = nullptr;
    QPlainTextEdit* meAppealResult = nullptr;
    QLineEdit* edProcessOrg = nullptr;
    QLineEdit* edProcessPerson = nullptr;
    QPlainTextEdit* meProcessWay = nullptr;
    QPlainTextEdit* meResult = nullptr;

protected:
    std::unique_ptr<common::THistoryEditor> CreateHistoryEditor() override;
    void ShowCodedValues() override;

private:
    std::unique_ptr<common::EmployeeRules> employeeRules_;
    employee::TEmployeeDM* employeeDM_ = nullptr;
    TInterfaceAdjust* sections_ = nullptr;
};

// 纪律处分编辑: the modal editor of one person's disciplinary rows.
class TPunishPriorForm : public common::THistoryEditor {
    Q_OBJECT
public:
    explicit TPunishPriorForm(common::IWindowContext& context, QWidget* parent = nullptr);
};

}  // namespace vv::career
