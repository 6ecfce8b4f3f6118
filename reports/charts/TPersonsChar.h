#pragma once

#include "hub/Personmdichildtempl.h"
#include "hub/PersonsChart.h"
#include "reports/charts/PersonsChartRules.h"

#include <QList>
#include <QStringList>

class QButtonGroup;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QProgressBar;
class QTabWidget;
class QWidget;

namespace vv::host {
class IDialogService;
class TSearchFrm;
}  // namespace vv::host
namespace vv::hub {
class TVavavaRoriDM;
}

namespace vv::reports {

// The histogram window: conditions built in the host's search form (restricted to the
// operator's units), then the persons counted per value of a chosen column and drawn as a
// bar, pie, point, line or horizontal bar chart, sorted by the count; saved as a picture and
// printed. The hub's fixed-chart commands open one each with a column already chosen.
class TPersonsChar : public hub::TPersonMDIChildTemplate, public hub::IPersonsChart {
    Q_OBJECT
public:
    explicit TPersonsChar(QWidget* parent = nullptr);
    ~TPersonsChar() override;

    // --- hub::IPersonsChart --------------------------------------------------------------
    void OKExecute() override;
    void HideGroupSelector() override;
    void SetGroupField(const QString& field) override;

    // The search form's preview: reads the result rows as the grid shows them.
    void DPrevewExecute();
    void CancelExecute();
    // Draws the chart of the chosen column again (type, sort or column changed).
    void ApplyGroup();
    // Saves the chart as a PNG picture / prints it.
    void SaveChartPicture();
    void PrintChart();

    host::TSearchFrm& searchForm() const { return *search_; }
    // The bars drawn last, in the order drawn.
    const QList<ChartBar>& bars() const { return bars_; }
    QString chartTitle() const;
    QChartView* chartView() const { return chartView_; }
    QComboBox* groupSelector() const { return group_; }
    QTabWidget* pages() const { return pages_; }

    static const QStringList& chartTypeCaptions();

    QButtonGroup* RzRadioGroup1 = nullptr;  // chart type
    QButtonGroup* RadioGroup1 = nullptr;    // sort

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void drawChart(const QString& title);

    hub::TVavavaRoriDM& hub_;
    host::IDialogService& dialogs_;
    host::TSearchFrm* search_ = nullptr;  // embedded in the condition page, which owns it
    QStringList fields_;                  // result columns, upper case
    QList<QStringList> rows_;             // display texts, "未指定" for empty ones
    QList<ChartBar> bars_;

    QTabWidget* pages_ = nullptr;
    QWidget* progressPanel_ = nullptr;
    QProgressBar* meter_ = nullptr;
    QLabel* timeLeft_ = nullptr;
    QChart* chart_ = nullptr;
    QChartView* chartView_ = nullptr;
    QComboBox* group_ = nullptr;
    QLabel* groupLabel_ = nullptr;
};

}  // namespace vv::reports
