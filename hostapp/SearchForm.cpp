/*
 * Builds and drives the search form: a condition editor and an output-column checklist sit above a
 * result grid that stays hidden until a preview runs, with a condition description, a red status
 * line and three command buttons below. Impl holds the one SearchModel that the editor edits in
 * place. Each public setter changes the model first and then refreshes the checklist, the editor
 * rows and the description, in that order. Each command button triggers a QAction, which runs the
 * host's handler for that command if one is set and the default behaviour otherwise. A preview
 * builds parameterised SQL, runs it in the grid and then captions the result columns by the table
 * each one came from.
 */
#include "hostapp/SearchForm.h"

#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "host/Dialogs.h"
#include "hostapp/CodedValues.h"
#include "hostapp/FormatGridEdit.h"
#include "hostapp/SearchFormEditor.h"
#include "hostapp/SearchFormFields.h"
#include "hostapp/SearchFormModel.h"
#include "schema/CaptionCatalog.h"
#include "schema/Schema.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <array>

namespace vv::hostapp {

using host::TFormatGridEdit;
using host::TSearchFrm;
using vv::TCaptionCatalog;

namespace {

// Where a result column comes from: a table's column or a computed column's alias.
struct ResultColumn {
    // Empty when the column is not traced to a table: a computed column, or a result field matched
    // only by its own name.
    QString table;
    QString column;
    // Filled in by resultColumns: the alias for a computed column, otherwise the catalog's caption
    // for the table and column.
    QString caption;
};

}  // namespace

struct SearchForm::Impl {
    SearchForm* q = nullptr;
    Connection* conn = nullptr;
    search::SearchModel model;
    // Catalog set by the host. QPointer turns null if that object is destroyed, and captions()
    // then falls back to ownCatalog.
    QPointer<TCaptionCatalog> catalog;
    // Created on first need. It is loaded from the connection only at that moment, and only if a
    // connection is already set.
    std::unique_ptr<TCaptionCatalog> ownCatalog;
    SpellConditionHook hook;
    IDialogService* dialogs = nullptr;
    // Host handlers indexed by Command. A set handler replaces the default command entirely,
    // including the validation that Ok would run.
    std::array<std::function<void()>, 3> handlers;
    // When true, Ok runs a preview instead of accepting the dialog.
    bool okShowsResults = false;
    // Set by EmbedInto. It keeps Ok and Cancel from closing anything, and makes done() do nothing.
    bool embedded = false;

    search::ConditionEditor* editor = nullptr;
    QListWidget* outputs = nullptr;
    QLabel* description = nullptr;
    QLabel* status = nullptr;
    std::array<QAction*, 3> actions{};
    QGroupBox* resultBox = nullptr;
    TFormatGridEdit* grid = nullptr;
    // Becomes true only after a query has opened without error. ResultDataset and DisplayText
    // return nothing before that.
    bool previewed = false;
    // Replaced by each successful preview. FieldCaption looks here first.
    QHash<QString, ResultColumn> resultCaptions;  // upper-case field name

    // Prefers the host's catalog while it is alive; otherwise it uses a catalog the form owns.
    const TCaptionCatalog& captions() {
        if (catalog)
            return *catalog;
        if (!ownCatalog) {
            ownCatalog = std::make_unique<TCaptionCatalog>();
            if (conn)
                ownCatalog->load(*conn);
        }
        return *ownCatalog;
    }
    // Null when there is no connection or the field has no edit style, so the editor falls back to
    // a typed value.
    std::shared_ptr<const CodeMap> codes(const QString& style) {
        return conn && !style.isEmpty() ? CodedValues::of(*conn).map(style) : nullptr;
    }

