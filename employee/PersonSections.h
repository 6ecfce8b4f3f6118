#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;

namespace vv {
class Dataset;
class DateEdit;
class PictureBinding;
}  // namespace vv

namespace vv::host {
class TFormatGridEdit;
}

namespace vv::hub {
class TVavavaRoriDM;
}

namespace vv::employee {

class PersonRecord;
class UserTableSection;

// The right-hand side of the person windows: the header with the person's key data and the
// sections that edit one person's record, every editor bound to the record's rows. Which
// sections show, in which order and under which captions is the window's choice; the
// commands of the education, contact and user-table sections are the window's actions.
// Pickers (unit, post, person) ask the host; a chosen person is handed to the window.
class PersonSections : public QWidget {
    Q_OBJECT
public:
    enum class Section {
        Basic,
        Education,
        Work,
        Career,
        Other,
        LinkMan,
        UserTables,
        Pictures,
        InfoList
    };
    // The coefficient editor's range while the person's category gives none.
    static constexpr double kJobParaMinimum = 0;
    static constexpr double kJobParaMaximum = 9999;

    struct Page {
        Section section;
        QString caption;
    };
    // The row commands the sections show as buttons.
    struct Commands {
        QAction* addEducate = nullptr;
        QAction* delEducate = nullptr;
        QAction* updateEducate = nullptr;
        QAction* addLinkMan = nullptr;
        QAction* delLinkMan = nullptr;
        QAction* addUserRow = nullptr;
        QAction* delUserRow = nullptr;
    };
    struct Setup {
        QList<Page> pages;
        Commands commands;
        QString userTableRegistryPrefix;  // grid layouts of the user tables
        QString infoListRegistryKey;      // grid layout of the information list
    };

    PersonSections(hub::TVavavaRoriDM& hub, PersonRecord& record, const Setup& setup,
                   QWidget* parent = nullptr);

    // The operator whose units the pickers offer.
    void setOperator(int operatorId, const QStringList& units);
    // Read-only: every editor, the grids and the buttons that change data.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }

    QWidget* header() const { return header_; }
    QTabWidget* tabs() const { return tabs_; }
    QWidget* editorOf(const QString& field) const { return editors_.value(field.toUpper()); }
    QLabel* labelOf(const QString& caption) const { return labels_.value(caption); }
    QLineEdit* ageEditor() const { return age_; }
    QLineEdit* stateNameEditor() const { return stateName_; }
    QDoubleSpinBox* jobParaEditor() const { return jobPara_; }
    QToolButton* lockButton() const { return lockButton_; }
    UserTableSection* userTables() const { return userTables_; }
    host::TFormatGridEdit* infoGrid() const { return infoGrid_; }
    void SetPicturesStretched(bool on);
    // The document type the identity-type selector shows; nothing when its value is not one
    // of its items.
    std::optional<QString> shownIdentityType() const;
    // Narrows the city list to the chosen province.
    void SetCityContent();

signals:
    // A person chosen with the name field's pickers.
    void personPicked(int empId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Form {
        Dataset* ds = nullptr;
        QGridLayout* grid = nullptr;
        int columns = 2;  // label/editor pairs per line
        int row = 0;
        int col = 0;
    };

    void guarded(const std::function<void()>& f);
    bool personHasRow() const;

    // Sections (PersonSections.cpp)
    QWidget* build(Section section);
    QWidget* buildBasicSection();
    QWidget* buildEducationSection();
    QWidget* buildWorkSection();
    QWidget* buildCareerSection();
    QWidget* buildOtherSection();
    QWidget* buildLinkManSection();
    QWidget* buildPictureSection();
    QWidget* buildInfoListSection();
    QWidget* partTimeGroup(const QString& title, int n);
    QStringList InitMRUDropDown(const QString& table, const QString& column);

    // Header, editors and pickers (PersonEditors.cpp)
    void buildHeader(QWidget* host);
    QLabel* label(const QString& caption);
    QLineEdit* lineEdit(Form& f, const QString& caption, const QString& field, int span = 1);
    DateEdit* dateEdit(Form& f, const QString& caption, const QString& field);
    QComboBox* dictCombo(Form& f, const QString& caption, const QString& field,
                         const QString& code);
    QComboBox* refCombo(Form& f, const QString& caption, const QString& field, Dataset& items,
                        const QString& key, const QString& name);
    QComboBox* choiceCombo(Form& f, const QString& caption, const QString& field,
                           const QStringList& choices, bool editable = false);
    QCheckBox* yesNoBox(Form& f, const QString& caption, const QString& field);
    QLineEdit* unitPicker(Form& f, const QString& caption, const QString& lookupField,
                          const QString& keyField, bool job, const QString& unitField = {});
    QDoubleSpinBox* paraSpin(Form& f, const QString& caption, const QString& field);
    void addRow(Form& f, const QString& caption, QWidget* editor, int span = 1);
    void showUnitName(const QString& code);
    void pickUnit(const QString& keyField, bool fromTree);
    void pickJob(const QString& keyField, const QString& unitField);
    void pickPerson(bool fromTree);

    hub::TVavavaRoriDM& hub_;
    PersonRecord& record_;
    Dataset* const aqPerson;
    Dataset* const aqEducate;
    Dataset* const aqLinkMan;
    Dataset* const aqProperty;
    Dataset* const aqPhoto;
    Setup setup_;
    int operatorId_ = 0;
    QStringList units_;
    bool readOnly_ = false;

    QWidget* header_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QList<QWidget*> pages_;
    QLineEdit* age_ = nullptr;
    QLineEdit* stateName_ = nullptr;
    QDoubleSpinBox* jobPara_ = nullptr;
    QToolButton* lockButton_ = nullptr;
    QComboBox* identityType_ = nullptr;
    QComboBox* city_ = nullptr;
    Dataset* cityList_ = nullptr;
    QTableView* educateGrid_ = nullptr;
    QTableView* linkManGrid_ = nullptr;
    UserTableSection* userTables_ = nullptr;
    host::TFormatGridEdit* infoGrid_ = nullptr;
    QPushButton* adjustButton_ = nullptr;
    QList<QLabel*> pictures_;
    QList<PictureBinding*> pictureBindings_;
    QHash<QString, QWidget*> editors_;
    QHash<QString, QLabel*> labels_;
};

}  // namespace vv::employee
