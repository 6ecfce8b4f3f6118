#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

class QAction;

namespace vv {
class Connection;
class Dataset;
class TCaptionCatalog;
}  // namespace vv

namespace vv::host {

class IDialogService;

// Called for every condition while the statement is built, with the field ("TABLE.COLUMN"),
// the operator ("=", "like", "SubIN", ...) and the value as SQL text (a quoted text, a number
// or a date literal; empty for "is null"). A hook that changes any of them has the condition
// written as field + " " + operator + " " + value, exactly as it left them, so whatever it
// puts there must be SQL it made safe itself.
using SpellConditionHook = std::function<void(QString& field, QString& op, QString& value)>;

// The condition editor: the user builds conditions from the offered fields (by caption), an
// operator and a value typed to the field (coded fields offer their names), joined by
// and/or with brackets, and picks the output columns. It runs as a modal dialog (exec()) or
// inside a page of another window (EmbedInto), and shows the result rows under the
// conditions on preview.
//
// Condition list (SetQueryConditionAndDBConn), one entry per string:
//   "%M%<where>"             fixed part of the where clause, always applied; "A.x=B.y(+)"
//                            in it makes B an optional (left-joined) table;
//   "%SORTBY%<a>;<b>"        the sort order;
//   "TABLE.*", "TABLE.COL"   output columns, and the fields offered for conditions;
//   "<expression> as <name>" a computed output column.
// Other entries are ignored. The tables of the statement are those the entries name.
//
// The host makes the form: IMainApp::services().CreateSearchForm(parent).
class TSearchFrm : public QDialog {
public:
    enum class Command { Ok, Preview, Cancel };

    explicit TSearchFrm(QWidget* parent = nullptr) : QDialog(parent) {}

    // --- Set-up --------------------------------------------------------------------------
    // The PBCATCOL catalogue (the first object of the host's "PBCATCOL" list; a
    // TCaptionCatalog). Without one the form reads the captions from the connection.
    virtual void SetCaptionCatalog(QObject* catalog) = 0;
    // An operator beyond the standard ones, offered for the given fields ("TABLE.COLUMN";
    // none: every field). Its name is what the statement, the description and the hook see.
    virtual void AddOperator(const QString& name, const QString& caption,
                             const QStringList& fields = {}) = 0;
    virtual void SetOnSpellCondition(SpellConditionHook hook) = 0;
    // Query errors of the preview go to the host's error display when a service is given.
    virtual void SetDialogService(IDialogService* dialogs) = 0;
    // Reads the offered fields from the database; the conditions start empty.
    virtual void SetQueryConditionAndDBConn(const QStringList& conditionList, Connection& conn) = 0;

    // Puts the form into a page of another window: no frame, filling the page.
    virtual void EmbedInto(QWidget* page) = 0;

    // --- Commands ------------------------------------------------------------------------
    // OK "确定", preview "预览", cancel "取消". Without a handler of its own, OK closes a
    // modal form as accepted once the conditions are valid (or runs the preview, see
    // SetOkShowsResults), preview shows the result rows and cancel closes it as rejected.
    // Embedded, OK runs the preview and cancel does nothing: the page's window binds them.
    virtual QAction* CommandAction(Command command) const = 0;
    virtual void HideCommand(Command command) = 0;
    // Replaces the default behaviour of a command (an embedding window binds its own).
    virtual void SetCommandHandler(Command command, std::function<void()> handler) = 0;
    // OK shows the result rows below the conditions and keeps the form open.
    virtual void SetOkShowsResults(bool show) = 0;

    // --- Results -------------------------------------------------------------------------
    // The statement of the current conditions, values written in as literals; it always
    // contains " WHERE ".
    virtual QString GetSQLResult() const = 0;
    // The same statement with the typed values as named parameters (":sv1", ...).
    virtual QString GetSQLResultBound(QVariantMap& params) const = 0;
    // The conditions in words with captions, using ">=", "<=", "=", "<>", ">", "<", the extra
    // operators' names ("SubIN"), "包含", "为空", "不为空", joined by "并且" / "或者".
    virtual QString GetConditionDes() const = 0;
    virtual QByteArray GetConditionDesStream() const = 0;  // the description, UTF-8
    // The conditions and the chosen output columns, for LoadCondition (versioned JSON text,
    // safe to keep in XML and text files).
    virtual QByteArray GetConditionValStream() const = 0;
    // False, and the conditions unchanged, when the stream cannot be read or names a field or
    // operator this form does not offer.
    virtual bool LoadCondition(const QByteArray& stream) = 0;

    // The first problem of the conditions as the user would be told, or empty.
    virtual QString ValidationError() const = 0;

    // Runs the statement into the result grid; false (the message shown) when it fails.
    virtual bool PreparePreview() = 0;
    // The rows of the last preview (nullptr before any).
    virtual Dataset* ResultDataset() const = 0;
    // A cell of the result grid as shown (coded values by name).
    virtual QString DisplayText(int row, const QString& field) const = 0;
    // The caption of a result field.
    virtual QString FieldCaption(const QString& field) const = 0;

    // --- Conditions from code ------------------------------------------------------------
    virtual int ConditionCount() const = 0;
    virtual void ClearConditions() = 0;
    // Appends a condition as the user would enter it: value as typed (a coded field takes
    // its stored value or its name). Returns the error text, or an empty text when added.
    virtual QString AddCondition(const QString& join, const QString& field, const QString& op,
                                 const QString& value, int open = 0, int close = 0) = 0;
    // The fields offered for conditions ("TABLE.COLUMN").
    virtual QStringList OfferedFields() const = 0;
};

}  // namespace vv::host
