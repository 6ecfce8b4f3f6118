#pragma once

#include "GridExport.h"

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

// The limit callback: given the person condition the report is about to use (sender: the
// statistics manager), result receives the condition to use instead (the operator's unit
// restriction added). The restriction may name the columns of jc_employee without a table.
using StatsLimitCallback =
    std::function<void(QObject* sender, const QString& condition, QString& result)>;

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
    int count(const QString& rowLabel, const QString& columnLabel) const;
};

// The two-dimensional statistics report: counts of persons (jc_employee) by two chosen
// columns, with row and column totals, for the persons of a range (active, inactive, all)
// and an optional condition built in the condition editor. Before it runs, the person
// condition passes through the limit callback. The table can be previewed for printing,
// printed to PDF and exported (text, HTML, XML, spreadsheet, DBF).
class StatsManager : public QDialog {
public:
    enum class Scope { Active, Inactive, All };

    // captionCatalog: the first object of the host's "PBCATCOL" list (a TCaptionCatalog), or
    // nullptr to read the captions from the connection. operatorId signs the printout.
    StatsManager(Connection& conn, int operatorId, QObject* captionCatalog,
                 StatsLimitCallback limit, IDialogService& dialogs, QWidget* parent = nullptr);
    ~StatsManager() override;

    // The columns a report can count by: "JC_EMPLOYEE.COLUMN" for coded columns and
    // "YEAR(JC_EMPLOYEE.COLUMN)" for the year of a date.
    QStringList OfferedAxes() const;
    QString AxisCaption(const QString& axis) const;
    // False when the axis is not offered.
    bool SetRowAxis(const QString& axis);
    bool SetColumnAxis(const QString& axis);
    void SetScope(Scope scope);
    // The condition editor over jc_employee (created on first use); "设置条件" shows it.
    TSearchFrm& ConditionEditor();
    // Takes the condition editor's current conditions as the report's condition.
    void AcceptCondition();
    QString ConditionDescription() const;

    // Counts with the current choices; false (the error shown) when the database refuses.
    bool Compute();
    const StatsTable& Table() const;
    // The where part the last computation used, after the limit callback.
    QString LastCondition() const;

    void PrintPreview();
    bool PrintToPdf(const QString& path);
    // Asks for a file and writes the table; the file written, or nothing.
    std::optional<QString> Export(GridExportFormat format);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace vv::host
