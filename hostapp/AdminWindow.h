#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vv {
class Connection;
}

namespace vv::host {
class IDialogService;
}

namespace vv::hostapp {

// Operators, their command rights and their unit lists; for the administrator only. Every
// tick is written at once.
class AdminWindow : public QDialog {
    Q_OBJECT
public:
    AdminWindow(Connection& conn, host::IDialogService& dialogs, QWidget* parent = nullptr);

    QListWidget* operatorList() const { return operators_; }
    QTreeWidget* rightsTree() const { return rights_; }
    QComboBox* commandBox() const { return commands_; }
    QPushButton* disableButton() const { return disable_; }
    QPushButton* removeButton() const { return remove_; }
    // The rights keys of the commands in menu order: the rights tree and the command list
    // follow it.
    void setCommandOrder(const QStringList& rightsKeys);

    // Selects the operator in the list; false when it is not listed.
    bool selectOperator(int operatorId);
    int selectedOperator() const;
    // The rights tree item of a right; nullptr when the right is not defined.
    QTreeWidgetItem* rightItem(const QString& key, const QString& right) const;
    // The unit tree item of a unit code; nullptr when there is none.
    QTreeWidgetItem* unitItem(const QString& code) const;
    bool selectCommand(const QString& key);

    void reloadOperators();

private:
    void loadRights();
    void loadUnits();
    void showOperator();
    void showUnitsOfCommand();
    void rightToggled(QTreeWidgetItem* item);
    void unitToggled();
    void addOperator();
    void changePassword();
    void toggleDisabled();
    void removeOperator();
    // Runs a database step; a failure goes to the host's error display.
    template <typename F>
    bool guarded(F&& step);

    Connection& conn_;
    host::IDialogService& dialogs_;
    QListWidget* operators_;
    QTreeWidget* rights_;
    QLabel* rightsNote_;
    QComboBox* commands_;
    QTreeWidget* units_;
    QPushButton* addOperator_;
    QPushButton* setPassword_;
    QPushButton* disable_;
    QPushButton* remove_;
    QStringList commandOrder_;
    bool filling_ = false;  // suppresses writes while the trees are filled
};

// A new operator: login name, display name and a password typed twice. Accepted only when
// the operator was created; refusals are shown in the dialog.
class NewOperatorDialog : public QDialog {
    Q_OBJECT
public:
    NewOperatorDialog(Connection& conn, QWidget* parent = nullptr);

    QLineEdit* loginEdit() const { return login_; }
    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* passwordEdit() const { return password_; }
    QLineEdit* repeatEdit() const { return repeat_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* okButton() const { return ok_; }
    int createdId() const { return createdId_; }

private:
    void create();

    Connection& conn_;
    QLineEdit* login_;
    QLineEdit* name_;
    QLineEdit* password_;
    QLineEdit* repeat_;
    QLabel* error_;
    QPushButton* ok_;
    int createdId_ = -1;
};

// Opens the administrator window (commands in the order given); any other operator is
// refused with a message.
void showAdminWindow(QWidget* parent, Connection& conn, int currentOperatorId,
                     host::IDialogService& dialogs, const QStringList& commandOrder = {});

}  // namespace vv::hostapp
