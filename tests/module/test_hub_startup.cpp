// The module's connection to the host and the start-up sequence of the hub: registration of
// the add-in, the command lists in the host's menus and rights, the rule that a command
// without its window stays disabled, the steps in their order, and the start-up reminders.

#include "test_hub_fixture.h"

#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "host/ActionList.h"
#include "host/AddIn.h"
#include "hostapp/Popedom.h"
#include "hub/HubInstallers.h"
#include "hub/VavavaRori.h"

#include <QAction>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>

using namespace vv;
using vv::test::FormClassAbsent;
using vv::test::HubTest;
using vv::test::ScopedFormClass;
using vv::test::TestHost;

namespace {

// The rights key under which the per-type rights "InforList<n>" are defined.
const QString kListKey = QStringLiteral("MMVAVAVARORIRACTVAVAVARORIRLIST");

// Searches every right definition in turn and returns the first one whose key and right name both
// match.
std::optional<hostapp::RightDefinition> definedRight(Connection& conn, const QString& key,
                                                     const QString& right) {
    for (const hostapp::RightDefinition& d : hostapp::definedRights(conn)) {
        if (d.key == key && d.right == right)
            return d;
    }
    return std::nullopt;
}

// The three reminder windows, so that their commands are provided.
struct ReminderClasses {
    // Each member registers its window for as long as the struct lives, which keeps the reminder
    // commands provided and so lets their reminders run.
    ScopedFormClass born{QStringLiteral("TBornAtSomeDaysFrm"), &QWidget::staticMetaObject,
                         ScopedFormClass::plainWindow()};
    ScopedFormClass leave{QStringLiteral("TFutureLeaveOfficeFrm"), &QWidget::staticMetaObject,
                          ScopedFormClass::plainWindow()};
    ScopedFormClass tryOut{QStringLiteral("TTryOutRemindFrm"), &QWidget::staticMetaObject,
                           ScopedFormClass::plainWindow()};
};

// Replaces the hub's three reminder callbacks with recorders that append their name in call order.
// The lambdas hold references, so ran and day must outlive the hub's start-up; day, when given,
// receives the date passed to the birthday reminder.
void recordReminders(hub::TVavavaRoriDM& hub, QStringList& ran, QDate* day = nullptr) {
    hub.RunBornReminder = [&ran, day](const QDate& d) {
        ran << QStringLiteral("born");
        if (day)
            *day = d;
    };
    hub.RunLeaveOfficeReminder = [&ran](const QDate&) { ran << QStringLiteral("leave"); };
    hub.RunTryOutReminder = [&ran](const QDate&) { ran << QStringLiteral("tryout"); };
}

}  // namespace

class HubStartup : public HubTest {};

// Constructing the add-in alone does not create the hub. IConnectTo creates the global hub on the
// host's connection and owner and registers its commands; IDisConnection clears the global pointer
// and removes those registrations again.
TEST_P(HubStartup, TheAddInIsRegisteredOnceAndConnectsAndFreesTheHub) {
    const QString name = QStringLiteral("TVavavaRori");
    EXPECT_EQ(host::RegisteredAddInCount(name), 1);
    const host::AddInFactory factory = host::FindAddInClass(name);
    ASSERT_TRUE(factory);
    std::unique_ptr<host::IAddInsApp> addIn(factory(&host().app()));
    ASSERT_NE(qobject_cast<hub::TVavavaRori*>(addIn.get()), nullptr);

    addIn->IConnectTo(&host().mainApp());
    ASSERT_NE(hub::VavavaRoriDM, nullptr);
    EXPECT_EQ(&hub::VavavaRoriDM->ADOConn(), &conn());
    EXPECT_EQ(hub::VavavaRoriDM->parent(), host().mainApp().owner());
    EXPECT_EQ(host().app().commandByRightsKey(QStringLiteral("MMVAVAVARORIRACTSEARCH")),
              hub::VavavaRoriDM->actSearch);

    addIn->IDisConnection();
    EXPECT_EQ(hub::VavavaRoriDM, nullptr);
    EXPECT_EQ(host().app().commandByRightsKey(QStringLiteral("MMVAVAVARORIRACTSEARCH")), nullptr);
}

