// The employee record, its satellites and the definitions of user-defined person tables.

#include "schema/ColumnMakers.h"

namespace vv::schema {

using namespace cols;

namespace {

// Builds the JC_EMPLOYEE definition on its own and returns it by value, so that addEmployeeTables
// can push it ahead of the satellites. It sits in an anonymous namespace, which gives it internal
// linkage, so nothing outside this file can call it.
TableDef employeeTable() {
    // The row is keyed on EMPID itself, so there is one row per person. The six index entries at
    // the end are separate IndexDefs, each on one column, and none sets unique. ORGANIZATION,
    // JOBID, STATE, IDENTIFYNUM, EMPLOYEECARD and NAME therefore each get their own index, and
    // duplicates stay allowed; for example, two people may share a NAME or an empty EMPLOYEECARD.
    // A column appended to this list is added to existing databases by createOrUpgrade with the
    // rows kept. The comment lines inside the list only group the columns and have no effect on
    // the definition.
    return {"JC_EMPLOYEE",
            {
                // Identity and state
                key("EMPID", "人员内部编号"),
                text("NAME", 30, "姓名"),
                text("EVERNAME", 30, "曾用名"),
                text("GENDER", 10, "性别", "LIST_GENDER"),
                date("BIRTHDAY", "出生日期"),
                integer("STATE", "人员状态", "REF_JC_PERSONSTATE"),
                date("STATEDATE", "状态日期"),
                integer("TRYDAYS", "试用期(天)"),
                text("EMPLOYEECARD", 30, "员工编号"),
                createUser(),
                createDate(),
                // Organisation and posts
                unit("ORGANIZATION", "所属机构"),
                unit("JOBID", "岗位"),
                integer("JOBCORRESPONDID", "岗位类别", "REF_JC_JOBPARAMETER"),
                numeric("JOBPARAMETER", 12, 4, "岗位系数"),
                unit("ORGANIZATION1", "兼职机构1"),
                unit("JOB1ID", "兼职岗位1"),
                integer("JOB1CORRESPONDID", "兼职岗位1类别", "REF_JC_JOBPARAMETER"),
                numeric("JOB1PARAMETER", 12, 4, "兼职岗位1系数"),
                date("JOB1DATE", "兼职岗位1任职时间"),
                unit("ORGANIZATION2", "兼职机构2"),
                unit("JOB2ID", "兼职岗位2"),
                integer("JOB2CORRESPONDID", "兼职岗位2类别", "REF_JC_JOBPARAMETER"),
                numeric("JOB2PARAMETER", 12, 4, "兼职岗位2系数"),
                date("JOB2DATE", "兼职岗位2任职时间"),
                text("OFFICETEL", 30, "办公电话"),
                dict("USETYPE", VV_DICT("BI"), "用工形式"),
                text("DIRECTMANAGER", 30, "直属上级"),
                // Work
                memo("SPECIALTY", "有何特长"),
                dict("AUDITTYPE", VV_DICT("BY"), "技术职务评聘方式"),
                dict("TECHNICTITLE", VV_DICT("AJ"), "技术职务"),
                dict("OLDIDENTITY", VV_DICT("XK"), "原身份"),
                date("RETAINTIME", "聘任时间"),
                date("CONTINUERETAINTIME", "续聘时间"),
                date("JOINCOMPANYTIME", "进入本单位时间"),
                date("TAKEJOBTIME", "岗位任职时间"),
                date("JOINWORKTIME", "参加工作时间"),
                date("ACADEMETIME", "来院时间"),
                text("NOWSPECIALITY", 20, "现从事专业", "REF_DA_SPECIAL"),
                text("NOWSPECIALITYDESCRIBE", 100, "现从事专业描述"),
                date("NOWSPECIALITYDATE", "现从事专业时间"),
                text("OLDSPECIALITY", 20, "原从事专业", "REF_DA_SPECIAL"),
                text("OLDSPECIALITYDESCRIBE", 100, "原从事专业描述"),
                date("OLDSPECIALITYDATE", "原从事专业时间"),
                memo("MEMO1", "工作情况备注"),
                // Title
                text("TITLE", 20, "职称", "REF_DA_TITLE"),
                text("TITLELEVEAL", 20, "职称等级", "REF_DA_TITLELEVEL"),
                date("TITLEOFDATE", "职称获取时间"),
                date("CHANGEDATE", "职称变动时间"),
                dict("CHANGETYPE", VV_DICT("XN"), "职称变动方式"),
                dict("TITLECOEFFICIENT", VV_DICT("AJ"), "技术资格职务"),
                // Position and party
                text("CADRETITLE", 20, "现任党政职务名称", "REF_DA_POSITION"),
                text("CADRELEVEAL", 20, "现任党政职务级别", "REF_DA_POSITIONLEVEL"),
                date("HOLDTITLETIME", "行政职务任职时间"),
                dict("HOLDTITLETYPE", VV_DICT("XM"), "党政职务任职方式"),
                dict("ELEVATETYPE", VV_DICT("XX"), "党政干部提拔类型"),
                dict("LEVEALSYMBOL", VV_DICT("XT"), "党政干部职级标志"),
                dict("GROUPMEMBER", VV_DICT("XQ"), "班子成员"),
                dict("OLDPOLICVISAGE", VV_DICT("XK"), "党政职务任职前身份"),
                date("ENGAGETIME", "聘用时间"),
                date("CONTINUENGAGETIME", "续聘用时间"),
                dict("POLICVISAGE", VV_DICT("AT"), "政治面貌"),
                date("JOINPARTYTIME", "入党(团)时间"),
                date("CHANGETIME", "转正时间"),
                text("RECOMMANDER", 60, "入党介绍人"),
                text("BEPARTOFDEPT", 60, "所属党支部"),
                text("JOINPARTYOFCOMPANY", 100, "入党时所在单位"),
                yesNo("HOUSINGAWARD", "是否享受住房补贴"),
                // Personal
                dict("IDENTIFYTYPE", VV_DICT("CG"), "证件类别"),
                text("IDENTIFYNUM", 30, "证件号码"),
                dict("NATIONALITY", VV_DICT("AE"), "民族"),
                yesNo("ISINDIGENE", "是否是本地户口"),
                dict("HEALTHSTATE", VV_DICT("AC"), "健康状况"),
                text("RESIDENCECHAR", 10, "户口性质", "LIST_RESIDENCE"),
                text("HASCHILDREN", 10, "有无子女", "LIST_HASCHILDREN"),
                dict("ISMARRIED", VV_DICT("BG"), "婚姻状况"),
                text("LIVEPLACE", 100, "户口所在地"),
                text("NATIVEPLACE2", 100, "籍贯"),
                text("PASSPORT", 30, "护照号码"),
                date("PASSPORTDATE", "护照签发时间"),
                integer("PASSPORTVALIDYEAR", "护照有效年限"),
                date("PICTUREDATE", "拍照时间"),
                text("STATURE", 10, "身高"),
                text("SHOESSIZE", 10, "鞋号"),
                text("SHIRTSIZE", 10, "衬衣尺码"),
                text("DRESSMEMO", 200, "服装备注"),
                // Contact
                text("STREET", 60, "所属街道"),
                text("PROVINCE", 10, "所在省", "REF_DA_PROVINCEANDCITY"),
                text("CITY", 10, "所在市", "REF_DA_PROVINCEANDCITY"),
                text("ADDRESS", 254, "有效地址"),
                text("TELEPHONE", 30, "联系电话"),
                text("MOBILEPHONE", 30, "移动电话"),
                text("EMAIL", 60, "电子邮件"),
                // Highest education
                text("EDUCATIONALLEVEL", 20, "学历(文化程度)", "REF_DA_EDUCATELEVEL"),
                text("SPECIAL", 20, "所学专业", "REF_DA_SPECIAL"),
                text("DEGREE", 20, "学位等级", "REF_DA_DEGREELEVEL"),
                date("DEGREEDATE", "学位授予时间"),
                text("DEGREESCHOOL", 40, "毕业学校"),
                text("SPECIALDESCRIBE", 100, "所学专业描述"),
                text("FOREIGNLANGUAGE", 20, "外语语种", "REF_DA_FOREIGNLANGUAGE"),
                text("FOREIGNLEVEL", 40, "外语等级"),
                text("SKILL", 40, "专业技能"),
                // Transfers
                dict("REDEPLOYSYMBOL", VV_DICT("XD"), "调动标志"),
                text("REDEPLOYCOMPANY", 100, "调动单位"),
                dict("REDEPLOYTYPE", VV_DICT("XH"), "调动类型"),
                date("INCREASEDATE", "增加时间"),
                dict("INCREASEREASON", VV_DICT("ZB"), "增加原因"),
                date("DECREASEDATE", "减少时间"),
                dict("DECREASEREASON", VV_DICT("ZA"), "减少原因"),
                dict("REDEPLOYREASON", VV_DICT("XE"), "调动原因"),
                memo("RESUME", "个人履历"),
            },
            {"EMPID"},
            {{{"ORGANIZATION"}},
             {{"JOBID"}},
             {{"STATE"}},
             {{"IDENTIFYNUM"}},
             {{"EMPLOYEECARD"}},
             {{"NAME"}}},
            true};
}

}  // namespace

// Appends the person table first, then four satellites, then the two tables that describe
// user-defined person tables. The satellites come in two shapes. JC_EDUCATE and JC_URGENCYLINKMAN
// are keyed on ID with an EMPID index, so a person can have many rows in each. JC_PROPERTY and
// JC_PERSONPHOTO are keyed on EMPID, so a person has at most one row, and they need no extra index
// because the key already covers EMPID. All seven tables set captions to true.
void addEmployeeTables(std::vector<TableDef>& out) {
    // Pushed before the tables that name a person through EMPID, so in creation order the person
    // table comes ahead of them.
    out.push_back(employeeTable());

    // Keyed on ID rather than EMPID, so one person may have any number of education rows, for
    // example one per degree. The non-unique EMPID index serves the lookup of all rows of a
    // person. Unlike most event and career tables, this one has no createDate or createUser
    // columns.
    out.push_back({"JC_EDUCATE",
                   {
                       key("ID", "编号"),
                       person("EMPID", "人员"),
                       text("EDUCATIONALLEVEL", 20, "学历", "REF_DA_EDUCATELEVEL"),
                       yesNo("AFTEREDUCATION", "是否参加工作后取得"),
                       text("DEGREE", 20, "学位", "REF_DA_DEGREELEVEL"),
                       text("SPECIALITY", 20, "所学专业", "REF_DA_SPECIAL"),
                       text("GRADUATESCHOOL", 40, "毕业学校"),
                       dict("EDUCATETYPE", VV_DICT("XY"), "教育类型"),
                       text("DEGREESCHOOL", 40, "学位授予单位"),
                       text("DEGREECOUNTRY", 60, "学位授予国家", "REF_DA_COUNTRY"),
                       date("DEGREEDATE", "学位授予时间"),
                       text("SKILL", 40, "专业技能"),
                       text("FOREIGNLANGUAGE", 20, "外语语种", "REF_DA_FOREIGNLANGUAGE"),
                       text("MEMO", 200, "备注"),
                   },
                   {"ID"},
                   {{{"EMPID"}}},
                   true});

    // Has the same shape as JC_EDUCATE: an ID key and a non-unique EMPID index, so a person can
    // list several emergency contacts. Like JC_EDUCATE, it carries no creation date or user
    // columns.
    out.push_back({"JC_URGENCYLINKMAN",
                   {
                       key("ID", "编号"),
                       person("EMPID", "人员"),
                       text("URGENCYLINKMAN", 40, "联系人姓名"),
                       text("RELATION", 20, "与本人关系", "REF_DA_RELATION"),
                       text("MOBILEPHONE", 30, "移动电话"),
                       text("TELEPHONE", 30, "联系电话"),
                       text("EMAIL", 254, "电子邮件"),
                       text("ZIPCODE", 10, "邮政编码"),
                       text("ADDRESS", 254, "联系地址"),
                   },
                   {"ID"},
                   {{{"EMPID"}}},
                   true});

    // At most one row per person.
    out.push_back({"JC_PROPERTY",
                   {
                       personKey("EMPID", "人员"),
                       yesNo("ISEXPERT", "是否专家"),
                       yesNo("ISMENTOR", "是否导师"),
                       yesNo("ISABILITY", "是否作为后备人才"),
                       yesNo("ISVENTURECAPITAL", "是否缴纳风险抵押金"),
                       yesNo("ISININSTITUTE", "档案是否在本单位"),
                       yesNo("ISTRAIN", "是否参加培训"),
                   },
                   {"EMPID"},
                   {},
                   true});

    // One row per person; each picture has a column naming its picture format.
    out.push_back({"JC_PERSONPHOTO",
                   {
                       personKey("EMPID", "人员"),
                       blob("PHOTO", "个人照片"),
                       text("PHOTOGRAPHICTYPE", 20, "个人照片格式"),
                       blob("IDENTITYPHOTO", "身份证存档"),
                       text("IDENTITYPHOTOGRAPHICTYPE", 20, "身份证存档格式"),
                       blob("OTHERPHOTO1", "其他图片1"),
                       text("OTHERPHOTO1GRAPHICTYPE", 20, "其他图片1格式"),
                       blob("OTHERPHOTO2", "其他图片2"),
                       text("OTHERPHOTO2GRAPHICTYPE", 20, "其他图片2格式"),
                   },
                   {"EMPID"},
                   {},
                   true});

    // User-defined person tables ("JC_EXEMP" + number) and their columns; columns added to
    // the employee table itself are kept under the table name "JC_EMPLOYEE".
    out.push_back({"JC_EMPLOYEETABLES",
                   {
                       textKey("TABLENAME", 30, "表名"),
                       text("DES", 100, "自建表名称"),
                       text("ISUSED", 1, "是否已建立", "LIST_TABLEBUILT"),
                   },
                   {"TABLENAME"},
                   {},
                   true});
    // The composite key TABLENAME + COLUMNNAME lets a column name repeat across tables but only
    // once within one table. For example, (JC_EXEMP1, X) and (JC_EXEMP2, X) may both exist, while
    // a second (JC_EXEMP1, X) is refused by the key. TABLENAME has the same width of 30 as in
    // JC_EMPLOYEETABLES. No separate index is declared, because the key leads with TABLENAME, so
    // the rows of one table are reached through it.
    out.push_back({"JC_EMPLOYEETABLESCOLUMN",
                   {
                       textKey("TABLENAME", 30, "表名"),
                       textKey("COLUMNNAME", 30, "列名"),
                       text("COLUMNDES", 100, "列标题"),
                       text("COLUMNTYPE", 10, "数据类型", "LIST_COLUMNTYPE"),
                       integer("COLUMNLENGTH", "长度"),
                       integer("PRECISIONLENGTH", "小数位数"),
                       text("NOTALLOWNULL", 1, "是否必填", "LIST_REQUIRED"),
                       text("EDITTYPE", 200, "编辑方式"),
                   },
                   {"TABLENAME", "COLUMNNAME"},
                   {},
                   true});
}

}  // namespace vv::schema
