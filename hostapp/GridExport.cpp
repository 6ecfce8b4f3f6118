// Grid exports to delimited text, HTML and XML, the columns of a view, and the export dialog
// step. The spreadsheet and DBF writers are in GridExportXlsx.cpp and GridExportDbf.cpp.

#include "hostapp/GridExport.h"

#include "util/DateSerial.h"

#include "dataset/CellText.h"
#include "dataset/DatasetModel.h"
#include "dataset/DeclaredTypes.h"

#include "host/Dialogs.h"
#include "hostapp/BusyNotice.h"
#include "hostapp/DelimitedText.h"
#include "util/FileErrorText.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QSaveFile>
#include <QSet>
#include <QTableView>
#include <QXmlStreamWriter>
#include <functional>

namespace vv::hostapp {

namespace {

// Integers and reals, as the datasets tell a driver's value types apart.
bool isNumberType(int type) {
    // fieldTypeFromDriver fills t only when it knows the type; t starts as Text, so an unknown
    // driver type counts as not a number.
    FieldType t = FieldType::Text;
    return declared::fieldTypeFromDriver(type, t) &&
           (t == FieldType::Integer || t == FieldType::Double);
}

QString dateTimeText(const QDateTime& dt) {
    // A value at exactly midnight prints as the date alone, so a date stored as a date-time
    // exports like a plain date.
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString numberText(const QVariant& v) {
    // Doubles and floats go through CellText::real so exported reals match the grid's number text;
    // integers use QVariant's own text.
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
        return CellText::real(v.toDouble());
    return v.toString();
}

// Makes the rows of a lazily filled model (a query model) all present.
void fetchAll(const QAbstractItemModel& model) {
    // Fetching more rows changes the model, although the exporters receive it as const.
    auto& m = const_cast<QAbstractItemModel&>(model);
    // Each fetchMore may add only one batch, so this repeats until the model reports nothing left.
    while (m.canFetchMore(QModelIndex()))
        m.fetchMore(QModelIndex());
}

void forEachRow(const GridExportSource& source, const std::function<void(int)>& row) {
    const QAbstractItemModel& model = *source.model;
    fetchAll(model);
    // The row count is read after fetching so lazily loaded rows are included.
    const int rows = model.rowCount();
    for (int r = 0; r < rows; ++r) {
        // Group heading rows are skipped, so exports hold data rows only; the heading role is read
        // from column 0 alone.
        if (model.data(model.index(r, 0), kGroupHeaderRole).toBool())
            continue;
        row(r);
    }
}

void requireModel(const GridExportSource& source) {
    if (!source.model)
        throw GridExportError(QStringLiteral("没有可导出的数据"));
}

// Writes through a temporary file that replaces the target only when everything was written.
class OutFile {
public:
    explicit OutFile(const QString& path) : file_(path) {
        // A file that cannot be opened throws before anything is written, leaving the target as it
        // was.
        if (!file_.open(QIODevice::WriteOnly))
            throw GridExportError(fileErrorMessage(file_, FileAccess::Write));
    }
    QSaveFile& device() { return file_; }
    void write(const QByteArray& bytes) {
        // A short write counts as a failure.
        if (file_.write(bytes) != bytes.size())
            fail();
    }
    void commit() {
        // commit is what puts the written temporary in place of the target; if it fails, the
        // target keeps its old content.
        if (!file_.commit())
            fail();
    }

private:
    [[noreturn]] void fail() {
        // The message is taken before cancelWriting so it describes the failed write.
        const QString text = fileErrorMessage(file_, FileAccess::Write);
        file_.cancelWriting();
        throw GridExportError(text);
    }
    QSaveFile file_;
};

// XML readers turn a line break written as CR LF into LF; a CR written as a character
// reference survives.
QString htmlText(const QString& text) {
    // toHtmlEscaped covers &, <, > and quotes; CR is then turned into a reference, so "a\r\nb"
    // becomes "a&#13;\nb".
    QString t = text.toHtmlEscaped();
    t.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
    return t;
}

void writeXmlText(QXmlStreamWriter& xml, const QString& text) {
    // "a\r\nb" splits into "a" and "\nb", written as "a", &#13; and "\nb"; empty parts are
    // skipped, so "\r\r" yields just two references.
    const QStringList parts = text.split(QLatin1Char('\r'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        if (!parts.at(i).isEmpty())
            xml.writeCharacters(parts.at(i));
    }
}

// An XML element name made from a field name: letters (any script), digits, '_', '-' and
// '.', not starting with a digit, '-', '.' or the reserved "xml".
QString xmlName(const QString& name) {
    // Every other character becomes '_': "2nd col" becomes "2nd_col" here and "_2nd_col" after the
    // start check below.
    QString out;
    for (const QChar c : name)
        out += (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') ||
                c == QLatin1Char('.'))
                   ? c
                   : QLatin1Char('_');
    // An empty name becomes "_", and a name such as "XmlId" becomes "_XmlId".
    if (out.isEmpty() || !(out.at(0).isLetter() || out.at(0) == QLatin1Char('_')) ||
        out.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        out.prepend(QLatin1Char('_'));
    return out;
}

QStringList uniqueXmlNames(const QList<GridColumn>& columns) {
    QStringList names;
    QSet<QString> used;
    for (const GridColumn& c : columns) {
        // The field name is preferred; the caption serves when a column has no name.
        const QString base = xmlName(c.name.isEmpty() ? c.caption : c.name);
        QString name = base;
        // Names are compared lower-cased, so "Amount" then "amount" give "Amount" and "amount_2";
        // suffixes count up until one is free.
        for (int n = 2; used.contains(name.toLower()); ++n)
            name = base + QLatin1Char('_') + QString::number(n);
        used.insert(name.toLower());
        names << name;
    }
    return names;
}

}  // namespace

// --- Sources and cells ------------------------------------------------------------------------

GridExportSource GridSourceOf(const QAbstractItemModel& model, const QString& title) {
    GridExportSource s;
    s.model = &model;
    s.title = title;
    // Every model column in model order; the last field is 0 here, where the view version passes
    // the section size.
    for (int c = 0; c < model.columnCount(); ++c) {
        const QString caption = model.headerData(c, Qt::Horizontal).toString();
        s.columns.append({c, caption, caption, 0});
    }
    return s;
}

GridExportSource GridSourceOf(const QTableView& view, const QString& title) {
    GridExportSource s;
    s.model = view.model();
    s.title = title;
    // Without a model the source has no columns; each exporter then stops in requireModel.
    if (!s.model)
        return s;
    const QHeaderView* header = view.horizontalHeader();
    // Columns follow their visual order as the user arranged them; logicalIndex maps back to the
    // model column, and hidden sections are left out.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const QString caption = s.model->headerData(logical, Qt::Horizontal).toString();
        s.columns.append({logical, caption, caption, header->sectionSize(logical)});
    }
    return s;
}

QVariant GridCellValue(const QAbstractItemModel& model, const QModelIndex& index) {
    // Models over a dataset say in one call what a cell shows, typed.
    const QVariant cell = model.data(index, kCellValueRole);
    // An invalid answer means the model does not know kCellValueRole; a null value or an empty
    // string counts as an empty cell.
    if (cell.isValid()) {
        if (cell.isNull())
            return {};
        if (cell.typeId() == QMetaType::QString && cell.toString().isEmpty())
            return {};
        return cell;
    }
    const QVariant shown = model.data(index, Qt::DisplayRole);
    if (!shown.isValid() || shown.isNull())
        return {};
    const int type = shown.metaType().id();
    // Numbers and dates are returned typed; a bool becomes CellText's yes/no text.
    if (isNumberType(type) || type == QMetaType::QDate || type == QMetaType::QDateTime)
        return shown;
    if (type == QMetaType::Bool)
        return CellText::yesNo(shown.toBool());
    const QString text = shown.toString();
    if (text.isEmpty())
        return {};
    // A grid may show a number or a date as formatted text; the value underneath keeps its
    // type when the text is just that value (a coded column's name is not).
    const QVariant value = model.data(index, Qt::EditRole);
    const int vt = value.metaType().id();
    if (isNumberType(vt)) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok && d == value.toDouble())
            return value;
    } else if (vt == QMetaType::QDate) {
        if (text == value.toDate().toString(QStringLiteral("yyyy-MM-dd")))
            return value;
    } else if (vt == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        // A date-time matches either its full text or, when the grid shows only its day, the date
        // part.
        if (text == dateTimeText(dt) || text == dt.date().toString(QStringLiteral("yyyy-MM-dd")))
            return value;
    }
    return text;
}

QString GridCellText(const QAbstractItemModel& model, const QModelIndex& index) {
    const QVariant cell = model.data(index, kCellValueRole);
    if (cell.isValid()) {
        if (cell.isNull())
            return {};
        // Strings are returned as they are and QDate cells go through DateSerial::dayText; any
        // other type is formatted by the switch below.
        switch (cell.typeId()) {
            case QMetaType::QString:
                return *static_cast<const QString*>(cell.constData());
            case QMetaType::QDate:
                return DateSerial::dayText(*static_cast<const QDate*>(cell.constData()));
            default:
                break;
        }
    }
    // When the cell role answered with another type, that typed cell is formatted rather than the
    // display text.
    const QVariant shown = cell.isValid() ? cell : model.data(index, Qt::DisplayRole);
    if (!shown.isValid() || shown.isNull())
        return {};
    switch (shown.metaType().id()) {
        case QMetaType::QDate:
            return shown.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        case QMetaType::QDateTime:
            return dateTimeText(shown.toDateTime());
        case QMetaType::Bool:
            return CellText::yesNo(shown.toBool());
        default:
            // Numbers go through numberText; anything else uses QVariant's text.
            return isNumberType(shown.metaType().id()) ? numberText(shown) : shown.toString();
    }
}

// --- Delimited text ---------------------------------------------------------------------------

void SaveToText(const GridExportSource& source, const QString& path,
                const TextExportOptions& options) {
    requireModel(source);
    const QAbstractItemModel& model = *source.model;
    hostapp::DelimitedTextWriter out(path, options);
    // The header row carries the column captions.
    if (options.header) {
        for (const GridColumn& c : source.columns)
            out.cell(c.caption);
        out.endRow();
    }
    forEachRow(source, [&](int r) {
        for (const GridColumn& c : source.columns)
            out.cell(GridCellText(model, model.index(r, c.column)));
        out.endRow();
    });
    // The writer is committed only after every row has been written.
    out.commit();
}

// --- HTML -------------------------------------------------------------------------------------

void SaveToHTML(const GridExportSource& source, const QString& path) {
    requireModel(source);
    const QAbstractItemModel& model = *source.model;
    OutFile out(path);
    // The title is escaped once and used both in <title> and in the heading.
    const QString title = source.title.toHtmlEscaped();
    QString text;
    text += QStringLiteral(
                "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>%1</title>\n"
                "<style>table{border-collapse:collapse}th,td{border:1px solid #999;"
                "padding:2px 6px;white-space:pre-wrap}th{background:#eee}</style>\n"
                "</head>\n<body>\n")
                .arg(title);
    if (!title.isEmpty())
        text += QStringLiteral("<h3>%1</h3>\n").arg(title);
    text += QStringLiteral("<table>\n<thead>\n<tr>");
    for (const GridColumn& c : source.columns)
        text += QStringLiteral("<th>%1</th>").arg(htmlText(c.caption));
    text += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    forEachRow(source, [&](int r) {
        text += QStringLiteral("<tr>");
        for (const GridColumn& c : source.columns)
            text += QStringLiteral("<td>%1</td>")
                        .arg(htmlText(GridCellText(model, model.index(r, c.column))));
        text += QStringLiteral("</tr>\n");
        // The buffer is flushed past 1 << 20 (1,048,576) characters, bounding memory for large
        // grids; the target still changes only on commit.
        if (text.size() > (1 << 20)) {
            out.write(text.toUtf8());
            text.clear();
        }
    });
    text += QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    out.write(text.toUtf8());
    out.commit();
}

// --- XML --------------------------------------------------------------------------------------

void SaveToXML(const GridExportSource& source, const QString& path) {
    requireModel(source);
    const QAbstractItemModel& model = *source.model;
    OutFile out(path);
    // Names are computed once so the columns list and every row use the same tag for a column.
    const QStringList names = uniqueXmlNames(source.columns);
    QXmlStreamWriter xml(&out.device());
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("grid"));
    if (!source.title.isEmpty())
        xml.writeAttribute(QStringLiteral("title"), source.title);
    xml.writeStartElement(QStringLiteral("columns"));
    for (int i = 0; i < source.columns.size(); ++i) {
        xml.writeEmptyElement(QStringLiteral("column"));
        xml.writeAttribute(QStringLiteral("name"), names.at(i));
        xml.writeAttribute(QStringLiteral("caption"), source.columns.at(i).caption);
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("rows"));
    forEachRow(source, [&](int r) {
        xml.writeStartElement(QStringLiteral("row"));
        for (int i = 0; i < source.columns.size(); ++i) {
            const QModelIndex index = model.index(r, source.columns.at(i).column);
            const QVariant shown = model.data(index, Qt::DisplayRole);
            // Cells with no display value get no element at all, so an absent child element means
            // an empty cell.
            if (shown.isNull() || !shown.isValid())
                continue;
            xml.writeStartElement(names.at(i));
            writeXmlText(xml, GridCellText(model, index));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    });
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // QXmlStreamWriter reports device errors only through hasError, so it is checked before commit
    // lets a failed write replace the target.
    if (xml.hasError())
        throw GridExportError(fileErrorMessage(out.device(), FileAccess::Write));
    out.commit();
}

// --- With the file dialog ---------------------------------------------------------------------

namespace {

struct FormatInfo {
    QString title;
    QString filter;
    QString extension;
};

FormatInfo formatInfo(GridExportFormat format) {
    switch (format) {
        case GridExportFormat::CommaText:
            return {QStringLiteral("存为文本"), QStringLiteral("逗号分隔的文本文件 (*.csv)"),
                    QStringLiteral("csv")};
        case GridExportFormat::SemicolonText:
            return {QStringLiteral("存为文本"), QStringLiteral("分号分隔的文本文件 (*.txt)"),
                    QStringLiteral("txt")};
        case GridExportFormat::TabText:
            return {QStringLiteral("存为文本"), QStringLiteral("Tab符分隔的文本文件 (*.txt)"),
                    QStringLiteral("txt")};
        case GridExportFormat::SpaceText:
            return {QStringLiteral("存为文本"), QStringLiteral("空格分隔的文本文件 (*.txt)"),
                    QStringLiteral("txt")};
        case GridExportFormat::Html:
            return {QStringLiteral("存为HTML"), QStringLiteral("HTML文件 (*.htm *.html)"),
                    QStringLiteral("htm")};
        case GridExportFormat::Xml:
            return {QStringLiteral("存为XML"), QStringLiteral("XML文件 (*.xml)"),
                    QStringLiteral("xml")};
        case GridExportFormat::Excel:
            return {QStringLiteral("存为Excel"), QStringLiteral("Excel文件 (*.xlsx)"),
                    QStringLiteral("xlsx")};
        case GridExportFormat::Dbf:
            return {QStringLiteral("存为DBF"), QStringLiteral("DBF文件 (*.dbf)"),
                    QStringLiteral("dbf")};
    }
    // A format value outside the enum yields empty titles, filter and extension.
    return {};
}

// Above this many rows the user sees a busy notice while the file is written.
constexpr int kBusyRows = 2000;

struct BusyNotice {
    // Ending the notice in the destructor closes it even when an exporter throws.
    explicit BusyNotice(bool show) : shown(show) {
        if (shown)
            SHOWINFOR(QStringLiteral("正在导出数据，请稍候……"));
    }
    ~BusyNotice() {
        if (shown)
            ENDSHOWINFOR();
    }
    bool shown;
};

}  // namespace

std::optional<QString> ExportGrid(const GridExportSource& source, GridExportFormat format,
                                  host::IDialogService& dialogs) {
    const FormatInfo info = formatInfo(format);
    // An untitled grid suggests no file name.
    const QString suggested =
        source.title.isEmpty() ? QString() : source.title + QLatin1Char('.') + info.extension;
    const std::optional<QString> path =
        dialogs.saveFile(info.title, info.filter, info.extension, suggested);
    // A cancelled dialog or an empty path writes nothing.
    if (!path || path->isEmpty())
        return std::nullopt;
    QString file = *path;
    // An extension is added only when the name has none: "report" becomes "report.csv", while
    // "report.v2" is kept as it is.
    if (QFileInfo(file).suffix().isEmpty())
        file += QLatin1Char('.') + info.extension;
    try {
        // rowCount is read before any fetching, so a lazily filled model may report fewer rows
        // here than are exported.
        BusyNotice busy(source.model && source.model->rowCount() > kBusyRows);
        switch (format) {
            case GridExportFormat::CommaText:
                // All four text formats write UTF-8 with a BOM and a header row; only the
                // separator differs.
                SaveToText(source, file, {QLatin1Char(','), TextEncoding::Utf8Bom, true});
                break;
            case GridExportFormat::SemicolonText:
                SaveToText(source, file, {QLatin1Char(';'), TextEncoding::Utf8Bom, true});
                break;
            case GridExportFormat::TabText:
                SaveToText(source, file, {QLatin1Char('\t'), TextEncoding::Utf8Bom, true});
                break;
            case GridExportFormat::SpaceText:
                SaveToText(source, file, {QLatin1Char(' '), TextEncoding::Utf8Bom, true});
                break;
            case GridExportFormat::Html:
                SaveToHTML(source, file);
                break;
            case GridExportFormat::Xml:
                SaveToXML(source, file);
                break;
            case GridExportFormat::Excel:
                SaveToExcel(source, file);
                break;
            case GridExportFormat::Dbf:
                SaveToFoxDBF(source, file);
                break;
        }
    } catch (const GridExportError& e) {
        // Only GridExportError is caught; its message is shown and no path is returned.
        dialogs.error(e.message());
        return std::nullopt;
    }
    // The returned path includes any extension added above.
    return file;
}

}  // namespace vv::hostapp
