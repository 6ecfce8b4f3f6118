#pragma once

#include "common/ReferenceNames.h"

#include <QGroupBox>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;

namespace vv {
class Dataset;
}

namespace vv::common {

class TPickerEdit;

// The read-only person header "员工信息" of the management windows: the name with its two
// picker buttons (TPickerEdit; 0: organisation tree, 1: list) and the person's values, each shown
// by name. The window gives it the header statement (one person, parameter :EmpID) and the items it
// shows; choosing a person reopens the header and tells the window, which then reopens its own
// queries.
//
//   header_ = new TPersonHeader(context, this);   // the hub, say
//   header_->SetSQL("select EMPID,NAME,ORGANIZATION,... from JC_EMPLOYEE WHERE EmpID = :EmpID");
//   header_->AddItem("JOBID", "岗位：", header_->UnitNameOf("JOBID"));
//   header_->SetPickerOptions({units, true, false, operatorId, true});
//   connect(header_, &TPersonHeader::personLoaded, this, [this](int id) { ...reopen... });
class TPersonHeader : public QGroupBox {
    Q_OBJECT
public:
    using Resolver = std::function<QString(const Dataset& header)>;

    // What the host's person pickers are given.
    struct PickerOptions {
        QStringList units;
        bool activeOnly = true;
        bool multi = false;
        int operatorId = 0;
        bool withUnitless = false;
    };

    explicit TPersonHeader(IWindowContext& context, QWidget* parent = nullptr,
                           const QString& title = QStringLiteral("员工信息"));

    // The statement of the header query; it takes the person as :EmpID (any case).
    void SetSQL(const QString& sql);
    Dataset& query() const { return *query_; }
    bool isOpen() const;
    // The header's EMPID, -1 when it is not open or has none.
    int empId() const;
    // A field of the header row; null when the header is not open.
    QVariant value(const QString& field) const;

    // --- Items ---------------------------------------------------------------------------
    // Adds a read-only value after the ones already there ("姓名：" comes first). The key
    // names it for ItemText/SetItemText; resolve computes its text from the header row
    // (nullptr: the window sets the text itself).
    void AddItem(const QString& key, const QString& caption, Resolver resolve = nullptr,
                 bool bold = false);
    // Places an editor of the window's own (bound to the header query, say) among the items.
    void AddEditor(const QString& caption, QWidget* editor);
    void SetItemText(const QString& key, const QString& text);
    QString ItemText(const QString& key) const;
    QLineEdit* ItemEdit(const QString& key) const;
    // Values per row of the item grid (pairs of caption and value); default 3.
    void SetColumns(int pairsPerRow);
    // The caption of the name, "姓名：" unless a window names it otherwise.
    void SetNameCaption(const QString& caption);

    // Resolvers for the usual items.
    Resolver FieldText(const QString& field) const;
    Resolver UnitNameOf(const QString& field) const;
    Resolver JobParameterNameOf(const QString& field) const;
    Resolver PositionNameOf(const QString& field) const;
    Resolver PositionLevelNameOf(const QString& field) const;
    const ReferenceNames& names() const { return names_; }

    // --- Choosing the person ----------------------------------------------------------------
    void SetPickerOptions(const PickerOptions& options) { picker_ = options; }
    // Replaces the host's pickers (a window that chooses persons another way).
    void SetChooser(std::function<int(int button)> chooser) { chooser_ = std::move(chooser); }
    // Button 0 asks the tree picker, 1 the list picker; a person other than -1 is loaded.
    // Returns the person chosen, -1 when none; pickerClosed follows in every case.
    int ChoosePerson(int button);
    // Closes the header, sets :EmpID and opens it again, then emits personLoaded.
    void LoadPerson(int empId);
    // Shows the values again (after the window changed the header row, for instance).
    void RefreshItems();

    TPickerEdit* namePicker() const { return namePicker_; }
    QLineEdit* nameEdit() const;

signals:
    void personLoaded(int empId);
    void pickerClosed(int empId);

private:
    struct Item {
        QString key;
        QString caption;
        Resolver resolve;
        QLineEdit* edit = nullptr;
        QWidget* widget = nullptr;
        QLabel* label = nullptr;
    };
    void place(const QString& caption, QWidget* widget);
    void relayout();

    IWindowContext& context_;
    ReferenceNames names_;
    Dataset* query_;
    PickerOptions picker_;
    std::function<int(int)> chooser_;
    TPickerEdit* namePicker_;
    QGridLayout* grid_;
    QList<Item> items_;
    int pairsPerRow_ = 3;
};

}  // namespace vv::common
