#include "GuiMain.h"

#include "AppPaths.h"
#include "Cli.h"
#include "GuiApplication.h"

#include "db/Connection.h"
#include "host/ActionList.h"
#include "host/AddIn.h"
#include "hostapp/AppIcon.h"
#include "hostapp/BusyNotice.h"
#include "hostapp/DialogService.h"
#include "hostapp/HostApp.h"
#include "hostapp/Localisation.h"
#include "hostapp/Login.h"
#include "hostapp/MainWindow.h"
#include "hostapp/WindowLayout.h"
#include "schema/Schema.h"
#include "schema/Setup.h"
#include "seed/Seed.h"
#include "util/ErrorText.h"

#include <cstdio>
#include <memory>

namespace vv::app {

namespace {

// The same demo organisation on every first start.
constexpr quint32 kDemoSeed = 20261212u;
constexpr int kDemoPersons = 300;

struct BusyNotice {
    explicit BusyNotice(const QString& text) { hostapp::SHOWINFOR(text); }
    ~BusyNotice() { hostapp::ENDSHOWINFOR(); }
    BusyNotice(const BusyNotice&) = delete;
    BusyNotice& operator=(const BusyNotice&) = delete;
};

// Brings the database to the current schema. The default database is created with a demo
// organisation on first start; another database must have been set up with "init".
bool prepareDatabase(Connection& conn, bool isDefault, host::IDialogService& dialogs) {
    const int stored = schema::storedVersion(conn);
    if (stored == 0 && !isDefault) {
        dialogs.error(
            QStringLiteral("数据库 %1 还没有建立。\n请先运行：vavavarori --database %1 init")
                .arg(conn.url().toString()));
        return false;
    }
    if (stored == schema::currentVersion())
        return true;
    BusyNotice notice(stored == 0 ? QStringLiteral("第一次启动，正在建立数据库和示例单位，请稍候……")
                                  : QStringLiteral("正在升级数据库，请稍候……"));
    initializeDatabase(conn);
    if (stored == 0)
        seed::seedDemo(conn, kDemoPersons, kDemoSeed);
    return true;
}

// The module registers its add-in class when it is linked in; without it the host runs alone.
std::unique_ptr<host::IAddInsApp> connectModule(hostapp::HostApp& host) {
    const host::AddInFactory factory = host::FindAddInClass(QStringLiteral("TVavavaRori"));
    if (!factory)
        return nullptr;
    std::unique_ptr<host::IAddInsApp> addIn(factory(&host));
    if (addIn) {
        addIn->IConnectTo(&host);
        // A module's button list opens its business menus; open them right away so the
        // operator sees the commands he holds without a click first.
        for (host::TActionList* list : host.buttonLists()) {
            const QList<QAction*> actions = list->actions();
            if (!actions.isEmpty() && actions.first()->isEnabled())
                actions.first()->trigger();
        }
    }
    return addIn;
}

}  // namespace

int runGui(int& argc, char** argv, const CliOptions& options) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Without a display Qt aborts the process with several English lines (and a core file);
    // someone who started the program over a remote shell gets one line that says what to do.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "%s\n",
                     QStringLiteral("vavavarori: 没有可用的图形显示（DISPLAY 未设置），窗口程序无法"
                                    "启动；不用窗口时请给出命令，见 vavavarori --help")
                         .toLocal8Bit()
                         .constData());
        return 1;
    }
#endif
    GuiApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vavavarori"));
    QApplication::setApplicationVersion(QStringLiteral(VV_VERSION));
    QApplication::setWindowIcon(hostapp::applicationIcon());
    if (!hostapp::installChineseTranslations())
        std::fprintf(stderr, "vavavarori: Qt 的中文翻译没有安装（qt6-translations-l10n）\n");

    hostapp::DialogService dialogs;
    app.setErrorDisplay(&dialogs);

    const bool isDefault = options.databaseUrl.isEmpty();
    std::unique_ptr<Connection> conn;
    try {
        conn = Connection::open(isDefault ? defaultDatabaseUrl() : options.databaseUrl);
        if (!prepareDatabase(*conn, isDefault, dialogs))
            return 1;
    } catch (const std::exception& e) {
        dialogs.error(ErrorText(e));
        return 1;
    }

    const std::optional<host::OperatorInfo> op =
        hostapp::runLogin(nullptr, *conn, options.adminPasswordFile);
    if (!op)
        return 0;

    hostapp::HostApp host(*conn, dialogs);
    host.setOperator(*op);
    hostapp::MainWindow window(host);
    dialogs.setParent(&window);
    // Maximised the first time; afterwards as the operator left it.
    window.setWindowState(Qt::WindowMaximized);
    hostapp::LoadInterfaceFromINI(&window);
    window.show();

    std::unique_ptr<host::IAddInsApp> addIn;
    try {
        addIn = connectModule(host);
    } catch (const std::exception& e) {
        // The module's start-up stopped; the host stays usable.
        dialogs.error(ErrorText(e));
    }

    const int code = GuiApplication::exec();
    hostapp::SaveInterfaceToINI(&window);
    if (addIn) {
        try {
            addIn->IDisConnection();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vavavarori: %s\n", qPrintable(ErrorText(e).simplified()));
        }
        addIn.reset();
    }
    return code;
}

}  // namespace vv::app
