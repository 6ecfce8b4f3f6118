// Tables of the application's other modules that this module reads or imports into:
// recruitment (ZP_), salary (XC_), insurance (BX_) and contracts (HT_).

#include "schema/ColumnMakers.h"

namespace vv::schema {

using namespace cols;

// Appends the definitions to out without clearing it, so the order of the push_back calls is the
// order the tables appear in. Each definition gives the table name, its columns, the key columns,
// zero or more column groups and a final flag. For example, ZP_INVITEE is keyed on INVETEEID alone
// and has no groups.
void addOtherModuleTables(std::vector<TableDef>& out) {
    // Applicants. INVETEEID comes from the person key generator, so an applicant who is
    // hired keeps the number as EMPID.
    out.push_back({"ZP_INVITEE",
                   {
                       key("INVETEEID", "应聘者编号"),
                       text("NAME", 30, "姓名"),
                       text("GENDER", 10, "性别", "LIST_GENDER"),
                       date("BIRTHDAY", "出生日期"),
                       dict("IDENTIFYTYPE", VV_DICT("CG"), "证件类别"),
                       text("IDENTIFYNUM", 30, "证件号码"),
                       dict("NATIONALITY", VV_DICT("AE"), "民族"),
                       dict("POLICVISAGE", VV_DICT("AT"), "政治面貌"),
                       dict("ISMARRIED", VV_DICT("BG"), "婚姻状况"),
                       text("EDUCATIONALLEVEL", 20, "学历", "REF_DA_EDUCATELEVEL"),
                       text("DEGREE", 20, "学位", "REF_DA_DEGREELEVEL"),
                       text("SPECIAL", 20, "所学专业", "REF_DA_SPECIAL"),
                       text("GRADUATESCHOOL", 40, "毕业学校"),
                       text("TELEPHONE", 30, "联系电话"),
                       text("MOBILEPHONE", 30, "移动电话"),
                       text("EMAIL", 60, "电子邮件"),
                       text("ADDRESS", 254, "联系地址"),
                       text("APPLYJOB", 60, "应聘岗位"),
                       yesNo("ISSPECIALITY", "是否专业对口"),
                       memo("MEMO", "备注"),
                       createUser(),
                       createDate(),
                   },
                   {"INVETEEID"},
                   {},
                   true});

    // The hiring process of an applicant; TRYOUTDATE is the agreed probation in days.
    out.push_back({"ZP_INVETEEPROCESS",
                   {
                       key("INVETEEID", "应聘者编号"),
                       integer("TRYOUTDATE", "试用期(天)"),
                   },
                   {"INVETEEID"},
                   {},
                   true});

    // Salary and attendance base, one row per person.
    out.push_back({"XC_SALARYTIMECARD",
                   {
                       key("ID", "编号"),
                       person("EMPID", "人员"),
                       date("BEGINDATE", "开始时间"),
                       numeric("PERSONINCOMETAXPOINT", 12, 2, "个人所得税起征点"),
                       yesNo("USERTIMECARD", "是否使用考勤"),
                       numeric("WORKHOURSOFDAYS", 5, 2, "每日工作小时数"),
                       yesNo("TEMPLISUSED", "是否使用临时模板"),
                       yesNo("NEEDPAYSALARY", "是否发放薪资"),
                       text("BANKNAME", 60, "开户银行"),
                       text("BANKACCOUNT", 40, "银行账号"),
                       numeric("BASESALARY", 12, 2, "基本工资"),
                       createUser(),
                       createDate(),
                   },
                   {"ID"},
                   {{{"EMPID"}}},
                   true});

    // Insurance types. BX_VAVAVARORI.INSTYPE holds this ID through the REF_BX_FORMULARDEFINE
    // reference, so renumbering a row here changes what the existing insured-person rows point at.
    out.push_back({"BX_FORMULARDEFINE",
                   {
                       key("ID", "险种编号"),
                       text("INSURANCENAME", 60, "险种名称"),
                   },
                   {"ID"},
                   {},
                   true});

    // Insured persons, one row per person and insurance type.
    out.push_back({"BX_VAVAVARORI",
                   {
                       key("ID", "编号"),
                       person("EMPID", "人员"),
                       integer("INSTYPE", "险种", "REF_BX_FORMULARDEFINE"),
                       text("INSURANCENO", 40, "参保编号"),
                       numeric("PAYBASE", 12, 2, "缴费基数"),
                       date("BEGINDATE", "参保时间"),
                       date("ENDDATE", "停保时间"),
                       createUser(),
                       createDate(),
                   },
                   {"ID"},
                   {{{"EMPID", "INSTYPE"}}},
                   true});

    // Labour contracts, their clauses and attachment agreements.
    out.push_back({"HT_CONTRACT",
                   {
                       key("CONTRACTID", "合同内部编号"),
                       person("EMPID", "人员"),
                       text("NOS", 40, "合同编号"),
                       unit("ORGANIZATION", "签订合同时所在单位"),
                       text("PROPERTY", 40, "合同性质"),
                       date("BEGINDATE", "合同开始时间"),
                       date("ENDDATE", "合同终止时间"),
                       text("EXECFLAG", 20, "合同执行标志", "LIST_EXECFLAG"),
                   },
                   {"CONTRACTID"},
                   {{{"EMPID"}}},
                   true});
    // Clauses of a contract. CONTRACTID is a plain integer matching HT_CONTRACT.CONTRACTID, and
    // the row's own ID is the key, so one contract can have any number of clause rows. The group
    // on CONTRACTID serves the lookup by contract.
    out.push_back({"HT_ITEMS",
                   {
                       key("ID", "编号"),
                       integer("CONTRACTID", "合同内部编号"),
                       memo("CONTEXT", "合同条款"),
                   },
                   {"ID"},
                   {{{"CONTRACTID"}}},
                   true});
    // Attachment agreements are tied to the person through EMPID, not to a contract. The four
    // yes/no columns mark the agreement kinds independently, so more than one can be set on a row.
    // EXECFLAG draws on the same LIST_EXECFLAG as HT_CONTRACT.
    out.push_back({"HT_AFFIX",
                   {
                       key("ID", "编号"),
                       person("EMPID", "人员"),
                       text("NOS", 40, "附件编号"),
                       text("CONTYPE", 40, "附件类型"),
                       date("BEGINDATE", "附件起始时间"),
                       date("ENDDATE", "附件结束时间"),
                       text("EXECFLAG", 20, "附件执行标志", "LIST_EXECFLAG"),
                       yesNo("ISGRADUATE", "是否是高校毕业生协议"),
                       yesNo("ISENGAGE", "是否是反聘协议"),
                       yesNo("ISINDEMNITY", "是否是赔款协议"),
                       yesNo("ISSECRET", "是否是保密协议"),
                       text("MEMO", 500, "附件信息"),
                   },
                   {"ID"},
                   {{{"EMPID"}}},
                   true});

    // What each committed data import did, so that it can be taken back.
    out.push_back({"IMPORT_BATCH",
                   {
                       key("BATCHID", "导入批次"),
                       integer("OPERATORID", "操作员"),
                       date("IMPORTTIME", "导入时间"),
                       text("DESTTABLE", 30, "导入到表"),
                       text("SOURCETEXT", 500, "数据来源"),
                       text("SOURCETABLE", 100, "来源表"),
                       yesNo("UNDONE", "是否已撤销"),
                   },
                   {"BATCHID"},
                   {},
                   false});
    // One row per step of an import batch. It has no key() column: BATCHID and SEQ together form
    // the key, so SEQ numbers the steps within a batch and the same SEQ may recur in other
    // batches. OLDVALUES and NEWVALUES are memo columns, so a step can record whole rows before
    // and after.
    out.push_back({"IMPORT_JOURNAL",
                   {
                       integer("BATCHID", "导入批次"),
                       integer("SEQ", "序号"),
                       text("KIND", 10, "操作"),
                       text("TABLENAME", 30, "表"),
                       text("KEYVALUE", 60, "主键"),
                       memo("OLDVALUES", "原值"),
                       memo("NEWVALUES", "新值"),
                   },
                   {"BATCHID", "SEQ"},
                   {},
                   false});
}

}  // namespace vv::schema
