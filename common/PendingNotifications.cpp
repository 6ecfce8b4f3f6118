/*
 * Keeps a window's outgoing messages to other modules in a table model with one entry per history
 * row (OtherID), and shows them in a panel until they are handed to the host. Queue first asks the
 * host whether such a message already exists; Place then replaces the entry for the same OtherID
 * or appends a new one marked to be sent. SendAll passes the marked entries to CreateZomarMessage
 * and empties the list. The panel stays hidden until the model emits firstAppended and hides again
 * after SendPending. The grid's second column edits SendIt through a combo-box delegate.
 */
#include "common/PendingNotifications.h"

#include "host/ZomarMessage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace vv::common {

namespace {

// These two strings serve as the cell text, the combo items and the string form setData accepts,
// so all three uses depend on them matching.
const QString kSend = QStringLiteral("发送");
const QString kDontSend = QStringLiteral("不发送");

// "发送"/"不发送" as a drop-down in the grid.
class SendItDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Each combo item carries 1 (send) or 0 (don't send) as its data, and setModelData passes that
    // number on.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->addItem(kSend, 1);
        box->addItem(kDontSend, 0);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        // Item 0 is kSend; any EditRole value other than 1 selects "不发送".
        box->setCurrentIndex(index.data(Qt::EditRole).toInt() == 1 ? 0 : 1);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // The value is the int from currentData, so setData takes its numeric branch.
        model->setData(index, static_cast<QComboBox*>(editor)->currentData(), Qt::EditRole);
    }
};

}  // namespace

TPendingNotifications::TPendingNotifications(int capacity, QObject* parent)
    : QAbstractTableModel(parent), capacity_(capacity) {}

// Any value other than 1 reads as "不发送".
QString TPendingNotifications::sendItText(int sendIt) {
    return sendIt == 1 ? kSend : kDontSend;
}

TPendingNotifications::Queued TPendingNotifications::Queue(host::TZomarMessage& host, int type,
                                                           int otherId, const QString& content,
                                                           int empId) {
    // When the host already holds this type for the row, the list is left untouched, including an
    // existing entry for the row.
    if (host.MessageExist(type, otherId))
        return Queued::Suppressed;
    return Place(type, otherId, content, empId);
}

TPendingNotifications::Queued TPendingNotifications::Place(int type, int otherId,
                                                           const QString& content, int empId) {
    // The text is cut to capacity_ characters: with capacity 10, a 15-character content keeps its
    // first 10.
    const QString text = content.left(capacity_);
    for (int r = 0; r < rows_.size(); ++r) {
        if (rows_[r].OtherID == otherId) {
            // The row was saved again: its message now says what the row says, and its type
            // follows (a row changed from probation to regular must not go out as 7301).
            rows_[r].Content = text;
            rows_[r].SysMsgID = type;
            // Only the content column is signalled, because SysMsgID has no column; SendIt and
            // EmpID of the entry keep their old values.
            emit dataChanged(index(r, ContentColumn), index(r, ContentColumn));
            return Queued::Replaced;
        }
    }
    // Taken before the append so that firstAppended fires only when an empty list gets its first
    // entry; the panel shows itself on that signal.
    const bool wasEmpty = rows_.isEmpty();
    const int r = count();
    beginInsertRows({}, r, r);
    // New entries start marked to be sent (SendIt 1).
    rows_.append({otherId, text, 1, type, empId});
    endInsertRows();
    if (wasEmpty)
        emit firstAppended();
    return Queued::Appended;
}

int TPendingNotifications::SendAll(host::TZomarMessage& host) {
    int sent = 0;
    // Sent rows leave the list one by one, so a failing send keeps what was not sent yet.
    while (!rows_.isEmpty()) {
        const PendingNotification n = rows_.first();
        // Unmarked entries are dropped without being sent: with three entries and the second set
        // to 0, two messages go out and the list ends empty.
        if (n.SendIt == 1) {
            host.CreateZomarMessage(n.SysMsgID, n.Content, n.OtherID, n.EmpID);
            ++sent;
        }
        // Each removal is announced separately, so an attached grid stays in step with rows_.
        beginRemoveRows({}, 0, 0);
        rows_.removeFirst();
        endRemoveRows();
    }
    // this-> tells the signal apart from the local counter of the same name.
    emit this->sent(sent);
    return sent;
}

