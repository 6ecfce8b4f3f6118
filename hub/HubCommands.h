#pragma once

#include <QAction>
#include <vector>

namespace vv::hub {

class TVavavaRoriDM;

// What a command of the hub does when it runs.
enum class CommandKind {
    Module,       // runs actFunction
    Function,     // puts mmVavavaRorir into the host's menus
    Child,        // CreateOrDisplayChild of its window class
    Modal,        // a new dialog owned by the command, shown modally, then freed
    HubModal,     // the same, owned by the hub
    Search,       // the host's search window over the persons
    Performance,  // the host's search window over the qualifications
    Chart,        // a new histogram window with a fixed group field
    Roster,       // the roster window, made once and kept
    StatsReport,  // the host's two-dimensional statistics report
    Reminder,     // a reminder window, made once and kept
};

// One command of the hub's three lists, in list and menu order.
struct CommandDef {
    const char* list;      // actModule, FuncBtn, mmVavavaRorir
    const char* name;      // the action's name, part of its rights key
    const char* category;  // the menu group ("" = none)
    const char* caption;
    CommandKind kind;
    const char* formClass;  // the window class it opens ("" = none)
    QAction* TVavavaRoriDM::*member;
    const char* windowCaption = "";  // charts: the caption of the window
    const char* groupField = "";     // charts: the field the chart is grouped by
};

const std::vector<CommandDef>& hubCommands();

}  // namespace vv::hub