    void build(SearchForm* form);
    void fillOutputs();
    void refreshDescription();
    // Empty text hides the label, so refreshDescription clears a shown error on every condition
    // change.
    void showProblem(const QString& text) {
        status->setText(text);
        status->setVisible(!text.isEmpty());
    }
    QHash<QString, ResultColumn> resultColumns(const Dataset& ds);
    void runCommand(Command command);
};

// Creates every child widget with the form as parent and lays them out. It runs from the
// constructor, before any setter can reach editor, outputs or the labels.
void SearchForm::Impl::build(SearchForm* form) {
    q = form;
    editor = new search::ConditionEditor(
        model, [this](const QString& style) { return codes(style); }, form);

    auto* conditionsBox = new QGroupBox(QStringLiteral("查询条件"), form);
    auto* conditionsLayout = new QVBoxLayout(conditionsBox);
    conditionsLayout->addWidget(editor);
    auto* rowButtons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("增加条件(&A)"), conditionsBox);
    auto* remove = new QPushButton(QStringLiteral("删除条件(&D)"), conditionsBox);
    auto* clear = new QPushButton(QStringLiteral("清空条件(&L)"), conditionsBox);
    // Auto-default is off so that Enter in a value box does not press one of these buttons.
    for (QPushButton* b : {add, remove, clear}) {
        b->setAutoDefault(false);
        rowButtons->addWidget(b);
    }
    rowButtons->addStretch();
    conditionsLayout->addLayout(rowButtons);
    QObject::connect(add, &QPushButton::clicked, editor, &search::ConditionEditor::addRow);
    QObject::connect(remove, &QPushButton::clicked, editor,
                     &search::ConditionEditor::removeCurrentRow);
    QObject::connect(clear, &QPushButton::clicked, editor, &search::ConditionEditor::clearRows);
    // Any row edit updates the description and clears the status line.
    QObject::connect(editor, &search::ConditionEditor::changed, form,
                     [this] { refreshDescription(); });

    auto* outputsBox = new QGroupBox(QStringLiteral("显示列"), form);
    auto* outputsLayout = new QVBoxLayout(outputsBox);
    outputs = new QListWidget(outputsBox);
    outputsLayout->addWidget(outputs);
    // The item's row number is the output's index, because fillOutputs adds one item per output in
    // model order.
    QObject::connect(outputs, &QListWidget::itemChanged, form, [this](QListWidgetItem* item) {
        model.setOutputChosen(outputs->row(item), item->checkState() == Qt::Checked);
    });

    auto* top = new QWidget(form);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(conditionsBox, 3);
    topLayout->addWidget(outputsBox, 1);

    resultBox = new QGroupBox(QStringLiteral("查询结果"), form);
    auto* resultLayout = new QVBoxLayout(resultBox);
    grid = new FormatGridEdit(resultBox);
    grid->SetReadOnly(true);
    grid->SetTitle(QStringLiteral("查询结果"));
    resultLayout->addWidget(grid);
    // Shown by PreparePreview only once a query has opened.
    resultBox->hide();

    auto* splitter = new QSplitter(Qt::Vertical, form);
    splitter->setObjectName(QStringLiteral("SearchSplitter"));
    splitter->addWidget(top);
    splitter->addWidget(resultBox);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);

    description = new QLabel(form);
    description->setWordWrap(true);
    description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status = new QLabel(form);
    status->setWordWrap(true);
    status->setStyleSheet(QStringLiteral("color: #c00000;"));
    status->hide();

    auto* commands = new QHBoxLayout;
    commands->addStretch();
    // Index i is cast to Command below, so each text must sit at the position of its command's
    // value.
    const std::array<QString, 3> texts = {QStringLiteral("确定(&O)"), QStringLiteral("预览(&P)"),
                                          QStringLiteral("取消(&C)")};
    for (int i = 0; i < 3; ++i) {
        const auto command = static_cast<Command>(i);
        actions[i] = new QAction(texts[i], form);
        auto* button = new QPushButton(texts[i], form);
        button->setAutoDefault(false);
        commands->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, actions[i], &QAction::trigger);
        // The button mirrors the action's visibility and enabled state, so HideCommand, or a host
        // changing the QAction, also changes the button.
        QObject::connect(actions[i], &QAction::visibleChanged, button,
                         [button, a = actions[i]] { button->setVisible(a->isVisible()); });
        QObject::connect(actions[i], &QAction::enabledChanged, button, &QWidget::setEnabled);
        QObject::connect(actions[i], &QAction::triggered, form,
                         [this, command] { runCommand(command); });
    }

    auto* layout = new QVBoxLayout(form);
    layout->addWidget(splitter, 1);
    layout->addWidget(description);
    layout->addWidget(status);
    layout->addLayout(commands);
    // Shows the empty-condition text before any conditions are loaded.
    refreshDescription();
}

