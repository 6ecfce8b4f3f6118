#include "reports/roster/TPersonRoatPreview.h"

#include "host/FormatGridEdit.h"
#include "host/HostServices.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vv::reports {

TPersonRoatPreview::TPersonRoatPreview(host::IHostServices& host, host::IDialogService& dialogs,
                                       QWidget* parent)
    : QDialog(parent), host_(host), dialogs_(dialogs) {
    setObjectName(QStringLiteral("PersonRoatPreview"));
    setWindowTitle(QStringLiteral("打印花名册"));
    grid_ = host_.CreateFormatGrid(this);
    grid_->SetDialogService(&dialogs);
    grid_->SetReadOnly(true);
    grid_->DefaultInvisibleFields() << QStringLiteral("EMPID");

    auto* buttons = new QHBoxLayout;
    auto add = [&](const QString& caption, const std::function<void()>& f) {
        auto* b = new QPushButton(caption, this);
        connect(b, &QPushButton::clicked, this, f);
        buttons->addWidget(b);
    };
    add(QStringLiteral("打印预览(&P)"), [this] { btnPrintPreviewClick(); });
    add(QStringLiteral("存为文本(&T)"), [this] { Export(host::GridExportFormat::CommaText); });
    add(QStringLiteral("存为&HTML"), [this] { Export(host::GridExportFormat::Html); });
    add(QStringLiteral("存为&XML"), [this] { Export(host::GridExportFormat::Xml); });
    add(QStringLiteral("存为&Excel"), [this] { Export(host::GridExportFormat::Excel); });
    buttons->addStretch();
    add(QStringLiteral("关闭(&C)"), [this] { accept(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(900, 560);
}

TPersonRoatPreview::~TPersonRoatPreview() = default;

void TPersonRoatPreview::SetReportTitle(const QString& title) {
    title_ = title;
    grid_->SetTitle(title);
}

QString TPersonRoatPreview::PrintCaption() const {
    return title_ + QStringLiteral("－－打印");
}

void TPersonRoatPreview::btnPrintPreviewClick() {
    host_.PrintPreviewGrid(host_.GridSourceOf(*grid_), this, PrintCaption());
}

std::optional<QString> TPersonRoatPreview::Export(host::GridExportFormat format) {
    return host_.ExportGrid(host_.GridSourceOf(*grid_), format, dialogs_);
}

}  // namespace vv::reports
