#pragma once

#include "hub/Personmdichildtempl.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QToolButton;

namespace vv {
class Dataset;
}

namespace vv::common {
class TPersonHeader;
}

namespace vv::hub {

class TVavavaRoriDM;

// The base of the management windows about one person (events, career records): the tool
// bar with the standard commands the window names, in its order (a window may add its own),
// the read-only person header "员工信息" with its pickers under it, the operator and his units
// for the window's command, and every command's failure shown through the one error display.
class TPersonManage : public TPersonMDIChildTemplate {
    Q_OBJECT
public:
    enum class Tool { Add, Delete, Save, Refresh, Print, Close };

    // What a window of this kind is made of.
    struct Setup {
        QString objectName;
        QString caption;
        QString rightsKey;  // MMVAVAVARORIR + the command's name, upper case
        QString headerSql;  // the person, parameter :EmpID
        QList<Tool> tools;  // the standard commands, in tool bar order
        // The hub's reference queries opened with the window (the header's and the history
        // texts' names come from them).
        QList<Dataset * TVavavaRoriDM::*> lookups;
        // The person pickers are given the operator (else -1) and offer the persons
        // without a unit he created.
        bool pickerGetsOperator = true;
        bool pickerWithUnitless = true;
    };

    ~TPersonManage() override;

    void FormCreate() override;

    void sbCloseClick() { close(); }
    // Choosing the person (button 0 tree, 1 list) and loading one directly.
    void edNameButtonClick(int button);
    void LoadPerson(int empId);

    common::TPersonHeader& header() const { return *header_; }
    const QStringList& OperatorUnits() const { return units_; }
    int OperatorID() const { return operatorId_; }

    // The standard commands; nullptr for one the window does not have.
    QToolButton* sbAdd = nullptr;
    QToolButton* sbDelete = nullptr;
    QToolButton* sbSave = nullptr;
    QToolButton* sbRefresh = nullptr;
    QToolButton* sbPrint = nullptr;
    QToolButton* sbClose = nullptr;

protected:
    TPersonManage(const Setup& setup, QWidget* parent);

    // A command of the tool bar placed before `before` (after "关闭" when nullptr).
    // bitmap names the host's button image ("" none).
    QToolButton* AddTool(const QString& name, const QString& text, const QString& bitmap,
                         QToolButton* before = nullptr);
    // Runs a command's clicks through Guarded.
    void OnClick(QToolButton* button, const std::function<void()>& handler);
    QHBoxLayout* toolBar() const { return tools_; }
    // The window's column: the tool bar, then the header, then what the window adds.
    QBoxLayout* column() const { return layout_; }
    // "增加" on the person's rows: nothing before a person is chosen (the rows are closed); a
    // row being edited is stored first through storeFirst when one is given, and stays when
    // that fails.
    static void AddRow(Dataset& rows, const std::function<bool()>& storeFirst = {});
    // "删除": the current row goes, and only it. False when there was none.
    static bool DeleteRow(Dataset& rows);
    // Whether a person is loaded; shows `message` (when given) when not.
    bool HeaderReady(const QString& message) const;
    void Guarded(const std::function<void()>& f);

    TVavavaRoriDM& hub_;

private:
    Setup setup_;
    int operatorId_ = 0;
    QStringList units_;
    QHash<QToolButton*, QString> bitmaps_;

    QHBoxLayout* tools_ = nullptr;
    QBoxLayout* layout_ = nullptr;
    common::TPersonHeader* header_ = nullptr;
};

}  // namespace vv::hub
