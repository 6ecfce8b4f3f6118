/*
 * Runs a two-axis headcount dialog over JC_EMPLOYEE: the user picks a row axis, a column axis, a
 * person range and an optional condition, and Compute then counts and shows the grid with row and
 * column totals. Impl holds the widgets, the chosen settings and the last StatsTable. build wires
 * each widget to a StatsReport method, and fillModel turns the table into the view's model. The
 * axes are read once in the constructor, so build must run after that. Conditions come from a
 * search editor created on first use, and printing, PDF and export all read the model that the
 * last successful Compute filled.
 */
#include "hostapp/StatsManager.h"

#include "db/Connection.h"
#include "host/Dialogs.h"
#include "host/Popedom.h"
#include "host/UnitInstitution.h"
#include "hostapp/GridExport.h"
#include "hostapp/Organisation.h"
#include "hostapp/Popedom.h"
#include "hostapp/SearchForm.h"
#include "hostapp/StatsManagerReport.h"
#include "schema/CaptionCatalog.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::hostapp {

using host::GridExportSource;
using host::IDialogService;
using host::StatsLimitCallback;
using host::StatsTable;
using host::TSearchFrm;
using host::TUnitInstitution;
using vv::TCaptionCatalog;

// Private state behind StatsReport; q points back to the dialog and is set in the constructor
// before build, which parents every widget to it.
struct StatsReport::Impl {
    StatsReport* q = nullptr;
    Connection& conn;
    int operatorId = 0;
    // Guarded pointer: if the host's catalogue object is destroyed it turns null, and captions
    // falls back to ownCatalog.
    QPointer<TCaptionCatalog> catalog;
    std::unique_ptr<TCaptionCatalog> ownCatalog;
    // Optional host callback that may narrow the computed condition before counting; an empty
    // callback leaves the condition as it is.
    StatsLimitCallback limit;
    IDialogService& dialogs;

    // Filled once by the constructor; axis returns pointers into this list, so it must not change
    // while those pointers are held.
    QList<stats::Axis> axes;
    Scope scope = Scope::Active;
    QString userWhere;
    QString userDescription;
    // The condition actually passed to countByTwo on the last Compute, after the scope was joined
    // and the limit callback was applied.
    QString lastWhere;
    StatsTable table;
    std::unique_ptr<TSearchFrm> editor;
    std::unique_ptr<TUnitInstitution> units;

    QComboBox* rowAxis = nullptr;
    QComboBox* columnAxis = nullptr;
    QComboBox* scopeBox = nullptr;
    QLineEdit* condition = nullptr;
    QTableView* view = nullptr;
    QStandardItemModel* model = nullptr;
    QLabel* summary = nullptr;

    Impl(Connection& c, IDialogService& d) : conn(c), dialogs(d) {}

    // Prefers the host's catalogue while it is alive; otherwise it loads a private one from the
    // connection on the first call and reuses it afterwards.
    const TCaptionCatalog& captions() {
        if (catalog)
            return *catalog;
        if (!ownCatalog) {
            ownCatalog = std::make_unique<TCaptionCatalog>();
            ownCatalog->load(conn);
        }
        return *ownCatalog;
    }
    // Keys match case-insensitively, so "jc_employee.gender" finds "JC_EMPLOYEE.GENDER"; the
    // result is null when no axis has that key.
    const stats::Axis* axis(const QString& key) const {
        for (const stats::Axis& a : axes)
            if (a.key.compare(key, Qt::CaseInsensitive) == 0)
                return &a;
        return nullptr;
    }
    QString title() const {
        return QStringLiteral("二维统计报表（%1 × %2）").arg(table.rowCaption, table.columnCaption);
    }
    GridExportSource source() const { return GridSourceOf(*model, title()); }
    // A printout says whom it counts and who made it.
    GridExportSource printSource() {
        // The printed title adds the person range as shown in the scope box, the condition text
        // when there is one, the operator's name and today's date in ISO year-month-day form;
        // exports use the plain source without these additions.
        GridExportSource s = source();
        s.title += QStringLiteral("  人员范围：") + scopeBox->currentText();
        if (!userDescription.isEmpty())
            s.title += QStringLiteral("  条件：") + userDescription;
        s.title += QStringLiteral("  制表人：%1  日期：%2")
                       .arg(GetOperatorEmpName(conn, operatorId),
                            QDate::currentDate().toString(Qt::ISODate));
        return s;
    }

    void build();
    void fillModel();
};