// Rebuilds the checklist with one item per output, in model order. Signals are blocked so that
// setting the check states does not write back to the model through itemChanged.
void SearchForm::Impl::fillOutputs() {
    const QSignalBlocker block(outputs);
    outputs->clear();
    const QList<search::OutputColumn>& cols = model.conditionList().outputs;
    for (int i = 0; i < cols.size(); ++i) {
        const search::OutputColumn& c = cols[i];
        // The label depends on the output: "*" stands for all of a table's columns, a named column
        // takes its catalog caption, and a computed column shows its alias.
        QString label;
        if (c.column == QLatin1String("*")) {
            const QString table = schema::tableCaption(c.table);
            // A "*" output whose table has no caption gets the general label.
            label = table.isEmpty() ? QStringLiteral("其他信息的全部字段")
                                    : QStringLiteral("%1的全部字段").arg(table);
        } else if (!c.column.isEmpty())
            label = captions().caption(c.table, c.column);
        else
            label = c.alias;
        auto* item = new QListWidgetItem(label, outputs);
        item->setToolTip(c.entry);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(model.isOutputChosen(i) ? Qt::Checked : Qt::Unchecked);
    }
}

void SearchForm::Impl::refreshDescription() {
    const QString des = model.description();
    description->setText(des.isEmpty() ? QStringLiteral("条件：（无）")
                                       : QStringLiteral("条件：") + des);
    // Any refresh clears the previous validation or database error.
    showProblem({});
}

// Maps each dataset field name, upper-cased, to its source and caption by lining the included
// outputs up with the dataset's fields in order.
QHash<QString, ResultColumn> SearchForm::Impl::resultColumns(const Dataset& ds) {
    // The columns the statement selects, in order, named as the dataset names them
    // (a second EMPID becomes EMPID_1).
    QList<ResultColumn> expected;
    QHash<QString, QList<ColumnInfo>> columnsOf;
    const QList<search::OutputColumn>& cols = model.conditionList().outputs;
    // When nothing is ticked, every output is included.
    bool anyChosen = false;
    for (int i = 0; i < cols.size(); ++i)
        anyChosen = anyChosen || model.isOutputChosen(i);
    for (int i = 0; i < cols.size(); ++i) {
        if (anyChosen && !model.isOutputChosen(i))
            continue;
        const search::OutputColumn& c = cols[i];
        if (c.column == QLatin1String("*")) {
            // A table's column list is fetched once per call, even when several outputs use "*" on
            // it.
            if (!columnsOf.contains(c.table))
                columnsOf.insert(c.table, conn->dialect().columns(*conn, c.table));
            for (const ColumnInfo& info : columnsOf.value(c.table))
                expected << ResultColumn{c.table, info.name.toUpper(), {}};
        } else if (!c.column.isEmpty()) {
            expected << ResultColumn{c.table, c.column, {}};
        } else {
            expected << ResultColumn{{}, {}, c.alias};
        }
    }
    QHash<QString, ResultColumn> out;
    // Matching by position is used only when the counts agree. For example, outputs A.EMPID and
    // B.EMPID give expected [A.EMPID, B.EMPID], and dataset fields EMPID and EMPID_1 then take A's
    // and B's captions. If the counts differ, each field is captioned by its own name with no
    // table.
    const bool aligned = expected.size() == ds.fieldCount();
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const QString name = ds.fieldName(i);
        ResultColumn rc = aligned ? expected[i] : ResultColumn{{}, name, {}};
        // Only a computed column has an empty column here, and it keeps its alias as its caption.
        if (!rc.column.isEmpty())
            rc.caption = rc.table.isEmpty() ? captions().caption(rc.column)
                                            : captions().caption(rc.table, rc.column);
        out.insert(name.toUpper(), rc);
    }
    return out;
}

void SearchForm::Impl::runCommand(Command command) {
    const int i = static_cast<int>(command);
    // A host handler wins outright; the default switch below is skipped.
    if (handlers[i]) {
        handlers[i]();
        return;
    }
    switch (command) {
        case Command::Ok: {
            // A failed check shows the error and leaves the form open.
            const QString error = model.validate();
            if (!error.isEmpty()) {
                showProblem(error);
                return;
            }
            // An embedded form cannot be accepted, so Ok previews there instead.
            if (okShowsResults || embedded)
                q->PreparePreview();
            else
                q->accept();
            return;
        }
        case Command::Preview:
            q->PreparePreview();
            return;
        case Command::Cancel:
            // Embedded, Cancel does nothing by default.
            if (!embedded)
                q->reject();
            return;
    }
}

