/*
 * Sets up the modal editor of one person's JC_JOB rows. The history editor base reads the rows of
 * the person given as :empid and shows the listed columns under their captions. It reports stored
 * and deleted rows to the host under the job record kind.
 */
#include "events/JobmanagePrior.h"

namespace vv::events {

TJobManagePrior::TJobManagePrior(common::IWindowContext& context, QWidget* parent)
    : THistoryEditor(context, QStringLiteral("岗位变动编辑窗口"), parent) {
    setObjectName(QStringLiteral("JobManagePrior"));
    // The :empid parameter is what limits the editor to the rows of a single person.
    SetSQL(QStringLiteral("select  * from  JC_JOB\nwhere empid = :empid"));
    // The unit column shows the new unit, as its caption says.
    SetColumns({
        {QStringLiteral("EMPID"), QStringLiteral("人员姓名"), true},
        {QStringLiteral("NEWORGANIZATION"), QStringLiteral("新任机构")},
        {QStringLiteral("JOBID"), QStringLiteral("岗位名称")},
        {QStringLiteral("JOBCORRESPONDID"), QStringLiteral("岗位类别")},
        {QStringLiteral("JOBPARAMETER"), QStringLiteral("岗位参数")},
        {QStringLiteral("NEWJOBTIME"), QStringLiteral("任岗时间")},
        {QStringLiteral("CHANGETYPE"), QStringLiteral("转岗类型")},
        {QStringLiteral("REASON"), QStringLiteral("岗位变动原因")},
        {QStringLiteral("ALLOWORGANIZATION"), QStringLiteral("批准机构")},
        {QStringLiteral("ALLOWMAN"), QStringLiteral("责任人")},
        {QStringLiteral("ALLOWDATE"), QStringLiteral("批准 时间")},
        {QStringLiteral("FILENO"), QStringLiteral("批准文件编号")},
    });
    // The record kind decides under which kind the host hears of each stored or deleted row.
    SetRecordKind(host::InfoKind::Job);
}

}  // namespace vv::events
