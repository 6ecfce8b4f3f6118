// Personnel events: state changes, leaving with its checklist, job changes.

#include "schema/ColumnMakers.h"

namespace vv::schema {

using namespace cols;

// Appends five tables: state changes, the leave record, the list of leave items, the per-person
// checklist and job changes. Every table except JC_APARTITEMS is keyed on ID with a non-unique
// EMPID index, so a person can have many rows of each. JC_APARTITEMS belongs to no person; it is
// keyed on ITEMID and has no index. JC_APARTPROCEDURE.ITEMID is an integer built with
// REF_JC_APARTITEMS, which ties each checklist row to an item of that list. LEAVETYPE and STATE
// are both built with REF_JC_PERSONSTATE, as is JC_EMPLOYEE.STATE. All five tables set captions to
// true.
void addEventTables(std::vector<TableDef>& out) {
    // One row per state change of a person.
    out.push_back({"JC_ENACTMENTSTATE",
                   {
                       key("ID", "编号"),
                       person("EMPID", "人员"),
                       integer("STATE", "人员状态", "REF_JC_PERSONSTATE"),
                       date("STATEDATE", "状态日期"),
                       text("AUDITFILENO", 40, "文件编号"),
                       unit("AUDITORGANIZATION", "批准机构"),
                       person("AUDITPERSON", "责任人"),
                       date("AUDITDATE", "批准日期"),
                       createDate(),
                       createUser(),
                   },
                   {"ID"},
                   {{{"EMPID"}}},
                   true});

    // The leave record; approval writes LEAVETYPE into the person's state.
    out.push_back({"JC_APARTPERSON",
                   {
                       key("ID", "编号"),
                       person("EMPID", "人员"),
                       integer("LEAVETYPE", "离职形式", "REF_JC_PERSONSTATE"),
                       date("LEAVEDATE", "离职时间"),
                       yesNo("EXPECTATION", "期望离职"),
                       date("ENDSALARY", "止薪时间"),
                       text("LEAVEREASON", 100, "离职原因"),
                       text("CONTRACTEXEC", 60, "合同执行", VV_DICT("LG")),
                       person("CONTRACTMAN", "合同责任人"),
                       date("CONTRACTDATE", "审核通过时间"),
                       dict("CONNECTED", VV_DICT("BB"), "工作交接"),
                       person("RECEIVER", "交接责任人"),
                       date("RECEIVEDATE", "工作交接时间"),
                       unit("CONFIRMORGANIZATION", "批准单位"),
                       person("CONFIRMPERSON", "批准责任人"),
                       text("FILENO", 40, "文件编号"),
                       text("ARCHIVENO", 30, "档案转递单"),
                       date("SENDDATE", "转出时间"),
                       person("SENDER", "转出人"),
                       text("ARCHIVERESIVEPERSON", 100, "档案收件人"),
                       // Holds "不需缴纳" and the like, so wider than a yes/no text.
                       text("ISPAYWYJ", 10, "是否交纳违约金", "LIST_PAYWYJ"),
                       yesNo("ISOVERAPARTPROCEDURE", "是否办完离职手续"),
                       integer("DEADTYPE", "处理类型"),
                       date("DEADTIME", "处理时间"),
                       unit("DEALORGANIZATION", "处理机构"),
                       person("DEALMAN", "处理人"),
                       text("MEMO", 200, "备注"),
                       createDate(),
                       createUser(),
                   },
                   {"ID"},
                   {{{"EMPID"}}},
                   true});

    // The maintained list of leave procedure items.
    out.push_back({"JC_APARTITEMS",
                   {
                       key("ITEMID", "编号"),
                       text("DES", 100, "离职手续项"),
                       yesNo("ISUSED", "是否可用"),
                       createUser(),
                       createDate(),
                   },
                   {"ITEMID"},
                   {},
                   true});

    // A person's leave checklist, one row per item.
    out.push_back({"JC_APARTPROCEDURE",
                   {
                       key("ID", "编号"),
                       person("EMPID", "人员"),
                       integer("ITEMID", "交接情况", "REF_JC_APARTITEMS"),
                       yesNo("ISRECEIVED", "是否已经交接"),
                       createUser(),
                       createDate(),
                   },
                   {"ID"},
                   {{{"EMPID"}}},
                   true});

    // One row per job change. OLDJOBCORRESPONDID records the former post category where the
    // batch change knows it.
    out.push_back({"JC_JOB",
                   {
                       key("ID", "编号"),
                       person("EMPID", "人员"),
                       unit("ORGANIZATION", "原机构"),
                       unit("NEWORGANIZATION", "新任机构"),
                       unit("JOBID", "岗位名称"),
                       integer("JOBCORRESPONDID", "岗位类别", "REF_JC_JOBPARAMETER"),
                       numeric("JOBPARAMETER", 12, 4, "岗位系数"),
                       integer("OLDJOBCORRESPONDID", "原岗位类别", "REF_JC_JOBPARAMETER"),
                       date("NEWJOBTIME", "任岗时间"),
                       dict("CHANGETYPE", VV_DICT("RM"), "转岗形式"),
                       unit("ALLOWORGANIZATION", "批准机构"),
                       person("ALLOWMAN", "责任人"),
                       date("ALLOWDATE", "批准时间"),
                       text("FILENO", 40, "批准文件"),
                       text("REASON", 254, "岗位变动原因"),
                       createDate(),
                       createUser(),
                   },
                   {"ID"},
                   {{{"EMPID"}}},
                   true});
}

}  // namespace vv::schema
