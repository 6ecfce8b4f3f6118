/*
 * Prints the rows of a grid export source. The GridPrinter constructor fetches every row of the
 * model and keeps their order. naturalWidths measures the columns, and both chooseOrientation and
 * layout build on those widths. layout turns them into page slices, a shrunk font and row counts
 * per page, and print paints one page for each row page and slice. chooseOrientation must run
 * before print, because layout reads the printer's page layout on every call. PrintPreviewGrid and
 * PrintGridToPdf connect a GridPrinter to a preview dialog or to a PDF file.
 */
#include "hostapp/GridPrint.h"

#include "hostapp/GridExport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

namespace vv::hostapp {

namespace {

// Screen widths are in pixels of a 96 dpi screen.
constexpr double kScreenDpi = 96.0;
// A column without a known width is measured on this many rows.
constexpr int kMeasuredRows = 200;
// Bounds, in screen pixels, of a column's natural width. The measured width is clamped to both,
// while the width on screen is only capped by the upper one.
constexpr int kMinColumn = 40;
constexpr int kMaxColumn = 400;
// Text is not shrunk below this share of its size on screen.
constexpr double kMinShrink = 0.7;

// Each cell is painted in a single row height, so line breaks become spaces before the text is
// measured or elided.
QString oneLine(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

}  // namespace

// Rebuilt from the printer on every call to layout. Its positions and sizes are in printer device
// units.
struct GridPrinter::Layout {
    // Columns that fit across one page; a grid too wide even when shrunk is printed in
    // several such slices, each row page once per slice.
    struct Slice {
        std::vector<int> columns;  // indexes into the source's columns
        std::vector<double> x;     // left edge of each column
        std::vector<double> w;     // width of each column
        // The right edge after the slice's last column. The heading fill, row lines and last rule
        // end here rather than at the page edge.
        double right = 0;
    };
    QRectF page;  // paintable area, device units
    std::vector<Slice> slices;
    QFont font;  // the body font, shrunk with the columns
    double rowHeight = 0;
    double titleHeight = 0;  // first page only
    double footHeight = 0;
    // Both counts are at least 1. The first page holds fewer rows when a title takes space above
    // them.
    int firstPageRows = 0;
    int pageRows = 0;
};

// The 9 pt copy of the application font is the unshrunk body font. All rows are fetched first so
// that rowCount also covers lazily loaded rows. The const_cast is needed because the source holds
// a const model. Without a model, rows_ stays empty.
GridPrinter::GridPrinter(host::GridExportSource source) : source_(std::move(source)) {
    font_ = QApplication::font();
    font_.setPointSizeF(9);
    if (!source_.model)
        return;
    auto& m = const_cast<QAbstractItemModel&>(*source_.model);
    while (m.canFetchMore(QModelIndex()))
        m.fetchMore(QModelIndex());
    const int rows = source_.model->rowCount();
    rows_.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r)
        rows_.push_back(r);
}

std::vector<int> GridPrinter::naturalWidths() const {
    // As wide as on screen, and at least as wide as the heading and the texts need: a column
    // the user narrowed on screen still prints whole.
    std::vector<int> widths;
    const QFontMetricsF fm(font_);
    for (const host::GridColumn& c : source_.columns) {
        double w = fm.horizontalAdvance(c.caption);
        const int sample = std::min<int>(kMeasuredRows, static_cast<int>(rows_.size()));
        for (int i = 0; i < sample; ++i) {
            const QModelIndex index =
                source_.model->index(rows_[static_cast<std::size_t>(i)], c.column);
            w = std::max(
                w, fm.horizontalAdvance(oneLine(hostapp::GridCellText(*source_.model, index))));
        }
        // Example: a 50 px caption and a longest sampled text of 80 px give 92, inside 40..400. A
        // screen width of 150 then prints 150, and a screen width of 20 prints 92.
        const int measured = std::clamp(static_cast<int>(w) + 12, kMinColumn, kMaxColumn);
        widths.push_back(std::max(measured, std::min(c.width, kMaxColumn)));
    }
    return widths;
}

// Sums the natural widths in screen pixels and compares them with the portrait paint width
// converted to 96 dpi pixels. Example: a 7.5 inch paint width gives 720 px, so a total of 800
// chooses landscape. The shrink that layout may apply later is not taken into account here.
void GridPrinter::chooseOrientation(QPrinter& printer) const {
    double total = 0;
    for (int w : naturalWidths())
        total += w;
    // A copy, so the printer's own layout is not changed until the decision is made.
    QPageLayout portrait = printer.pageLayout();
    portrait.setOrientation(QPageLayout::Portrait);
    const double pageWidth = portrait.paintRect(QPageLayout::Inch).width() * kScreenDpi;
    printer.setPageOrientation(total > pageWidth ? QPageLayout::Landscape : QPageLayout::Portrait);
}

GridPrinter::Layout GridPrinter::layout(QPrinter& printer) const {
    Layout l;
    l.page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Moved to the origin to match the painter's coordinates, which start at the corner of the
    // paintable area.
    l.page.moveTo(0, 0);
    // Converts screen pixels to device units. Example: at 600 dpi the scale is 6.25, so a 100 px
    // column becomes 625 units.
    const double scale = printer.resolution() / kScreenDpi;
    const std::vector<int> natural = naturalWidths();
    double total = 0;
    for (int w : natural)
        total += w * scale;
    // Shrink to the page width, but not below the point where text becomes too small to
    // read; beyond that the columns go on further pages.
    const double shrink =
        total > l.page.width() ? std::max(kMinShrink, l.page.width() / total) : 1.0;
    Layout::Slice slice;
    double x = l.page.left();
    for (std::size_t c = 0; c < natural.size(); ++c) {
        // Capping each column at the page width keeps any single column from running past a page.
        const double w = std::min(natural[c] * scale * shrink, l.page.width());
        // A slice always receives at least one column. The half unit of slack keeps rounding from
        // pushing an exactly fitting column onto the next slice.
        if (!slice.columns.empty() && x + w > l.page.right() + 0.5) {
            slice.right = x;
            l.slices.push_back(slice);
            slice = {};
            x = l.page.left();
        }
        slice.columns.push_back(static_cast<int>(c));
        slice.x.push_back(x);
        slice.w.push_back(w);
        x += w;
    }
    // The last slice is always added, so a grid without columns still has one empty slice and at
    // least one page.
    slice.right = x;
    l.slices.push_back(slice);
    l.font = font_;
    // The font shrinks by the same factor as the widths, so text keeps its proportion to its
    // column.
    l.font.setPointSizeF(font_.pointSizeF() * shrink);
    // Metrics taken on the printer give heights in device units.
    const QFontMetricsF fm(l.font, &printer);
    l.rowHeight = fm.height() * 1.5;
    QFont titleFont = font_;
    titleFont.setPointSizeF(14);
    titleFont.setBold(true);
    l.titleHeight = source_.title.isEmpty() ? 0 : QFontMetricsF(titleFont, &printer).height() * 2.0;
    l.footHeight = fm.height() * 2.0;
    // Example: a body of 5000 units with rows of 50 gives 100 rows per page. A title 150 units
    // high leaves 97 rows for the first page.
    const double body = l.page.height() - l.footHeight - l.rowHeight;  // heading row
    l.pageRows = std::max(1, static_cast<int>(body / l.rowHeight));
    l.firstPageRows = std::max(1, static_cast<int>((body - l.titleHeight) / l.rowHeight));
    return l;
}

int GridPrinter::pageCount(QPrinter& printer) const {
    const Layout l = layout(printer);
    return rowPages(l) * static_cast<int>(l.slices.size());
}

// Example: 250 rows, 97 on the first page and 100 on later pages give 1 + (153 + 99) / 100 = 3.
// Zero rows still give one page of headings.
int GridPrinter::rowPages(const Layout& l) const {
    const int rows = static_cast<int>(rows_.size());
    if (rows <= l.firstPageRows)
        return 1;
    return 1 + (rows - l.firstPageRows + l.pageRows - 1) / l.pageRows;
}

bool GridPrinter::print(QPrinter& printer) const {
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const Layout l = layout(printer);
    // Counted up front so that each footer can show the total.
    const int pages = pageCount(printer);
    const QAbstractItemModel* model = source_.model;
    const QFontMetricsF fm(l.font, &printer);
    // Each cell's text is inset by this padding on both sides.
    const double pad = fm.averageCharWidth() * 0.6;
    QFont bold = l.font;
    bold.setBold(true);
    QFont titleFont = font_;
    titleFont.setPointSizeF(14);
    titleFont.setBold(true);
    // A pen of width 0 is cosmetic, so rules stay one device pixel wide at any resolution.
    const QPen line(QColor(0x99, 0x99, 0x99), 0);

    // Centres the text vertically in the padded cell and elides it on the right to fit the cell's
    // width.
    const auto cellText = [&](double x, double y, double w, const QString& text,
                              Qt::Alignment align) {
        const QRectF r(x + pad, y, std::max(0.0, w - 2 * pad), l.rowHeight);
        p.drawText(r, static_cast<int>(align | Qt::AlignVCenter),
                   fm.elidedText(oneLine(text), Qt::ElideRight, r.width()));
    };

    int page = 0;
    std::size_t first = 0;  // first row of the row page
    // The outer loop walks row pages and the inner loop walks slices, so the same rows print on
    // consecutive pages, once per slice. page counts across both loops, and a new page starts
    // before every page except the first.
    for (int rowPage = 0; rowPage < rowPages(l); ++rowPage) {
        const int count = rowPage == 0 ? l.firstPageRows : l.pageRows;
        for (const Layout::Slice& slice : l.slices) {
            if (page++ > 0)
                printer.newPage();
            const double left = l.page.left();
            const double right = slice.right;
            double y = l.page.top();
            // The title appears on every slice of the first row page.
            if (rowPage == 0 && l.titleHeight > 0) {
                p.setFont(titleFont);
                p.drawText(QRectF(left, y, l.page.width(), l.titleHeight),
                           Qt::AlignHCenter | Qt::AlignVCenter, source_.title);
                y += l.titleHeight;
            }
            // Headings.
            p.setFont(bold);
            p.fillRect(QRectF(left, y, right - left, l.rowHeight), QColor(0xEE, 0xEE, 0xEE));
            for (std::size_t i = 0; i < slice.columns.size(); ++i)
                cellText(slice.x[i], y, slice.w[i], source_.columns.at(slice.columns[i]).caption,
                         Qt::AlignHCenter);
            p.setPen(line);
            p.drawRect(QRectF(left, y, right - left, l.rowHeight));
            p.setPen(Qt::black);
            y += l.rowHeight;

            const double top = y;
            // The page's count is also bounded by the number of rows, which ends the last page
            // early.
            for (std::size_t next = first;
                 next < first + static_cast<std::size_t>(count) && next < rows_.size(); ++next) {
                const int r = rows_[next];
                // A group heading spans the slice. It is indented three average character widths
                // per level and shows the text of column 0.
                if (model->data(model->index(r, 0), host::kGroupHeaderRole).toBool()) {
                    const int level =
                        model->data(model->index(r, 0), host::kGroupLevelRole).toInt();
                    p.setFont(bold);
                    p.fillRect(QRectF(left, y, right - left, l.rowHeight),
                               QColor(0xF4, 0xF4, 0xF4));
                    cellText(left + level * fm.averageCharWidth() * 3, y, right - left,
                             model->data(model->index(r, 0)).toString(), Qt::AlignLeft);
                } else {
                    p.setFont(l.font);
                    for (std::size_t i = 0; i < slice.columns.size(); ++i) {
                        const QModelIndex index =
                            model->index(r, source_.columns.at(slice.columns[i]).column);
                        const QVariant align = model->data(index, Qt::TextAlignmentRole);
                        // Only the horizontal bits of the model's alignment are used, since
                        // cellText always centres vertically. When the model gives no horizontal
                        // bits, the text is aligned left.
                        const Qt::Alignment h = align.isValid() ? Qt::Alignment(align.toInt()) &
                                                                      Qt::AlignHorizontal_Mask
                                                                : Qt::Alignment(Qt::AlignLeft);
                        cellText(slice.x[i], y, slice.w[i], hostapp::GridCellText(*model, index),
                                 h ? h : Qt::AlignLeft);
                    }
                }
                p.setPen(line);
                p.drawLine(QPointF(left, y + l.rowHeight), QPointF(right, y + l.rowHeight));
                p.setPen(Qt::black);
                y += l.rowHeight;
            }
            // Column rules down the body of the page.
            p.setPen(line);
            // These rules run from the top of the body to below the last row, while the heading
            // row is boxed separately.
            for (double x : slice.x)
                p.drawLine(QPointF(x, top), QPointF(x, y));
            p.drawLine(QPointF(right, top), QPointF(right, y));
            p.setPen(Qt::black);

            // The footer uses the unshrunk font. page has already been incremented here, so the
            // page numbers start at 1.
            p.setFont(font_);
            p.drawText(QRectF(left, l.page.bottom() - l.footHeight, l.page.width(), l.footHeight),
                       Qt::AlignHCenter | Qt::AlignBottom,
                       QStringLiteral("第 %1 页，共 %2 页").arg(page).arg(pages));
        }
        // Advances to the next row page only after every slice has printed the current rows.
        first += static_cast<std::size_t>(count);
    }
    // The result of ending the painter becomes the result of the print.
    return p.end();
}

// The grid lives on the stack and is captured by reference. This holds because exec() runs the
// dialog to the end before the function returns. Each paint request lays the pages out again from
// the printer, so settings changed in the preview take effect.
void PrintPreviewGrid(const host::GridExportSource& source, QWidget* parent,
                      const QString& caption) {
    const GridPrinter grid(source);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(source.title);
    grid.chooseOrientation(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    // Falls back to a fixed caption when none is given.
    dialog.setWindowTitle(caption.isEmpty() ? QStringLiteral("打印预览") : caption);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&grid](QPrinter* p) { grid.print(*p); });
    dialog.exec();
}

bool PrintGridToPdf(const host::GridExportSource& source, const QString& path) {
    const GridPrinter grid(source);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(source.title);
    grid.chooseOrientation(printer);
    // Success also requires the file to exist afterwards with a size above zero.
    if (!grid.print(printer))
        return false;
    const QFileInfo written(path);
    return written.exists() && written.size() > 0;
}

bool printGridToPdf(const QAbstractItemModel& model, const QString& title, const QString& path) {
    // Builds a source from the model and title through GridSourceOf, then prints it as above.
    return PrintGridToPdf(GridSourceOf(model, title), path);
}

}  // namespace vv::hostapp
