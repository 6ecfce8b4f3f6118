#pragma once

#include "GridExport.h"
#include "HostTypes.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace vv {
class Connection;
}

namespace vv::host {

class IDialogService;
class TSearchFrm;

// The counts of a two-dimensional report: rows by the values of one column, columns by the
// values of another, coded values by name, "未指定" for no value (always last).
struct StatsTable {
    QString rowCaption;
    QString columnCaption;
    QStringList rowLabels;
    QStringList columnLabels;
    QList<QList<int>> counts;  // [row][column]
    QList<int> rowTotals;
    QList<int> columnTotals;
    int total = 0;

    // The count of a cell by its labels; 0 when either label is not in the table.
    int count(const QString& rowLabel, const QString& columnLabel) const {
        const int r = static_cast<int>(rowLabels.indexOf(rowLabel));
        const int c = static_cast<int>(columnLabels.indexOf(columnLabel));
        return r < 0 || c < 0 ? 0 : counts[r][c];
    }
};

// The two-dimensional statistics report: counts of persons (jc_employee) by two chosen
// columns, with row and column totals, for the persons of a range (active, inactive, all)
// and an optional condition built in the condition editor. Before it runs, the person
// condition passes through the limit callback. The table can be previewed for printing,
// printed to PDF and exported (text, HTML, XML, spreadsheet, DBF).
// The host makes it: IMainApp::services().CreateStatsManager(...).
class StatsManager : public QDialog {
public:
    enum class Scope { Active, Inactive, All };

    explicit StatsManager(QWidget* parent = nullptr) : QDialog(parent) {}

    // The columns a report can count by: "JC_EMPLOYEE.COLUMN" for coded columns and
    // "YEAR(JC_EMPLOYEE.COLUMN)" for the year of a date.
    virtual QStringList OfferedAxes() const = 0;
    virtual QString AxisCaption(const QString& axis) const = 0;
    // False when the axis is not offered.
    virtual bool SetRowAxis(const QString& axis) = 0;
    virtual bool SetColumnAxis(const QString& axis) = 0;
    virtual void SetScope(Scope scope) = 0;
    // The condition editor over jc_employee (created on first use); "设置条件" shows it.
    virtual TSearchFrm& ConditionEditor() = 0;
    // Takes the condition editor's current conditions as the report's condition.
    virtual void AcceptCondition() = 0;
    virtual QString ConditionDescription() const = 0;

    // Counts with the current choices; false (the error shown) when the database refuses.
    virtual bool Compute() = 0;
    virtual const StatsTable& Table() const = 0;
    // The where part the last computation used, after the limit callback.
    virtual QString LastCondition() const = 0;

    virtual void PrintPreview() = 0;
    virtual bool PrintToPdf(const QString& path) = 0;
    // Asks for a file and writes the table; the file written, or nothing.
    virtual std::optional<QString> Export(GridExportFormat format) = 0;
};

}  // namespace vv::host
