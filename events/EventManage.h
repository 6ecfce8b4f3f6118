#pragma once

#include "hub/PersonManage.h"

#include <memory>

namespace vv::host {
class TZomarMessage;
}

namespace vv::common {
class TPendingPanel;
struct NoticeTemplate;
}  // namespace vv::common

namespace vv::events {

// The management window of a person event (state change, job change, leaving): the tool bar
// "增加(&A)", "删除(&D)", "保存(&S)", "刷新(&R)", "打印(&P)", "关闭(&C)" (a window may add
// commands between them), the person header "员工信息" with its pickers, the window's own
// body, and the pending messages for other modules, sent on "立即发送" and when the window is
// asked to close. The window gives its header statement and items, its body and the
// handlers of the commands.
class TEventManage : public hub::TPersonManage {
    Q_OBJECT
public:
    // What a window of this kind is made of (the tool bar and the reference queries are the
    // same for every event window).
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

    // "立即发送".
    void SendPendingMessages();

    common::TPendingPanel& pendingPanel() const { return *pending_; }
    // The person's state name as "当前状态：" shows it ("" when none).
    QString CurrentStateText() const { return currentState_; }

protected:
    TEventManage(const Setup& setup, QWidget* parent);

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
    // The window's printed notice for the person: a preview (noPerson shown when none is
    // chosen), or a PDF file (false when none is chosen).
    void PreviewNotice(const common::NoticeTemplate& notice, const QString& noPerson);
    bool NoticeToPdf(const common::NoticeTemplate& notice, const QString& fileName);

    void closeEvent(QCloseEvent* event) override;

private:
    QString currentState_;
    std::unique_ptr<host::TZomarMessage> messages_;
    common::TPendingPanel* pending_ = nullptr;
};

}  // namespace vv::events
