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
}  // namespace vv

namespace vv::host {

class IDialogService;
class TCaptionCatalog;
class TFormatGridEdit;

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
// No Q_OBJECT: the class is implemented in hostapp/, and a meta-object emitted with vv_host
// would tie every user of that library to it.
class TSearchFrm : public QDialog {
public:
    enum class Command { Ok, Preview, Cancel };

    explicit TSearchFrm(QWidget* parent = nullptr);
    ~TSearchFrm() override;

    // --- Set-up --------------------------------------------------------------------------
    // The PBCATCOL catalogue (the first object of the host's "PBCATCOL" list; a
    // TCaptionCatalog). Without one the form reads the captions from the connection.
    void SetCaptionCatalog(QObject* catalog);
    // An operator beyond the standard ones, offered for the given fields ("TABLE.COLUMN";
    // none: every field). Its name is what the statement, the description and the hook see.
    void AddOperator(const QString& name, const QString& caption, const QStringList& fields = {});
    void SetOnSpellCondition(SpellConditionHook hook);
    // Query errors of the preview go to the host's error display when a service is given.
    void SetDialogService(IDialogService* dialogs);
    // Reads the offered fields from the database; the conditions start empty.
    void SetQueryConditionAndDBConn(const QStringList& conditionList, Connection& conn);

    // Puts the form into a page of another window: no frame, filling the page.
    void EmbedInto(QWidget* page);

    // --- Commands ------------------------------------------------------------------------
    // OK "确定", preview "预览", cancel "取消". Without a handler of its own, OK closes a
    // modal form as accepted once the conditions are valid (or runs the preview, see
    // SetOkShowsResults), preview shows the result rows and cancel closes it as rejected.
    // Embedded, OK runs the preview and cancel does nothing: the page's window binds them.
    QAction* CommandAction(Command command) const;
    void HideCommand(Command command);
    // Replaces the default behaviour of a command (an embedding window binds its own).
    void SetCommandHandler(Command command, std::function<void()> handler);
    // OK shows the result rows below the conditions and keeps the form open.
    void SetOkShowsResults(bool show);

    // --- Results -------------------------------------------------------------------------
    // The statement of the current conditions, values written in as literals; it always
    // contains " WHERE ".
    QString GetSQLResult() const;
    // The same statement with the typed values as named parameters (":sv1", ...).
    QString GetSQLResultBound(QVariantMap& params) const;
    // The conditions in words with captions, using ">=", "<=", "=", "<>", ">", "<", the extra
    // operators' names ("SubIN"), "包含", "为空", "不为空", joined by "并且" / "或者".
    QString GetConditionDes() const;
    QByteArray GetConditionDesStream() const;  // the description, UTF-8
    // The conditions and the chosen output columns, for LoadCondition (versioned JSON text,
    // safe to keep in XML and text files).
    QByteArray GetConditionValStream() const;
    // False, and the conditions unchanged, when the stream cannot be read or names a field or
    // operator this form does not offer.
    bool LoadCondition(const QByteArray& stream);

    // The first problem of the conditions as the user would be told, or empty.
    QString ValidationError() const;

    // Runs the statement into the result grid; false (the message shown) when it fails.
    bool PreparePreview();
    // Called after each preview that filled the result grid.
    void SetOnPreviewReady(std::function<void()> handler);
    // The rows of the last preview (nullptr before any).
    Dataset* ResultDataset() const;
    // A cell of the result grid as shown (coded values by name).
    QString DisplayText(int row, const QString& field) const;
    // The caption of a result field.
    QString FieldCaption(const QString& field) const;
    // The grid under the conditions that shows the rows.
    TFormatGridEdit* ResultGrid() const;

    // --- Conditions from code ------------------------------------------------------------
    int ConditionCount() const;
    void ClearConditions();
    // Appends a condition as the user would enter it: value as typed (a coded field takes
    // its stored value or its name). Returns the error text, or an empty text when added.
    QString AddCondition(const QString& join, const QString& field, const QString& op,
                         const QString& value, int open = 0, int close = 0);
    // The fields offered for conditions ("TABLE.COLUMN").
    QStringList OfferedFields() const;

protected:
    void done(int result) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace vv::host
