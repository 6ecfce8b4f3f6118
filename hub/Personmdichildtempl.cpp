/*
 * Gives the module's MDI child windows and plain dialogs their shared look and creation steps:
 * colour and Chinese font, placement, the host's Window menu, stored layout, help file or stub,
 * and the Ctrl+F9 repositioning mode. Every host service is reached through the hub VavavaRoriDM,
 * and each helper below does nothing or returns nullptr while no hub is connected. The created_
 * flag, set once in FormCreate, limits the Window-menu and layout work to windows that went
 * through FormCreate.
 */
#include "hub/Personmdichildtempl.h"

#include "common/WindowMnemonics.h"
#include "host/ActionList.h"
#include "host/AppManager.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"
#include "util/Settings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace vv::hub {

namespace {

// The template's colour as the window designer stored it (BGR).
constexpr int kTemplateColor = 15522258;

// The designed font first, then the same typeface under its other names, then the Chinese
// fonts a Linux desktop usually has, Song (serif) styles before Hei (sans).
const char* const kCjkFamilies[] = {
    "宋体",
    "SimSun",
    "NSimSun",
    "Noto Serif CJK SC",
    "Source Han Serif SC",
    "AR PL UMing CN",
    "AR PL SungtiL GB",
    "Noto Sans CJK SC",
    "Source Han Sans SC",
    "WenQuanYi Zen Hei",
    "WenQuanYi Micro Hei",
    "Droid Sans Fallback",
};

// The wanted order decides, not the installed order: the first wanted name found among the
// installed families (ignoring case) is returned in its installed spelling. With wanted {"SimSun",
// "Noto Sans CJK SC"} and only "noto sans cjk sc" installed, the result is "noto sans cjk sc";
// with no match it is empty.
QString pickFamily(const QStringList& wanted, const QStringList& installed) {
    for (const QString& w : wanted) {
        for (const QString& family : installed) {
            if (family.compare(w, Qt::CaseInsensitive) == 0)
                return family;
        }
    }
    return {};
}

host::TAppManager* appManager() {
    return VavavaRoriDM ? &VavavaRoriDM->AppManager() : nullptr;
}

// The host's window services; nullptr before the module is connected.
host::IHostServices* hostServices() {
    return VavavaRoriDM ? &VavavaRoriDM->MainApp().services() : nullptr;
}

// nullptr both without a hub and when the host puts the form in no MDI frame; placeInCentre and
// ShowInFront then treat it as a top-level widget.
QMdiSubWindow* mdiFrameOf(const QWidget* form) {
    host::IHostServices* host = hostServices();
    return host ? host->MdiFrameOf(form) : nullptr;
}

void saveLayout(QWidget* window) {
    if (host::IHostServices* host = hostServices())
        host->SaveInterfaceToINI(window);
}

}  // namespace

TPersonMDIChildTemplate::TPersonMDIChildTemplate(QWidget* parent) : QWidget(parent) {
    resize(750, 500);
    setMinimumSize(750, 500);
    // Without auto-fill the palette's Window colour would not be painted behind the controls.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, templateColor());
    setPalette(pal);
    setFont(templateFont());

    alInterfaceAdjust = new host::TActionList(QStringLiteral("alInterfaceAdjust"), 0, this);
    actPositionAdjust = alInterfaceAdjust->add(QStringLiteral("actPositionAdjust"),
                                               QStringLiteral("actPositionAdjust"), QString(),
                                               [this] { actPositionAdjustExecute(); });
    actPositionAdjust->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9));
    // Limits Ctrl+F9 to the window that holds the focus, so several open windows do not make the
    // shortcut ambiguous.
    actPositionAdjust->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(actPositionAdjust);
    common::KeepMnemonicsInWindow(this);
}

TPersonMDIChildTemplate::~TPersonMDIChildTemplate() {
    // Only a window that went through FormCreate was put into the Window menu, so only such a
    // window is taken out.
    if (created_) {
        if (host::TAppManager* app = appManager())
            app->RemoveMDIChildFromWinMenu(this);
    }
}

void TPersonMDIChildTemplate::adopt(TPersonMDIChildTemplate* window, QObject* owner) {
    AttachToOwner(window, owner);
}

QString TPersonMDIChildTemplate::formClassName() const {
    // "vv::hub::TPersonGrid" gives "TPersonGrid"; a name without "::" stays whole.
    return QString::fromLatin1(metaObject()->className()).section(QStringLiteral("::"), -1);
}

QString TPersonMDIChildTemplate::helpFileName(const QString& className) {
    // mid(1) drops the first letter: class "TPersonGrid" gives "<data folder>/PersonGrid.Infor",
    // and the stub below gives "<data folder>/_PersonGrid.Infor".
    return vv::AppEnvironmentPath() + QLatin1Char('/') + className.mid(1) +
           QStringLiteral(".Infor");
}

QString TPersonMDIChildTemplate::helpStubFileName(const QString& className) {
    return vv::AppEnvironmentPath() + QStringLiteral("/_") + className.mid(1) +
           QStringLiteral(".Infor");
}

void TPersonMDIChildTemplate::FormCreate() {
    // A second call does nothing, so the Window-menu entry and the help stub are not added twice.
    if (created_)
        return;
    created_ = true;
    host::TAppManager* app = appManager();
    if (app)
        app->AddMDIChildToWinMenu(windowTitle(), this);
    // Centring comes before LoadInterfaceFromINI, so a stored position replaces the centred one.
    placeInCentre();
    if (host::IHostServices* host = hostServices())
        host->LoadInterfaceFromINI(this);

    const QString help = helpFileName(formClassName());
    if (QFileInfo::exists(help)) {
        if (app)
            app->GetHelperDemon().SetInforFile(help);
    } else {
        writeHelpStub(helpStubFileName(formClassName()));
    }
}

