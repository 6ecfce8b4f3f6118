#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

class QMdiSubWindow;
class QWidget;

namespace vv {
class Connection;
class Dataset;
}  // namespace vv

namespace vv::host {

// The database server's clock (stored creation times, the start-up date).
QDateTime GetSysDatetime(Connection& conn);
bool TableExist(Connection& conn, const QString& table);
// A date literal in the connection's own SQL.
QString GetDateStringVIADataBase(Connection& conn, const QDateTime& value);
bool IsNumericString(const QString& text);
// The next free key of a table on this connection: never handed out twice, also to two
// workstations at the same moment, and never one already present in the table. With a count,
// that many consecutive keys are taken at once and the first is returned (a bulk writer takes
// its keys in blocks instead of one statement round per row).
int GetNextIDByDatabase(Connection& conn, const QString& table, int count = 1);
// The per-user data folder (help stubs, reminder suppression files, settings), created on
// demand. The environment variable VAVAVARORI_DATA_DIR, when set, names another folder.
QString AppEnvironmentPath();

// Busy notice for long work: a small frameless window with the text. Calls nest; the notice
// shows the newest text and goes at the outermost ENDSHOWINFOR. Without a widget application
// (command-line use) the calls only count.
void SHOWINFOR(const QString& text);
void ENDSHOWINFOR();

// Appends the upper-cased field names of a statement's result, in order; duplicates are
// named as a Dataset names them (NAME, NAME_1). The statement is run as given and no row is
// read, so callers pass one that selects nothing ("select * from JC_JOB where 1=2").
void AddDefToList(Connection& conn, const QString& sql, QStringList& fields);
// Every lookup field of the datasets owned by owner (and of owner itself) that read oldSet
// reads newSet from now on. Data sources and selectors the owner keeps in variables are
// re-pointed by the owner itself.
void UpdateLookupDataSet(QObject* owner, Dataset* newSet, Dataset* oldSet);

// Sends text over TCP to host:port; false when it could not be delivered. An empty host
// sends nothing and is not an error.
bool TCPIPMessage(const QString& host, int port, const QString& text);

// The registry substitute: values under "Software/Zomar/Pavona/CurrentVersion/Runtime"
// followed by the caller's key, kept in settings.ini in the user's data folder. A key may be
// given relative to that root ("VavavaRorirRestore") or whole, as the registry spells it
// ("\Software\ZOMAR\Pavona\CurrentVersion\Runtime\VavavaRorirRestore"); backslashes and
// slashes both separate, and keys and names ignore case, as in the registry.
namespace Registry {
QString rootKey();
QVariant value(const QString& key, const QString& name, const QVariant& fallback = {});
void setValue(const QString& key, const QString& name, const QVariant& value);
void remove(const QString& key);
}  // namespace Registry

// The MDI frame a form sits in (the host wraps forms in a scrolling frame, so this is not
// always the direct parent); nullptr for a top-level window.
QMdiSubWindow* MdiFrameOf(const QWidget* form);

// Stored geometry of a window (of its MDI frame when it is an MDI child) and the states of
// its splitters by objectName, kept under the window's class name.
void LoadInterfaceFromINI(QWidget* window);
void SaveInterfaceToINI(QWidget* window);

}  // namespace vv::host
