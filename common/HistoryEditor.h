#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QTableView;
class QToolButton;

namespace vv {
class Dataset;
class DatasetModel;
class Veto;
}  // namespace vv

namespace vv::common {

class IWindowContext;

// The modal editor of one person's history rows, opened from a click on a management
// window's history memo: a grid of every row of the person and the tool bar "刷新(&R)",
// "删除(&D)", "保存(&S)", "调整" (fit the columns to their contents), "打印(&P)" and
// "关闭(&C)". Rows are stored as edited: no checks, and the person's record is not updated.
// A save tells the host that the person and the row changed (SendZomarConvertMsg(true, 0,
// EMPID, -1), then (true, kind, EMPID, ID)); a delete that the row went (false, kind, EMPID,
// ID).
//
//   THistoryEditor editor(context, QStringLiteral("岗位变动编辑窗口"), this);
//   editor.SetSQL(QStringLiteral("select  * from  JC_JOB\nwhere empid = :empid"));
//   editor.SetColumns({{"EMPNAME", "人员姓名", true}, {"ORGANIZATION", "新任机构"}, ...});
//   editor.SetRecordKind(1);
//   editor.OpenFor(empId);
//   editor.exec();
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
    // The grid's columns in order; without any the grid shows every field.
    void SetColumns(const QList<Column>& columns);
    // The record kind the host is told about after a save or delete; -1 (the default) sends
    // nothing for the row.
    void SetRecordKind(int kind) { recordKind_ = kind; }
    // "打印(&P)" shows only when the editor has a print handler.
    void SetPrintHandler(std::function<void(QTableView&)> print);
    // Closes the query, sets its person and opens it again.
    void OpenFor(int empId);

    void sbRefreshClick();
    void sbDeleteClick();
    void sbSaveClick();
    void sbAdjustClick();
    void sbPrintClick();

    Dataset& query() const { return *query_; }
    DatasetModel& model() const { return *model_; }
    QTableView* grid() const { return grid_; }

    QToolButton* sbRefresh = nullptr;
    QToolButton* sbDelete = nullptr;
    QToolButton* sbSave = nullptr;
    QToolButton* sbAdjust = nullptr;
    QToolButton* sbPrint = nullptr;
    QToolButton* sbClose = nullptr;

protected:
    IWindowContext& context() const { return context_; }

private:
    void guarded(const std::function<void()>& f);
    void rememberDeleted(Veto& veto);
    void afterDelete();
    void afterPost();

    IWindowContext& context_;
    Dataset* query_;
    DatasetModel* model_;
    QTableView* grid_;
    std::function<void(QTableView&)> print_;
    int recordKind_ = -1;
    int deletingEmpId_ = -1;
    int deletingId_ = -1;
};

}  // namespace vv::common
