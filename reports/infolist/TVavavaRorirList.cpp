/*
 * Lists personal information rows that the current operator may see and lets them be narrowed,
 * printed and synchronized. The constructor builds the toolbar, the option row, a read-only table
 * and a hidden progress strip, then fills shown_ with the permitted information types and calls
 * openQuery. openQuery reads every permitted row into rows_ once. applyFilter then picks, sorts
 * and displays a subset of rows_ without querying again, so the checkbox, radio buttons, search
 * and filter dialog never touch the database. Refresh and local synchronization are the only paths
 * that reread rows.
 */
#include "reports/infolist/TVavavaRorirList.h"

#include "common/ErrorDisplay.h"
#include "db/Connection.h"
#include "host/AppManager.h"
#include "host/Dialogs.h"
#include "host/GridExport.h"
#include "host/InfoKinds.h"
#include "host/MainApp.h"
#include "host/Popedom.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"
#include "util/TcpMessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTime>
#include <QToolBar>
#include <QVBoxLayout>
#include <stdexcept>

namespace vv::reports {

VV_REGISTER_FORM_CLASS(TVavavaRorirList);

// The same key selects the operator's units in the constructor and prefixes nothing else; the
// per-type rights are checked under it as "InforList" plus the type number.
const QString TVavavaRorirList::kRightsKey = QStringLiteral("MMVAVAVARORIRACTVAVAVARORIRLIST");

namespace {

// Throws std::logic_error when the hub pointer is null, so the form fails to construct instead of
// dereferencing it in the member initializers.
hub::TVavavaRoriDM& theHub() {
    if (!hub::VavavaRoriDM)
        throw std::logic_error("TVavavaRorirList needs the hub");
    return *hub::VavavaRoriDM;
}

const QString kSyncHint =
    QStringLiteral("同步通过其他途径（比如导入数据）进入到数据库中的基本信息");
// Only this many leading characters of CONTEXT reach the grid cell; the row in rows_ keeps the
// whole text.
constexpr int kContextShown = 5000;

}  // namespace

TVavavaRorirList::TVavavaRorirList(QWidget* parent)
    : TPersonMDIChildTemplate(parent), hub_(theHub()), dialogs_(hub_.Dialogs()) {
    setObjectName(QStringLiteral("VavavaRorirList"));
    setWindowTitle(QStringLiteral("个人信息浏览"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    // The key reaches AssignToSpdBtn only when the toolbar renders the action as a button;
    // otherwise the action is returned without it.
    const auto command = [&](const QString& text, const char* name, const QString& key) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (auto* b = qobject_cast<QAbstractButton*>(bar->widgetForAction(a)))
            AssignToSpdBtn(b, key);
        return a;
    };
    QAction* filter =
        command(QStringLiteral("信息过滤(&F)"), "actFilter", QStringLiteral("INFORFILTER"));
    QAction* refresh =
        command(QStringLiteral("刷新(&F)"), "actRefresh", QStringLiteral("REFRESHBMP"));
    QAction* print = command(QStringLiteral("打印(&P)"), "actPrint", QStringLiteral("PRINTBMP"));
    QAction* sync =
        command(QStringLiteral("同步(&S)"), "actSync", QStringLiteral("Synchronization"));
    QAction* local = command(QStringLiteral("本地同步(&L)"), "actLocalSync",
                             QStringLiteral("SynchronizationClient"));
    QAction* close = command(QStringLiteral("关闭(&C)"), "actClose", QStringLiteral("CLOSEBMP"));
    // Both synchronization commands share one hint, as tooltip and status-bar text.
    for (QAction* a : {sync, local}) {
        a->setToolTip(kSyncHint);
        a->setStatusTip(kSyncHint);
    }
    layout->addWidget(bar);

    auto* options = new QHBoxLayout;
    activeOnly_ = new QCheckBox(QStringLiteral("仅显示活动人员"), this);
    activeOnly_->setObjectName(QStringLiteral("cbActiveOnly"));
    // Starts checked, so the first listing passes true as the active-only flag to InforRowShown.
    activeOnly_->setChecked(true);
    byPerson_ = new QRadioButton(QStringLiteral("以机构、人员、信息类型分类"), this);
    byType_ = new QRadioButton(QStringLiteral("以机构、信息类型、人员分类"), this);
    // The two radio buttons are exclusive, so switching to either one toggles byPerson_; that is
    // why only byPerson_'s signal is connected below.
    byPerson_->setChecked(true);
    options->addWidget(activeOnly_);
    options->addWidget(byPerson_);
    options->addWidget(byType_);
    options->addStretch();
    options->addWidget(new QLabel(QStringLiteral("查找"), this));
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("edSearch"));
    options->addWidget(search_);
    auto* find = new QPushButton(QStringLiteral("搜索"), this);
    find->setObjectName(QStringLiteral("btnSearch"));
    options->addWidget(find);
    layout->addLayout(options);

    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({QStringLiteral("姓名"), QStringLiteral("是否活动"),
                                       QStringLiteral("信息类型"), QStringLiteral("信息")});
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grdList"));
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(true);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_, 1);

