/*
 * Implements the host services the windows call. These cover the operator and their command
 * rights, button icons, shared lookup datasets, the caption catalogue, registration of action
 * lists for menus, buttons and rights, MDI child tracking, ids, server settings, status messages
 * and info conversion. Action lists and children are held through QPointer, so destroyed ones drop
 * out when read. The main window may be absent, so registrations are recorded here and forwarded
 * only when a window is attached. setOperator re-applies rights to the lists already registered,
 * and registerAndControl applies them at registration.
 */
#include "HostApp.h"

#include "CodedValues.h"
#include "HelperDemon.h"
#include "InfoConverter.h"
#include "MainWindow.h"
#include "Popedom.h"
#include "db/KeyGenerator.h"

#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/Identifiers.h"
#include "host/ActionList.h"
#include "host/Popedom.h"
#include "hostapp/Popedom.h"
#include "schema/CaptionCatalog.h"
#include "util/Settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>

namespace vv::hostapp {

// Compares all four fields.
bool operator==(const ConvertCall& a, const ConvertCall& b) {
    return a.saved == b.saved && a.kind == b.kind && a.empId == b.empId && a.recordId == b.recordId;
}

// The helper is parented to the host, which therefore deletes it.
HostApp::HostApp(Connection& conn, host::IDialogService& dialogs, QObject* parent)
    : QObject(parent), conn_(conn), dialogs_(dialogs), helper_(new HelperDemon(this)) {}

HostApp::~HostApp() = default;

void HostApp::setOperator(const host::OperatorInfo& op) {
    // Rights are refreshed before the signal, so listeners already see the commands enabled for
    // the new operator.
    operator_ = op;
    refreshRights();
    emit operatorChanged();
}

void HostApp::attachWindow(MainWindow* window) {
    // Only stores the window. Registrations made before this call are not sent to it here.
    window_ = window;
}

// --- Button styler ---------------------------------------------------------------------------

namespace {

// One named image, given as the key matched without regard to case, a desktop theme icon name, and
// the style's standard icon used when the theme lacks that name.
struct ButtonIcon {
    const char* key;
    const char* theme;
    QStyle::StandardPixmap fallback;
};

// The named button images windows ask for, drawn from the desktop theme where it has them.
const ButtonIcon kButtonIcons[] = {
    {"ADDBMP", "list-add", QStyle::SP_FileDialogNewFolder},
    {"SAVEBMP", "document-save", QStyle::SP_DialogSaveButton},
    {"DELBMP", "edit-delete", QStyle::SP_TrashIcon},
    {"CLOSEBMP", "window-close", QStyle::SP_DialogCloseButton},
    {"REFRESHBMP", "view-refresh", QStyle::SP_BrowserReload},
    {"RECALCSALARY", "view-refresh", QStyle::SP_BrowserReload},
    {"PRINTBMP", "document-print", QStyle::SP_FileDialogDetailedView},
    {"CONFIGBMP", "preferences-system", QStyle::SP_FileDialogContentsView},
    {"EXPANDBMP", "go-down", QStyle::SP_ArrowDown},
    {"FURLBMP", "go-up", QStyle::SP_ArrowUp},
    {"OVER", "dialog-ok", QStyle::SP_DialogApplyButton},
    {"FORMALPERSON", "system-users", QStyle::SP_DialogYesButton},
    {"SELECTALL", "edit-select-all", QStyle::SP_DialogYesButton},
    {"SELECTNONE", "edit-clear", QStyle::SP_DialogNoButton},
    {"SELECTREVERSE", "view-refresh", QStyle::SP_DialogResetButton},
    {"INFORFILTER", "edit-find", QStyle::SP_FileDialogContentsView},
    {"SYNCHRONIZATION", "network-transmit", QStyle::SP_DriveNetIcon},
    {"SYNCHRONIZATIONCLIENT", "network-receive", QStyle::SP_DriveNetIcon},
    {"TOXML", "text-xml", QStyle::SP_FileIcon},
    {"TOHTML", "text-html", QStyle::SP_FileIcon},
    {"TOEXCELBMP", "x-office-spreadsheet", QStyle::SP_FileIcon},
    {"TXTBMP", "text-plain", QStyle::SP_FileIcon},
    {"DBFBMP", "x-office-document", QStyle::SP_FileIcon},
};

}  // namespace

// The key is stored as a property even when no entry matches, and an unknown key leaves the
// button's icon unchanged. The first matching entry wins.
void HostApp::styleButton(QAbstractButton* button, const QString& key) {
    if (!button)
        return;
    button->setProperty("hostButtonKey", key);
    for (const ButtonIcon& b : kButtonIcons) {
        if (key.compare(QLatin1String(b.key), Qt::CaseInsensitive) != 0)
            continue;
        const QIcon fallback = button->style()->standardIcon(b.fallback);
        button->setIcon(QIcon::fromTheme(QLatin1String(b.theme), fallback));
        return;
    }
}

// --- Data services ---------------------------------------------------------------------------

namespace {

// Builds the WHERE text of a shared lookup key's condition. Only "column op column" and
// "column op literal" terms joined by "and" are accepted: the condition comes from a key
// text, so nothing of it reaches the SQL unchecked.
QString lookupCondition(Connection& conn, const QString& table, const QString& condition,
                        QVariantMap& params) {
    // Terms are joined only by "and". "A = 1 or B = 2" therefore stays one term whose right side,
    // "1 or B = 2", matches no form, and an error is thrown.
    static const QRegularExpression andSplit(QStringLiteral("\\s+and\\s+"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Captures an identifier, an operator and a right side, with the right side trimmed by the
    // lazy group. Listing <> before < makes "<>" match whole.
    static const QRegularExpression term(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*(=|<>|!=|<=|>=|<|>)\\s*(.*?)\\s*$"));
    // A single-quoted literal in which a doubled quote stands for one quote.
    static const QRegularExpression quoted(QStringLiteral("^'((?:[^']|'')*)'$"));
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));

    QStringList sql;
    for (const QString& part : condition.split(andSplit)) {
        const QRegularExpressionMatch m = term.match(part);
        if (!m.hasMatch())
            throw DbError(QStringLiteral("共享数据集的条件无法识别：%1").arg(condition));
        const QString left = Identifiers::quotedColumn(conn, table, m.captured(1));
        const QString op =
            m.captured(2) == QLatin1String("!=") ? QStringLiteral("<>") : m.captured(2);
        const QString rhs = m.captured(3);
        QString right;
        if (const QRegularExpressionMatch q = quoted.match(rhs); q.hasMatch()) {
            // Parameters are named p1, p2 and so on, in order of appearance. Example: "NAME =
            // 'O''Neil' and AGE > 30" binds p1 to O'Neil and p2 to "30".
            const QString p = QStringLiteral("p%1").arg(params.size() + 1);
            params.insert(p, q.captured(1).replace(QLatin1String("''"), QLatin1String("'")));
            right = QLatin1Char(':') + p;
        } else if (number.match(rhs).hasMatch()) {
            // Bound as text: both databases convert it to the column's type.
            const QString p = QStringLiteral("p%1").arg(params.size() + 1);
            params.insert(p, rhs);
            right = QLatin1Char(':') + p;
        } else if (name.match(rhs).hasMatch()) {
            // A bare identifier on the right compares two columns of the same table.
            right = Identifiers::quotedColumn(conn, table, rhs);
        } else {
            throw DbError(QStringLiteral("共享数据集的条件无法识别：%1").arg(condition));
        }
        sql << left + QLatin1Char(' ') + op + QLatin1Char(' ') + right;
    }
    return sql.join(QStringLiteral(" and "));
}

}  // namespace

// The key is "table|condition". The table is trimmed and upper-cased, and the condition is
// whitespace-simplified, so "a = 1" and "a  =  1" share one cached dataset. A cached dataset is
// returned as it is. An empty or missing table gives nullptr and nothing is cached. A DbError from
// an unrecognised condition propagates to the caller.
Dataset* HostApp::sharedLookup(const QString& tableKey) {
    const int bar = tableKey.indexOf(QLatin1Char('|'));
    const QString table = (bar < 0 ? tableKey : tableKey.left(bar)).trimmed().toUpper();
    const QString condition = bar < 0 ? QString() : tableKey.mid(bar + 1).simplified();
    const QString key = condition.isEmpty() ? table : table + QLatin1Char('|') + condition;
    if (Dataset* d = lookups_.value(key))
        return d;
    if (table.isEmpty() || !conn_.dialect().tableExists(conn_, table))
        return nullptr;

    QVariantMap params;
    QString sql = QStringLiteral("select * from ") + Identifiers::quotedTable(conn_, table);
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + lookupCondition(conn_, table, condition, params);
    // Held by a unique_ptr until open() returns, so an exception from setup or open leaves nothing
    // cached or leaked.
    auto dataset = std::make_unique<Dataset>(conn_);
    dataset->setObjectName(key);
    dataset->setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        dataset->setParam(it.key(), it.value());
    dataset->open();
    Dataset* d = dataset.release();
    // Cached datasets are owned by the host.
    d->setParent(this);
    lookups_.insert(key, d);
    return d;
}

// Only the key PBCATCOL is answered, without regard to case. The catalogue is loaded on first
// request and owned by the host. Any other key gives an empty list.
QList<QObject*> HostApp::GetObjList(const QString& key) {
    if (key.compare(QLatin1String("PBCATCOL"), Qt::CaseInsensitive) != 0)
        return {};
    if (!captions_) {
        auto catalog = std::make_unique<vv::TCaptionCatalog>();
        catalog->load(conn_);
        captions_ = catalog.release();
        captions_->setParent(this);
    }
    return {captions_};
}

void HostApp::catalogueChanged() {
    // Drops the declared types and coded values cached for this connection. The captions are
    // reloaded only if they were ever loaded.
    Dataset::forgetDeclaredTypes(conn_);
    CodedValues::forget(conn_);
    if (captions_)
        captions_->load(conn_);
}

// --- Shell -----------------------------------------------------------------------------------

namespace {

// Leaves out lists that have been destroyed since they were registered.
QList<host::TActionList*> live(const QList<QPointer<host::TActionList>>& lists) {
    QList<host::TActionList*> result;
    for (const auto& l : lists) {
        if (l)
            result << l.data();
    }
    return result;
}

// Duplicates are detected by pointer.
void addOnce(QList<QPointer<host::TActionList>>& lists, host::TActionList* list) {
    for (const auto& l : lists) {
        if (l == list)
            return;
    }
    lists << list;
}

}  // namespace

// Example: group "Staff", flag set and category "Pay_Monthly" give Staff, Pay, Monthly. With the
// flag off and no category, the group alone is used, or a fixed fallback name when the group is
// empty too.
QStringList HostApp::menuPathFor(const QString& group, bool flag, const QString& category) {
    QStringList path;
    if (flag && !group.isEmpty())
        path << group;
    for (const QString& part : category.split(QLatin1Char('_'), Qt::SkipEmptyParts))
        path << part;
    if (path.isEmpty())
        path << (group.isEmpty() ? QStringLiteral("其他") : group);
    return path;
}

// Each (list, group, flag) triple is recorded once, for menuPath. The window is still told on
// every call.
void HostApp::actionListAddToMenu(host::TActionList* list, const QString& group, bool flag) {
    if (!list)
        return;
    bool known = false;
    for (const MenuPlacement& p : placements_)
        known = known || (p.list == list && p.group == group && p.flag == flag);
    if (!known)
        placements_ << MenuPlacement{list, group, flag};
    if (window_)
        window_->addActionList(list, group, flag);
}

void HostApp::registerButtonList(host::TActionList* list) {
    if (!list)
        return;
    addOnce(buttonLists_, list);
    if (window_)
        window_->addButtonList(list);
}

void HostApp::registerControlledList(host::TActionList* list) {
    if (list)
        addOnce(controlledLists_, list);
}

// Registers each command's right under the group and enables the command according to the current
// operator's rights. The list is kept so that refreshRights can re-apply rights later.
void HostApp::registerAndControl(host::TActionList* list, const QString& group) {
    if (!list)
        return;
    auto rights = hostapp::PopedomClass(conn_, operator_.id);
    for (QAction* a : list->actions()) {
        const QString key = list->rightsKey(a);
        registerCommandRight(conn_, key, a->text(), group);
        a->setEnabled(rights->FuncHaveRight(key, QStringLiteral("")));
    }
    addOnce(rightsLists_, list);
}

void HostApp::refreshRights() {
    const QList<host::TActionList*> lists = live(rightsLists_);
    // With no lists registered, rights are not queried at all.
    if (lists.isEmpty())
        return;
    auto rights = hostapp::PopedomClass(conn_, operator_.id);
    for (host::TActionList* list : lists) {
        for (QAction* a : list->actions())
            a->setEnabled(rights->FuncHaveRight(list->rightsKey(a), QStringLiteral("")));
    }
}

QList<host::TActionList*> HostApp::buttonLists() const {
    return live(buttonLists_);
}

QList<host::TActionList*> HostApp::controlledLists() const {
    return live(controlledLists_);
}

// Looks up the key without regard to case, taking the first match in registration order. Only
// lists passed to registerAndControl are searched.
QAction* HostApp::commandByRightsKey(const QString& key) const {
    for (host::TActionList* list : live(rightsLists_)) {
        for (QAction* a : list->actions()) {
            if (list->rightsKey(a).compare(key, Qt::CaseInsensitive) == 0)
                return a;
        }
    }
    return nullptr;
}

QString HostApp::rightsKeyOf(const QAction* command) const {
    for (host::TActionList* list : live(rightsLists_)) {
        if (list->actions().contains(const_cast<QAction*>(command)))
            return list->rightsKey(command);
    }
    return {};
}

// Uses the first placement whose list holds the action, together with the action's category.
QStringList HostApp::menuPath(const QAction* action) const {
    for (const MenuPlacement& p : placements_) {
        if (p.list && p.list->actions().contains(const_cast<QAction*>(action)))
            return menuPathFor(p.group, p.flag, host::TActionList::category(action));
    }
    return {};
}

// Each form is stored, and connected to destroyed, only once. The window and the signal are still
// told on every call.
void HostApp::addMdiChild(const QString& caption, QWidget* form) {
    if (!form)
        return;
    bool known = false;
    for (const auto& c : children_)
        known = known || c == form;
    if (!known) {
        children_ << form;
        // A window that goes without telling the host still leaves the Window menu.
        connect(form, &QObject::destroyed, this, [this, form] { forgetChild(form); });
    }
    if (window_)
        window_->addMdiChild(caption, form);
    emit mdiChildrenChanged();
}

void HostApp::removeMdiChild(QWidget* form) {
    forgetChild(form);
}

void HostApp::forgetChild(QWidget* form) {
    // Called from destructors: compare pointers only.
    bool removed = false;
    // Walking backwards keeps removeAt from skipping entries. Children that are already gone are
    // purged at the same time.
    for (int i = children_.size() - 1; i >= 0; --i) {
        if (children_.at(i).isNull() || children_.at(i).data() == form) {
            children_.removeAt(i);
            removed = true;
        }
    }
    if (window_)
        window_->removeMdiChild(form);
    // The signal fires only when something was removed, though the window is told in any case.
    if (removed)
        emit mdiChildrenChanged();
}

QList<QWidget*> HostApp::mdiChildren() const {
    QList<QWidget*> result;
    for (const auto& c : children_) {
        if (c)
            result << c.data();
    }
    return result;
}

QWidget* HostApp::mainWindow() {
    return window_.data();
}

host::IHelperDemon& HostApp::helperDemon() {
    return *helper_;
}

int HostApp::nextId(const QString& table) {
    return vv::GetNextIDByDatabase(conn_, table);
}

// Reads the host and port from the Server settings, with the port defaulting to 0. The result is
// true when the host is not empty, even if the port is 0.
bool HostApp::serverInfo(QString& host, int& port) {
    host =
        vv::Registry::value(QStringLiteral("Server"), QStringLiteral("Host")).toString().trimmed();
    port = vv::Registry::value(QStringLiteral("Server"), QStringLiteral("Port"), 0).toInt();
    return !host.isEmpty();
}

void HostApp::statusMessage(const QString& text) {
    // Every message is kept, even when no window is attached. On the window it shows for 5000 ms.
    statusMessages_ << text;
    if (window_)
        window_->statusBar()->showMessage(text, 5000);
}

void HostApp::convertMessage(bool saved, int kind, int empId, int recordId) {
    // The call is recorded before converting, so failed calls are recorded too. The converter is
    // made once, on first use. A DbError is shown as an error dialog instead of propagating, while
    // other exceptions still propagate.
    convertCalls_ << ConvertCall{saved, kind, empId, recordId};
    try {
        if (!converter_)
            converter_ = std::make_unique<InfoConverter>(conn_);
        converter_->convert(saved, kind, empId, recordId);
    } catch (const DbError& e) {
        dialogs_.error(e.message());
    }
}

}  // namespace vv::hostapp