// RegAll places actModule in the host's "其他" group, FuncBtn among the button lists and
// mmVavavaRorir among the rights-controlled lists. Until the module button is triggered, business
// commands such as actJobmanage have no menu place.
TEST_P(HubStartup, CommandListsReachTheHostMenusButtonsAndRights) {
    hub::TVavavaRoriDM& hub = makeHub();
    hub.RegAll();
    hostapp::HostApp& app = host().app();

    ASSERT_EQ(app.menuPlacements().size(), 1);
    EXPECT_EQ(app.menuPlacements().first().list, hub.actModule);
    EXPECT_EQ(app.menuPlacements().first().group, QStringLiteral("其他"));
    EXPECT_FALSE(app.menuPlacements().first().flag);
    EXPECT_EQ(app.buttonLists(), QList<host::TActionList*>{hub.FuncBtn});
    EXPECT_EQ(app.controlledLists(), QList<host::TActionList*>{hub.mmVavavaRorir});
    EXPECT_EQ(hub.actModule->tag(), -50);
    EXPECT_EQ(hub.mmVavavaRorir->tag(), 3);
    EXPECT_EQ(app.menuPath(hub.actVavavaRoriModule), QStringList{QStringLiteral("功能模块(&0)")});
    EXPECT_TRUE(app.menuPath(hub.actJobmanage).isEmpty());

    // The module's button puts the business commands under "档案信息".
    hub.actVavavaRoriModule->trigger();
    // Triggering the module button is what builds the "档案信息" menu tree under which each business
    // command is placed.
    const QString top = QStringLiteral("档案信息");
    EXPECT_EQ(app.menuPath(hub.actPersonBaseInfo),
              QStringList({top, QStringLiteral("基本信息(&I)")}));
    EXPECT_EQ(app.menuPath(hub.actJobmanage), QStringList({top, QStringLiteral("日常管理(&N)")}));
    EXPECT_EQ(app.menuPath(hub.actSearch), QStringList({top, QStringLiteral("综合信息查询(&F)")}));
    EXPECT_EQ(app.menuPath(hub.actGender),
              QStringList({top, QStringLiteral("综合信息查询(&F)"), QStringLiteral("明细查询")}));
    EXPECT_EQ(app.menuPath(hub.act2DStateReport),
              QStringList({top, QStringLiteral("打印报表(&P)")}));
    EXPECT_EQ(hub.actJobmanage->text(), QStringLiteral("岗位变动管理(&J)"));

    // Every business command is registered under its key, with its right defined in the group.
    EXPECT_EQ(hub.mmVavavaRorir->actions().size(), 38);
    for (QAction* a : hub.mmVavavaRorir->actions()) {
        // For example, actSearch gives "MMVAVAVARORIRACTSEARCH", the same key used by the other
        // tests.
        const QString key = (QStringLiteral("mmVavavaRorir") + a->objectName()).toUpper();
        EXPECT_EQ(hub::TVavavaRoriDM::rightsKeyOf(a), key);
        EXPECT_EQ(app.commandByRightsKey(key), a) << key.toStdString();
        const auto right = definedRight(conn(), key, QString());
        ASSERT_TRUE(right) << key.toStdString();
        EXPECT_EQ(right->group, top);
    }
}

// TJobManage is made absent and TLeaveMana provided. Under the default administrator the job
// command is still disabled and carries the "not provided" tip, while the leave command is
// enabled.
TEST_P(HubStartup, ACommandWithoutItsWindowStaysDisabledWhateverTheRights) {
    FormClassAbsent noJobWindow(QStringLiteral("TJobManage"));
    ScopedFormClass leaveWindow(QStringLiteral("TLeaveMana"), &QWidget::staticMetaObject,
                                ScopedFormClass::plainWindow());
    hub::TVavavaRoriDM& hub = makeHub();
    hub.RegAll();  // the administrator holds every right

    EXPECT_FALSE(hub.actJobmanage->isEnabled());
    EXPECT_EQ(hub.actJobmanage->statusTip(), QStringLiteral("此功能尚未提供"));
    EXPECT_EQ(hub.actJobmanage->toolTip(), QStringLiteral("此功能尚未提供"));
    EXPECT_TRUE(hub.actLeaveOffice->isEnabled());
    EXPECT_TRUE(hub.actSearch->isEnabled());

    // The host re-applies the rights after grants change; the missing window still wins.
    host().app().refreshRights();
    EXPECT_FALSE(hub.actJobmanage->isEnabled());
    EXPECT_TRUE(hub.actLeaveOffice->isEnabled());

    // Switching to operator 7, who holds no grants yet, disables the leave command without a
    // refresh. After granting both commands and refreshing, only the command whose window exists
    // becomes enabled.
    host().setOperator({QStringLiteral("张三"), 7, false});
    EXPECT_FALSE(hub.actLeaveOffice->isEnabled());
    for (const char* key : {"MMVAVAVARORIRACTLEAVEOFFICE", "MMVAVAVARORIRACTJOBMANAGE"})
        hostapp::grantRight(conn(), 7, QString::fromLatin1(key), QString());
    host().app().refreshRights();
    EXPECT_TRUE(hub.actLeaveOffice->isEnabled());
    EXPECT_FALSE(hub.actJobmanage->isEnabled());
}

