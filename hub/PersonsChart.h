#pragma once

#include <QString>

namespace vv::hub {

// What the hub's fixed-chart commands ask of the histogram window (TPersonsChar): each
// command makes a new window, captions and shows it, computes the chart, hides the group
// selector and sets the group field. The window class implements this besides being a
// TPersonMDIChildTemplate.
class IPersonsChart {
public:
    virtual ~IPersonsChart() = default;
    // Computes the chart from the current conditions.
    virtual void OKExecute() = 0;
    // Hides the group-field selector and its label.
    virtual void HideGroupSelector() = 0;
    // Groups the chart by the field (a field name, or "出生年份"). May throw.
    virtual void SetGroupField(const QString& field) = 0;
};

}  // namespace vv::hub
