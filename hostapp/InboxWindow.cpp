/*
 * A modal dialog that lists the operator's messages from listMessages in a table and shows the
 * selected message in full in a read-only pane below it. Every path that changes data (mark
 * selected, mark all, the unread-only switch, refresh) finishes by calling reload. reload rebuilds
 * every row and then reselects the previously current message by its ID. Each row keeps the
 * message ID in the state cell and the raw text in the content cell, and the other methods read
 * them back from there.
 */
#include "hostapp/InboxWindow.h"

#include "db/Connection.h"
#include "hostapp/Messages.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vv::hostapp {

namespace {

// The order here must match the header labels and the cells list in reload; ColumnCount sets both
// the table's width and the cell loop.
enum Column { ColState, ColType, ColPerson, ColContent, ColDate, ColSender, ColumnCount };

}  // namespace

// operatorId is not used to filter the list; it is only passed along when messages are marked
// read.
InboxWindow::InboxWindow(Connection& conn, int operatorId, QWidget* parent)
    : QDialog(parent), conn_(conn), operatorId_(operatorId) {
    setWindowTitle(QStringLiteral("消息"));
    resize(820, 520);

    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setHorizontalHeaderLabels({QStringLiteral("状态"), QStringLiteral("消息类型"),
                                       QStringLiteral("人员"), QStringLiteral("消息内容"),
                                       QStringLiteral("发送时间"), QStringLiteral("发送人")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(ColContent, QHeaderView::Stretch);
    table_->setWordWrap(true);
    // Rows grow with their message, so the list shows every message whole.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    content_ = new QPlainTextEdit(this);
    content_->setReadOnly(true);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(table_);
    splitter->addWidget(content_);
    // The table gets three parts of the height for every one part the text pane gets.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    unreadOnly_ = new QCheckBox(QStringLiteral("仅显示未读消息"), this);
    markRead_ = new QPushButton(QStringLiteral("标记为已读(&R)"), this);
    markAllRead_ = new QPushButton(QStringLiteral("全部标记为已读(&A)"), this);
    auto* refresh = new QPushButton(QStringLiteral("刷新(&F)"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭(&C)"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(unreadOnly_);
    bar->addStretch();
    bar->addWidget(markRead_);
    bar->addWidget(markAllRead_);
    bar->addWidget(refresh);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);

    connect(table_, &QTableWidget::itemSelectionChanged, this, &InboxWindow::showSelected);
    // A lambda is used because the private slot takes no arguments while cellDoubleClicked carries
    // a row and a column; double-clicking marks the whole current selection.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { markSelectedRead(); });
    connect(unreadOnly_, &QCheckBox::toggled, this, &InboxWindow::reload);
    connect(markRead_, &QPushButton::clicked, this, &InboxWindow::markSelectedRead);
    connect(markAllRead_, &QPushButton::clicked, this, &InboxWindow::markAllRead);
    connect(refresh, &QPushButton::clicked, this, &InboxWindow::reload);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    reload();
}

// Returns -1 when the row has no state item, for example an out-of-range row.
int InboxWindow::messageIdAt(int row) const {
    const QTableWidgetItem* item = table_->item(row, ColState);
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void InboxWindow::reload() {
    // The current ID is read before the rows are cleared, because clearing destroys the items that
    // hold it.
    const int selectedId = table_->currentRow() >= 0 ? messageIdAt(table_->currentRow()) : -1;
    const QList<HostMessage> messages = listMessages(conn_, unreadOnly_->isChecked());
    // Setting the count to zero first discards every old item, so no stale cell survives a shorter
    // list.
    table_->setRowCount(0);
    table_->setRowCount(static_cast<int>(messages.size()));
    int reselect = -1;
    for (int row = 0; row < messages.size(); ++row) {
        const HostMessage& m = messages.at(row);
        // The whole message, one line of the row per line of the message.
        static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
        // Blank lines are dropped and line endings unified, so "a\r\n\r\nb" shows as "a\nb"; the
        // untouched text is kept in the content cell's UserRole for the pane.
        const QString whole = m.content.split(breaks, Qt::SkipEmptyParts).join(QLatin1Char('\n'));
        const QStringList cells = {m.read ? QStringLiteral("已读") : QStringLiteral("未读"),
                                   messageTypeCaption(m.type),
                                   m.personName,
                                   whole,
                                   m.created.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                   m.senderName};
        for (int col = 0; col < ColumnCount; ++col) {
            auto* item = new QTableWidgetItem(cells.at(col));
            if (!m.read) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            if (col == ColState)
                item->setData(Qt::UserRole, m.id);
            if (col == ColContent)
                item->setData(Qt::UserRole, m.content);
            table_->setItem(row, col, item);
        }
        if (m.id == selectedId)
            reselect = row;
    }
    table_->resizeColumnToContents(ColState);
    table_->resizeColumnToContents(ColType);
    table_->resizeRowsToContents();
    // Selecting the row fires itemSelectionChanged, which refills the pane through showSelected;
    // when the message is gone the pane is cleared instead.
    if (reselect >= 0)
        table_->selectRow(reselect);
    else
        content_->clear();
    // The unread count comes from its own query, so the button reflects every unread message even
    // when only read ones are listed.
    markAllRead_->setEnabled(unreadMessageCount(conn_) > 0);
}

void InboxWindow::showSelected() {
    // Only the current row is shown in the pane, even when several rows are selected.
    const int row = table_->currentRow();
    const QTableWidgetItem* item = row >= 0 ? table_->item(row, ColContent) : nullptr;
    content_->setPlainText(item ? item->data(Qt::UserRole).toString() : QString());
}

void InboxWindow::markSelectedRead() {
    // The IDs are read from the selection before anything is changed, because the reload
    // afterwards rebuilds the table; an empty selection touches neither the database nor the list.
    QList<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty())
        return;
    for (int row : rows)
        markMessageRead(conn_, messageIdAt(row), operatorId_);
    reload();
}

void InboxWindow::markAllRead() {
    markAllMessagesRead(conn_, operatorId_);
    reload();
}

void showInbox(QWidget* parent, Connection& conn, int operatorId) {
    // The dialog lives on the stack and exec blocks until it closes, so it is destroyed on return.
    InboxWindow window(conn, operatorId, parent);
    window.exec();
}

}  // namespace vv::hostapp
