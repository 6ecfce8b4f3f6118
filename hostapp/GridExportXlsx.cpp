// Grid export to an .xlsx workbook through libxlsxwriter.

#include "hostapp/GridExport.h"

#include "util/FileErrorText.h"

#include <xlsxwriter.h>
#include <QAbstractItemModel>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vv::hostapp {

namespace {

// Excel limits: sheet names of 31 characters without []:*?/\, cells of 32767 characters.
constexpr int kMaxSheetName = 31;
// String cells are cut to this many characters before writing.
constexpr int kMaxCellText = 32767;

// Forbidden characters are removed, then the name is trimmed and cut to 31: "报表[2]" becomes "报表2".
// An empty result becomes "Sheet1".
QString sheetName(const QString& title) {
    QString name = title;
    name.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")));
    name = name.trimmed().left(kMaxSheetName);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

// A failure of the workbook library as a file error: it reports in English.
QString workbookErrorText(lxw_error err, const QString& path) {
    // Failure to create the file maps to an open error, and memory or temporary-file failures map
    // to a resource error. Every other code is reported as a write error.
    switch (err) {
        case LXW_ERROR_CREATING_XLSX_FILE:
            return fileErrorMessage(QFileDevice::OpenError, path, FileAccess::Write);
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
        case LXW_ERROR_CREATING_TMPFILE:
            return fileErrorMessage(QFileDevice::ResourceError, path, FileAccess::Write);
        default:
            return fileErrorMessage(QFileDevice::WriteError, path, FileAccess::Write);
    }
}

// Column width in Excel's character units from a width in pixels (about 7 pixels a
// character for the default font; CJK headings need about two).
double excelWidth(const GridColumn& column) {
    // For example, a 140-pixel column gives 20 characters, and the caption "金额" needs 2 + 2 + 1 =
    // 5, so the width is 20. A column with no width and that caption gets 5, raised to the minimum
    // of 6.
    double chars = column.width > 0 ? column.width / 7.0 : 0;
    double heading = 0;
    for (const QChar c : column.caption)
        heading += c.unicode() > 0x2E80 ? 2.0 : 1.0;
    chars = std::max(chars, heading + 1);
    return std::clamp(chars, 6.0, 80.0);
}

class Workbook {
public:
    // Owns the workbook: the constructor throws a resource error when no workbook can be made, and
    // the destructor closes a workbook left open by an exception.
    explicit Workbook(const QString& path) : path_(path) {
        lxw_workbook_options options{};
        // Rows are written in order and flushed: a large grid does not sit in memory twice.
        options.constant_memory = LXW_TRUE;
        // Zip64 lets a large workbook's archive pass the classic zip size limits.
        options.use_zip64 = LXW_TRUE;
        book_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!book_)
            throw GridExportError(
                fileErrorMessage(QFileDevice::ResourceError, path, FileAccess::Write));
    }
    ~Workbook() {
        if (book_)
            workbook_close(book_);
    }
    lxw_workbook* get() const { return book_; }
    void close() {
        // The handle is cleared before any throw, so the destructor never closes the workbook
        // twice.
        const lxw_error err = workbook_close(book_);
        book_ = nullptr;
        if (err != LXW_NO_ERROR)
            throw GridExportError(workbookErrorText(err, path_));
    }

private:
    QString path_;
    lxw_workbook* book_ = nullptr;
};

void check(lxw_error err, const QString& path) {
    // A value beyond Excel's limits is refused cell by cell; anything else is a failure.
    if (err != LXW_NO_ERROR && err != LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        throw GridExportError(workbookErrorText(err, path));
}

}  // namespace

void SaveToExcel(const GridExportSource& source, const QString& path) {
    if (!source.model)
        throw GridExportError(QStringLiteral("没有可导出的数据"));
    const QAbstractItemModel& model = *source.model;
    // A missing folder is reported at once, before any row is written.
    if (!QFileInfo(path).absoluteDir().exists())
        throw GridExportError(fileErrorMessage(QFileDevice::OpenError, path, FileAccess::Write));
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw GridExportError(QStringLiteral("已经存在同名文件且无法更新，请选择其他文件名称。"));

    Workbook book(path);
    lxw_worksheet* sheet =
        workbook_add_worksheet(book.get(), sheetName(source.title).toUtf8().constData());
    lxw_format* bold = workbook_add_format(book.get());
    format_set_bold(bold);
    lxw_format* dateFormat = workbook_add_format(book.get());
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format* dateTimeFormat = workbook_add_format(book.get());
    format_set_num_format(dateTimeFormat, "yyyy-mm-dd hh:mm:ss");

    // Widths and the frozen first row are set before any data, so the heading row stays in view
    // while scrolling.
    for (lxw_col_t c = 0; c < static_cast<lxw_col_t>(source.columns.size()); ++c)
        worksheet_set_column(sheet, c, c, excelWidth(source.columns.at(c)), nullptr);
    worksheet_freeze_panes(sheet, 1, 0);

    for (lxw_col_t c = 0; c < static_cast<lxw_col_t>(source.columns.size()); ++c)
        check(worksheet_write_string(sheet, 0, c, source.columns.at(c).caption.toUtf8().constData(),
                                     bold),
              path);

    // out counts sheet rows written, starting under the heading, so skipped group headings leave
    // no gaps.
    const int rows = model.rowCount();
    lxw_row_t out = 1;
    for (int r = 0; r < rows; ++r) {
        if (model.data(model.index(r, 0), kGroupHeaderRole).toBool())
            continue;
        // Reaching the sheet's row limit stops the export, and the message suggests a text file
        // instead.
        if (out >= LXW_ROW_MAX)
            throw GridExportError(
                QStringLiteral("数据超过了 Excel 工作表的行数上限（%1 行），请改存为文本文件。")
                    .arg(LXW_ROW_MAX));
        for (lxw_col_t c = 0; c < static_cast<lxw_col_t>(source.columns.size()); ++c) {
            const QVariant v = GridCellValue(model, model.index(r, source.columns.at(c).column));
            // Empty cells are left blank in the sheet.
            if (v.isNull() || !v.isValid())
                continue;
            switch (v.metaType().id()) {
                case QMetaType::QDate: {
                    const QDate d = v.toDate();
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                    check(worksheet_write_datetime(sheet, out, c, &dt, dateFormat), path);
                    break;
                }
                case QMetaType::QDateTime: {
                    const QDateTime t = v.toDateTime();
                    // Only whole seconds are kept. A midnight value gets the date-only format, so
                    // it shows as a plain date.
                    lxw_datetime dt{t.date().year(), t.date().month(),  t.date().day(),
                                    t.time().hour(), t.time().minute(), double(t.time().second())};
                    const bool midnight = t.time() == QTime(0, 0);
                    check(worksheet_write_datetime(sheet, out, c, &dt,
                                                   midnight ? dateFormat : dateTimeFormat),
                          path);
                    break;
                }
                case QMetaType::QString:
                    check(worksheet_write_string(
                              sheet, out, c, v.toString().left(kMaxCellText).toUtf8().constData(),
                              nullptr),
                          path);
                    break;
                default:
                    check(worksheet_write_number(sheet, out, c, v.toDouble(), nullptr), path);
                    break;
            }
        }
        ++out;
    }
    // Closing writes the workbook; any failure becomes a GridExportError.
    book.close();
}

}  // namespace vv::hostapp
