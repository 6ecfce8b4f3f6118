#pragma once

#include "host/GridExport.h"

#include <QFont>
#include <vector>

class QPainter;
class QPrinter;

namespace vv::hostapp {

// Lays the rows of a grid out on printer pages and paints them: the title above the first
// rows, the column headings on every page, group headings across the page, page numbers at
// the foot. Columns keep the proportions of their screen widths and shrink to the page width
// when the grid is wider, down to a size that can still be read; the columns that do not fit
// then follow on further pages, each page of rows printed once per slice of columns. A grid
// wider than a portrait page is printed across the page.
class GridPrinter {
public:
    explicit GridPrinter(host::GridExportSource source);

    // Landscape when the grid does not fit a portrait page. Call before printing starts.
    void chooseOrientation(QPrinter& printer) const;
    // Paints every page; false when the printer could not be started.
    bool print(QPrinter& printer) const;
    // Pages the grid needs on this printer.
    int pageCount(QPrinter& printer) const;

private:
    struct Layout;
    Layout layout(QPrinter& printer) const;
    int rowPages(const Layout& l) const;
    // Natural widths in screen pixels.
    std::vector<int> naturalWidths() const;

    host::GridExportSource source_;
    std::vector<int> rows_;  // model rows in print order
    QFont font_;
};

}  // namespace vv::hostapp