// --- SearchForm --------------------------------------------------------------------------------

SearchForm::SearchForm(QWidget* parent) : TSearchFrm(parent), d(std::make_unique<Impl>()) {
    setWindowTitle(QStringLiteral("信息查询"));
    // Widgets must exist before any setter runs, since every setter refreshes them.
    d->build(this);
    resize(900, 600);
}

SearchForm::~SearchForm() = default;

void SearchForm::SetCaptionCatalog(QObject* catalog) {
    // qobject_cast yields null for any other kind of object, which sends captions() back to the
    // owned catalog.
    d->catalog = qobject_cast<TCaptionCatalog*>(catalog);
    if (d->conn) {
        // Set after the fields were read: caption them again, keeping the conditions.
        d->model.setFields(
            search::offeredFields(*d->conn, d->model.conditionList(), d->captions()));
        d->fillOutputs();
        d->editor->reload();
        d->refreshDescription();
    }
}

void SearchForm::AddOperator(const QString& name, const QString& caption,
                             const QStringList& fields) {
    d->model.addOperator(name, caption, fields);
    d->editor->reload();
}

void SearchForm::SetOnSpellCondition(SpellConditionHook hook) {
    d->hook = std::move(hook);
}

void SearchForm::SetDialogService(IDialogService* dialogs) {
    d->dialogs = dialogs;
}

// The connection is kept by address for later previews, caption loads and coded lists. Fields are
// offered only after the condition list is set, because offeredFields reads it.
void SearchForm::SetQueryConditionAndDBConn(const QStringList& conditionList, Connection& conn) {
    d->conn = &conn;
    d->model.setDialect(conn.dialect());
    d->model.setConditionList(conditionList, search::databaseTables(conn));
    d->model.setFields(search::offeredFields(conn, d->model.conditionList(), d->captions()));
    d->fillOutputs();
    d->editor->reload();
    d->refreshDescription();
}

void SearchForm::done(int result) {
    // Embedded in a page, Esc and the commands must not close the page's form.
    if (!d->embedded)
        QDialog::done(result);
}