// The setup leaves person 1 without a STATEDATE and gives person 2 one; it switches off
// information type 10 and grants operator 9 the three reminder rights, so each start-up step
// leaves a visible trace.
TEST_P(HubStartup, RunsEveryStepForTheOperator) {
    ReminderClasses reminders;
    conn().exec(
        QStringLiteral("insert into jc_employee (EMPID, NAME, STATE, CREATEDATE) values "
                       "(1, '甲', 2, ?), (2, '乙', 2, ?)"),
        {QDateTime(QDate(2020, 3, 4), QTime(10, 0)), QDateTime(QDate(2021, 5, 6), QTime(9, 0))});
    conn().exec(QStringLiteral("update jc_employee set STATEDATE = ? where EMPID = 2"),
                {QDateTime(QDate(2022, 1, 1), QTime(0, 0))});
    // With VALIDFLAG '否' type 10 counts as unused below, so no InforList10 right should be
    // defined.
    conn().exec(QStringLiteral("update JC_TABLEINDEX set VALIDFLAG = '否' where TABLEINDEX = 10"));
    for (const char* key : {"MMVAVAVARORIRACTBORNATSOMEDAYS", "MMVAVAVARORIRACTFUTRUELEAVEOFFICE",
                            "MMVAVAVARORIRACTTRYOUTREMIND"})
        hostapp::grantRight(conn(), 9, QString::fromLatin1(key), QString());
    host().setOperator({QStringLiteral("李四"), 9, false});

    hub::TVavavaRoriDM& hub = makeHub();
    QStringList ran;
    QDate reminderDay;
    recordReminders(hub, ran, &reminderDay);
    // RegAll runs the whole start-up sequence, including the reminders recorded above.
    hub.RegAll();

    EXPECT_EQ(hub.OperatorID(), 9);
    const auto write = definedRight(conn(), QStringLiteral("MMVAVAVARORIRACTPERSONBASEINFO"),
                                    QStringLiteral("Write"));
    ASSERT_TRUE(write);
    EXPECT_EQ(write->kind, 3);
    EXPECT_EQ(write->description, QStringLiteral("修改、编辑权限"));
    // Today comes from the database server's clock, not from the local machine's clock.
    EXPECT_EQ(hub.Today(), vv::GetSysDatetime(conn()).date());

    // The data repair fills missing state dates only.
    const auto stateDate = [&](int empId) {
        return conn()
            .scalar(QStringLiteral("select STATEDATE from jc_employee where EMPID = ?"), {empId})
            .toDateTime();
    };
    // The repair copies CREATEDATE into a missing STATEDATE (2020-03-04 10:00 for person 1) and
    // leaves person 2's existing 2022-01-01 value alone.
    EXPECT_EQ(stateDate(1), QDateTime(QDate(2020, 3, 4), QTime(10, 0)));
    EXPECT_EQ(stateDate(2), QDateTime(QDate(2022, 1, 1), QTime(0, 0)));

    // One right per information type in use: kind TABLEINDEX + 3, the type's description.
    struct Type {
        int index;
        QString des;
        bool used;
    };
    // A type counts as used only when VALIDFLAG is exactly '是'.
    QList<Type> types;
    {
        QSqlQuery q =
            conn().select(QStringLiteral("select TABLEINDEX, DES, VALIDFLAG from "
                                         "JC_TABLEINDEX"));
        while (q.next())
            types << Type{q.value(0).toInt(), q.value(1).toString(),
                          q.value(2).toString() == QStringLiteral("是")};
    }
    int inUse = 0;
    // An unused type must have no right. A used one must have kind TABLEINDEX + 3, so index 10
    // would get kind 13, and its DES as the description.
    for (const Type& t : types) {
        const auto right =
            definedRight(conn(), kListKey, QStringLiteral("InforList%1").arg(t.index));
        if (!t.used) {
            EXPECT_FALSE(right) << t.index;
            continue;
        }
        ++inUse;
        ASSERT_TRUE(right) << t.index;
        EXPECT_EQ(right->kind, t.index + 3);
        EXPECT_EQ(right->description, t.des);
    }
    // Guards against the loop passing without checking anything because no type was in use.
    EXPECT_GT(inUse, 0);

    hostapp::HostApp& app = host().app();
    // The lookup keys take the form "table|filter"; the hub must hold the very datasets the host
    // shares, not copies of them.
    EXPECT_EQ(hub.aq_DA_COUNTRY, app.sharedLookup(QStringLiteral("DA_COUNTRY")));
    EXPECT_EQ(hub.aq_DA_TITLE, app.sharedLookup(QStringLiteral("DA_TITLE|ISUSED='是'")));
    EXPECT_EQ(hub.aqProvince,
              app.sharedLookup(QStringLiteral("DA_PROVINCEANDCITY|IDCODE=PARENTID")));
    EXPECT_EQ(hub.aqCity, app.sharedLookup(QStringLiteral("DA_PROVINCEANDCITY|IDCODE<>PARENTID")));
    EXPECT_TRUE(vv::TableExist(conn(), QStringLiteral("JC_EMPLOYEECHANGES")));
    for (Dataset* d : {hub.aqUnit, hub.aqAllPerson, hub.aqPersonState, hub.aqJobParameter})
        EXPECT_TRUE(d->isOpen()) << d->objectName().toStdString();
    EXPECT_EQ(hub.aqAllPerson->recordCount(), 2);

    // The reminders run in this order, all with the hub's Today.
    EXPECT_EQ(ran, QStringList({QStringLiteral("born"), QStringLiteral("leave"),
                                QStringLiteral("tryout")}));
    EXPECT_EQ(reminderDay, hub.Today());
    // The fixture's unit names leave the variant off; TheOrganisationVariantFollowsTheUnitNames
    // shows a name that turns it on.
    EXPECT_FALSE(hub.IsOrgVariant());
}