    auto* status = new QHBoxLayout;
    progress_ = new QProgressBar(this);
    timeLeft_ = new QLabel(QStringLiteral("剩余时间："), this);
    timeLeft_->setObjectName(QStringLiteral("lblTimeLeft"));
    auto* cancel = new QPushButton(QStringLiteral("取消(&A)"), this);
    cancel->setObjectName(QStringLiteral("btnCancelSync"));
    // Kept so the local synchronization can show it during its loop and hide it afterwards.
    cancelSync_ = cancel;
    progress_->hide();
    timeLeft_->hide();
    cancel->hide();
    status->addWidget(progress_, 1);
    status->addWidget(timeLeft_);
    status->addWidget(cancel);
    // This click can only be handled during local synchronization because that loop calls
    // processEvents between persons.
    connect(cancel, &QPushButton::clicked, this, [this] { cancelLocalSynchronize(); });
    layout->addLayout(status);

    connect(filter, &QAction::triggered, this, [this] { actFilterExecute(); });
    // Refresh and local synchronization run through RunShowingErrors, so a failing query is shown
    // to the user instead of leaving the slot by exception.
    connect(refresh, &QAction::triggered, this,
            [this] { common::RunShowingErrors(dialogs_, [this] { actRefreshExecute(); }); });
    connect(print, &QAction::triggered, this, [this] { actPrintExecute(); });
    connect(sync, &QAction::triggered, this, [this] { actSynchronizeExecute(); });
    connect(local, &QAction::triggered, this, [this] {
        common::RunShowingErrors(dialogs_, [this] { actLocalSynchronizeExecute(); });
    });
    connect(close, &QAction::triggered, this, &QWidget::close);
    // Each of these only reruns applyFilter over rows_ already in memory.
    connect(activeOnly_, &QCheckBox::toggled, this, [this] { applyFilter(); });
    connect(byPerson_, &QRadioButton::toggled, this, [this] { applyFilter(); });
    connect(find, &QPushButton::clicked, this, [this] { applyFilter(); });
    connect(search_, &QLineEdit::returnPressed, this, [this] { applyFilter(); });

    // The types the operator may see, then the rows.
    host::IHostServices& services = hub_.MainApp().services();
    services.SHOWINFOR(QStringLiteral("正在读取人员信息，请稍候……"));
    // The guard's destructor ends the wait message on every exit from the constructor, including
    // an exception from a query below.
    struct End {
        host::IHostServices& services;
        ~End() { services.ENDSHOWINFOR(); }
    } end{services};
    operatorId_ = hub_.MainApp().currentOperator().id;
    units_ = hub_.OperatorUnitList(kRightsKey);
    // An operator with no units gets the single entry "0", so SpellUnitListByRight never receives
    // an empty list.
    if (units_.isEmpty())
        units_ << QStringLiteral("0");
    const auto rights = services.PopedomClass(hub_.ADOConn(), operatorId_);
    // The types are read whole before the rights are asked: the rights service queries the
    // same connection, which would cut a pending result short on a server.
    QList<InforType> valid;
    {
        QSqlQuery types = hub_.ADOConn().select(
            QStringLiteral("select TABLEINDEX,DES from JC_TABLEINDEX where VALIDFLAG='是'"));
        while (types.next())
            valid << InforType{types.value(0).toInt(), types.value(1).toString()};
    }
    // For example, type 12 is shown only if the operator holds "InforList12"; types without that
    // right are added to neither list.
    for (const InforType& t : valid)
        if (rights->HaveRight(operatorId_, kRightsKey,
                              QStringLiteral("InforList") + QString::number(t.TableIndex)))
            shown_ << t;
    openQuery();
    resize(860, 560);
}

TVavavaRorirList::~TVavavaRorirList() = default;

// Queries rows for hidden_ as well as shown_, so moving a type back to shown_ in the filter dialog
// needs only applyFilter, not a new query.
void TVavavaRorirList::openQuery() {
    QList<int> permitted;
    for (const InforType& t : shown_)
        permitted << t.TableIndex;
    for (const InforType& t : hidden_)
        permitted << t.TableIndex;
    sql_ = InforListStatement(InforTypeCondition(permitted), operatorId_,
                              hub_.SpellUnitListByRight(units_));
    // The cached rows are dropped before the select; the column order read below must match
    // InforListStatement's select list.
    rows_.clear();
    QSqlQuery q = hub_.ADOConn().select(sql_);
    while (q.next()) {
        InforRow r;
        r.TableIndex = q.value(0).toInt();
        r.ORGANIZATION = q.value(1).toString();
        r.NAME = q.value(2).toString();
        r.ISACTIVE = q.value(3).toString();
        r.DES = q.value(4).toString();
        r.CONTEXT = q.value(5).toString();
        r.ID = q.value(6).toInt();
        r.SORTINDEX = q.value(7).toInt();
        rows_ << r;
    }
    applyFilter();
}

