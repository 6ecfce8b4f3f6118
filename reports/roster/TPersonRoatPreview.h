#pragma once

#include "host/GridExport.h"

#include <QDialog>

namespace vv::host {
class IDialogService;
class IHostServices;
class TFormatGridEdit;
}  // namespace vv::host

namespace vv::reports {

// The roster preview "打印花名册": the result grid with print preview and four exports.
class TPersonRoatPreview : public QDialog {
    Q_OBJECT
public:
    TPersonRoatPreview(host::IHostServices& host, host::IDialogService& dialogs,
                       QWidget* parent = nullptr);
    ~TPersonRoatPreview() override;

    host::TFormatGridEdit* Grid() const { return grid_; }
    // The title printed above the rows and the caption of the print preview.
    void SetReportTitle(const QString& title);
    QString PrintCaption() const;

    void btnPrintPreviewClick();
    // Each asks for the file and writes every row; the file written, or nothing.
    std::optional<QString> Export(host::GridExportFormat format);

private:
    host::IHostServices& host_;
    host::IDialogService& dialogs_;
    host::TFormatGridEdit* grid_ = nullptr;
    QString title_;
};

}  // namespace vv::reports