void SearchForm::EmbedInto(QWidget* page) {
    d->embedded = true;
    // Qt::Widget turns the dialog into a plain child widget of the page.
    setParent(page, Qt::Widget);
    // A page without a layout gets a margin-less vertical one so the form fills it.
    if (!page->layout()) {
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    page->layout()->addWidget(this);
    show();
}

QAction* SearchForm::CommandAction(Command command) const {
    // Command's value indexes the three-entry array directly.
    return d->actions[static_cast<int>(command)];
}

void SearchForm::HideCommand(Command command) {
    CommandAction(command)->setVisible(false);
}

void SearchForm::SetCommandHandler(Command command, std::function<void()> handler) {
    // Passing an empty function restores the default, because runCommand tests the handler before
    // calling it.
    d->handlers[static_cast<int>(command)] = std::move(handler);
}

void SearchForm::SetOkShowsResults(bool show) {
    d->okShowsResults = show;
}

QString SearchForm::GetSQLResult() const {
    // Values are written into the SQL text itself. GetSQLResultBound instead returns the SQL with
    // parameters and fills params.
    return d->model.build(search::SearchModel::Values::Literals, d->hook).sql;
}

QString SearchForm::GetSQLResultBound(QVariantMap& params) const {
    search::BuiltSql built = d->model.build(search::SearchModel::Values::Parameters, d->hook);
    // Any earlier content of params is replaced.
    params = built.params;
    return built.sql;
}

QString SearchForm::GetConditionDes() const {
    return d->model.description();
}

QByteArray SearchForm::GetConditionDesStream() const {
    return GetConditionDes().toUtf8();
}

QByteArray SearchForm::GetConditionValStream() const {
    return d->model.saveStream();
}

bool SearchForm::LoadCondition(const QByteArray& stream) {
    // On failure the checklist, rows and description are left as they were.
    if (!d->model.loadStream(stream))
        return false;
    d->fillOutputs();
    d->editor->reload();
    d->refreshDescription();
    return true;
}

QString SearchForm::ValidationError() const {
    return d->model.validate();
}

// Runs the conditions in the result grid. It returns false on a validation error, with no
// connection, or on a database error; only success marks the form previewed.
bool SearchForm::PreparePreview() {
    const QString error = d->model.validate();
    if (!error.isEmpty()) {
        d->showProblem(error);
        return false;
    }
    if (!d->conn)
        return false;
    QVariantMap params;
    const QString sql = GetSQLResultBound(params);
    TFormatGridEdit& grid = *d->grid;
    // The grid is rebound only when the connection has changed.
    if (grid.ADOConn() != d->conn)
        grid.SetADOConn(*d->conn);
    grid.SETPBCATCOL(&d->captions());
    grid.SetDialogService(d->dialogs);
    // params is copied into the lambda, so the values outlive this call and are set again on each
    // open of the grid's dataset.
    grid.SetOnBeforeOpen([params](Dataset& ds) {
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            ds.setParam(it.key(), it.value());
    });
    try {
        // Closed first: the same text with other values must run again.
        grid.SetActive(false);
        grid.SetSQL(sql);
        grid.SetActive(true);
    } catch (const DbError& e) {
        // Database errors go to the dialog service when one is set, otherwise to the status line.
        if (d->dialogs)
            d->dialogs->error(e.message());
        else
            d->showProblem(e.message());
        return false;
    }
    d->previewed = true;
    // Captions by the table each column comes from (a join has two EMPIDs).
    d->resultCaptions = d->resultColumns(*grid.GetaqPreview());
    // Only non-empty captions override the grid's own column titles.
    for (auto it = d->resultCaptions.cbegin(); it != d->resultCaptions.cend(); ++it)
        if (!it->caption.isEmpty())
            grid.SetColumnCaption(it.key(), it->caption);
    d->resultBox->show();
    return true;
}

Dataset* SearchForm::ResultDataset() const {
    return d->previewed ? d->grid->GetaqPreview() : nullptr;
}

QString SearchForm::DisplayText(int row, const QString& field) const {
    if (!d->previewed)
        return {};
    return d->grid->CellText(row, field);
}

// Looks up the caption in three places, in order: the last preview's traced captions, then the
// grid's column title, then the catalog by field name alone.
QString SearchForm::FieldCaption(const QString& field) const {
    const auto it = d->resultCaptions.constFind(field.toUpper());
    if (it != d->resultCaptions.constEnd() && !it->caption.isEmpty())
        return it->caption;
    if (d->previewed)
        return d->grid->ColumnCaption(field);
    return d->captions().caption(field);
}

int SearchForm::ConditionCount() const {
    return d->model.count();
}

void SearchForm::ClearConditions() {
    d->editor->clearRows();
}

// Appends one condition as if it had been entered in the editor. It returns an empty string on
// success, otherwise the reason the condition was refused.
QString SearchForm::AddCondition(const QString& join, const QString& field, const QString& op,
                                 const QString& value, int open, int close) {
    const search::Field* f = d->model.field(field);
    if (!f)
        return QStringLiteral("没有可用的字段“%1”").arg(field);
    search::Condition c;
    c.join = join;
    // The condition stores the model's own name for the field, not the caller's spelling.
    c.field = f->name;
    c.op = op;
    c.open = open;
    c.close = close;
    const search::Operator* o = d->model.op(op);
    // The value is resolved only for a known operator that takes a value; otherwise value is
    // ignored.
    if (o && o->needsValue) {
        // These are the same codes the editor lists. A field with too many codes yields null, and
        // the input is then kept as typed.
        const std::shared_ptr<const CodeMap> codes = d->editor->codesFor(*f);
        if (!search::ConditionEditor::resolveValue(codes.get(), value, c.value, c.text))
            return QStringLiteral("“%1”没有“%2”这一项").arg(f->caption, value);
    }
    const QString error = d->model.append(c);
    // Rows and description are rebuilt only when the model took the condition.
    if (error.isEmpty()) {
        d->editor->reload();
        d->refreshDescription();
    }
    return error;
}

QStringList SearchForm::OfferedFields() const {
    QStringList out;
    for (const search::Field& f : d->model.fields())
        out << f.name;
    return out;
}

}  // namespace vv::hostapp
