#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace vv::host {
class TZomarMessage;
}

namespace vv::common {

// One message a management window will hand to the host for other modules.
struct PendingNotification {
    int OtherID = 0;  // the history row the message is about
    QString Content;
    int SendIt = 1;    // 1 "发送", 0 "不发送"
    int SysMsgID = 0;  // message type (7301 ... 7306)
    int EmpID = -1;
};

// The in-memory list of a window's messages to other modules. At most one message per history
// row: queuing for a row already listed replaces its text. Shown as two columns, the text and
// whether to send it (editable: "发送"/"不发送").
class TPendingNotifications : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ContentColumn, SendItColumn, ColumnCount };

    // capacity: the longest text kept (longer texts are cut there).
    explicit TPendingNotifications(int capacity, QObject* parent = nullptr);

    enum class Queued { Suppressed, Appended, Replaced };
    // Unless the host already holds a message of this type about the row (MessageExist),
    // replaces the text and type of the row's entry or appends one marked to be sent; the
    // user's choice to send or not stays.
    Queued Queue(host::TZomarMessage& host, int type, int otherId, const QString& content,
                 int empId);
    // The same once the caller has asked the host itself (inside the transaction that
    // stored the row, so that the row and its message agree): replaces or appends.
    Queued Place(int type, int otherId, const QString& content, int empId);
    // Hands every entry marked "发送" to the host (CreateZomarMessage), in order, then drops
    // every entry, sent or not. Returns how many were sent.
    int SendAll(host::TZomarMessage& host);

    const QList<PendingNotification>& rows() const { return rows_; }
    int count() const { return static_cast<int>(rows_.size()); }
    void setSendIt(int row, bool send);
    int capacity() const { return capacity_; }

    static QString sendItText(int sendIt);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The first entry went into an empty list.
    void firstAppended();
    // The list was sent and emptied.
    void sent(int count);

private:
    int capacity_;
    QList<PendingNotification> rows_;
};

// The panel under a management window that lists the pending messages: the title
// "窗口关闭前将向其他模块发送以下消息", the grid and "立即发送". Hidden until the first message is
// queued and again after sending. The window hands over the host's message service and calls
// SendPending when it is asked to close.
class TPendingPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPendingPanel(int capacity, QWidget* parent = nullptr);

    static const QString kTitle;

    void SetMessageService(host::TZomarMessage* service) { service_ = service; }
    host::TZomarMessage* MessageService() const { return service_; }
    TPendingNotifications& list() { return *list_; }
    // Queues through the message service (see TPendingNotifications::Queue).
    TPendingNotifications::Queued Queue(int type, int otherId, const QString& content, int empId);
    // "立即发送": sends what is marked, empties the list and hides the panel.
    void SendPending();

    QTableView* grid() const { return grid_; }
    QPushButton* sendButton() const { return send_; }

private:
    TPendingNotifications* list_;
    host::TZomarMessage* service_ = nullptr;
    QLabel* title_;
    QTableView* grid_;
    QPushButton* send_;
};

}  // namespace vv::common
