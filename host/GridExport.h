#pragma once

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace vv::host {

// Rows a grouped grid shows as group headings answer true for this role; exports skip them
// and printing draws them across the page.
inline constexpr int kGroupHeaderRole = Qt::UserRole + 0x4701;
// The nesting level of a group heading (0 = outermost).
inline constexpr int kGroupLevelRole = Qt::UserRole + 0x4702;

// One column of an export: which model column, its heading and its field name.
struct GridColumn {
    int column = -1;
    QString caption;
    // Field name: DBF field names and XML element names are made from it; the caption when
    // empty.
    QString name;
    // Width on screen in pixels, 0 when not known; printing and spreadsheets follow it.
    int width = 0;
};

// What an export writes: every top-level row of the model (group headings skipped), the
// columns listed, in their order.
struct GridExportSource {
    const QAbstractItemModel* model = nullptr;
    QList<GridColumn> columns;
    QString title;
};

// A file that could not be written; message() is the text to show.
class GridExportError : public std::runtime_error {
public:
    explicit GridExportError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

enum class TextEncoding {
    Utf8Bom,  // UTF-8 with a byte-order mark: Excel on Chinese Windows detects it
    Utf8,
    Gbk,  // code page 936, for older tools that know nothing else
};

struct TextExportOptions {
    QChar delimiter = QLatin1Char(',');
    TextEncoding encoding = TextEncoding::Utf8Bom;
    bool header = true;  // first line: the column headings
};

// The exports the grid menu offers.
enum class GridExportFormat {
    CommaText,
    SemicolonText,
    TabText,
    SpaceText,
    Html,
    Xml,
    Excel,
    Dbf,
};

}  // namespace vv::host
