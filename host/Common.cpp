#include "Common.h"

#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "util/Text.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QVBoxLayout>

namespace vv::host {

QDateTime GetSysDatetime(Connection& conn) {
    return conn.serverNow();
}

bool TableExist(Connection& conn, const QString& table) {
    return conn.dialect().tableExists(conn, table);
}

QString GetDateStringVIADataBase(Connection& conn, const QDateTime& value) {
    return conn.dialect().dateLiteral(value);
}

bool IsNumericString(const QString& text) {
    return vv::IsNumericString(text);
}

// The folder comes from the environment variable first, then Qt's app-local data location, then a
// folder under home. It is created on each call where it is missing.
QString AppEnvironmentPath() {
    QString dir = qEnvironmentVariable("VAVAVARORI_DATA_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share/vavavarori");
    // cleanPath drops a trailing slash, so appending "/settings.ini" never yields a double
    // separator.
    dir = QDir::cleanPath(dir);
    // The folder holds the database: a new one is open to its owner only.
    if (!QFileInfo::exists(dir) && QDir().mkpath(dir))
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir;
}

// --- Busy notice ---------------------------------------------------------------------------

namespace {

// Counts SHOWINFOR calls not yet ended. It also counts when there is no GUI, so paired calls stay
// balanced in console runs.
int g_busyDepth = 0;
// QPointer turns null once the frame is deleted, which makes busyNotice() build a fresh one next
// time.
QPointer<QFrame> g_busyNotice;

bool haveGui() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

QFrame* busyNotice() {
    if (g_busyNotice)
        return g_busyNotice;
    // The frame has no parent, so Qt never frees it; ENDSHOWINFOR deletes it.
    auto* frame =
        new QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    frame->setObjectName(QStringLiteral("vvBusyNotice"));
    frame->setAttribute(Qt::WA_ShowWithoutActivating);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 16, 24, 16);
    auto* label = new QLabel(frame);
    label->setObjectName(QStringLiteral("text"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    g_busyNotice = frame;
    return frame;
}

// Centres the notice over the active window, or else over the primary screen's free area. For
// example, an area of 800x600 at 0,0 has centre (399,299); a 200x60 frame has centre (99,29), so
// it moves to (300,270).
void placeNotice(QFrame* frame) {
    // The size must fit the new text before the centre is computed.
    frame->adjustSize();
    QRect area;
    if (QWidget* w = QApplication::activeWindow())
        area = w->frameGeometry();
    else if (QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    if (area.isValid())
        frame->move(area.center() - frame->rect().center());
}

}  // namespace

void SHOWINFOR(const QString& text) {
    ++g_busyDepth;
    if (!haveGui())
        return;
    QFrame* frame = busyNotice();
    // The label is found by the object name busyNotice() gave it. A nested call replaces the text
    // shown.
    frame->findChild<QLabel*>(QStringLiteral("text"))->setText(text);
    placeNotice(frame);
    frame->show();
    frame->raise();
    // The caller is about to block the event loop: let the notice appear first.
    frame->repaint();
    // Paints and handles pending events, but keys and clicks are not delivered during this pass.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ENDSHOWINFOR() {
    // An unmatched call is ignored, so the depth never goes below zero.
    if (g_busyDepth == 0)
        return;
    if (--g_busyDepth > 0)
        return;
    // Only the outermost call removes the notice. Without a GUI the pointer is null and the delete
    // does nothing.
    delete g_busyNotice.data();
}

// --- Statements ------------------------------------------------------------------------------

void AddDefToList(Connection& conn, const QString& sql, QStringList& fields) {
    // Run as given and no row read: callers pass structure statements ("... where 1=2").
    // Wrapping the statement in a sub-select would let SQLite rename duplicate columns.
    QSqlQuery q = conn.select(sql);
    // The record carries column names even though no row was fetched.
    const QSqlRecord rec = q.record();
    QStringList seen;
    for (int i = 0; i < rec.count(); ++i) {
        // Names are upper-cased, so columns differing only in case count as duplicates.
        const QString name = rec.fieldName(i).toUpper();
        // Duplicates are named as a Dataset names them: NAME, NAME_1, NAME_2.
        QString unique = name;
        // Columns id, Name, NAME give ID, NAME, NAME_1. The columns NAME, NAME_1, NAME give NAME,
        // NAME_1, NAME_2.
        for (int n = 1; seen.contains(unique); ++n)
            unique = name + QLatin1Char('_') + QString::number(n);
        seen << unique;
        // Appends to the caller's list. Duplicates are checked only among this statement's
        // columns.
        fields << unique;
    }
}

// Asks every Dataset under owner, at any depth, and owner itself if it is one, to point its
// lookups at newSet instead of oldSet. The two sets themselves are skipped.
void UpdateLookupDataSet(QObject* owner, Dataset* newSet, Dataset* oldSet) {
    if (!owner || !newSet || !oldSet || newSet == oldSet)
        return;
    QList<Dataset*> sets = owner->findChildren<Dataset*>();
    if (auto* self = qobject_cast<Dataset*>(owner))
        sets.prepend(self);
    for (Dataset* d : sets) {
        if (d != oldSet && d != newSet)
            d->replaceLookupSource(*oldSet, *newSet);
    }
}

// --- TCP messages ----------------------------------------------------------------------------

bool TCPIPMessage(const QString& host, int port, const QString& text) {
    // A blank host means there is nothing to send, which counts as success.
    if (host.trimmed().isEmpty())
        return true;
    // Checked before the cast to quint16, which would otherwise wrap (65536 becomes 0).
    if (port <= 0 || port > 65535)
        return false;
    constexpr int kWaitMs = 5000;
    QTcpSocket socket;
    socket.connectToHost(host.trimmed(), static_cast<quint16>(port));
    if (!socket.waitForConnected(kWaitMs))
        return false;
    const QByteArray bytes = text.toUtf8();
    qint64 written = 0;
    // write may take fewer bytes than offered, so the loop resumes from the written count.
    while (written < bytes.size()) {
        const qint64 n = socket.write(bytes.constData() + written, bytes.size() - written);
        if (n < 0)
            return false;
        written += n;
    }
    // Each wait may take up to 5 s, so a slow peer can make the whole call take longer than 5 s.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kWaitMs))
            return false;
    }
    socket.disconnectFromHost();
    // The disconnect may finish at once. The wait's result is ignored: the text was already
    // flushed.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(kWaitMs);
    return true;
}

// --- Registry substitute ---------------------------------------------------------------------

namespace {

QString settingsFile() {
    return AppEnvironmentPath() + QStringLiteral("/settings.ini");
}

// Callers write keys as the registry spells them ("\Software\ZOMAR\...\Runtime\Name") or
// relative to the root ("Name"); both, in any letter case, name the same settings group.
// Registry keys and value names ignore case, so ours are kept in lower case.
QString subKey(const QString& key) {
    QString k = key;
    k.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    // Empty and blank segments are dropped, so "a//b " becomes "a/b".
    for (const QString& p : k.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            parts << t;
    }
    const QStringList root = Registry::rootKey().split(QLatin1Char('/'));
    // For example, "\Software\ZOMAR\Pavona\CurrentVersion\Runtime\Grid\Cols" matches all five root
    // parts ignoring case and becomes "grid/cols". A key that is shorter or differs is kept whole.
    bool underRoot = parts.size() >= root.size();
    for (int i = 0; underRoot && i < root.size(); ++i)
        underRoot = parts.at(i).compare(root.at(i), Qt::CaseInsensitive) == 0;
    if (underRoot)
        parts = parts.mid(root.size());
    return parts.join(QLatin1Char('/')).toLower();
}

// With key "Grid" and name "Width" the result is
// "Software/Zomar/Pavona/CurrentVersion/Runtime/grid/width". The name is lower-cased but not
// trimmed. An empty key and name give the root itself.
QString fullKey(const QString& key, const QString& name) {
    QString k = Registry::rootKey();
    const QString sub = subKey(key);
    if (!sub.isEmpty())
        k += QLatin1Char('/') + sub;
    if (!name.isEmpty())
        k +=
            QLatin1Char('/') + QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).toLower();
    return k;
}

}  // namespace

namespace Registry {

QString rootKey() {
    return QStringLiteral("Software/Zomar/Pavona/CurrentVersion/Runtime");
}

QVariant value(const QString& key, const QString& name, const QVariant& fallback) {
    // A new QSettings object on each call; a value written is saved when the object is destroyed
    // at the end of setValue.
    QSettings s(settingsFile(), QSettings::IniFormat);
    return s.value(fullKey(key, name), fallback);
}

void setValue(const QString& key, const QString& name, const QVariant& value) {
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.setValue(fullKey(key, name), value);
}

void remove(const QString& key) {
    QSettings s(settingsFile(), QSettings::IniFormat);
    // An empty or root-only key removes the whole root group.
    s.remove(fullKey(key, {}));
}

}  // namespace Registry

// --- Stored window layout --------------------------------------------------------------------

namespace {

QString interfaceGroup(const QWidget* window) {
    // The namespace is stripped: "vv::host::Foo" becomes "Interface/Foo". Every window of one
    // class shares one stored layout.
    const QString cls = QString::fromLatin1(window->metaObject()->className());
    return QStringLiteral("Interface/") + cls.section(QStringLiteral("::"), -1);
}

// The splitters of this window, not those of windows inside it (MDI children of a main
// window keep their own).
QList<QSplitter*> ownSplitters(QWidget* window) {
    QList<QSplitter*> result;
    // findChildren never returns the window itself, so a window that is itself a splitter is added
    // here.
    if (auto* self = qobject_cast<QSplitter*>(window))
        result << self;
    for (QSplitter* s : window->findChildren<QSplitter*>()) {
        QWidget* p = s->parentWidget();
        // The climb stops at an MDI sub-window, which leaves out splitters inside a child window.
        while (p && p != window && !qobject_cast<QMdiSubWindow*>(p))
            p = p->parentWidget();
        if (p == window)
            result << s;
    }
    return result;
}

QString splitterKey(const QSplitter* s, int index) {
    // Unnamed splitters are keyed by position ("#0", "#1"), so adding or reordering them changes
    // which state each one gets.
    return s->objectName().isEmpty() ? QStringLiteral("#%1").arg(index) : s->objectName();
}

}  // namespace

// Gives the frame only when the form is the sub-window's widget, directly or inside a scroll area.
// The search stops at the first window boundary.
QMdiSubWindow* MdiFrameOf(const QWidget* form) {
    if (!form || form->isWindow())
        return nullptr;
    for (QWidget* p = form->parentWidget(); p; p = p->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
            auto* scroller = qobject_cast<QScrollArea*>(sub->widget());
            const bool own = sub->widget() == form || (scroller && scroller->widget() == form);
            return own ? sub : nullptr;
        }
        if (p->isWindow())
            break;
    }
    return nullptr;
}

