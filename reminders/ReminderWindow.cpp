/*
 * Builds the shared frame of a reminder window: a top panel of date captions and four tool
 * buttons, above a read-only table and a label with the person count. A subclass supplies
 * runQuery, listModel and personCount, and must call finishLayout at the end of its constructor;
 * finishLayout adds the no-notify caption, attaches the model and ties its reset, insert and
 * remove signals to updateCount. The column layout is read from the Registry under the reminder's
 * layoutKey once the model has columns, and the geometry is read at first show; both are written
 * back on hide. The arranging_ flag tells the window's own column fitting apart from the user's
 * changes, so only a user's layout is kept. fresh_ decides whether the first show runs the
 * window's own query.
 */
#include "reminders/ReminderWindow.h"

#include "common/ErrorDisplay.h"
#include "dataset/DatasetModel.h"
#include "host/Dialogs.h"
#include "host/FormatGridEdit.h"
#include "host/GridExport.h"
#include "host/MainApp.h"
#include "hub/Persondatamodule.h"
#include "reminders/ReminderQueries.h"
#include "util/Settings.h"
#include "widgets/DateEdit.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::reminders {

namespace {
// Value names under the reminder's layoutKey in the Registry: the header state of the columns and
// the window geometry.
const char* const kLayoutValue = "Columns";
const char* const kGeometryValue = "Geometry";
// The three windows open cascaded around the screen's centre, in menu order.
constexpr int kCascadeStep = 32;
}  // namespace

// Asked of the shared queries on every call rather than cached, so each query uses the units as
// they stand for this kind.
QStringList TReminderFrm::units() const {
    return queries_.unitsFor(kind_);
}

// Qt::Window makes this a top-level window even when it has a parent. The constructor builds only
// the shared parts; the date captions and the model come from the subclass through panelLayout and
// finishLayout.
TReminderFrm::TReminderFrm(ReminderKind kind, TReminderQueries& queries, host::IMainApp* app,
                           QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      queries_(queries),
      app_(app),
      kind_(kind) {
    setWindowTitle(QString::fromUtf8(reminderInfo(kind).caption));
    setMinimumSize(615, 384);
    resize(720, 420);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    panel_ = new QVBoxLayout;
    // With stretch 1 the panel takes the spare width, and the buttons keep their size at the
    // right.
    top->addLayout(panel_, 1);
    outer->addLayout(top);

    deEnd = new DateEdit(this);
    deEnd->setObjectName(QStringLiteral("deEnd"));
    // Both dates start empty. An empty deNoNotify makes SpeedButton4Click write nothing.
    deEnd->setNullableDate({});
    deNoNotify = new DateEdit(this);
    deNoNotify->setObjectName(QStringLiteral("deNoNotify"));
    deNoNotify->setNullableDate({});

    // Each button shows its text both as its label and as its tooltip. The icon style comes from
    // the host under hostKey, and only when a host exists.
    auto button = [this](const char* name, const char* text, const char* hostKey) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(text));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        if (app_)
            app_->styleButton(b, QString::fromLatin1(hostKey));
        return b;
    };
    SpeedButton1 = button("SpeedButton1", "查询", "REFRESHBMP");
    SpeedButton2 = button("SpeedButton2", "打印预览", "PRINTBMP");
    SpeedButton3 = button("SpeedButton3", "关闭", "CLOSEBMP");
    SpeedButton4 = button("SpeedButton4", "保存", "SAVEBMP");
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4})
        buttons->addWidget(b);
    top->addLayout(buttons);
    // The lambdas drop the clicked signal's checked argument and call the plain member handlers.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setAlternatingRowColors(true);
    // Row height is the font height plus 6 pixels.
    grid_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Mouse events reach the viewport, not the view, so the filter sits there to catch
    // right-button releases.
    grid_->viewport()->installEventFilter(this);
    // Only what the user arranges is kept; the fitting below is redone for every list.
    for (auto signal : {&QHeaderView::sectionResized, &QHeaderView::sectionMoved}) {
        // A section resize or move while arranging_ is false counts as the user's. From then on
        // saveLayout stores the layout and updateCount stops fitting the columns.
        connect(grid_->horizontalHeader(), signal, this, [this] {
            if (!arranging_)
                userLayout_ = true;
        });
    }
    outer->addWidget(grid_, 1);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("count"));
    outer->addWidget(count_);
}