// Rebuilds the whole grid from rows_: visible_ holds the chosen rows in the sorted order, and the
// model rows follow visible_ one for one.
void TVavavaRorirList::applyFilter() {
    QList<int> types;
    for (const InforType& t : shown_)
        types << t.TableIndex;
    visible_.clear();
    // Trimmed, so a search of only spaces behaves like an empty one.
    const QString text = search_->text().trimmed();
    for (const InforRow& r : rows_)
        if (InforRowShown(r, text, activeOnly_->isChecked(), types))
            visible_ << r;
    // The radio button chooses the sort: true sorts by unit, person, type; false by unit, type,
    // person.
    SortInforRows(visible_, byPerson_->isChecked());
    model_->setRowCount(0);
    for (const InforRow& r : visible_) {
        QList<QStandardItem*> cells = {new QStandardItem(r.NAME), new QStandardItem(r.ISACTIVE),
                                       new QStandardItem(r.DES),
                                       new QStandardItem(r.CONTEXT.left(kContextShown))};
        // Persons no longer active are set in italics.
        if (r.ISACTIVE != QStringLiteral("是"))
            for (QStandardItem* c : cells) {
                QFont f = c->font();
                f.setItalic(true);
                c->setFont(f);
            }
        model_->appendRow(cells);
    }
}

void TVavavaRorirList::actFilterExecute() {
    // The dialog works on shown_ and hidden_ by reference; applyFilter runs after it however it
    // was closed.
    TInforFilter dialog(hidden_, shown_, this);
    dialogs_.runModal(dialog);
    applyFilter();
}

void TVavavaRorirList::actRefreshExecute() {
    // Restore's destructor puts the cursor back even when openQuery throws, before
    // RunShowingErrors reports the error.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    openQuery();
}

void TVavavaRorirList::actPrintExecute() {
    host::IHostServices& host = hub_.MainApp().services();
    // Prints the grid as displayed, that is only the filtered rows in their current order, titled
    // with the window title.
    host.PrintPreviewGrid(host.GridSourceOf(*grid_, windowTitle()), this, QString());
}

void TVavavaRorirList::actSynchronizeExecute() {
    host::TAppManager manager(hub_.MainApp());
    QString address;
    int port = 0;
    // Without server details the command does nothing and says nothing.
    if (!manager.GetServerInfor(address, port))
        return;
    // The message is the command word, a carriage return, then "1" or "0" from the operator's
    // yesNo flag.
    const QString text =
        QStringLiteral("SYNCHRONIZATIONVAVAVARORIR\r") +
        (hub_.MainApp().currentOperator().yesNo ? QStringLiteral("1") : QStringLiteral("0"));
    vv::TCPIPMessage(address, port, text);
}

// Returns the number of persons sent, 0 when the user declines, and fewer than the total after a
// cancel.
int TVavavaRorirList::actLocalSynchronizeExecute() {
    if (!dialogs_.yesNo(
            QStringLiteral("本功能将更新所有人员的信息到BS，时间会稍长，您确定要同步吗？"),
            QStringLiteral("人员信息同步")))
        return 0;
    QList<int> persons;
    QSqlQuery q = hub_.ADOConn().select(QStringLiteral(
        "select jc_employee.empid from jc_employee,jc_personstate where jc_employee.state= "
        "jc_personstate.STATEVALUE and jc_personstate.ISACTIVE = '是' "));
    while (q.next())
        persons << q.value(0).toInt();
    // The maximum is at least 1, so with no active persons the range is 0 to 1 rather than 0 to 0.
    progress_->setRange(0, std::max<int>(1, persons.size()));
    progress_->setValue(0);
    progress_->show();
    timeLeft_->show();
    cancelSync_->show();
    // Cleared here so a cancel from an earlier run cannot stop this one; it is checked only
    // between persons.
    cancelled_ = false;
    host::TAppManager manager(hub_.MainApp());
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    // Each person's texts are regenerated whole; stopping between persons leaves the archive
    // consistent, persons not reached keep their earlier texts.
    for (int empId : persons) {
        if (cancelled_)
            break;
        manager.SendZomarConvertMsg(true, host::InfoKind::Employee, empId,
                                    host::kEmployeeRowRecord);
        ++done;
        progress_->setValue(done);
        // Average time per person times persons left, in integer milliseconds: 5000 ms after 10 of
        // 40 gives 5000 / 10 * 30 = 15000, shown as 00:00:15. done is at least 1 here, so the
        // division is defined.
        const qint64 left = clock.elapsed() / done * (persons.size() - done);
        timeLeft_->setText(QStringLiteral("剩余时间：") +
                           QTime(0, 0).addMSecs(int(left)).toString(QStringLiteral("hh:mm:ss")));
        // Repaints the progress and lets the cancel button's click run inside this loop.
        QCoreApplication::processEvents();
    }
    progress_->hide();
    timeLeft_->hide();
    cancelSync_->hide();
    // Rows are reread after every run, finished or cancelled.
    openQuery();
    return done;
}

}  // namespace vv::reports