void LoadInterfaceFromINI(QWidget* window) {
    if (!window)
        return;
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.beginGroup(interfaceGroup(window));
    QMdiSubWindow* sub = MdiFrameOf(window);
    // An MDI form restores its frame's "rect" and a top-level window its "geometry" blob. An
    // embedded widget restores only its splitters.
    if (sub) {
        const QRect r = s.value(QStringLiteral("rect")).toRect();
        if (r.isValid())
            sub->setGeometry(r);
    } else if (window->isWindow()) {
        const QByteArray g = s.value(QStringLiteral("geometry")).toByteArray();
        if (!g.isEmpty())
            window->restoreGeometry(g);
    }
    // Splitters keep proportions when they are resized later, so give them their final size
    // before their state goes in.
    if (QLayout* layout = sub ? sub->layout() : window->layout())
        layout->activate();
    // Splitter states sit one level deeper, as Interface/<class>/splitters/<key>.
    s.beginGroup(QStringLiteral("splitters"));
    const QList<QSplitter*> splitters = ownSplitters(window);
    for (int i = 0; i < splitters.size(); ++i) {
        const QByteArray state = s.value(splitterKey(splitters.at(i), i)).toByteArray();
        if (!state.isEmpty())
            splitters.at(i)->restoreState(state);
    }
}

// Writes the same keys LoadInterfaceFromINI reads, in the same groups.
void SaveInterfaceToINI(QWidget* window) {
    if (!window)
        return;
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.beginGroup(interfaceGroup(window));
    if (QMdiSubWindow* sub = MdiFrameOf(window))
        s.setValue(QStringLiteral("rect"), sub->geometry());
    else if (window->isWindow())
        s.setValue(QStringLiteral("geometry"), window->saveGeometry());
    s.beginGroup(QStringLiteral("splitters"));
    const QList<QSplitter*> splitters = ownSplitters(window);
    for (int i = 0; i < splitters.size(); ++i)
        s.setValue(splitterKey(splitters.at(i), i), splitters.at(i)->saveState());
}

}  // namespace vv::host
