#pragma once

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vv {
class Connection;
}

namespace vv::hostapp {

// The messages the host holds for other modules (probation, regular, retirement,
// resignation, leaving and transfer notices), newest first, unread ones in bold.
class InboxWindow : public QDialog {
    Q_OBJECT
public:
    InboxWindow(Connection& conn, int operatorId, QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    QPlainTextEdit* contentView() const { return content_; }
    QCheckBox* unreadOnlyBox() const { return unreadOnly_; }
    QPushButton* markReadButton() const { return markRead_; }
    QPushButton* markAllReadButton() const { return markAllRead_; }

    // Reloads the list, keeping the selected message when it is still shown.
    void reload();
    // The message ID of a table row.
    int messageIdAt(int row) const;

private:
    void showSelected();
    void markSelectedRead();
    void markAllRead();

    Connection& conn_;
    int operatorId_;
    QTableWidget* table_;
    QPlainTextEdit* content_;
    QCheckBox* unreadOnly_;
    QPushButton* markRead_;
    QPushButton* markAllRead_;
};

void showInbox(QWidget* parent, Connection& conn, int operatorId);

}  // namespace vv::hostapp
