// The hub's commands: the table of the three command lists and what each command does.

#include "hub/HubCommands.h"

#include "host/ActionList.h"
#include "host/AppManager.h"
#include "host/MainApp.h"
#include "host/SearchForm.h"
#include "host/StatsManager.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"
#include "hub/Personmdichildtempl.h"
#include "hub/PersonsChart.h"

#include <QDialog>
#include <stdexcept>

namespace vv::hub {

namespace {

// Category strings shared by many rows of the table below; each row's category is passed to the
// list's add call as its menu group.
constexpr const char* kBasic = "基本信息(&I)";
constexpr const char* kDaily = "日常管理(&N)";
constexpr const char* kQueries = "综合信息查询(&F)";
constexpr const char* kDetailCharts = "综合信息查询(&F)_明细查询";
constexpr const char* kPrint = "打印报表(&P)";
// kMain matches the object name buildCommands gives the third list, so every row naming it is
// added to mmVavavaRorir.
constexpr const char* kMain = "mmVavavaRorir";

using K = CommandKind;
using DM = TVavavaRoriDM;

}  // namespace

// The table is built once, on the first call, and is const from then on, so pointers to its
// elements stay valid for the program's run; buildCommands keeps such pointers in defs_. Chart
// rows carry two more fields, the window caption and the group field, which ChartExecute reads:
// actMarry, for example, opens TPersonsChar titled with its caption and grouped by ISMARRIED.
const std::vector<CommandDef>& hubCommands() {
    static const std::vector<CommandDef> defs = {
        {"actModule", "actVavavaRoriModule", "功能模块(&0)", "档案信息(&2)", K::Module, "",
         &DM::actVavavaRoriModule},
        {"FuncBtn", "actFunction", "", "档案信息(&2)", K::Function, "", &DM::actFunction},

        {kMain, "actPersonBaseInfo", kBasic, "人员基本信息(&S)", K::Child, "TVavavaRorirInput",
         &DM::actPersonBaseInfo},
        {kMain, "actPersonGird", kBasic, "表格编辑人员基本信息(&G)", K::Child, "TEmployeeGirdFrm",
         &DM::actPersonGird},
        {kMain, "actPersonTable", kBasic, "用户创建同人员相关的表(&B)", K::Child,
         "TCreatePersonTable", &DM::actPersonTable},
        {kMain, "actVavavaRorirList", kBasic, "个人信息浏览(&R)", K::Child, "TVavavaRorirList",
         &DM::actVavavaRorirList},
        {kMain, "actExpInfor", kBasic, "人员信息导出(&E)", K::Modal, "TVavavaRorirListExpFrm",
         &DM::actExpInfor},
        {kMain, "actImportPersonsData", kBasic, "数据导入(&I)", K::HubModal, "TexZomarDataImport",
         &DM::actImportPersonsData},

        {kMain, "actJobmanage", kDaily, "岗位变动管理(&J)", K::Child, "TJobManage",
         &DM::actJobmanage},
        {kMain, "actLeaveOffice", kDaily, "离职管理(&L)", K::Child, "TLeaveMana",
         &DM::actLeaveOffice},
        {kMain, "actPublishmanage", kDaily, "纪律处分管理(&U)", K::Child, "TPunishManage",
         &DM::actPublishmanage},
        {kMain, "actPersonState", kDaily, "试用转正管理(&S)", K::Child, "TStateManage",
         &DM::actPersonState},
        {kMain, "actTitleChange", kDaily, "职称变动管理(&T)", K::Child, "TTitleManage",
         &DM::actTitleChange},
        {kMain, "actPositionChange", kDaily, "职务变动管理(&P)", K::Child, "TPositionManage",
         &DM::actPositionChange},
        {kMain, "actEncourage", kDaily, "奖励管理(&E)", K::Child, "TEncourageManage",
         &DM::actEncourage},
        {kMain, "actTryOut", kDaily, "试用考核管理(&K)", K::Child, "TTryOutExamFrm",
         &DM::actTryOut},
        {kMain, "actCompetenc", kDaily, "资格证书管理(&C)", K::Child, "TCompetenceMana",
         &DM::actCompetenc},
        {kMain, "actLeaveOffItem", kDaily, "离职手续清单(&O)", K::Child, "TApartItem",
         &DM::actLeaveOffItem},
        {kMain, "actBatchTryToNormal", kDaily, "人员批量试用转正(&N)", K::Modal,
         "TStateTryToNormal", &DM::actBatchTryToNormal},
        {kMain, "actRevertState", kDaily, "人员状态改变(&R)", K::Child, "TRevertPersonStateFrm",
         &DM::actRevertState},
        {kMain, "actBatchJobChange", kDaily, "批量岗位、机构变动(&V)", K::Modal,
         "TBatchProcessJobFrm", &DM::actBatchJobChange},

        {kMain, "actSearch", kQueries, "信息查询(&P)", K::Search, "", &DM::actSearch},
        {kMain, "actPerformance", kQueries, "执业/职业资格查询(&W)", K::Performance, "",
         &DM::actPerformance},
        {kMain, "actStat", kQueries, "人员信息直方图浏览(&L)", K::Child, "TPersonsChar",
         &DM::actStat},
        {kMain, "actStatPeaceTime", kQueries, "日常管理统计", K::Child, "TStatePeaceTimeControlFrm",
         &DM::actStatPeaceTime},
        {kMain, "actBornAtSomeDays", kQueries, "近期生日人员信息", K::Reminder,
         "TBornAtSomeDaysFrm", &DM::actBornAtSomeDays},
        {kMain, "actFutrueLeaveOffice", kQueries, "近期将要离职的人员", K::Reminder,
         "TFutureLeaveOfficeFrm", &DM::actFutrueLeaveOffice},
        {kMain, "actTryOutRemind", kQueries, "近期试用转正人员", K::Reminder, "TTryOutRemindFrm",
         &DM::actTryOutRemind},

        {kMain, "actOrganization", kDetailCharts, "机构信息统计图", K::Chart, "TPersonsChar",
         &DM::actOrganization, "公司信息统计图", "ORGANIZATION"},
        {kMain, "actMarry", kDetailCharts, "人员婚姻状况信息统计图", K::Chart, "TPersonsChar",
         &DM::actMarry, "人员婚姻状况信息统计图", "ISMARRIED"},
        {kMain, "actNation", kDetailCharts, "人员民族分布统计图", K::Chart, "TPersonsChar",
         &DM::actNation, "人员民族分布统计图", "NATIONALITY"},
        {kMain, "actBrithday", kDetailCharts, "人员出生年份分布统计图", K::Chart, "TPersonsChar",
         &DM::actBrithday, "人员出生年份分布统计图", "出生年份"},
        {kMain, "actJob", kDetailCharts, "人员岗位分布统计图", K::Chart, "TPersonsChar",
         &DM::actJob, "人员岗位分布统计图", "jobid"},
        {kMain, "actJobCorrespond", kDetailCharts, "人员岗位类别统计分布图", K::Chart,
         "TPersonsChar", &DM::actJobCorrespond, "人员岗位类别分布统计图", "jobcorrespondid"},
        {kMain, "actPosition", kDetailCharts, "人员职务分布统计图", K::Chart, "TPersonsChar",
         &DM::actPosition, "人员职务统计分布图", "CADRELEVEAL"},
        {kMain, "actGender", kDetailCharts, "人员性别分布统计图", K::Chart, "TPersonsChar",
         &DM::actGender, "人员性别分布统计图", "gender"},
        {kMain, "actDegree", kDetailCharts, "人员第一学位分布统计图", K::Chart, "TPersonsChar",
         &DM::actDegree, "人员第一学位分布统计图", "degree"},
        {kMain, "actEduLevel", kDetailCharts, "人员第一学历分布统计图", K::Chart, "TPersonsChar",
         &DM::actEduLevel, "人员第一学历分布统计图", "EDUCATIONALLEVEL"},

        {kMain, "actPrintRoat", kPrint, "打印花名册(&P)", K::Roster, "TPersonRoat",
         &DM::actPrintRoat},
        {kMain, "act2DStateReport", kPrint, "二维统计报表(&S)", K::StatsReport, "",
         &DM::act2DStateReport},
    };
    return defs;
}

// Makes the three action lists and one QAction per table row, in table order. Each action is
// stored in the hub member its row names, recorded in defs_ against its row, and connected so that
// triggering it runs execute.
void TVavavaRoriDM::buildCommands() {
    // The lists are parented to the hub, so they are deleted with it.
    actModule = new host::TActionList(QStringLiteral("actModule"), -50, this);
    FuncBtn = new host::TActionList(QStringLiteral("FuncBtn"), 0, this);
    mmVavavaRorir = new host::TActionList(QStringLiteral("mmVavavaRorir"), 3, this);
    for (const CommandDef& def : hubCommands()) {
        // List, action and class names are ASCII and read as Latin-1; captions and categories hold
        // Chinese text and are read as UTF-8.
        const QString list = QString::fromLatin1(def.list);
        // A row whose list is neither actModule nor FuncBtn, such as every kMain row, goes to
        // mmVavavaRorir.
        host::TActionList* target = list == actModule->objectName() ? actModule
                                    : list == FuncBtn->objectName() ? FuncBtn
                                                                    : mmVavavaRorir;
        QAction* a = target->add(QString::fromLatin1(def.name), QString::fromUtf8(def.caption),
                                 QString::fromUtf8(def.category));
        // Capturing the action lets the one execute method serve every command; with the hub as
        // context object, the connection is dropped when the hub is destroyed.
        connect(a, &QAction::triggered, this, [this, a] { execute(a); });
        // Fills the member named in the row, e.g. &DM::actSearch, so the rest of the hub can reach
        // the action directly; ChartExecute compares its sender with actOrganization this way.
        this->*def.member = a;
        // The stored row pointer points into the static table and so stays valid.
        defs_.insert(a, &def);
    }
}

// Null for any action that buildCommands did not make, and for null.
const CommandDef* TVavavaRoriDM::defOf(const QAction* command) const {
    return defs_.value(command, nullptr);
}

// Linear search by object name over defs_, returning the first match, or null when no command has
// that name. The const_cast only undoes the const of the map's key type.
QAction* TVavavaRoriDM::command(const QString& name) const {
    for (auto it = defs_.cbegin(); it != defs_.cend(); ++it) {
        if (it.key()->objectName() == name)
            return const_cast<QAction*>(it.key());
    }
    return nullptr;
}

// The rights key comes from the TActionList that is the action's parent; the result is empty for a
// null command or for an action whose parent is not such a list.
QString TVavavaRoriDM::rightsKeyOf(const QAction* command) {
    const auto* list =
        command ? dynamic_cast<const host::TActionList*>(command->parent()) : nullptr;
    return list ? list->rightsKey(command) : QString();
}

// Empty for an unknown command and for rows whose formClass is empty.
QString TVavavaRoriDM::formClassOf(const QAction* command) const {
    const CommandDef* def = defOf(command);
    return def ? QString::fromLatin1(def->formClass) : QString();
}

// Kinds that need no window class count as provided whenever the command is known. Kinds that open
// a window count only while FindFormClass finds their class, so registering or unregistering a
// class changes the answer without touching the table.
bool TVavavaRoriDM::isCommandProvided(const QAction* command) const {
    const CommandDef* def = defOf(command);
    if (!def)
        return false;
    switch (def->kind) {
        case K::Module:
        case K::Function:
        case K::Search:
        case K::Performance:
            return true;
        case K::StatsReport:
            return true;
        case K::Child:
        case K::Modal:
        case K::HubModal:
        case K::Chart:
        case K::Roster:
        case K::Reminder:
            return FindFormClass(QString::fromLatin1(def->formClass)).has_value();
    }
    // Reached only for a kind value outside the enumerators.
    return false;
}

// A command whose window is not there stays disabled: the host enables commands by the
// operator's rights (at start and whenever the grants change), so the rule is re-applied
// after every change of the action.
void TVavavaRoriDM::guardUnprovided(QAction* command) {
    // The property marks an action that is already guarded, so repeated applyProvided calls
    // connect it only once.
    if (command->property("vvProvidedGuard").toBool())
        return;
    command->setProperty("vvProvidedGuard", true);
    // changed fires on every change of the enabled state. Disabling here fires it again, but
    // isEnabled is then false, so it does not loop. The check runs on each change, so once the
    // class is registered the host's enabling is left standing.
    connect(command, &QAction::changed, this, [this, command] {
        if (command->isEnabled() && !isCommandProvided(command))
            command->setEnabled(false);
    });
}

// Every known command that lacks its window gets the hint as status tip and tooltip, is guarded
// and is disabled. A provided command loses its tips only when they are exactly the hint, so tips
// set elsewhere stay.
void TVavavaRoriDM::applyProvided() {
    for (auto it = defs_.cbegin(); it != defs_.cend(); ++it) {
        auto* a = const_cast<QAction*>(it.key());
        if (isCommandProvided(a)) {
            if (a->statusTip() == kNotProvidedHint) {
                a->setStatusTip(QString());
                a->setToolTip(QString());
            }
            continue;
        }
        a->setStatusTip(kNotProvidedHint);
        a->setToolTip(kNotProvidedHint);
        guardUnprovided(a);
        a->setEnabled(false);
    }
}

// Unknown commands and commands without their window do nothing, even when this is reached
// directly.
void TVavavaRoriDM::execute(QAction* command) {
    const CommandDef* def = defOf(command);
    if (!def || !isCommandProvided(command))
        return;
    switch (def->kind) {
        case K::Module:
            actVavavaRoriModuleExecute();
            break;
        case K::Function:
            actFunctionExecute();
            break;
        case K::Child:
            CreateOrDisplayChild(QString::fromLatin1(def->formClass), command);
            break;
        case K::Modal:
            // Modal and HubModal differ only in the owner passed to openModal: the command itself,
            // or the hub.
            openModal(command, command);
            break;
        case K::HubModal:
            openModal(command, this);
            break;
        case K::Search:
            actSearchExecute(command);
            break;
        case K::Performance:
            actPerformanceExecute(command);
            break;
        case K::Chart:
            ChartExecute(command);
            break;
        case K::Roster:
            actPrintRoatExecute(command);
            break;
        case K::StatsReport:
            act2DStateReportExecute(command);
            break;
        case K::Reminder:
            // Each trigger brings the window that ReminderWindow returns to the front.
            TPersonMDIChildTemplate::ShowInFront(ReminderWindow(command));
            break;
    }
}

// Goes through actFunction's own triggered connection, so control runs through execute for
// actFunction and ends in actFunctionExecute.
void TVavavaRoriDM::actVavavaRoriModuleExecute() {
    actFunction->trigger();
}

void TVavavaRoriDM::actFunctionExecute() {
    // Hands the mmVavavaRorir list to the host's menus under the caption given here.
    AppManager().ActionListAddToMenu(mmVavavaRorir, QStringLiteral("档案信息"), true);
}

// --- Queries through the host's search window ---------------------------------------------------

namespace {

// The unit condition that stands for all units; when the operator's condition equals it, the
// queries add no unit filter.
const QString kAllUnitsCondition = QStringLiteral("( not ORGANIZATION is null )");

// Builds the host's search window, configures it and runs it modally. The unique_ptr owns the
// form, which is destroyed when this returns.
void runSearch(TVavavaRoriDM& hub, const QStringList& conditions, const QString& subInCaption) {
    const std::unique_ptr<host::TSearchFrm> search =
        hub.MainApp().services().CreateSearchForm(FormParent());
    host::TSearchFrm& form = *search;
    // Adds a SubIN operator tied to JC_EMPLOYEE.ORGANIZATION; the two searches pass it different
    // captions.
    form.AddOperator(QStringLiteral("SubIN"), subInCaption,
                     {QStringLiteral("JC_EMPLOYEE.ORGANIZATION")});
    // Spell conditions from the search window go to the hub's MyOnSpellCondition, which receives
    // field, operator and value by reference.
    form.SetOnSpellCondition([&hub](QString& field, QString& op, QString& value) {
        hub.MyOnSpellCondition(field, op, value);
    });
    const QList<QObject*> catalogs =
        hub.MainApp().dataServices().GetObjList(QStringLiteral("PBCATCOL"));
    // Only the first object of the PBCATCOL list becomes the caption catalog; with no such object
    // the form gets none.
    if (!catalogs.isEmpty())
        form.SetCaptionCatalog(catalogs.first());
    form.SetDialogService(&hub.Dialogs());
    form.SetQueryConditionAndDBConn(conditions, hub.ADOConn());
    // The window is for looking: preview shows the rows, and there is nothing to hand back.
    form.HideCommand(host::TSearchFrm::Command::Ok);
    hub.Dialogs().runModal(form);
}

}  // namespace

// Returns the where part first, then the column sets. Take an operator with id 7 and a unit
// condition C other than kAllUnitsCondition: the filter reads "and (C or ORGANIZATION is null and
// createuser=7) ". Persons without a unit are therefore included only when that operator created
// them.
QStringList TVavavaRoriDM::InformationQueryConditions(const QAction* sender) {
    const int op = mainApp_.currentOperator().id;
    const QString condition = GetUnitListByRight(OperatorUnitList(sender));
    QString filter;
    if (condition != kAllUnitsCondition)
        filter = QStringLiteral("and (") + condition +
                 QStringLiteral(" or ORGANIZATION is null and createuser=") + QString::number(op) +
                 QStringLiteral(") ");
    return {QStringLiteral("%M%JC_PROPERTY.empid=jc_employee.empid ") + filter,
            QStringLiteral("JC_PROPERTY.*"), QStringLiteral("JC_EMPLOYEE.*")};
}

// Applies the same filter rule as InformationQueryConditions, against JC_PROFESSIONCOMPETENCE.
// After the where part come the listed qualification columns, each prefixed with its table, and
// last JC_EMPLOYEE.*.
QStringList TVavavaRoriDM::QualificationQueryConditions(const QAction* sender) {
    const int op = mainApp_.currentOperator().id;
    const QString condition = GetUnitListByRight(OperatorUnitList(sender));
    // As the information query: the creator test applies to persons without a unit. Both
    // tables have a creator column, so it is named with its table.
    QString filter;
    if (condition != kAllUnitsCondition)
        filter = QStringLiteral("and (") + condition +
                 QStringLiteral(" or ORGANIZATION is null and jc_employee.createuser=") +
                 QString::number(op) + QStringLiteral(") ");
    QStringList conditions = {
        QStringLiteral("%M%JC_PROFESSIONCOMPETENCE.empid=jc_employee.empid(+) ") + filter};
    static const char* const kColumns[] = {
        "TECHNICNAME",
        "FETCHAPPROACH",
        "FETCHDATE",
        "ENGAGECOMPETENCENAME",
        "BEGINDATE",
        "ENDDATE",
        "ENGAGEORG",
        "ENGAGEINFO",
        "AACOMPETENCENAME",
        "REGISTUNIT",
        "REGEDITGRADE",
        "REGEDITDATE",
        "PERSONAPTITUDENAME",
        "PERSONAPTITUDEGRADE",
        "ALLOWDATE",
        "ALLOWORG",
        "TECHNICALTITLEMEMO",
        "AACERTIFICATENO",
        "APTITUDENO",
        "AACERTIFICATEREGEDITNO",
        "AACERTIFICATEAVAILABLITYTIME",
        "BBTITLENO",
        "BBCERTIFICATENAME",
        "BBCERTIFICATEGRADE",
        "BBCERTIFICATENO",
        "BBCERTIFICATEALLOWORG",
        "BBTECHNICALCOMPETENCETIME",
        "EXCELLENT",
        "COMPETENCEALLOWORG",
        "BBCERTIFICATEDATE",
    };
    for (const char* c : kColumns)
        conditions << QStringLiteral("JC_PROFESSIONCOMPETENCE.") + QString::fromLatin1(c);
    conditions << QStringLiteral("JC_EMPLOYEE.*");
    return conditions;
}

void TVavavaRoriDM::actSearchExecute(QAction* sender) {
    // The two searches differ only in their conditions and in the caption of the SubIN operator.
    runSearch(*this, InformationQueryConditions(sender), QStringLiteral("隶属于"));
}

void TVavavaRoriDM::actPerformanceExecute(QAction* sender) {
    runSearch(*this, QualificationQueryConditions(sender), QStringLiteral("下属机构"));
}

// --- The two-dimensional statistics report ---------------------------------------------------

void TVavavaRoriDM::OnSetPerson2DStatsLimited(QObject*, const QString& condition, QString& result) {
    // Joins the report's condition with the kept restriction. With no restriction the condition
    // passes unchanged, and a blank condition becomes the restriction alone. Otherwise condition
    // a=1 and restriction R give "(a=1) and (R)".
    result = condition;
    if (statsRestriction_.isEmpty())
        return;
    if (condition.trimmed().isEmpty())
        result = statsRestriction_;
    else
        result = QLatin1Char('(') + condition + QStringLiteral(") and (") + statsRestriction_ +
                 QLatin1Char(')');
}

// The restriction is kept from the sender's units before the report and its callback are made.
void TVavavaRoriDM::act2DStateReportExecute(QAction* sender) {
    KeepPerson2DStatsRestriction(OperatorUnitList(sender));
    const QList<QObject*> catalogs =
        MainApp().dataServices().GetObjList(QStringLiteral("PBCATCOL"));
    // The report gets the connection, the operator, the first PBCATCOL catalog (or null) and a
    // callback into OnSetPerson2DStatsLimited. The unique_ptr destroys it after the modal run
    // returns.
    const std::unique_ptr<host::StatsManager> report = MainApp().services().CreateStatsManager(
        ADOConn(), OperatorID(), catalogs.isEmpty() ? nullptr : catalogs.first(),
        [this](QObject* from, const QString& condition, QString& result) {
            OnSetPerson2DStatsLimited(from, condition, result);
        },
        Dialogs(), FormParent());
    Dialogs().runModal(*report);
}

// --- Charts and the roster ------------------------------------------------------------------

void TVavavaRoriDM::ChartExecute(QAction* sender) {
    // Both the table row and a registered class are needed; without either, nothing happens.
    const CommandDef* def = defOf(sender);
    const std::optional<FormClass> fc = FindFormClass(formClassOf(sender));
    if (!def || !fc)
        return;
    // A new window is made on each trigger, owned by the triggering command.
    QWidget* window = fc->create(sender);
    auto* chart = dynamic_cast<IPersonsChart*>(window);
    // The registered class must implement IPersonsChart; the window is deleted before the throw so
    // it does not stay behind.
    if (!chart) {
        delete window;
        throw std::logic_error("TPersonsChar does not implement IPersonsChart");
    }
    const QString caption = QString::fromUtf8(def->windowCaption);
    // Only actOrganization computes before the window is titled and shown; every other chart is
    // shown first and computed after.
    if (sender == actOrganization) {
        chart->OKExecute();
        window->setWindowTitle(caption);
        TPersonMDIChildTemplate::ShowInFront(window);
    } else {
        window->setWindowTitle(caption);
        TPersonMDIChildTemplate::ShowInFront(window);
        chart->OKExecute();
    }
    // With the selector hidden, the group stays fixed to the row's groupField; actGender, for
    // example, groups by gender.
    chart->HideGroupSelector();
    try {
        chart->SetGroupField(QString::fromUtf8(def->groupField));
    } catch (...) {
        // The chart stays as computed when the field cannot be set; nothing to tell.
    }
}

void TVavavaRoriDM::actPrintRoatExecute(QAction* sender) {
    // The roster window is made on first use and kept in roatWindow_, so later triggers reuse it.
    if (!roatWindow_) {
        const std::optional<FormClass> fc = FindFormClass(formClassOf(sender));
        if (!fc)
            return;
        roatWindow_ = fc->create(sender);
    }
    QWidget* w = roatWindow_;
    // A roster that is already visible is left as it is.
    if (!w || w->isVisible())
        return;
    // A dialog runs through the hub's dialog service; any other widget is shown application-modal,
    // and this returns at once.
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
        Dialogs().runModal(*dialog);
    } else {
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
    }
}

}  // namespace vv::hub
