/*
 * Declares the host-side implementation of host::IHostServices, whose methods are defined in
 * HostServices.cpp as one-line forwards to free functions in the vv::hostapp namespace. Because
 * the class carries no data, any number of instances behave the same and none of them needs
 * setting up before use.
 */
#pragma once

#include "host/HostServices.h"

namespace vv::hostapp {

// The host's services as the module reaches them (IMainApp::services()): each call goes to
// the host's own implementation. Holds no state.
class HostServices final : public host::IHostServices {
public:
    // The returned rights object belongs to the caller and is built for the given connection and
    // operator ID.
    std::unique_ptr<host::TPopedom> PopedomClass(Connection& conn, int operatorId) override;
    QString GetOperatorEmpName(Connection& conn, int operatorId) override;
    std::unique_ptr<host::TUnitInstitution> UnitInstitution(Connection& conn,
                                                            host::IDialogService& dialogs) override;
    std::unique_ptr<host::TZomarMessage> ZomarMessage(Connection& conn, int operatorId) override;

    // The only factory here that returns a raw pointer rather than a unique_ptr.
    host::TFormatGridEdit* CreateFormatGrid(QWidget* parent) override;
    std::unique_ptr<host::TSearchFrm> CreateSearchForm(QWidget* parent) override;
    std::unique_ptr<host::StatsManager> CreateStatsManager(Connection& conn, int operatorId,
                                                           QObject* captionCatalog,
                                                           host::StatsLimitCallback limit,
                                                           host::IDialogService& dialogs,
                                                           QWidget* parent) override;
    // An empty optional is the result the free function gives back; this declaration adds no
    // meaning of its own to it.
    std::optional<QString> CreateQSFrm(Connection& conn, host::TQuickSearchStyle style,
                                       const QString& description, host::IDialogService* dialogs,
                                       const QString& title, QWidget* parent) override;

    // Three overloads build an export source from a model, a table view or a format grid; only the
    // grid overload takes no title.
    host::GridExportSource GridSourceOf(const QAbstractItemModel& model,
                                        const QString& title) override;
    host::GridExportSource GridSourceOf(const QTableView& view, const QString& title) override;
    host::GridExportSource GridSourceOf(const host::TFormatGridEdit& grid) override;
    std::optional<QString> ExportGrid(const host::GridExportSource& source,
                                      host::GridExportFormat format,
                                      host::IDialogService& dialogs) override;
    void PrintPreviewGrid(const host::GridExportSource& source, QWidget* parent,
                          const QString& caption) override;
    bool PrintGridToPdf(const host::GridExportSource& source, const QString& path) override;
    void ShowGridPopupMenu(QTableView* grid, const QPoint& globalPos,
                           host::IDialogService* dialogs) override;

    // These two calls are expected to bracket a piece of work, one showing a notice and the other
    // ending it.
    void SHOWINFOR(const QString& text) override;
    void ENDSHOWINFOR() override;
    QMdiSubWindow* MdiFrameOf(const QWidget* form) override;
    void LoadInterfaceFromINI(QWidget* window) override;
    void SaveInterfaceToINI(QWidget* window) override;
};

}  // namespace vv::hostapp