TReminderFrm::~TReminderFrm() = default;

// Splits text at each run of two or more spaces. Each run is replaced by the next editor, and the
// pieces between runs become labels. Example: "在" + 15 spaces + "之前不再提醒" gives label, editor,
// label. Runs beyond the editors only drop their blanks, and editors beyond the runs are not
// placed. The closing stretch keeps the caption to the left.
QWidget* TReminderFrm::captionWithEditors(const QString& text, const QList<QWidget*>& editors) {
    auto* box = new QWidget(this);
    // The caption as written; the editors stand where its blanks are.
    box->setProperty("captionText", text);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // Static, so the pattern is compiled once for all windows.
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    int from = 0;
    int editor = 0;
    auto it = blanks.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The text between the end of the previous run and the start of this one; it is empty when
        // the caption begins with blanks, and then no label is added.
        const QString part = text.mid(from, m.capturedStart() - from);
        if (!part.isEmpty())
            row->addWidget(new QLabel(part, box));
        if (editor < editors.size())
            row->addWidget(editors.at(editor++));
        from = m.capturedEnd();
    }
    // The text after the last run, if any.
    if (from < text.size())
        row->addWidget(new QLabel(text.mid(from), box));
    row->addStretch(1);
    return box;
}

void TReminderFrm::finishLayout() {
    // The subclass adds its captions before calling this, so the no-notify caption is the last row
    // of the panel.
    panel_->addWidget(captionWithEditors(
        QStringLiteral("在") + QString(15, QLatin1Char(' ')) + QStringLiteral("之前不再提醒"),
        {deNoNotify}));
    // listModel must already exist here, which is why finishLayout is called at the end of the
    // subclass constructor.
    grid_->setModel(listModel());
    connect(listModel(), &QAbstractItemModel::modelReset, this, [this] { updateCount(); });
    connect(listModel(), &QAbstractItemModel::rowsInserted, this, [this] { updateCount(); });
    connect(listModel(), &QAbstractItemModel::rowsRemoved, this, [this] { updateCount(); });
    // Sets the count for rows the model already holds, such as rows filled by a start-up check.
    updateCount();
}

// Without a host, errors thrown by work reach the caller. With a host, RunShowingErrors sends them
// to the host's dialogs.
void TReminderFrm::guarded(const std::function<void()>& work) {
    if (!app_) {
        work();
        return;
    }
    common::RunShowingErrors(app_->dialogs(), work);
}

void TReminderFrm::SpeedButton1Click() {
    guarded([this] { runQuery(); });
    // Clearing fresh_ means later shows do not query again. The count is refreshed even when the
    // query failed.
    fresh_ = false;
    updateCount();
}

void TReminderFrm::SpeedButton2Click() {
    // Printing is the host's: a window without one has nothing to print with.
    if (app_) {
        host::IHostServices& host = app_->services();
        // The grid goes to the host's print preview, with the window title passed to GridSourceOf.
        host.PrintPreviewGrid(host.GridSourceOf(*grid_, windowTitle()), this, QString());
    }
}

void TReminderFrm::SpeedButton4Click() {
    // An empty or invalid date writes nothing.
    const QDate date = deNoNotify->nullableDate();
    if (!date.isValid())
        return;
    const QString key = QString::fromLatin1(reminderInfo(kind_).noNotifyKey);
    // The error dialog needs a host; without one, a failed write is silent.
    if (!hub::SaveNoNotifyDate(key, date) && app_)
        app_->dialogs().error(QStringLiteral("无法写入文件 %1").arg(hub::GetNoNotifyFileName(key)));
}

void TReminderFrm::RefreshList() {
    guarded([this] {
        // When refresh of the shared query for this kind returns false, the window's own query
        // runs instead.
        if (!queries_.refresh(kind_))
            runQuery();
    });
    fresh_ = false;
    updateCount();
}

// Runs on every model reset, insert and remove, and after each query or refresh.
void TReminderFrm::updateCount() {
    count_->setText(QStringLiteral("共 %1 人").arg(personCount()));
    QAbstractItemModel* model = grid_->model();
    // The stored layout is applied only once, at the first call where the model has columns, so
    // the header has sections to restore into.
    if (!layoutRestored_ && model && model->columnCount() > 0)
        restoreLayout();
    // Without a stored layout the columns fit the rows shown.
    if (!userLayout_ && model && model->rowCount() > 0) {
        arranging_ = true;
        grid_->resizeColumnsToContents();
        arranging_ = false;
    }
}

