// Tables of the information list and export: information types, rendered texts, stored
// export options.

#include "schema/ColumnMakers.h"

namespace vv::schema {

using namespace cols;

void addReportTables(std::vector<TableDef>& out) {
    // Information types; TABLEINDEX is the information kind the host notifications carry.
    out.push_back({"JC_TABLEINDEX",
                   {
                       key("TABLEINDEX", "信息类型代码"),
                       text("DES", 100, "信息类型"),
                       integer("SORTINDEX", "显示顺序"),
                       yesNo("VALIDFLAG", "是否使用"),
                   },
                   {"TABLEINDEX"},
                   {},
                   true});

    // Each person's information rendered as text by the host's information converter.
    out.push_back({"JC_ARCHIVE",
                   {
                       key("ID", "编号"),
                       person("EMPID", "姓名"),
                       integer("TABLEINDEX", "信息类型"),
                       memo("CONTEXT", "信息"),
                   },
                   {"ID"},
                   {{{"EMPID"}}, {{"TABLEINDEX"}}},
                   true});

    // Stored export options; the last five columns hold XML data packets.
    out.push_back({"JC_EXPINFOR",
                   {
                       key("ID", "编号"),
                       text("EXPNAME", 100, "条件名称"),
                       memo("EXPTABLE", "导出的信息类型"),
                       memo("CANEXPFIELD", "不导出的信息字段"),
                       memo("EXPFIELD", "导出的信息字段"),
                       memo("CANGBFIELD", "显示为中文描述的字段"),
                       memo("GBFIELD", "显示为国标代码的字段"),
                   },
                   {"ID"},
                   {},
                   true});
}

}  // namespace vv::schema