void TPersonMDIChildTemplate::writeHelpStub(const QString& name) {
    // Rewritten on every creation: the stub always carries the current caption.
    QFile f(name);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        f.write((windowTitle() + QLatin1Char('\n')).toUtf8());
}

void TPersonMDIChildTemplate::placeInCentre() {
    if (QMdiSubWindow* sub = mdiFrameOf(this)) {
        if (QMdiArea* area = sub->mdiArea()) {
            const QSize room = area->viewport()->size();
            // A 760x520 frame in a 1000x600 viewport goes to (120, 40); a frame larger than the
            // viewport is clamped to 0, which keeps its top-left corner visible.
            sub->move(qMax(0, (room.width() - sub->width()) / 2),
                      qMax(0, (room.height() - sub->height()) / 2));
        }
    } else if (isWindow()) {
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
}

void TPersonMDIChildTemplate::ShowInFront(QWidget* window) {
    if (!window)
        return;
    if (QMdiSubWindow* sub = mdiFrameOf(window)) {
        // The frame is shown as well as the window, because a hidden frame would keep the shown
        // window out of sight.
        sub->show();
        window->show();
        sub->raise();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

void TPersonMDIChildTemplate::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A caption set after creation (the chart commands do so) renames the Window-menu entry.
    if (event->type() == QEvent::WindowTitleChange && created_) {
        if (host::TAppManager* app = appManager())
            app->AddMDIChildToWinMenu(windowTitle(), this);
    }
}

void TPersonMDIChildTemplate::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // A window that never reached FormCreate writes no layout.
    if (event->isAccepted() && created_)
        saveLayout(this);
}

void TPersonMDIChildTemplate::actPositionAdjustExecute() {
    // The hint label is made on first use and reused after that; the QPointer turns null if the
    // label is deleted, so it is then made again.
    adjusting_ = !adjusting_;
    if (adjusting_) {
        if (!adjustHint_) {
            adjustHint_ = new QLabel(
                QStringLiteral("正在调整位置：拖动窗口边框和分隔条，完成后按 Ctrl+F9 保存"), this);
            adjustHint_->setObjectName(QStringLiteral("positionAdjustHint"));
            adjustHint_->setStyleSheet(
                QStringLiteral("background: #ffffe1; border: 1px solid #808080; padding: 2px;"));
        }
        // It is placed in the top-left corner and raised above the window's own controls so that
        // it stays visible.
        adjustHint_->adjustSize();
        adjustHint_->move(4, 4);
        adjustHint_->show();
        adjustHint_->raise();
    } else {
        if (adjustHint_)
            adjustHint_->hide();
        // Leaving the mode is what stores the frame and splitter positions the user has just set.
        saveLayout(this);
    }
}

void TPersonMDIChildTemplate::AssignToSpdBtn(QAbstractButton* button, const QString& key) {
    if (VavavaRoriDM)
        VavavaRoriDM->MainApp().styleButton(button, key);
}

QColor TPersonMDIChildTemplate::colorFromBgr(int bgr) {
    // The low byte is red and the third byte is blue, so 0x00FF8000 gives red 0x00, green 0x80 and
    // blue 0xFF.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QColor TPersonMDIChildTemplate::templateColor() {
    return colorFromBgr(kTemplateColor);
}

QFont TPersonMDIChildTemplate::templateFont() {
    // The font search runs once per process; later calls reuse the family found. If no listed
    // family is installed, the first Simplified Chinese family is taken, and if there is none
    // either, the application font's family stays.
    static QString family;
    static bool looked = false;
    if (!looked) {
        looked = true;
        QStringList wanted;
        for (const char* f : kCjkFamilies)
            wanted << QString::fromUtf8(f);
        family = pickFamily(wanted, QFontDatabase::families());
        if (family.isEmpty()) {
            const QStringList zh = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
            if (!zh.isEmpty())
                family = zh.first();
        }
    }
    QFont font = QApplication::font();
    if (!family.isEmpty())
        font.setFamily(family);
    // The size is 9 points whichever family was chosen.
    font.setPointSize(9);
    return font;
}

// --- TDialogMain -----------------------------------------------------------------------------

TDialogMain::TDialogMain(QWidget* parent) : QDialog(parent) {
    // No title-bar buttons: the dialog is left through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const QString wanted =
        pickFamily({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif")},
                   QFontDatabase::families());
    // The family is set only when one of the two names is installed; otherwise the inherited font
    // stays.
    if (!wanted.isEmpty()) {
        QFont f = font();
        f.setFamily(wanted);
        setFont(f);
    }
}

void TDialogMain::closeEvent(QCloseEvent* event) {
    // Closing hides: the object stays for the next show.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QDialog::closeEvent(event);
}

void TDialogMain::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centring on the host's main window happens only for a dialog without a parent, and only
    // while a hub is connected to supply that window.
    if (parentWidget() || !VavavaRoriDM)
        return;  // a dialog with a parent is centred on it already
    if (QWidget* main = VavavaRoriDM->MainApp().shell().mainWindow())
        move(main->frameGeometry().center() - rect().center());
}

}  // namespace vv::hub
