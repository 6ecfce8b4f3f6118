// Reference data: the data dictionary, the named DA_ tables, units, post categories, person
// states, options and the column catalogue the grids and editors are built from.

#include "schema/ColumnMakers.h"

namespace vv::schema {

using namespace cols;

namespace {

// A named reference table: a text code and its name.
TableDef codeTable(const char* name, const char* codeCaption, const char* nameCaption) {
    return {name,
            {textKey("IDCODE", 20, codeCaption), text("NAME", 60, nameCaption)},
            {"IDCODE"},
            {},
            true};
}

}  // namespace

void addReferenceTables(std::vector<TableDef>& out) {
    // One row per dictionary category. NAME is the category name the person-table designer
    // shows next to the code.
    out.push_back({"DA_DATAINDEX",
                   {
                       textKey("CODE", 2, "分类代码"),
                       text("NAME", 60, "分类名称"),
                       yesNo("ISUSED", "是否使用"),
                   },
                   {"CODE"},
                   {},
                   true});

    // Person records store ID; IDCODE is the national-standard code of the item.
    out.push_back({"DA_DATADICTIONARY",
                   {
                       key("ID", "编号"),
                       text("CODE", 2, "分类代码"),
                       text("IDCODE", 20, "标准代码"),
                       text("NAME", 60, "名称"),
                       integer("PARENTID", "上级编号"),
                       yesNo("ISUSED", "是否使用"),
                   },
                   {"ID"},
                   {{{"CODE"}}},
                   true});

    out.push_back(codeTable("DA_DEGREELEVEL", "学位代码", "学位"));
    out.push_back(codeTable("DA_EDUCATELEVEL", "学历代码", "学历"));
    out.push_back({"DA_COUNTRY",
                   {
                       textKey("ENAME", 60, "英文名称"),
                       text("CNAME", 60, "中文名称"),
                       text("IDCODE", 10, "国家代码"),
                   },
                   {"ENAME"},
                   {},
                   true});
    out.push_back(codeTable("DA_SPECIAL", "专业代码", "专业名称"));
    out.push_back(codeTable("DA_FOREIGNLANGUAGE", "语种代码", "外语语种"));
    out.push_back(codeTable("DA_POSITION", "职务代码", "职务名称"));
    out.push_back(codeTable("DA_POSITIONLEVEL", "职务级别代码", "职务级别"));
    {
        TableDef title = codeTable("DA_TITLE", "职称代码", "职称名称");
        title.columns.push_back(yesNo("ISUSED", "是否使用"));
        out.push_back(title);
    }
    out.push_back(codeTable("DA_TITLELEVEL", "职称等级代码", "职称等级"));
    out.push_back(codeTable("DA_RELATION", "关系代码", "与本人关系"));
    // A province is its own parent (IDCODE = PARENTID); a city's PARENTID is its province.
    out.push_back({"DA_PROVINCEANDCITY",
                   {
                       textKey("IDCODE", 10, "行政区划代码"),
                       text("NAME", 60, "名称"),
                       text("PARENTID", 10, "所属省份"),
                   },
                   {"IDCODE"},
                   {{{"PARENTID"}}},
                   true});

    // The organisation tree: units at levels 1 to 8, posts at level 9 under their unit.
    out.push_back({"JC_UNIT",
                   {
                       textKey("UNITCODE", 10, "机构编码"),
                       text("UNITNAME", 100, "机构名称"),
                       unit("PARENTUNIT", "上级机构"),
                       integer("INSTLEVEL", "机构级别"),
                   },
                   {"UNITCODE"},
                   {{{"PARENTUNIT"}}, {{"INSTLEVEL"}}},
                   true});

    // The post category of a post; maintained outside the module.
    out.push_back({"JC_UNITADDRESS",
                   {
                       unit("UNITCODE", "岗位"),
                       integer("RELATIONID", "岗位类别", "REF_JC_JOBPARAMETER"),
                   },
                   {},
                   {{{"UNITCODE"}}},
                   true});

    out.push_back({"JC_OFFICIALSERIES",
                   {
                       key("ID", "序列编号"),
                       text("DES", 40, "岗位序列"),
                   },
                   {"ID"},
                   {},
                   true});

    // Post categories: a series and a grade, with the bounds of the post coefficient.
    out.push_back({"JC_JOBPARAMETER",
                   {
                       key("ID", "类别编号"),
                       text("JOB", 60, "岗位类别名称"),
                       integer("JOBTYPE", "岗位序列", "REF_JC_OFFICIALSERIES"),
                       integer("JOBLEVEL", "岗位等级"),
                       numeric("MINPARAMETER", 12, 4, "最小岗位系数"),
                       numeric("MAXPARAMETER", 12, 4, "最大岗位系数"),
                   },
                   {"ID"},
                   {},
                   true});

    out.push_back({"JC_PERSONSTATE",
                   {
                       key("STATEVALUE", "状态代码"),
                       text("PERSONSTATE", 50, "人员状态"),
                       yesNo("ISACTIVE", "是否在职"),
                   },
                   {"STATEVALUE"},
                   {},
                   true});

    out.push_back({"JC_OPTIONS",
                   {
                       textKey("OPTCODE", 40, "选项代码"),
                       text("OPTNAME", 100, "选项名称"),
                       text("OPTTYPE", 20, "选项类型"),
                       text("OPTVALUE", 255, "选项值"),
                   },
                   {"OPTCODE"},
                   {},
                   true});

    // Column catalogue: captions and edit styles of the columns grids and searches show.
    // The twenty columns in this order, as the change-log set-up copies them.
    // clang-format off
    out.push_back({"PBCATCOL",
                   {
                       textKey("PBC_TNAM", 129),
                       integer("PBC_TID"),
                       textKey("PBC_OWNR", 129),
                       textKey("PBC_CNAM", 129),
                       integer("PBC_CID"),
                       text("PBC_LABL", 254),
                       integer("PBC_LPOS"),
                       text("PBC_HDR", 254),
                       integer("PBC_HPOS"),
                       integer("PBC_JTFY"),
                       text("PBC_MASK", 31),
                       integer("PBC_CASE"),
                       integer("PBC_HGHT"),
                       integer("PBC_WDTH"),
                       text("PBC_PTRN", 31),
                       text("PBC_BMAP", 1),
                       text("PBC_INIT", 254),
                       text("PBC_CMNT", 254),
                       text("PBC_EDIT", 60),
                       text("PBC_TAG", 254),
                   },
                   {"PBC_TNAM", "PBC_OWNR", "PBC_CNAM"},
                   {},
                   false});
    // clang-format on

    // Edit styles named by PBCATCOL.PBC_EDIT, one row per sequence number.
    out.push_back({"PBCATEDT",
                   {
                       textKey("PBE_NAME", 60),
                       text("PBE_EDIT", 254),
                       integer("PBE_TYPE"),
                       key("PBE_SEQN"),
                   },
                   {"PBE_NAME", "PBE_SEQN"},
                   {{{"PBE_TYPE"}}},
                   false});
}

}  // namespace vv::schema