// The birthday reminder is silenced up to and including today, so it does not run. The probation
// reminder's date has passed, so it runs. The retirement command is not granted, so it is disabled
// and its reminder is skipped.
TEST_P(HubStartup, AReminderRunsOnlyWhenItsCommandIsEnabledAndNotSilenced) {
    ScopedFormClass born(QStringLiteral("TBornAtSomeDaysFrm"), &QWidget::staticMetaObject,
                         ScopedFormClass::plainWindow());
    ScopedFormClass tryOut(QStringLiteral("TTryOutRemindFrm"), &QWidget::staticMetaObject,
                           ScopedFormClass::plainWindow());
    ScopedFormClass leave(QStringLiteral("TFutureLeaveOfficeFrm"), &QWidget::staticMetaObject,
                          ScopedFormClass::plainWindow());
    // Taken from the database clock so that it matches the date the hub compares against.
    const QDate today = vv::GetSysDatetime(conn()).date();
    ASSERT_TRUE(hub::SaveNoNotifyDate(QStringLiteral("BornNoNotify"), today));
    ASSERT_TRUE(hub::SaveNoNotifyDate(QStringLiteral("TryOutNoNotify"), today.addDays(-1)));
    // The birthday reminder is silenced until today, the probation one was until yesterday;
    // the operator does not hold the retirement reminder.
    for (const char* key : {"MMVAVAVARORIRACTBORNATSOMEDAYS", "MMVAVAVARORIRACTTRYOUTREMIND"})
        hostapp::grantRight(conn(), 5, QString::fromLatin1(key), QString());
    host().setOperator({QStringLiteral("王五"), 5, false});

    hub::TVavavaRoriDM& hub = makeHub();
    QStringList ran;
    recordReminders(hub, ran);
    hub.RegAll();
    EXPECT_EQ(ran, QStringList{QStringLiteral("tryout")});
}