void StatsReport::Impl::build() {
    auto* choices = new QFormLayout;
    rowAxis = new QComboBox(q);
    columnAxis = new QComboBox(q);
    // Both boxes list the same axes in the offered order, and each item carries its key as data so
    // that Compute can look it up.
    for (QComboBox* box : {rowAxis, columnAxis}) {
        box->setMaxVisibleItems(25);
        for (const stats::Axis& a : axes)
            box->addItem(a.caption, a.key);
    }
    // findData gives -1 when a default axis is not offered, which leaves the box empty; Compute
    // then finds no axis and returns false.
    rowAxis->setCurrentIndex(rowAxis->findData(QStringLiteral("JC_EMPLOYEE.ORGANIZATION")));
    columnAxis->setCurrentIndex(columnAxis->findData(QStringLiteral("JC_EMPLOYEE.GENDER")));
    scopeBox = new QComboBox(q);
    scopeBox->addItem(QStringLiteral("活动人员"), int(Scope::Active));
    scopeBox->addItem(QStringLiteral("非活动人员"), int(Scope::Inactive));
    scopeBox->addItem(QStringLiteral("所有人员"), int(Scope::All));
    // The box's current data is the Scope value. The handler is connected after the items are
    // added, so scope keeps its Active default, which matches the first item.
    QObject::connect(scopeBox, &QComboBox::currentIndexChanged, q,
                     [this] { scope = static_cast<Scope>(scopeBox->currentData().toInt()); });

    condition = new QLineEdit(q);
    // The field only shows the editor's description; the condition itself is kept in userWhere.
    condition->setReadOnly(true);
    condition->setPlaceholderText(QStringLiteral("（无）"));
    auto* setCondition = new QPushButton(QStringLiteral("设置条件(&W)..."), q);
    auto* clearCondition = new QPushButton(QStringLiteral("清除条件"), q);
    auto* conditionRow = new QHBoxLayout;
    conditionRow->addWidget(condition, 1);
    conditionRow->addWidget(setCondition);
    conditionRow->addWidget(clearCondition);
    // Opens the lazily built editor and takes its condition only when the user accepts.
    QObject::connect(setCondition, &QPushButton::clicked, q, [this] {
        if (q->ConditionEditor().exec() == QDialog::Accepted)
            q->AcceptCondition();
    });
    // Also clears the editor's own conditions, so the editor starts empty the next time it opens.
    QObject::connect(clearCondition, &QPushButton::clicked, q, [this] {
        if (editor)
            editor->ClearConditions();
        userWhere.clear();
        userDescription.clear();
        condition->clear();
    });

    choices->addRow(QStringLiteral("行统计项(&R)："), rowAxis);
    choices->addRow(QStringLiteral("列统计项(&L)："), columnAxis);
    choices->addRow(QStringLiteral("人员范围(&F)："), scopeBox);
    choices->addRow(QStringLiteral("统计条件："), conditionRow);

    model = new QStandardItemModel(q);
    view = new QTableView(q);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    summary = new QLabel(q);

    auto* compute = new QPushButton(QStringLiteral("统计(&S)"), q);
    auto* print = new QPushButton(QStringLiteral("打印预览(&P)"), q);
    auto* exportButton = new QToolButton(q);
    exportButton->setText(QStringLiteral("导出(&E)"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto* exportMenu = new QMenu(exportButton);
    const std::pair<const char*, GridExportFormat> formats[] = {
        {"逗号分隔的文本文件", GridExportFormat::CommaText},
        {"Tab符分隔的文本文件", GridExportFormat::TabText},
        {"HTML文件", GridExportFormat::Html},
        {"XML文件", GridExportFormat::Xml},
        {"Excel文件", GridExportFormat::Excel},
        {"DBF文件", GridExportFormat::Dbf},
    };
    // Each action captures its format by value, so every menu entry exports in its own format.
    for (const auto& [text, format] : formats)
        QObject::connect(exportMenu->addAction(QString::fromUtf8(text)), &QAction::triggered, q,
                         [this, f = format] { q->Export(f); });
    exportMenu->addSeparator();
    QObject::connect(
        exportMenu->addAction(QStringLiteral("PDF文件")), &QAction::triggered, q, [this] {
            // A cancelled save dialog gives no path and does nothing; a failed write is reported
            // through the dialog service.
            if (const std::optional<QString> path =
                    dialogs.saveFile(QStringLiteral("保存为PDF"), QStringLiteral("PDF文件 (*.pdf)"),
                                     QStringLiteral("pdf")))
                if (!q->PrintToPdf(*path))
                    dialogs.error(QStringLiteral("无法写入文件“%1”").arg(*path));
        });
    exportButton->setMenu(exportMenu);
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"), q);
    // With autoDefault off, these buttons do not become the dialog's default button when they get
    // focus.
    for (QPushButton* b : {compute, print, close})
        b->setAutoDefault(false);
    QObject::connect(compute, &QPushButton::clicked, q, [this] { q->Compute(); });
    QObject::connect(print, &QPushButton::clicked, q, [this] { q->PrintPreview(); });
    QObject::connect(close, &QPushButton::clicked, q, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(summary, 1);
    buttons->addWidget(compute);
    buttons->addWidget(print);
    buttons->addWidget(exportButton);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(q);
    layout->addLayout(choices);
    layout->addWidget(view, 1);
    layout->addLayout(buttons);
}

void StatsReport::Impl::fillModel() {
    // clear drops both rows and headers, so the column count always follows the current table.
    model->clear();
    // Column 0's header names both axes, followed by one column per column label and a final total
    // column. Example: 2 row labels and 3 column labels give 5 columns and 3 rows, with the last
    // row holding the totals.
    QStringList headers{table.rowCaption + QStringLiteral(" \\ ") + table.columnCaption};
    headers << table.columnLabels << QStringLiteral("合计");
    model->setHorizontalHeaderLabels(headers);
    // Counts are stored as numbers rather than text, and are right-aligned.
    auto number = [](int n) {
        auto* item = new QStandardItem;
        item->setData(n, Qt::DisplayRole);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return item;
    };
    for (int r = 0; r < table.rowLabels.size(); ++r) {
        QList<QStandardItem*> row{new QStandardItem(table.rowLabels[r])};
        for (int c = 0; c < table.columnLabels.size(); ++c)
            row << number(table.counts[r][c]);
        row << number(table.rowTotals[r]);
        model->appendRow(row);
    }
    QList<QStandardItem*> totals{new QStandardItem(QStringLiteral("合计"))};
    for (int c = 0; c < table.columnLabels.size(); ++c)
        totals << number(table.columnTotals[c]);
    // The bottom-right cell is the grand total, which equals the sum of the row totals.
    totals << number(table.total);
    QFont bold = view->font();
    bold.setBold(true);
    for (QStandardItem* item : totals)
        item->setFont(bold);
    model->appendRow(totals);
    view->resizeColumnsToContents();
    summary->setText(QStringLiteral("共 %1 人").arg(table.total));
}

// --- StatsReport ------------------------------------------------------------------------------

StatsReport::StatsReport(Connection& conn, int operatorId, QObject* captionCatalog,
                         StatsLimitCallback limit, IDialogService& dialogs, QWidget* parent)
    : StatsManager(parent), d(std::make_unique<Impl>(conn, dialogs)) {
    // Order matters: q and the catalogue must be set before captions and build use them, and the
    // axes must be loaded before build fills the boxes.
    d->q = this;
    d->operatorId = operatorId;
    // qobject_cast gives null for a null pointer or for an object of another type; in either case
    // captions loads its own catalogue.
    d->catalog = qobject_cast<TCaptionCatalog*>(captionCatalog);
    d->limit = std::move(limit);
    d->axes = stats::offeredAxes(conn, d->captions());
    setWindowTitle(QStringLiteral("二维统计报表"));
    d->build();
    resize(820, 560);
}

StatsReport::~StatsReport() = default;

// Keys come out in the order offeredAxes produced them.
QStringList StatsReport::OfferedAxes() const {
    QStringList out;
    for (const stats::Axis& a : d->axes)
        out << a.key;
    return out;
}

QString StatsReport::AxisCaption(const QString& axis) const {
    const stats::Axis* a = d->axis(axis);
    return a ? a->caption : QString();
}

// Matching is case-insensitive, but the box is searched with the axis's stored key. An unknown key
// leaves the selection unchanged and returns false.
bool StatsReport::SetRowAxis(const QString& axis) {
    const stats::Axis* a = d->axis(axis);
    if (a)
        d->rowAxis->setCurrentIndex(d->rowAxis->findData(a->key));
    return a != nullptr;
}

bool StatsReport::SetColumnAxis(const QString& axis) {
    const stats::Axis* a = d->axis(axis);
    if (a)
        d->columnAxis->setCurrentIndex(d->columnAxis->findData(a->key));
    return a != nullptr;
}

void StatsReport::SetScope(Scope scope) {
    // Going through the box fires its handler, which updates d->scope, so the box and the state
    // stay in step.
    d->scopeBox->setCurrentIndex(d->scopeBox->findData(int(scope)));
}

TSearchFrm& StatsReport::ConditionEditor() {
    // Built once and kept; later calls return the same editor with its conditions intact.
    if (!d->editor) {
        d->editor = std::make_unique<SearchForm>(this);
        d->editor->setWindowTitle(QStringLiteral("统计条件"));
        d->editor->SetCaptionCatalog(const_cast<TCaptionCatalog*>(&d->captions()));
        d->editor->SetDialogService(&d->dialogs);
        // Adds the SubIN operator, offered only for the organisation column.
        d->editor->AddOperator(QStringLiteral("SubIN"), QStringLiteral("隶属于"),
                               {QStringLiteral("JC_EMPLOYEE.ORGANIZATION")});
        // "隶属于": the unit and every unit below it. Unit values are picked from the unit
        // list, so the codes put back are the organisation's own.
        d->editor->SetOnSpellCondition([this](QString&, QString& op, QString& value) {
            // Only SubIN is rewritten; every other operator passes through untouched.
            if (op.compare(QLatin1String("SubIN"), Qt::CaseInsensitive) != 0)
                return;
            // The unit list is opened only when a SubIN condition is first spelled.
            if (!d->units)
                d->units = UnitInstitution(d->conn, d->dialogs);
            // Strips the quotes from the picked value; for example, "'01'" gives the unit "01".
            const QString unit = QString(value).remove(QLatin1Char('\'')).trimmed();
            QStringList all;
            d->units->GetSubUnit({unit}, all, true, false, true);
            // The unit itself is put first if GetSubUnit did not return it.
            if (!all.contains(unit))
                all.prepend(unit);
            QStringList quoted;
            // Each code is quoted with any inner quotes doubled, so a'b becomes 'a''b'.
            for (QString code : all)
                quoted << QLatin1Char('\'') +
                              code.replace(QLatin1Char('\''), QStringLiteral("''")) +
                              QLatin1Char('\'');
            // The condition becomes a plain in-list, for example in ('01','0101') for unit 01 with
            // one sub-unit.
            op = QStringLiteral("in");
            value = QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
        });
        d->editor->SetQueryConditionAndDBConn({QStringLiteral("JC_EMPLOYEE.*")}, d->conn);
        d->editor->HideCommand(TSearchFrm::Command::Preview);
    }
    return *d->editor;
}

void StatsReport::AcceptCondition() {
    TSearchFrm& editor = ConditionEditor();
    const QString sql = editor.GetSQLResult();
    // Takes the text after the first " WHERE ", found case-insensitively; for example, "select ...
    // where STATE='1'" gives "STATE='1'". SQL without WHERE gives no condition.
    const int at = sql.toUpper().indexOf(QStringLiteral(" WHERE "));
    QString where = at < 0 ? QString() : sql.mid(at + 7).trimmed();
    // A bare "1=1" counts as no condition, so it is never joined into the query.
    if (where == QLatin1String("1=1"))
        where.clear();
    d->userWhere = where;
    d->userDescription = editor.GetConditionDes();
    d->condition->setText(d->userDescription);
}

QString StatsReport::ConditionDescription() const {
    return d->userDescription;
}

bool StatsReport::Compute() {
    // An empty box yields empty data, so no axis is found and nothing is counted.
    const stats::Axis* rows = d->axis(d->rowAxis->currentData().toString());
    const stats::Axis* columns = d->axis(d->columnAxis->currentData().toString());
    if (!rows || !columns)
        return false;
    // The scope and the user condition are each parenthesised and joined with "and", and empty
    // parts are dropped; All with no condition therefore counts every row.
    const QString condition =
        stats::joinConditions({stats::scopeCondition(d->scope), d->userWhere});
    QString limited = condition;
    // The callback receives the joined condition and may write a narrower one into limited;
    // without a callback, limited stays equal to the joined condition.
    if (d->limit)
        d->limit(this, condition, limited);
    // lastWhere is set before the query runs, so LastCondition reports the last attempt even when
    // that attempt failed.
    d->lastWhere = limited.trimmed();
    try {
        // The wait cursor is restored on both the success path and the DbError path. On failure,
        // the previous table and grid stay as they were.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        d->table = stats::countByTwo(d->conn, *rows, *columns, d->lastWhere);
        QGuiApplication::restoreOverrideCursor();
    } catch (const DbError& e) {
        QGuiApplication::restoreOverrideCursor();
        d->dialogs.error(e.message());
        return false;
    }
    // The grid is refilled only after a successful count.
    d->fillModel();
    return true;
}

const StatsTable& StatsReport::Table() const {
    return d->table;
}

QString StatsReport::LastCondition() const {
    return d->lastWhere;
}

void StatsReport::PrintPreview() {
    // Preview and PDF both use the print title, which carries the range, condition and signature.
    PrintPreviewGrid(d->printSource(), this, d->title());
}

bool StatsReport::PrintToPdf(const QString& path) {
    return PrintGridToPdf(d->printSource(), path);
}

std::optional<QString> StatsReport::Export(GridExportFormat format) {
    // Exports the grid without the print title additions.
    return ExportGrid(d->source(), format, d->dialogs);
}

}  // namespace vv::hostapp
