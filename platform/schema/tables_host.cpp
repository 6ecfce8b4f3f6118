// Tables of the host application itself: operators, rights, keys, messages, settings.

#include "schema/ColumnMakers.h"

namespace vv::schema {

using namespace cols;

void addHostTables(std::vector<TableDef>& out) {
    out.push_back({"HOST_OPERATOR",
                   {
                       key("ID", "操作员编号"),
                       text("LOGINNAME", 30, "登录名"),
                       text("DISPLAYNAME", 40, "显示名称"),
                       person("EMPID", "对应人员"),
                       text("PASSWORDHASH", 255, "密码"),
                       // The operator's yes/no flag that the post-category report and the
                       // synchronisation request carry.
                       yesNo("YESNO", "标志"),
                       integer("ISADMIN", "系统管理员"),
                       // 1: the operator may not log in (kept for the records he made).
                       integer("ISDISABLED", "已停用"),
                   },
                   {"ID"},
                   {{{"LOGINNAME"}, true}},
                   true});

    // Rights as the rights service defines them: kind, key (action-list name + action name),
    // description, right name and group.
    out.push_back({"HOST_RIGHTDEFINE",
                   {
                       integer("KIND", "权限类别"),
                       textKey("RIGHTKEY", 60, "功能代码"),
                       text("DESCRIPTION", 100, "权限说明"),
                       textKey("RIGHTNAME", 60, "权限名称"),
                       text("GROUPNAME", 60, "权限分组"),
                   },
                   {"RIGHTKEY", "RIGHTNAME"},
                   {},
                   true});

    out.push_back({"HOST_RIGHTGRANT",
                   {
                       key("OPERATORID", "操作员编号"),
                       textKey("RIGHTKEY", 60, "功能代码"),
                       textKey("RIGHTNAME", 60, "权限名称"),
                   },
                   {"OPERATORID", "RIGHTKEY", "RIGHTNAME"},
                   {},
                   true});

    // Units where an operator may use a command; the code "0" stands for all units.
    out.push_back({"HOST_OPERATORUNIT",
                   {
                       key("OPERATORID", "操作员编号"),
                       textKey("RIGHTKEY", 60, "功能代码"),
                       textKey("UNITCODE", 10, "机构编码"),
                   },
                   {"OPERATORID", "RIGHTKEY", "UNITCODE"},
                   {},
                   true});

    out.push_back({"HOST_KEYGEN",
                   {
                       textKey("TABLENAME", 60),
                       bigint("NEXTID"),
                   },
                   {"TABLENAME"},
                   {},
                   false});

    // Messages to other modules (7301 to 7306): the host keeps one per type and record, so
    // that a window can ask whether it was already sent (MessageExist).
    out.push_back({"HOST_MESSAGE",
                   {
                       key("ID", "消息编号"),
                       integer("MSGTYPE", "消息类型"),
                       integer("OTHERID", "记录编号"),
                       person("EMPID", "人员"),
                       text("RECEIVER", 60, "接收者"),
                       memo("CONTENT", "消息内容"),
                       date("CREATEDATE", "发送时间"),
                       integer("CREATEUSER", "发送人"),
                       integer("STATUS", "状态"),
                       // Who marked the message read, and when (STATUS 1).
                       integer("READUSER", "阅读人"),
                       date("READDATE", "阅读时间"),
                   },
                   {"ID"},
                   {{{"MSGTYPE", "OTHERID"}}, {{"EMPID"}}},
                   true});

    out.push_back({"HOST_SETTING",
                   {
                       textKey("SETTINGKEY", 200),
                       memo("SETTINGVALUE"),
                   },
                   {"SETTINGKEY"},
                   {},
                   false});

    // Levels of the unit tree: 1 is the top, 9 holds posts. The top level in use names the
    // company on printed notices.
    out.push_back({"HOST_UNITLEVEL",
                   {
                       key("INSTLEVEL", "机构级别"),
                       text("LEVELNAME", 40, "级别名称"),
                       yesNo("ISVALID", "是否使用"),
                   },
                   {"INSTLEVEL"},
                   {},
                   true});
}

}  // namespace vv::schema
