#pragma once

#include "reports/infolist/InforExportRules.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace vv::host {
class IDialogService;
class TFormatGridEdit;
}  // namespace vv::host
namespace vv::hub {
class TVavavaRoriDM;
}

namespace vv::reports {

// The information export wizard: up to two information types, their fields, the coded
// fields kept as national-standard codes, then the result grid saved through the host's
// exports; option sets stored under a name and loaded again.
class TVavavaRorirListExpFrm : public QDialog {
    Q_OBJECT
public:
    explicit TVavavaRorirListExpFrm(QWidget* parent = nullptr);
    ~TVavavaRorirListExpFrm() override;

    int step() const;
    void NextStepClicked();
    void PriorStepClicked();
    // Moves the selected rows of the step's left list to the right one (toRight) or back.
    void moveSelected(bool toRight);
    // "载入": a stored option set chosen in the host's quick search.
    void LoadOptions();
    // "保存条件".
    void SaveOptions();
    // "存为..." of step 4 through the host's exports.
    void ExportAs(int format);
    // "显示属性".
    void ToggleAdjust();

    ExportChoice& choice() { return choice_; }
    const QString& lastSql() const { return sql_; }
    host::TFormatGridEdit* resultGrid() const { return grid_; }
    QListWidget* leftList() const;
    QListWidget* rightList() const;
    QString hintText() const;

    static const QStringList& stepHints();

private:
    void showStep(int step);
    void fillLists();
    void openResult();

    hub::TVavavaRoriDM& hub_;
    host::IDialogService& dialogs_;
    ExportChoice choice_;
    bool typesChanged_ = true;
    bool fieldsChanged_ = true;
    QString sql_;

    QStackedWidget* pages_ = nullptr;
    QLabel* hint_ = nullptr;
    QList<QListWidget*> left_;  // per step 1-3
    QList<QListWidget*> right_;
    QComboBox* fieldType_ = nullptr;
    QLineEdit* fieldSearch_ = nullptr;
    host::TFormatGridEdit* grid_ = nullptr;
    QPushButton* prior_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* adjust_ = nullptr;
};

}  // namespace vv::reports