// The installer runs once while the hub is being constructed, before RegAll and with the global
// hub pointer already set. The window class it registers is what makes actPersonState enabled
// without a tip.
TEST_P(HubStartup, InstallersAddToEachNewHubBeforeItsStartUp) {
    FormClassAbsent stateWindow(QStringLiteral("TStateManage"));
    int installed = 0;
    hub::RegisterHubInstaller(QStringLiteral("testStateWindow"), [&](hub::TVavavaRoriDM& h) {
        ++installed;
        EXPECT_EQ(&h, hub::VavavaRoriDM);
        hub::RegisterFormClass({QStringLiteral("TStateManage"), &QWidget::staticMetaObject,
                                ScopedFormClass::plainWindow()});
    });
    // The destructor runs even when an ASSERT leaves early. It is declared after stateWindow, so
    // it unregisters first, and FormClassAbsent then puts back the earlier registrations.
    struct Cleanup {
        ~Cleanup() {
            hub::UnRegisterHubInstaller(QStringLiteral("testStateWindow"));
            hub::UnRegisterFormClass(QStringLiteral("TStateManage"));
        }
    } cleanup;

    hub::TVavavaRoriDM& hub = makeHub();
    EXPECT_EQ(installed, 1);
    hub.RegAll();
    EXPECT_TRUE(hub.actPersonState->isEnabled());
    EXPECT_TRUE(hub.actPersonState->statusTip().isEmpty());
}

TEST_P(HubStartup, TheOrganisationVariantFollowsTheUnitNames) {
    conn().exec(
        QStringLiteral("insert into jc_unit (UNITCODE, UNITNAME, PARENTUNIT, INSTLEVEL) "
                       "values ('3', '生产zu', '2', 2)"));
    hub::TVavavaRoriDM& hub = makeHub();
    hub.RegAll();
    EXPECT_TRUE(hub.IsOrgVariant());
}

