#pragma once

#include "hub/Personmdichildtempl.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

class QBoxLayout;
class QHBoxLayout;
class QToolButton;

namespace vv::host {
class TZomarMessage;
}

namespace vv::hub {
class TVavavaRoriDM;
}

namespace vv::common {
class TPendingPanel;
class TPersonHeader;
}  // namespace vv::common

namespace vv::events {

// The management window of a person event (state change, job change, leaving): the tool bar
// "增加(&A)", "删除(&D)", "保存(&S)", "刷新(&R)", "打印(&P)", "关闭(&C)" (a window may add
// commands between them), the person header "员工信息" with its pickers, the window's own
// body, and the pending messages for other modules, sent on "立即发送" and when the window is
// asked to close. The window gives its header statement and items, its body and the
// handlers of the commands.
class TEventManage : public hub::TPersonMDIChildTemplate {
    Q_OBJECT
public:
    // What a window of this kind is made of.
    struct Setup {
        QString objectName;
        QString caption;
        QString rightsKey;  // MMVAVAVARORIR + the command's name, upper case
        QString headerSql;  // the person, parameter :EmpID
        int pendingCapacity = 200;
        // The person pickers are given the operator (else -1) and offer the persons
        // without a unit he created.
        bool pickerGetsOperator = true;
        bool pickerWithUnitless = true;
    };

    ~TEventManage() override;

    void FormCreate() override;

    void sbCloseClick() { close(); }
    // Choosing the person (button 0 tree, 1 list) and loading one directly.
    void edNameButtonClick(int button);
    void LoadPerson(int empId);
    // "立即发送".
    void SendPendingMessages();

    common::TPersonHeader& header() const { return *header_; }
    common::TPendingPanel& pendingPanel() const { return *pending_; }
    const QStringList& OperatorUnits() const { return units_; }
    int OperatorID() const { return operatorId_; }
    // The person's state name as "当前状态：" shows it ("" when none).
    QString CurrentStateText() const { return currentState_; }

    QToolButton* sbAdd = nullptr;
    QToolButton* sbDelete = nullptr;
    QToolButton* sbSave = nullptr;
    QToolButton* sbRefresh = nullptr;
    QToolButton* sbPrint = nullptr;
    QToolButton* sbClose = nullptr;

protected:
    TEventManage(const Setup& setup, QWidget* parent);

    // A command of the tool bar placed before `before` (at the end when nullptr); its
    // clicks run handler through Guarded. bitmap names the host's button image ("" none).
    QToolButton* AddTool(const QString& name, const QString& text, const QString& bitmap,
                         QToolButton* before = nullptr);
    // Runs a standard or added command's clicks through Guarded.
    void OnClick(QToolButton* button, const std::function<void()>& handler);
    // The window's body under the header, then the pending messages; stretch as for a box.
    void AddBody(QWidget* body, int stretch = 0);
    void AddBody(QBoxLayout* body, int stretch = 0);
    // A body of the window's own that holds the header and the pending messages itself.
    void SetOwnBody(QWidget* body);
    // The header's items of the person's post, position, telephone, e-mail, grade, unit and
    // category, and "当前状态：" in bold.
    void AddPersonItems();
    // Reads the person's state name again and shows it.
    void ShowCurrentState();
    // Whether a person is loaded; shows `message` when not.
    bool HeaderReady(const QString& message) const;
    void Guarded(const std::function<void()>& f);

    void closeEvent(QCloseEvent* event) override;

    hub::TVavavaRoriDM& hub_;

private:
    QToolButton* makeTool(const QString& name, const QString& text);

    Setup setup_;
    int operatorId_ = 0;
    QStringList units_;
    QString currentState_;
    std::unique_ptr<host::TZomarMessage> messages_;
    QHash<QToolButton*, QString> bitmaps_;

    QHBoxLayout* tools_ = nullptr;
    QBoxLayout* layout_ = nullptr;
    common::TPersonHeader* header_ = nullptr;
    common::TPendingPanel* pending_ = nullptr;
};

}  // namespace vv::events