void TPendingNotifications::setSendIt(int row, bool send) {
    // Going through setData applies the same normalisation and dataChanged; an out-of-range row
    // gives an invalid index, which setData rejects.
    setData(index(row, SendItColumn), send ? 1 : 0, Qt::EditRole);
}

int TPendingNotifications::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : count();
}

int TPendingNotifications::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TPendingNotifications::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    const PendingNotification& n = rows_[index.row()];
    if (index.column() == ContentColumn) {
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            // The text's line breaks are carriage returns; a grid cell shows one line.
            QString t = n.Content;
            // EditRole returns the raw text with its carriage returns kept.
            return role == Qt::DisplayRole ? t.replace(QLatin1Char('\r'), QLatin1Char(' ')) : t;
        }
        if (role == Qt::ToolTipRole)
            return QString(n.Content).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    } else if (index.column() == SendItColumn) {
        if (role == Qt::DisplayRole)
            return sendItText(n.SendIt);
        if (role == Qt::EditRole)
            return n.SendIt;
    }
    return {};
}

QVariant TPendingNotifications::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
    // Vertical headers and other roles fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == ContentColumn ? QStringLiteral("消息内容") : QStringLiteral("是否发送");
}

Qt::ItemFlags TPendingNotifications::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the send column is editable; the text is read-only.
    if (index.isValid() && index.column() == SendItColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TPendingNotifications::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= count() || index.column() != SendItColumn ||
        role != Qt::EditRole)
        return false;
    // A string counts as 1 only when it equals kSend, and a number only when it is exactly 1; so
    // "发送" gives 1, while 2 or "yes" give 0.
    int v = 0;
    if (value.typeId() == QMetaType::QString)
        v = value.toString() == kSend ? 1 : 0;
    else
        v = value.toInt() == 1 ? 1 : 0;
    rows_[index.row()].SendIt = v;
    // dataChanged is emitted even when the value did not change.
    emit dataChanged(index, index);
    return true;
}

// --- Panel ---------------------------------------------------------------------------------

const QString TPendingPanel::kTitle = QStringLiteral("窗口关闭前将向其他模块发送以下消息");

TPendingPanel::TPendingPanel(int capacity, QWidget* parent)
    : QWidget(parent),
      list_(new TPendingNotifications(capacity, this)),
      title_(new QLabel(kTitle, this)),
      grid_(new QTableView(this)),
      send_(new QPushButton(QStringLiteral("立即发送"), this)) {
    setObjectName(QStringLiteral("pnlPending"));
    title_->setObjectName(QStringLiteral("lblPendingTitle"));
    grid_->setObjectName(QStringLiteral("grdPending"));
    send_->setObjectName(QStringLiteral("btnSendNow"));

    grid_->setModel(list_);
    // The delegate is parented to the grid, which therefore owns it.
    grid_->setItemDelegateForColumn(TPendingNotifications::SendItColumn, new SendItDelegate(grid_));
    // Any trigger, a single click included, opens the combo box.
    grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(TPendingNotifications::ContentColumn,
                                                    QHeaderView::Stretch);
    grid_->horizontalHeader()->setSectionResizeMode(TPendingNotifications::SendItColumn,
                                                    QHeaderView::ResizeToContents);

    auto* top = new QHBoxLayout;
    top->addWidget(title_, 1);
    top->addWidget(send_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);

    connect(send_, &QPushButton::clicked, this, &TPendingPanel::SendPending);
    connect(list_, &TPendingNotifications::firstAppended, this, &QWidget::show);
    // The panel starts hidden; only firstAppended shows it.
    hide();
}

TPendingNotifications::Queued TPendingPanel::Queue(int type, int otherId, const QString& content,
                                                   int empId) {
    // Without a service nothing is queued, and the result is the same Suppressed that an existing
    // host message gives.
    if (!service_)
        return TPendingNotifications::Queued::Suppressed;
    return list_->Queue(*service_, type, otherId, content, empId);
}

void TPendingPanel::SendPending() {
    if (service_ && list_->count() > 0)
        list_->SendAll(*service_);
    // The panel hides in every case, whether or not anything was sent.
    hide();
}

}  // namespace vv::common
