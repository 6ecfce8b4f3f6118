#pragma once

#include "host/GridExport.h"

namespace vv::host {
class IDialogService;
class TFormatGridEdit;
}  // namespace vv::host

namespace vv::hostapp {

using host::GridColumn;
using host::GridExportError;
using host::GridExportFormat;
using host::GridExportSource;
using host::kGroupHeaderRole;
using host::kGroupLevelRole;
using host::TextEncoding;
using host::TextExportOptions;

// Every column of a model, headings from its header data.
GridExportSource GridSourceOf(const QAbstractItemModel& model, const QString& title = {});
// The visible columns of a view in the order they are shown, with their widths.
GridExportSource GridSourceOf(const QTableView& view, const QString& title = {});
// The rows a formatted grid shows (filtered and sorted, all groups expanded) and its
// visible columns; the title is the grid's.
GridExportSource GridSourceOf(const host::TFormatGridEdit& grid);

// The value an export writes for a cell: numbers and dates keep their type when the text
// shown is just that number or date, otherwise the text shown (a coded column shows its
// name, not the stored code). Null for an empty cell.
QVariant GridCellValue(const QAbstractItemModel& model, const QModelIndex& index);
// The text of a cell as the grid shows it; dates as yyyy-MM-dd (with the time when it is not
// midnight).
QString GridCellText(const QAbstractItemModel& model, const QModelIndex& index);

// Each writes the whole file, replacing an existing one; GridExportError when it cannot.
//
// Delimited text: fields holding the delimiter, a quote or a line break are quoted ("...",
// quotes doubled); lines end with CR LF.
void SaveToText(const GridExportSource& source, const QString& path,
                const TextExportOptions& options = {});
// An HTML table, UTF-8, declared in a meta element; well-formed XML as well.
void SaveToHTML(const GridExportSource& source, const QString& path);
// UTF-8 XML: <grid title><columns><column name caption/>...</columns><rows><row><NAME>..</NAME>
// ...</row></rows></grid>. Element names are made from the field names; empty cells are left
// out of their row.
void SaveToXML(const GridExportSource& source, const QString& path);
// An .xlsx workbook with one sheet: headings in bold, numbers as numbers, dates as dates.
void SaveToExcel(const GridExportSource& source, const QString& path);
// A FoxPro/dBase table, text in GBK (language driver 0x7A, code page 936): field names of
// at most 10 ASCII characters made from the field names and kept unique, numeric fields
// for number columns, D fields for date columns, text fields of at most 254 bytes. An
// existing file that cannot be removed is refused.
void SaveToFoxDBF(const GridExportSource& source, const QString& path);

// Asks for the file through the dialog service (the format's filter and extension), writes
// it with a busy notice for large grids, and shows a failure on the host's error display.
// The file written, or nothing when the user cancelled or the file could not be written.
std::optional<QString> ExportGrid(const GridExportSource& source, GridExportFormat format,
                                  host::IDialogService& dialogs);

// Printing: the title above the first page, the headings on every page, page numbers below;
// columns in proportion to their widths, shrunk to the page width when wider.
// The preview window's caption is the given one, or "打印预览".
void PrintPreviewGrid(const GridExportSource& source, QWidget* parent = nullptr,
                      const QString& caption = {});
// Prints to a PDF file; false when the file could not be written.
bool PrintGridToPdf(const GridExportSource& source, const QString& path);
bool printGridToPdf(const QAbstractItemModel& model, const QString& title, const QString& path);

}  // namespace vv::hostapp
