#pragma once

#include "hub/Personmdichildtempl.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class QBoxLayout;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace vv {
class Dataset;
class Veto;
}  // namespace vv

namespace vv::common {
class THistoryEditor;
class THistoryMemoBox;
class TPersonHeader;
class TPickerEdit;
}  // namespace vv::common

namespace vv::hub {
class TVavavaRoriDM;
}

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
class TCareerManage : public hub::TPersonMDIChildTemplate {
    Q_OBJECT
public:
    // What a window of this kind is made of.
    struct Setup {
        QString objectName;
        QString caption;
        QString rightsKey;  // MMVAVAVARORIR + the command's name, upper case
        QString headerSql;  // the person, parameter :EmpID
        QString rowsSql;    // the person's rows, parameter :EmpID
        QString gradeCaption = QStringLiteral("等级：");
        QString historyTitle = QStringLiteral("历史记录");
        QString historyTip;  // what a click on the history text opens
    };

    ~TCareerManage() override;

    void FormCreate() override;

    // --- Commands ---------------------------------------------------------------------------
    void sbAddClick();
    void sbDeleteClick();
    // Stores the current row; false when a check refused it.
    bool sbSaveClick();
    void sbRefreshClick();
    void sbCloseClick() { close(); }
    // Choosing the person (button 0 tree, 1 list) and loading one directly.
    void edNameButtonClick(int button);
    void LoadPerson(int empId);
    // A click on the history text: the editor of the person's rows, modal.
    void meHistoryClick();

    // --- What the window shows ---------------------------------------------------------------
    common::TPersonHeader& header() const { return *header_; }
    Dataset& rows() const { return *rows_; }
    const CareerRecordRules& rules() const { return *rules_; }
    QString HistoryText() const;
    const QStringList& OperatorUnits() const { return units_; }
    int OperatorID() const { return operatorId_; }

    QToolButton* sbAdd = nullptr;
    QToolButton* sbDelete = nullptr;
    QToolButton* sbRefresh = nullptr;
    QToolButton* sbSave = nullptr;
    QToolButton* sbClose = nullptr;
    QPlainTextEdit* meHistory = nullptr;

protected:
    TCareerManage(const Setup& setup, QWidget* parent);

    // The window's rules; the subclass's constructor hands them in.
    void SetRules(std::unique_ptr<CareerRecordRules> rules);
    // The edit area above the history text, as most windows have it.
    void SetBody(QWidget* editArea);
    // A body of the window's own; it places historyBox() itself.
    void SetOwnBody(QWidget* body);
    common::THistoryMemoBox* historyBox() const { return historyBox_; }
    QHBoxLayout* toolBar() const { return tools_; }
    // The editor of the person's rows; nullptr for a window that lists them itself.
    virtual std::unique_ptr<common::THistoryEditor> CreateHistoryEditor() = 0;
    // The texts of the coded values the pickers show, for the current row.
    virtual void ShowCodedValues() {}

    // --- Pickers of the edit area ---------------------------------------------------------------
    // A read-only picker edit in `parent`, whose buttons call onButton guarded.
    common::TPickerEdit* MakePicker(QWidget* parent, QLineEdit*& edit, const QString& name,
                                    const std::function<void(int)>& onButton);
    // Whether a person is loaded; shows noPerson (when given) when not.
    bool PersonLoaded(const QString& noPerson) const;
    // The unit pickers (0 tree, 1 list) store a chosen code into the current row's field.
    void PickUnitInto(int button, const QString& field, const QString& noPerson);
    // The person pickers store a chosen person into the field; they offer the persons of the
    // unit in withinField when one is stored there, else every unit.
    void PickPersonInto(int button, const QString& field, const QString& withinField,
                        const QString& noPerson);
    // The current row in edit mode (a new one when there are none).
    void EditRow();
    QVariant RowValue(const QString& field) const;
    void Guarded(const std::function<void()>& f);

    hub::TVavavaRoriDM& hub_;

private:
    void buildCommon(const Setup& setup);
    void rowsAfterInsert();
    void rowsBeforePost(Veto& veto);
    void rowsAfterPost();
    void afterRowStored();
    void RebuildMemo();

    QString rightsKey_;
    std::unique_ptr<CareerRecordRules> rules_;
    int operatorId_ = 0;
    QStringList units_;
    bool saving_ = false;  // sbSaveClick does the work after the store itself

    common::TPersonHeader* header_ = nullptr;
    Dataset* rows_ = nullptr;
    common::THistoryMemoBox* historyBox_ = nullptr;
    QHBoxLayout* tools_ = nullptr;
    QBoxLayout* layout_ = nullptr;
};

}  // namespace vv::career
