#pragma once

#include "career/CareerManage.h"

class QComboBox;

namespace vv::career {

class TInterfaceAdjust;

// 试用考核管理: the probation examination of a person on probation (JC_EXAMMANAGE), which the
// state change reads. Seven sections hold the assessments; "使用意见" also holds whether the
// examination was passed, without which nothing is stored. The person comes from the host's
// quick search over the persons on probation of the operator's units. "切换(&T)" arranges the
// sections in one column or two. Opened by the hub's actTryOut.
class TTryOutExamFrm : public TCareerManage {
    Q_OBJECT
public:
    static const QString kRightsKey;  // MMVAVAVARORIRACTTRYOUT

    explicit TTryOutExamFrm(QWidget* parent = nullptr);
    ~TTryOutExamFrm() override;

    void FormCreate() override;

    // "切换(&T)": the other arrangement of the sections.
    void sbSwitchClick();
    // The quick search's description: the persons on probation the operator may see.
    QString PersonSearch() const;

    TInterfaceAdjust& sections() const { return *sections_; }

    QToolButton* sbSwitch = nullptr;
    QComboBox* cbIsPassed = nullptr;
    QPlainTextEdit* meIndividualAbility = nullptr;
    QPlainTextEdit* meCollectivity = nullptr;
    QPlainTextEdit* meIndividualMoral = nullptr;
    QPlainTextEdit* meOrgSpirite = nullptr;
    QPlainTextEdit* meUseIdeas = nullptr;
    QPlainTextEdit* meIndividualWisdom = nullptr;
    QPlainTextEdit* meWordManner = nullptr;

protected:
    std::unique_ptr<common::THistoryEditor> CreateHistoryEditor() override;

private:
    int choosePerson();

    TInterfaceAdjust* sections_ = nullptr;
};

}  // namespace vv::career
