#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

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
// (SendZomarConvertMsg(true, 0, EMPID, -1), then (true, kind, EMPID, ID)); a delete that the
// row went (false, kind, EMPID, ID).
//
//   class TJobManagePrior : public common::THistoryEditor {
//       TJobManagePrior(IWindowContext& context, QWidget* parent)
//           : THistoryEditor(context, QStringLiteral("岗位变动编辑窗口"), parent) {
//           SetSQL(QStringLiteral("select  * from  JC_JOB\nwhere empid = :empid"));
//           SetColumns({{"EMPID", "人员姓名", true}, {"NEWORGANIZATION", "新任机构"}, ...});
//           SetRecordKind(1);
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
    // The record kind the host is told about after a save or delete; -1: the host is not
    // told. employeeToo: a save is announced for the person's record (kind 0) first.
    void SetRecordKind(int kind, bool employeeToo = true) {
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
    void rememberDeleted(Veto& veto);
    void afterDelete();
    void afterPost();

    IWindowContext& context_;
    host::TFormatGridEdit* grid_;
    QList<Column> columns_;
    QVariant empId_;
    int recordKind_ = 0;
    bool employeeToo_ = true;
    int deletingEmpId_ = -1;
    int deletingId_ = -1;
};

}  // namespace vv::common
