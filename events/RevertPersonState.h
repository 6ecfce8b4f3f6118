#pragma once

#include "hub/Personmdichildtempl.h"

#include <QStringList>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace vv {
class DateEdit;
class Dataset;
class Veto;
}  // namespace vv

namespace vv::hub {
class TVavavaRoriDM;
}

namespace vv::common {
class TPersonHeader;
}

namespace vv::events {

using common::TPersonHeader;

// 人员状态改变: corrects a person's state and state date directly in the person's record,
// with any state of the state table, after a confirmation. No history row, no message: the
// way back from a leave or a wrong state change. Opened by the hub's actRevertState.
class TRevertPersonStateFrm : public hub::TPersonMDIChildTemplate {
    Q_OBJECT
public:
    static const QString kRightsKey;  // MMVAVAVARORIRACTREVERTSTATE

    explicit TRevertPersonStateFrm(QWidget* parent = nullptr);
    ~TRevertPersonStateFrm() override;

    void FormCreate() override;

    // Choosing the person (button 0 tree, 1 list) and loading one directly.
    void edNameButtonClick(int button);
    void LoadPerson(int empId);
    // "保存(&S)": stores the state; false when declined or nothing was changed.
    bool sbSaveClick();

    TPersonHeader& header() const { return *header_; }
    // The person's record the fields edit.
    Dataset& aqPerson() const;
    const QStringList& OperatorUnits() const { return units_; }

    QLineEdit* edOperator = nullptr;
    QLineEdit* edOperateTime = nullptr;
    QComboBox* cbState = nullptr;
    DateEdit* deStateDate = nullptr;
    QToolButton* sbSave = nullptr;

private:
    void buildUi();
    void beforePost(Veto& veto);

    hub::TVavavaRoriDM& hub_;
    int operatorId_ = 0;
    QStringList units_;
    TPersonHeader* header_ = nullptr;
};

}  // namespace vv::events
