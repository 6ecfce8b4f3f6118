// Delimited text files through libcsv.

#include "import/sources/FileSource.h"

#include "db/DbError.h"
#include "util/Text.h"

#include <csv.h>
#include <QFile>
#include <QFileInfo>

namespace vv::import::detail {

namespace {

// Gathers libcsv's callbacks: current is the row being built, rows the finished ones, and width
// the longest row seen, used later to pad short rows.
struct Collector {
    QList<QVariantList> rows;
    QVariantList current;
    int width = 0;
};

// The bytes are UTF-8 here because readDelimited converts them before parsing; an empty field,
// which CSV_EMPTY_IS_NULL passes as null data, becomes a null cell.
void onField(void* data, size_t len, void* out) {
    auto* c = static_cast<Collector*>(out);
    if (!data || len == 0)
        c->current.append(QVariant());
    else
        c->current.append(
            QString::fromUtf8(static_cast<const char*>(data), static_cast<qsizetype>(len)));
}

void onRow(int, void* out) {
    auto* c = static_cast<Collector*>(out);
    // A line with nothing on it is no record.
    const bool blank = c->current.size() == 1 && c->current.first().isNull();
    if (!blank) {
        c->width = std::max(c->width, static_cast<int>(c->current.size()));
        c->rows.append(c->current);
    }
    c->current.clear();
}

// An empty option gives ','; "tab" or the two characters "\t" give a tab; one printable ASCII
// character gives itself. An option of one space is trimmed to empty and so gives ','; "ab"
// throws.
char delimiterOf(const QString& option) {
    const QString d = option.trimmed().toLower();
    if (d.isEmpty())
        return ',';
    if (d == QLatin1String("tab") || d == QLatin1String("\\t"))
        return '\t';
    // The double quote is refused because the parser uses it to quote fields.
    if (d.size() == 1 && d.at(0).unicode() > 0x20 && d.at(0).unicode() < 0x7f &&
        d.at(0) != QLatin1Char('"'))
        return static_cast<char>(d.at(0).unicode());
    throw DbError(QStringLiteral("无效的分隔符“%1”：请用一个英文标点字符或 tab").arg(option));
}

}  // namespace

MemorySource::Table readDelimited(const QString& path, const QMap<QString, QString>& options) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("无法读取文件：%1").arg(path));
    QByteArray bytes = file.readAll();
    // Parse UTF-8 only: a GBK trail byte can equal a delimiter such as '|' or '\'.
    const QString encoding = options.value(QStringLiteral("encoding")).toLower();
    // A byte-order mark is removed and wins over the encoding option; otherwise a "gb" option
    // converts GBK to UTF-8, and any other option leaves the bytes as they are.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.mid(3);
    else if (encoding.startsWith(QLatin1String("gb")))
        bytes = fromGbk(bytes).toUtf8();

    csv_parser parser;
    if (csv_init(&parser, CSV_APPEND_NULL | CSV_EMPTY_IS_NULL) != 0)
        throw DbError(QStringLiteral("无法初始化文本文件读取"));
    csv_set_delim(&parser, static_cast<unsigned char>(
                               delimiterOf(options.value(QStringLiteral("delimiter")))));
    Collector c;
    // csv_parse returns how many bytes it consumed; fewer than the whole buffer means a format
    // error.
    const size_t done = csv_parse(&parser, bytes.constData(), static_cast<size_t>(bytes.size()),
                                  onField, onRow, &c);
    const bool failed = done != static_cast<size_t>(bytes.size());
    const QString error = failed ? QString::fromUtf8(csv_strerror(csv_error(&parser))) : QString();
    // csv_fini delivers the last field and row when the file does not end in a line break, and
    // must come before csv_free; the error text is read before both.
    csv_fini(&parser, onField, onRow, &c);
    csv_free(&parser);
    if (failed)
        throw DbError(QStringLiteral("文本文件格式错误：%1（%2）").arg(path, error));

    MemorySource::Table table;
    table.name = QFileInfo(path).completeBaseName();
    // Only the exact value "no" turns the header off; readFileSource hands in "yes" or "no".
    const bool header = options.value(QStringLiteral("header")) != QLatin1String("no");
    // An empty file gives an empty first row and width 0, so the table has no columns and no rows.
    const QVariantList first = c.rows.value(0);
    table.columns = headerColumns(first, c.width, header);
    // Rows shorter than the widest are padded with null cells, so every row has one cell per
    // column.
    for (int i = header ? 1 : 0; i < c.rows.size(); ++i) {
        QVariantList row = c.rows.at(i);
        while (row.size() < c.width)
            row.append(QVariant());
        table.rows.append(row);
    }
    settleTextColumns(table);
    return table;
}

}  // namespace vv::import::detail
