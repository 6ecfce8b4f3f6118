// .xls workbooks (BIFF) through FreeXL.

#include "import/sources/FileSource.h"

#include "db/DbError.h"

#include <freexl.h>
#include <QDateTime>

namespace vv::import::detail {

// Reads every worksheet of the workbook into one table each, in sheet order. When header is set,
// the first row gives the column names. Open and read failures throw DbError, and a single
// unreadable cell becomes null.
QList<MemorySource::Table> readXls(const QString& path, bool header) {
    const void* handle = nullptr;
    if (freexl_open(path.toLocal8Bit().constData(), &handle) != FREEXL_OK)
        throw DbError(QStringLiteral("无法打开工作簿（不是有效的 xls 文件）：%1").arg(path));
    // Closes the handle on every exit path, including the throws below. It is built only after a
    // successful open.
    struct Closer {
        const void* h;
        ~Closer() { freexl_close(h); }
    } closer{handle};

    unsigned int sheetCount = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK)
        throw DbError(QStringLiteral("无法读取工作簿的工作表：%1").arg(path));
    QList<MemorySource::Table> out;
    // FreeXL reads dimensions and cells from the active worksheet, so each sheet is selected
    // before its dimensions and cells are read.
    for (unsigned short s = 0; s < sheetCount; ++s) {
        const char* utf8Name = nullptr;
        unsigned int rowCount = 0;
        unsigned short colCount = 0;
        if (freexl_get_worksheet_name(handle, s, &utf8Name) != FREEXL_OK ||
            freexl_select_active_worksheet(handle, s) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle, &rowCount, &colCount) != FREEXL_OK)
            throw DbError(QStringLiteral("无法读取工作簿的工作表：%1").arg(path));
        QList<QVariantList> rows;
        // Each row holds exactly colCount cells, so rows need no padding before they become table
        // rows.
        for (unsigned int r = 0; r < rowCount; ++r) {
            QVariantList row;
            for (unsigned short c = 0; c < colCount; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) {
                    row.append(QVariant());
                    continue;
                }
                QVariant v;
                switch (cell.type) {
                    case FREEXL_CELL_INT:
                        // Whole numbers are stored as double, so integer and fractional cells of
                        // one column share one type.
                        v = static_cast<double>(cell.value.int_value);
                        break;
                    case FREEXL_CELL_DOUBLE:
                        v = cell.value.double_value;
                        break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                    case FREEXL_CELL_TIME: {
                        const QString t = QString::fromUtf8(cell.value.text_value);
                        // An empty text stays a null QVariant, like a blank cell.
                        if (!t.isEmpty())
                            v = t;
                        break;
                    }
                    case FREEXL_CELL_DATE:
                        v = QDate::fromString(QString::fromUtf8(cell.value.text_value),
                                              Qt::ISODate);
                        break;
                    case FREEXL_CELL_DATETIME:
                        v = QDateTime::fromString(QString::fromUtf8(cell.value.text_value),
                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                        break;
                    default:
                        break;
                }
                row.append(v);
            }
            rows.append(row);
        }
        MemorySource::Table table;
        table.name = QString::fromUtf8(utf8Name);
        // With no rows, rows.value(0) gives an empty list.
        table.columns = headerColumns(rows.value(0), colCount, header);
        // Rows whose cells are all null are dropped, after skipping the header row when there is
        // one.
        for (int i = header ? 1 : 0; i < rows.size(); ++i) {
            bool empty = true;
            for (const QVariant& v : rows.at(i))
                empty = empty && v.isNull();
            if (!empty)
                table.rows.append(rows.at(i));
        }
        // settleTypedColumns runs once all of the sheet's rows are in.
        settleTypedColumns(table);
        out.append(std::move(table));
    }
    return out;
}

}  // namespace vv::import::detail
