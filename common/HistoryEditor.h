#pragma once

#include "host/InfoKinds.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QToolButton;

namespace vv {
class Dataset;
class Veto;
}  // namespace vv

namespace vv::host {
class TFormatGridEdit;
}

namespace vv::common {

class IWindowContext;

// The modal editor of one person's history rows, opened from a click on a management
// window's history memo ("岗位变动编辑窗口" and the like): the host's formatted grid over every
// row of the person, and the tool bar "刷新(&R)", "删除(&D)", "保存(&S)", "调整" (fit the
// columns to their contents), "打印(&P)" (the grid's print preview) and "关闭(&C)". Rows are
// stored as edited: no checks, and the person's record is not updated; closing keeps a
// correction still being typed. A save tells the host that the person and the row changed
// (the employee row, then the row of its kind); a delete that the row went.
//
//   class TJobManagePrior : public common::THistoryEditor {
//       TJobManagePrior(IWindowContext& context, QWidget* parent)
//           : THistoryEditor(context, QStringLiteral("岗位变动编辑窗口"), parent) {
//           SetSQL(QStringLiteral("select  * from  JC_JOB\nwhere empid = :empid"));
//           SetColumns({{"EMPID", "人员姓名", true}, {"NEWORGANIZATION", "新任机构"}, ...});
//           SetRecordKind(host::InfoKind::Job);
//       }
//   };
class THistoryEditor : public QDialog {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
        bool readOnly = false;
    };

    THistoryEditor(IWindowContext& context, const QString& caption, QWidget* parent = nullptr);
    ~THistoryEditor() override;

    // The statement of the person's rows; it takes the person as :empid (any case).
    void SetSQL(const QString& sql, const QStringList& keyFields = {QStringLiteral("ID")});
    // The grid's columns in this order under these captions; other fields stay hidden.
    void SetColumns(const QList<Column>& columns);
    // The record kind the host is told about after a save or delete; none: the host is not
    // told. employeeToo: a save is announced for the person's record first.
    void SetRecordKind(std::optional<host::InfoKind::Value> kind, bool employeeToo = true) {
        recordKind_ = kind;
        employeeToo_ = employeeToo;
    }
    // Opens the person's rows.
    void OpenFor(int empId);

    void sbRefreshClick();
    void sbDeleteClick();
    // "修改(&E)": the current row in edit mode.
    void sbEditClick();
    void sbSaveClick();
    void sbAdjustClick();
    void sbPrintClick();

    host::TFormatGridEdit& grid() const { return *grid_; }
    Dataset& query() const;

    QToolButton* sbRefresh = nullptr;
    QToolButton* sbDelete = nullptr;
    QToolButton* sbEdit = nullptr;  // hidden unless the editor shows it
    QToolButton* sbSave = nullptr;
    QToolButton* sbAdjust = nullptr;
    QToolButton* sbPrint = nullptr;
    QToolButton* sbClose = nullptr;

protected:
    void done(int result) override;
    IWindowContext& context() const { return context_; }

private:
    void setUpColumns();
    void guarded(const std::function<void()>& f);
    void afterPost();

    IWindowContext& context_;
    host::TFormatGridEdit* grid_;
    QList<Column> columns_;
    QVariant empId_;
    std::optional<host::InfoKind::Value> recordKind_ = host::InfoKind::Employee;
    bool employeeToo_ = true;
};

}  // namespace vv::common
