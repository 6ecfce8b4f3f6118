#pragma once

#include "common/ApprovalBox.h"
#include "hub/PersonManage.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class QLineEdit;
class QPlainTextEdit;

namespace vv {
class Dataset;
class Veto;
}  // namespace vv

namespace vv::common {
class THistoryEditor;
class THistoryMemoBox;
class TPickerEdit;
}  // namespace vv::common

namespace vv::career {

class CareerRecordRules;

// The management window of one kind of career record: the read-only person header "员工信息"
// with the person pickers, the rows of the person in the window's table (the current row is
// what the edit area shows), the history text, whose click opens the editor of the rows, and
// the tool bar "增加(&A)", "删除(&D)", "刷新(&R)", "保存(&S)", "关闭(&C)". The window's rules
// (CareerRecordRules) fill a new row, check it before it is stored and write what it changes
// elsewhere, in one transaction with the row; the host hears of stored and deleted rows as
// the rules say. A title, position, reward or disciplinary window supplies its table, its
// edit area, its rules and its editor.
class TCareerManage : public hub::TPersonManage {
    Q_OBJECT
public:
    // What a window of this kind is made of.
    // What a window of this kind is made of: the person window's setup (the tool bar, the
    // reference queries and the person pickers are the same for every career window), by
    // default the header statement of the values the header shows, and the rows.
    struct Setup : hub::TPersonManage::Setup {
        Setup();
        QString rowsSql;  // the person's rows, parameter :EmpID
        QString gradeCaption = QStringLiteral("等级：");
        QString historyTitle = QStringLiteral("历史记录");
        QString historyTip;  // what a click on the history text opens
    };

    ~TCareerManage() override;

    // --- Commands ---------------------------------------------------------------------------
    void sbAddClick();
    void sbDeleteClick();
    // Stores the current row; false when a check refused it.
    bool sbSaveClick();
    void sbRefreshClick();
    // A click on the history text: the editor of the person's rows, modal.
    void meHistoryClick();

    // --- What the window shows ---------------------------------------------------------------
    Dataset& rows() const { return *rows_; }
    const CareerRecordRules& rules() const { return *rules_; }
    QString HistoryText() const;

    QPlainTextEdit* meHistory = nullptr;

protected:
    TCareerManage(const Setup& setup, QWidget* parent);

    // The window's rules; the subclass's constructor hands them in.
    void SetRules(std::unique_ptr<CareerRecordRules> rules);
    // The edit area above the history text, as most windows have it.
    void SetBody(QWidget* editArea);
    // The same made of two groups side by side with a third under them.
    void SetBody(QWidget* left, int leftStretch, QWidget* right, int rightStretch, QWidget* below);
    // A body of the window's own; it places historyBox() itself.
    void SetOwnBody(QWidget* body);
    common::THistoryMemoBox* historyBox() const { return historyBox_; }
    // The editor of the person's rows; nullptr for a window that lists them itself.
    virtual std::unique_ptr<common::THistoryEditor> CreateHistoryEditor() = 0;
    // The texts of the coded values the pickers show, for the current row (the approval
    // group's are shown already).
    virtual void ShowCodedValues() {}

    // --- Pickers of the edit area ---------------------------------------------------------------
    // A read-only picker edit in `parent`, whose buttons call onButton guarded.
    common::TPickerEdit* MakePicker(QWidget* parent, QLineEdit*& edit, const QString& name,
                                    const std::function<void(int)>& onButton);
    // The unit pickers (0 tree, 1 list) store a chosen code into the current row's field.
    void PickUnitInto(int button, const QString& field, const QString& noPerson);
    // The person pickers store a chosen person into the field; they offer the persons of the
    // unit in withinField when one is stored there, else every unit.
    void PickPersonInto(int button, const QString& field, const QString& withinField,
                        const QString& noPerson);
    // The approval group of the rows: its unit and person pickers answer as PickUnitInto and
    // PickPersonInto (the person from the chosen unit), noPerson when no person is chosen.
    common::TApprovalBox* AddApprovalBox(const QString& title,
                                         const common::TApprovalBox::Setup& setup,
                                         const QString& noPerson);
    void PickApprovingUnit(int button);
    void PickApprover(int button);
    // The current row in edit mode (a new one when there are none).
    void EditRow();
    QVariant RowValue(const QString& field) const;

private:
    void buildCommon(const Setup& setup);
    void rowsAfterInsert();
    void rowsBeforePost(Veto& veto);
    void rowsAfterPost();
    void afterRowStored();
    void RebuildMemo();
    void showCodedValues();

    std::unique_ptr<CareerRecordRules> rules_;
    bool saving_ = false;  // sbSaveClick does the work after the store itself

    Dataset* rows_ = nullptr;
    common::THistoryMemoBox* historyBox_ = nullptr;
    common::TApprovalBox* approval_ = nullptr;
    QString noPersonForApproval_;
};

}  // namespace vv::career
