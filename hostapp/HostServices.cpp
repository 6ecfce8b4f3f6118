/*
 * Each method hands its arguments unchanged to the free function of the same name in the hostapp
 * namespace and returns what that function returns, so the class adds no behaviour of its own. The
 * explicit hostapp:: qualification is needed: inside a member function an unqualified name finds
 * the member first, so dropping the prefix would make each method call itself instead of the free
 * function. Ownership follows the return type: the unique_ptr results belong to the caller.
 */
#include "hostapp/HostServices.h"

#include "hostapp/BusyNotice.h"
#include "hostapp/FormatGridEdit.h"
#include "hostapp/GridExport.h"
#include "hostapp/Messages.h"
#include "hostapp/Organisation.h"
#include "hostapp/Popedom.h"
#include "hostapp/QuickSearch.h"
#include "hostapp/SearchForm.h"
#include "hostapp/StatsManager.h"
#include "hostapp/WindowLayout.h"

namespace vv::hostapp {

std::unique_ptr<host::TPopedom> HostServices::PopedomClass(Connection& conn, int operatorId) {
    return hostapp::PopedomClass(conn, operatorId);
}

QString HostServices::GetOperatorEmpName(Connection& conn, int operatorId) {
    return hostapp::GetOperatorEmpName(conn, operatorId);
}

std::unique_ptr<host::TUnitInstitution> HostServices::UnitInstitution(
    Connection& conn, host::IDialogService& dialogs) {
    return hostapp::UnitInstitution(conn, dialogs);
}

std::unique_ptr<host::TZomarMessage> HostServices::ZomarMessage(Connection& conn, int operatorId) {
    return hostapp::ZomarMessage(conn, operatorId);
}

// Returns a raw pointer, so who frees the grid rests with the parent passed in; with a null parent
// the caller must delete it.
host::TFormatGridEdit* HostServices::CreateFormatGrid(QWidget* parent) {
    return new FormatGridEdit(parent);
}

// The SearchForm is created here and handed out through its host::TSearchFrm base; the caller owns
// it through the returned pointer.
std::unique_ptr<host::TSearchFrm> HostServices::CreateSearchForm(QWidget* parent) {
    return std::make_unique<SearchForm>(parent);
}

std::unique_ptr<host::StatsManager> HostServices::CreateStatsManager(
    Connection& conn, int operatorId, QObject* captionCatalog, host::StatsLimitCallback limit,
    host::IDialogService& dialogs, QWidget* parent) {
    // The concrete object is a StatsReport; the limit callback was taken by value and is moved
    // into it rather than copied again.
    return std::make_unique<StatsReport>(conn, operatorId, captionCatalog, std::move(limit),
                                         dialogs, parent);
}

// The dialogs pointer is passed through as given, so a null value reaches the free function
// unchanged.
std::optional<QString> HostServices::CreateQSFrm(Connection& conn, host::TQuickSearchStyle style,
                                                 const QString& description,
                                                 host::IDialogService* dialogs,
                                                 const QString& title, QWidget* parent) {
    return hostapp::CreateQSFrm(conn, style, description, dialogs, title, parent);
}

host::GridExportSource HostServices::GridSourceOf(const QAbstractItemModel& model,
                                                  const QString& title) {
    return hostapp::GridSourceOf(model, title);
}

host::GridExportSource HostServices::GridSourceOf(const QTableView& view, const QString& title) {
    return hostapp::GridSourceOf(view, title);
}

// Unlike the other two overloads this one takes no title argument.
host::GridExportSource HostServices::GridSourceOf(const host::TFormatGridEdit& grid) {
    return hostapp::GridSourceOf(grid);
}

std::optional<QString> HostServices::ExportGrid(const host::GridExportSource& source,
                                                host::GridExportFormat format,
                                                host::IDialogService& dialogs) {
    return hostapp::ExportGrid(source, format, dialogs);
}

void HostServices::PrintPreviewGrid(const host::GridExportSource& source, QWidget* parent,
                                    const QString& caption) {
    hostapp::PrintPreviewGrid(source, parent, caption);
}

bool HostServices::PrintGridToPdf(const host::GridExportSource& source, const QString& path) {
    return hostapp::PrintGridToPdf(source, path);
}

void HostServices::ShowGridPopupMenu(QTableView* grid, const QPoint& globalPos,
                                     host::IDialogService* dialogs) {
    hostapp::ShowGridPopupMenu(grid, globalPos, dialogs);
}

// SHOWINFOR and ENDSHOWINFOR form a pair that go straight to the functions from BusyNotice.h.
void HostServices::SHOWINFOR(const QString& text) {
    hostapp::SHOWINFOR(text);
}

void HostServices::ENDSHOWINFOR() {
    hostapp::ENDSHOWINFOR();
}

QMdiSubWindow* HostServices::MdiFrameOf(const QWidget* form) {
    return hostapp::MdiFrameOf(form);
}

void HostServices::LoadInterfaceFromINI(QWidget* window) {
    hostapp::LoadInterfaceFromINI(window);
}

void HostServices::SaveInterfaceToINI(QWidget* window) {
    hostapp::SaveInterfaceToINI(window);
}

}  // namespace vv::hostapp
