// Career records: titles, positions, rewards, punishments, qualifications, examinations.

#include "schema/ColumnMakers.h"

namespace vv::schema {

using namespace cols;

// Appends six tables that share one shape: each is keyed on a single ID column, has one non-unique
// index on EMPID, and sets captions to true so its PBCATCOL rows are written. The triple braces
// {{{"EMPID"}}} build the indexes vector holding one IndexDef whose column list is just EMPID,
// with unique left false, so a person may own any number of rows in each table. The order of the
// push_back calls fixes the order of these tables among the appended ones. Adding or changing a
// table or column here is a schema change, which Schema.h ties to raising currentVersion.
void addCareerTables(std::vector<TableDef>& out) {
    // One row per title change (the table name is spelled this way in every statement).
    out.push_back({"JC_TITILE",
                   {
                       key("ID", "编号"),
                       person("EMPID", "姓名"),
                       text("OLDTITLE", 20, "原职称名称", "REF_DA_TITLE"),
                       text("OLDTITLELEVEL", 20, "原职称等级", "REF_DA_TITLELEVEL"),
                       unit("ORGANIZATION", "职称变动时所在单位", 20),
                       text("TITLE", 20, "新职称名称", "REF_DA_TITLE"),
                       text("TITLELEVEL", 20, "新职称等级", "REF_DA_TITLELEVEL"),
                       unit("ALLOWCOMPANY", "批准单位", 20),
                       person("ALLOWPERSON", "批准人"),
                       date("ALLOWDATE", "批准日期"),
                       text("ALLOWFILENO", 30, "批准文件编号"),
                       text("REASON", 500, "职称变动原因"),
                       createDate(),
                       createUser(),
                   },
                   {"ID"},
                   {{{"EMPID"}}},
                   true});

    // One row per position (cadre post) change.
    out.push_back({"JC_POSITION",
                   {
                       key("ID", "编号"),
                       person("EMPID", "员工姓名"),
                       text("OLDPOSITION", 20, "原职务名称", "REF_DA_POSITION"),
                       text("OLDPOSITIONLEVEL", 20, "原职务等级", "REF_DA_POSITIONLEVEL"),
                       dict("OLDLEVEALSYMBOL", VV_DICT("XT"), "原职级标志"),
                       dict("OLDHOLDTITLETYPE", VV_DICT("XM"), "原任职方式"),
                       dict("OLDGROUPMEMBER", VV_DICT("XQ"), "原班子成员标志"),
                       dict("OLDELEVATETYPE", VV_DICT("XX"), "原提拔类型"),
                       unit("ORGANIZATION", "职务变动时员工所在机构", 20),
                       text("NEWPOSITION", 20, "新职务名称", "REF_DA_POSITION"),
                       text("NEWPOSITIONLEVLE", 20, "新职务等级", "REF_DA_POSITIONLEVEL"),
                       dict("NEWLEVEALSYMBOL", VV_DICT("XT"), "新职级标志"),
                       dict("NEWHOLDTITLETYPE", VV_DICT("XM"), "新任职方式"),
                       dict("NEWGROUPMEMBER", VV_DICT("XQ"), "新班子成员标志"),
                       dict("NEWELEVATETYPE", VV_DICT("XX"), "新提拔类型"),
                       unit("ALLOWORGANIZATION", "批准机构", 20),
                       date("ALLOWDATE", "批准日期"),
                       person("ALLOWPERSON", "批准人"),
                       text("ALLOWFILENO", 30, "批准文件"),
                       createDate(),
                       createUser(),
                       text("MEMO", 1000, "备注"),
                   },
                   {"ID"},
                   {{{"EMPID"}}},
                   true});

    // One row per reward.
    out.push_back({"JC_ENCRECORD",
                   {
                       key("ID", "编号"),
                       person("EMPID", "获奖人"),
                       text("ENCITEM", 254, "获奖项目名称"),
                       text("ENCDETAIL", 254, "获奖事实"),
                       person("INPUTMAN", "录入人"),
                       unit("ORGANIZATION", "获奖机构"),
                       text("ENCWAY", 254, "奖励措施"),
                       date("HAPPENDATE", "发生日期"),
                       text("FILENO", 40, "颁奖文件"),
                       text("ENCOURAGEORAGNIZATION", 100, "颁奖机构"),
                       text("RECORDMEN", 30, "记录人"),
                       date("RECORDTIME", "记录时间"),
                       createDate(),
                       createUser(),
                   },
                   {"ID"},
                   {{{"EMPID"}}},
                   true});

    // One row per disciplinary case.
    out.push_back({"JC_PUNISHRECORD",
                   {
                       key("ID", "编号"),
                       person("EMPID", "人员姓名"),
                       unit("ORGANIZATION", "所在机构", 20),
                       date("PUNISHDATE", "违纪日期"),
                       text("PUNISHRECORD", 500, "违纪事实"),
                       person("PARTY", "当事人"),
                       text("PROCESSORGANIZATION", 100, "处理机构"),
                       text("PROCESSORGANIZATIONPERSON", 100, "处理人"),
                       text("PROCESSWAY", 200, "处理方式"),
                       person("APPEALMAN", "申诉人"),
                       date("APPEALDATE", "申诉日期"),
                       unit("APPEALORGANIZATION", "申诉机构", 20),
                       person("APPEALORGANIZATIONRESPON", "申诉机构负责人"),
                       text("APPEALPROCESSRESULT", 254, "申诉处理结果"),
                       text("RESULT", 254, "最终处理结果"),
                       createDate(),
                       createUser(),
                   },
                   {"ID"},
                   {{{"EMPID"}}},
                   true});

    // Qualifications: practising (AA...), personal aptitude, vocational (BB...) and
    // professional technical, one row per record.
    out.push_back({"JC_PROFESSIONCOMPETENCE",
                   {
                       key("ID", "编号"),
                       person("EMPID", "人员姓名"),
                       text("AACOMPETENCENAME", 200, "执业资格名称"),
                       text("REGISTUNIT", 200, "执业资格注册单位"),
                       text("REGEDITGRADE", 30, "执业资格注册等级"),
                       date("REGEDITDATE", "执业资格注册时间"),
                       text("AACERTIFICATEREGEDITNO", 50, "执业资格注册号码"),
                       text("AACERTIFICATENO", 50, "执业资格证书编号"),
                       date("AACERTIFICATEAVAILABLITYTIME", "执业资格有效期"),
                       text("PERSONAPTITUDENAME", 50, "个人资质名称"),
                       text("PERSONAPTITUDEGRADE", 20, "个人资质等级"),
                       text("ALLOWORG", 50, "个人资质审批单位"),
                       date("ALLOWDATE", "个人资质批准时间"),
                       text("APTITUDENO", 50, "个人资质证书编号"),
                       text("BBCERTIFICATENAME", 60, "职业资格名称"),
                       text("BBCERTIFICATEGRADE", 50, "职业资格等级"),
                       text("BBCERTIFICATENO", 50, "职业资格证书编号"),
                       text("BBCERTIFICATEALLOWORG", 50, "职业资格审批单位"),
                       date("BBCERTIFICATEDATE", "职业资格注册时间"),
                       text("EXCELLENT", 500, "有何种专长"),
                       dict("TECHNICNAME", VV_DICT("AJ"), "专业技术名称"),
                       text("TECHNICALTITLEMEMO", 50, "专业技术职务描述"),
                       dict("FETCHAPPROACH", VV_DICT("BY"), "专业技术资格取得途径"),
                       date("FETCHDATE", "取得资格时间"),
                       text("BBTECHNICALCOMPETENCETIME", 8, "专业技术资格年限"),
                       text("COMPETENCEALLOWORG", 80, "专业技术资格审批单位"),
                       text("BBTITLENO", 50, "专业技术职称证书编号"),
                       dict("ENGAGECOMPETENCENAME", VV_DICT("AJ"), "聘任专业技术职务名称"),
                       unit("ENGAGEORG", "专业技术职务聘任单位", 200),
                       date("BEGINDATE", "聘任开始时间"),
                       date("ENDDATE", "聘任结束时间"),
                       dict("ENGAGEINFO", VV_DICT("CL"), "专业技术职务聘任情况"),
                       createDate(),
                       createUser(),
                   },
                   {"ID"},
                   {{{"EMPID"}}},
                   true});

    // Probation examinations. A person may have more than one row, so the rows carry their
    // own key from the key generator ("JC_EXAMMANAGE").
    out.push_back({"JC_EXAMMANAGE",
                   {
                       key("ID", "编号"),
                       person("EMPID", "人员姓名"),
                       memo("INDIVIDUALABILITY", "个人能力"),
                       memo("INDIVIDUALWISDOM", "个人学识"),
                       memo("INDIVIDUALMORAL", "个人品德"),
                       memo("ORGSPIRITE", "团队精神"),
                       memo("WORDMANNER", "工作态度"),
                       memo("COLLECTIVITY", "总体印象"),
                       memo("USEIDEAS", "使用意见"),
                       yesNo("ISPASSED", "考核是否通过"),
                       createDate(),
                       createUser(),
                   },
                   {"ID"},
                   {{{"EMPID"}}},
                   true});
}

}  // namespace vv::schema
