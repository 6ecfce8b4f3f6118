#pragma once

#include "host/GridExport.h"
#include "host/HostTypes.h"
#include "host/QuickSearch.h"

#include <QString>
#include <memory>
#include <optional>

class QAbstractItemModel;
class QMdiSubWindow;
class QObject;
class QPoint;
class QTableView;
class QWidget;

namespace vv {
class Connection;
}

namespace vv::host {

class IDialogService;
class StatsManager;
class TFormatGridEdit;
class TPopedom;
class TSearchFrm;
class TUnitInstitution;
class TZomarMessage;

// The host's services the module asks for by name: the rights, organisation and message
// services, the host's windows (formatted grid, condition editor, statistics report, quick
// search), grid output, the busy notice and the stored window layout. The module reaches it
// through IMainApp::services(); the host implements it.
class IHostServices {
public:
    virtual ~IHostServices() = default;

    // --- Rights, organisation, messages ---------------------------------------------------
    // The rights service as the given operator sees it (0 = administrator).
    virtual std::unique_ptr<TPopedom> PopedomClass(Connection& conn, int operatorId) = 0;
    // The display name of an operator; "" when unknown.
    virtual QString GetOperatorEmpName(Connection& conn, int operatorId) = 0;
    virtual std::unique_ptr<TUnitInstitution> UnitInstitution(Connection& conn,
                                                              IDialogService& dialogs) = 0;
    virtual std::unique_ptr<TZomarMessage> ZomarMessage(Connection& conn, int operatorId) = 0;

    // --- Windows --------------------------------------------------------------------------
    // A formatted grid owned by parent.
    virtual TFormatGridEdit* CreateFormatGrid(QWidget* parent) = 0;
    virtual std::unique_ptr<TSearchFrm> CreateSearchForm(QWidget* parent) = 0;
    // captionCatalog: the first object of the "PBCATCOL" list, or nullptr to read the
    // captions from the connection. operatorId signs the printout.
    virtual std::unique_ptr<StatsManager> CreateStatsManager(Connection& conn, int operatorId,
                                                             QObject* captionCatalog,
                                                             StatsLimitCallback limit,
                                                             IDialogService& dialogs,
                                                             QWidget* parent) = 0;
    // The quick search picker: the key of the row chosen, or nothing when cancelled (see
    // TQuickSearchStyle). The statement's errors propagate (DbError).
    virtual std::optional<QString> CreateQSFrm(Connection& conn, TQuickSearchStyle style,
                                               const QString& description, IDialogService* dialogs,
                                               const QString& title, QWidget* parent) = 0;

    // --- Grid output ----------------------------------------------------------------------
    // Every column of a model, headings from its header data.
    virtual GridExportSource GridSourceOf(const QAbstractItemModel& model,
                                          const QString& title) = 0;
    // The visible columns of a view in the order they are shown, with their widths.
    virtual GridExportSource GridSourceOf(const QTableView& view, const QString& title) = 0;
    // The rows a formatted grid shows (filtered, sorted, groups expanded), its visible
    // columns and its title.
    virtual GridExportSource GridSourceOf(const TFormatGridEdit& grid) = 0;
    // Asks for the file, writes it, shows a failure; the file written, or nothing.
    virtual std::optional<QString> ExportGrid(const GridExportSource& source,
                                              GridExportFormat format, IDialogService& dialogs) = 0;
    // The print preview window; caption "" gives "打印预览".
    virtual void PrintPreviewGrid(const GridExportSource& source, QWidget* parent,
                                  const QString& caption) = 0;
    // false when the file could not be written.
    virtual bool PrintGridToPdf(const GridExportSource& source, const QString& path) = 0;
    // The standard grid menu for a view at a screen position (a formatted grid's own menu
    // when the view is one's). Without a dialog service the exports are left out.
    virtual void ShowGridPopupMenu(QTableView* grid, const QPoint& globalPos,
                                   IDialogService* dialogs) = 0;

    // --- Busy notice and window layout ------------------------------------------------------
    // A small notice for long work; calls nest, the outermost ENDSHOWINFOR removes it.
    virtual void SHOWINFOR(const QString& text) = 0;
    virtual void ENDSHOWINFOR() = 0;
    // The MDI frame a form sits in; nullptr for a top-level window.
    virtual QMdiSubWindow* MdiFrameOf(const QWidget* form) = 0;
    // Stored geometry of a window (of its MDI frame) and its splitters, by class name.
    virtual void LoadInterfaceFromINI(QWidget* window) = 0;
    virtual void SaveInterfaceToINI(QWidget* window) = 0;
};

}  // namespace vv::host