// fields and captions come from the same listColumns pass, so an index into one is valid in the
// other.
TReminderFrm::ListFields TReminderFrm::listFields() const {
    ListFields list;
    for (const ListColumn& c : listColumns(kind_)) {
        list.fields << c.field;
        list.captions << c.caption;
    }
    return list;
}

void TReminderFrm::showListColumns(DatasetModel& model) const {
    const ListFields list = listFields();
    model.setFields(list.fields);
    model.setCaptionProvider([list](const QString& field) {
        // The caption is found by the upper-cased field name. A field not in the list gives index
        // -1, and value then returns an empty caption.
        return list.captions.value(list.fields.indexOf(field.toUpper()));
    });
    model.setReadOnly(true);
}

void TReminderFrm::restoreLayout() {
    layoutRestored_ = true;
    arranging_ = true;
    const QList<ListColumn> columns = listColumns(kind_);
    // Entry c of listColumns is taken as grid column c when hiding columns.
    for (int c = 0; c < columns.size(); ++c)
        grid_->setColumnHidden(c, !columns.at(c).visible);
    const QByteArray state = vv::Registry::value(QString::fromLatin1(reminderInfo(kind_).layoutKey),
                                                 QString::fromLatin1(kLayoutValue))
                                 .toByteArray();
    // userLayout_ becomes true only when a stored state exists and restoreState accepts it;
    // otherwise the columns go on being fitted to their contents.
    userLayout_ = !state.isEmpty() && grid_->horizontalHeader()->restoreState(state);
    arranging_ = false;
}

void TReminderFrm::saveLayout() {
    // Nothing is written before the restore step has run, or while the columns are only fitted, so
    // the next opening fits them again.
    if (!layoutRestored_ || !userLayout_)
        return;
    vv::Registry::setValue(QString::fromLatin1(reminderInfo(kind_).layoutKey),
                           QString::fromLatin1(kLayoutValue),
                           grid_->horizontalHeader()->saveState());
}

void TReminderFrm::keyPressEvent(QKeyEvent* event) {
    // Esc and F5 act only without modifier keys; every other key goes to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        RefreshList();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TReminderFrm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window is placed only at its first show; later shows keep where the user left it.
    if (!placed_) {
        placed_ = true;
        const QByteArray geometry =
            vv::Registry::value(QString::fromLatin1(reminderInfo(kind_).layoutKey),
                                QString::fromLatin1(kGeometryValue))
                .toByteArray();
        if (geometry.isEmpty() || !restoreGeometry(geometry)) {
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                // The window is offset by (kind - 1) * 32 pixels on both axes: kind 1 sits at the
                // centre, kind 2 at +32 and kind 3 at +64.
                const int step = (static_cast<int>(kind_) - 1) * kCascadeStep;
                // frameGeometry includes the window frame, so the whole window is centred and not
                // just its client area.
                QRect r = frameGeometry();
                r.moveCenter(screen->availableGeometry().center() + QPoint(step, step));
                move(r.topLeft());
            }
        }
    }
    // Opened by its command: the list for the window's own dates.
    if (fresh_)
        SpeedButton1Click();
}

void TReminderFrm::hideEvent(QHideEvent* event) {
    // Both the layout and the geometry are written on every hide, Esc and close included. Geometry
    // is written only once the window has been placed, so the stored value is not replaced by a
    // geometry that was never shown.
    saveLayout();
    if (placed_)
        vv::Registry::setValue(QString::fromLatin1(reminderInfo(kind_).layoutKey),
                               QString::fromLatin1(kGeometryValue), saveGeometry());
    QWidget::hideEvent(event);
}

bool TReminderFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        // A right-button release without modifiers is consumed even when there is no host, so the
        // view never receives it.
        if (me->button() == Qt::RightButton && me->modifiers() == Qt::NoModifier) {
            if (app_)
                app_->services().ShowGridPopupMenu(grid_, me->globalPosition().toPoint(),
                                                   &app_->dialogs());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vv::reminders