// Each case breaks one step; the steps before it have done their work, none after it has,
// and the database's error reaches the caller.
TEST_P(HubStartup, AFailingStepStopsTheSequenceWithItsError) {
    struct Case {
        const char* what;
        const char* breakIt;
        int failingStep;
    };
    // failingStep numbers the step that the broken table stops; they follow the order the done
    // table below checks.
    const Case cases[] = {
        {"data repair", "alter table jc_employee rename column STATEDATE to STATEDATE_OLD", 5},
        {"information types", "alter table JC_TABLEINDEX rename to JC_TABLEINDEX_OLD", 6},
        {"reference queries", "alter table JC_PERSONSTATE rename to JC_PERSONSTATE_OLD", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own database for the current backend, so breaking the schema leaves
        // the fixture's database untouched.
        test::TestDb db(GetParam(), true);
        Connection& cn = db.conn();
        cn.exec(QStringLiteral("insert into jc_employee (EMPID, NAME, STATE, CREATEDATE) values "
                               "(1, '甲', 2, ?)"),
                {QDateTime(QDate(2020, 3, 4), QTime(10, 0))});
        // This unit name makes step 11, if it is reached, report the organisation variant, so its
        // check can tell done from not done.
        cn.exec(
            QStringLiteral("insert into jc_unit (UNITCODE, UNITNAME, INSTLEVEL) values "
                           "('9', '一zu', 1)"));
        cn.exec(QString::fromLatin1(c.breakIt));
        TestHost host(cn);
        ReminderClasses reminderClasses;
        auto hub = std::make_unique<hub::TVavavaRoriDM>(nullptr, host.mainApp());
        QStringList ran;
        recordReminders(*hub, ran);

        // The database error leaves RegAll unchanged as a DbError.
        EXPECT_THROW(hub->RegAll(), DbError);

        // Entry i tells whether step i + 4 has taken effect; steps 1 to 3 are not checked here.
        const std::function<bool()> done[] = {
            /*4*/ [&] {
                return host.app().commandByRightsKey(QStringLiteral("MMVAVAVARORIRACTSEARCH")) !=
                       nullptr;
            },
            /*5*/
            [&] {
                return !cn.scalar(QStringLiteral("select STATEDATE from jc_employee")).isNull();
            },
            /*6*/
            [&] { return hostapp::isRightDefined(cn, kListKey, QStringLiteral("InforList0")); },
            /*7*/
            [&] {
                return hub->aq_DA_COUNTRY == host.app().sharedLookup(QStringLiteral("DA_COUNTRY"));
            },
            /*8*/ [&] { return vv::TableExist(cn, QStringLiteral("JC_EMPLOYEECHANGES")); },
            /*9*/ [&] { return hub->aqJobParameter->isOpen(); },
            /*10*/ [&] { return !ran.isEmpty(); },
            /*11*/ [&] { return hub->IsOrgVariant(); },
        };
        // Every step before the failing one must be done and every step after it must not. The
        // failing step itself is skipped. For example, with step 6 failing, steps 4 and 5 are true
        // and 7 to 11 are false.
        for (int step = 4; step <= 11; ++step) {
            if (step == c.failingStep)
                continue;
            EXPECT_EQ(done[step - 4](), step < c.failingStep) << "step " << step;
        }
        hub.reset();
    }
}

// The exception passes out of IConnectTo, but the global hub stays set until IDisConnection clears
// it.
TEST_P(HubStartup, TheAddInPassesAFailingStartUpOn) {
    conn().exec(QStringLiteral("alter table JC_TABLEINDEX rename to JC_TABLEINDEX_OLD"));
    hub::TVavavaRori addIn(nullptr);
    EXPECT_THROW(addIn.IConnectTo(&host().mainApp()), DbError);
    EXPECT_NE(hub::VavavaRoriDM, nullptr);  // what was done so far stays until disconnection
    addIn.IDisConnection();
    EXPECT_EQ(hub::VavavaRoriDM, nullptr);
}

VV_INSTANTIATE_BACKENDS(HubStartup);

// --- Reminder no-notify files ------------------------------------------------------------------

TEST(HubNoNotify, TheFileSilencesTheReminderUntilItsDate) {
    // A silencing date counts when it falls on or after the given day. Single-digit months,
    // slashes and surrounding blanks or line ends are accepted; a blank date box, empty text, a
    // non-date or an impossible day silences nothing.
    const QDate today(2024, 5, 15);
    struct Case {
        const char* text;
        bool silenced;
    } cases[] = {
        {"2024-05-15", true},        // today
        {"2024-05-14", false},       // yesterday
        {"2024-06-01", true},        // later
        {"2024-5-16", true},         // one-digit month
        {"2024/05/20", true},        //
        {" 2024-05-15 \r\n", true},  // blanks and a line end around it
        {"-  -", false},             // an empty date box
        {"    -  -  ", false},       //
        {"", false},                 //
        {"   ", false},              // blanks only
        {"tomorrow", false},         // not a date
        {"2024-02-30", false},       // no such day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hub::NoNotifyTextSilences(QString::fromLatin1(c.text), today), c.silenced);
    }
}

// The folder comes from VAVAVARORI_DATA_DIR and the file is named after the key with ".dat". A
// missing file silences nothing, and saving an invalid QDate removes the silence again.
TEST(HubNoNotify, FilesLiveInTheDataFolderAndAMissingFileSilencesNothing) {
    QTemporaryDir dir;
    // qgetenv returns an empty array both for an unset and for an empty variable, so the restore
    // below unsets it in either case.
    const QByteArray old = qgetenv("VAVAVARORI_DATA_DIR");
    qputenv("VAVAVARORI_DATA_DIR", dir.path().toLocal8Bit());
    const QDate today(2024, 5, 15);
    const QString key = QStringLiteral("LeaveOfficNoNotify");
    EXPECT_EQ(hub::GetNoNotifyFileName(key),
              dir.path() + QStringLiteral("/LeaveOfficNoNotify.dat"));
    EXPECT_FALSE(hub::IsNoNotify(key, today));
    ASSERT_TRUE(hub::SaveNoNotifyDate(key, today));
    EXPECT_TRUE(hub::IsNoNotify(key, today));
    EXPECT_FALSE(hub::IsNoNotify(key, today.addDays(1)));
    ASSERT_TRUE(hub::SaveNoNotifyDate(key, QDate()));
    EXPECT_FALSE(hub::IsNoNotify(key, today));
    qputenv("VAVAVARORI_DATA_DIR", old);
    if (old.isEmpty())
        qunsetenv("VAVAVARORI_DATA_DIR");
}
