#pragma once

#include "career/CareerManage.h"

class QComboBox;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;

namespace vv {
class DateEdit;
class DatasetModel;
}  // namespace vv

namespace vv::career {

class CompetenceRules;

// 资格证书管理: a person's qualification records as rows of JC_PROFESSIONCOMPETENCE. Three
// radio buttons switch the edit area between practising qualifications (with the personal
// aptitude), vocational and professional technical qualifications; a grid under them lists
// every row of the person and moves the edit area with it. A technical qualification can be
// made the person's main technical post. Opened by the hub's actCompetenc.
class TCompetenceMana : public TCareerManage {
    Q_OBJECT
public:
    static const QString kRightsKey;  // MMVAVAVARORIRACTCOMPETENC

    explicit TCompetenceMana(QWidget* parent = nullptr);
    ~TCompetenceMana() override;

    void FormCreate() override;

    // The edit page of a radio button: 0 practising, 1 vocational, 2 technical.
    void ShowPage(int page);
    int CurrentPage() const;
    // The engaging unit pickers (0 tree, 1 list); nothing without a person.
    void edEngageOrgButtonClick(int button);
    // The current row's technical qualification into the person's record, after a yes.
    void sbUpdateEmployeeClick();

    // The earlier values a text field offers.
    QStringList RecentValues(const QString& field) const;

    QRadioButton* rbPractise = nullptr;
    QRadioButton* rbVocational = nullptr;
    QRadioButton* rbTechnical = nullptr;
    QStackedWidget* pages = nullptr;
    QTableView* grid = nullptr;
    QPushButton* sbUpdateEmployee = nullptr;
    QLineEdit* edEngageOrg = nullptr;
    QComboBox* cbTechnicName = nullptr;
    QComboBox* cbFetchApproach = nullptr;
    QComboBox* cbEngageCompetenceName = nullptr;
    QComboBox* cbEngageInfo = nullptr;

protected:
    std::unique_ptr<common::THistoryEditor> CreateHistoryEditor() override;
    void ShowCodedValues() override;

private:
    QWidget* practisePage();
    QWidget* vocationalPage();
    QWidget* technicalPage();
    QLineEdit* textField(QWidget* parent, const QString& field);
    DateEdit* dateField(QWidget* parent, const QString& field);
    void buildGrid();
    void readRecentValues();

    const CompetenceRules* competence_ = nullptr;
    DatasetModel* model_ = nullptr;
    QHash<QString, QLineEdit*> recent_;  // field -> editor offering its earlier values
};

}  // namespace vv::career
