// .xlsx workbooks: the zip container through libzip, its XML parts through libxml2.

#include "import/sources/FileSource.h"

#include "db/DbError.h"
#include "util/DateSerial.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>
#include <QHash>
#include <QSet>
#include <memory>

namespace vv::import::detail {

namespace {

// Discards the archive instead of closing it, since it is only read and nothing is written back.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// Parts larger than this are not a sheet anyone maps by hand; refuse rather than exhaust memory.
constexpr zip_uint64_t kMaxPart = 512u * 1024u * 1024u;

// Reads one zip part whole into memory. A missing part throws when required; otherwise it gives an
// empty array, which callers treat as absent. An unknown size, a size over kMaxPart or a short
// read throws.
QByteArray readPart(zip_t* zip, const QString& name, bool required) {
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, n.constData(), 0, &st) != 0) {
        if (required)
            throw DbError(QStringLiteral("工作簿缺少部件 %1").arg(name));
        return {};
    }
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxPart)
        throw DbError(QStringLiteral("工作簿部件 %1 过大").arg(name));
    zip_file_t* f = zip_fopen(zip, n.constData(), 0);
    if (!f)
        throw DbError(QStringLiteral("无法读取工作簿部件 %1").arg(name));
    QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size)
        throw DbError(QStringLiteral("无法读取工作簿部件 %1").arg(name));
    return data;
}

// Failures carry the part name into the DbError message. The size fits in int because readPart
// caps parts at kMaxPart.
Doc parse(const QByteArray& data, const QString& name) {
    // No network, no entity expansion: the file is outside input.
    xmlDoc* d = xmlReadMemory(data.constData(), static_cast<int>(data.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!d)
        throw DbError(QStringLiteral("工作簿部件 %1 不是有效的 XML").arg(name));
    return Doc(d);
}

// Compares only the element's local name, so namespace prefixes do not matter.
bool is(const xmlNode* n, const char* local) {
    return n && n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST local) == 0;
}

// Gives an empty QString when the attribute is absent, so a caller's toInt() then yields 0.
QString attr(const xmlNode* n, const char* name) {
    xmlChar* v = xmlGetProp(n, BAD_CAST name);
    if (!v) {
        // r:id and other prefixed attributes: match the local name in any namespace.
        for (xmlAttr* a = n->properties; a; a = a->next) {
            if (xmlStrcmp(a->name, BAD_CAST name) == 0) {
                v = xmlNodeGetContent(reinterpret_cast<xmlNode*>(a));
                break;
            }
        }
    }
    if (!v)
        return {};
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}

QString text(const xmlNode* n) {
    xmlChar* v = xmlNodeGetContent(n);
    const QString s = v ? QString::fromUtf8(reinterpret_cast<const char*>(v)) : QString();
    xmlFree(v);
    return s;
}

// Visits direct children only; grandchildren with the same name are not reached.
template <typename F>
void eachChild(const xmlNode* parent, const char* local, F f) {
    for (xmlNode* c = parent ? parent->children : nullptr; c; c = c->next) {
        if (is(c, local))
            f(c);
    }
}

const xmlNode* child(const xmlNode* parent, const char* local) {
    for (xmlNode* c = parent ? parent->children : nullptr; c; c = c->next) {
        if (is(c, local))
            return c;
    }
    return nullptr;
}

// The visible text of a shared or inline string: its runs, without phonetic hints.
QString richText(const xmlNode* si) {
    QString out;
    for (xmlNode* c = si->children; c; c = c->next) {
        if (is(c, "t"))
            out += text(c);
        else if (is(c, "r"))
            out += text(child(c, "t"));
    }
    return out;
}

// Ids in the fixed ranges count as dates outright, other ids below 164 never do, and only ids from
// 164 up have their format code inspected. The code is lower-cased without its quoted literals and
// bracketed sections and then needs a y or d. So [Red]yyyy-mm-dd leaves yyyy-mm-dd and is a date,
// "d"0.00 leaves 0.00 and is not, and mm:ss has neither letter.
bool isDateFormat(int id, const QString& code) {
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
        (id >= 50 && id <= 58))
        return true;
    if (id < 164)
        return false;
    QString plain;
    bool quoted = false, bracket = false;
    for (const QChar c : code) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char('[') && !quoted)
            bracket = true;
        else if (c == QLatin1Char(']') && !quoted)
            bracket = false;
        else if (!quoted && !bracket)
            plain += c.toLower();
    }
    return plain.contains(QLatin1Char('y')) || plain.contains(QLatin1Char('d'));
}

// Turns the letters of a cell reference into a zero-based column, reading up to the first
// character outside A–Z. B12 gives 2 - 1 = 1, and AA1 gives 1*26 + 1 = 27, so 26. A reference with
// no leading letter gives -1, which the caller skips.
int columnOf(const QString& ref) {
    int col = 0;
    for (const QChar c : ref) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        col = col * 26 + (c.unicode() - 'A' + 1);
    }
    return col - 1;
}

// Targets starting with / are archive-absolute and lose the slash; others are taken relative to
// xl/, so worksheets/sheet1.xml becomes xl/worksheets/sheet1.xml.
QString resolveTarget(const QString& target) {
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

}  // namespace

// Reads shared strings, then cell styles, then the workbook relationships and sheet list, and
// finally each sheet in workbook order. The relationships and workbook parts must exist; shared
// strings and styles may be missing. Both must be loaded before any cell is converted.
QList<MemorySource::Table> readXlsx(const QString& path, bool header) {
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(
        zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error));
    if (!zip)
        throw DbError(QStringLiteral("无法打开工作簿（不是有效的 xlsx 文件）：%1").arg(path));

    QStringList shared;
    if (const QByteArray data = readPart(zip.get(), QStringLiteral("xl/sharedStrings.xml"), false);
        !data.isEmpty()) {
        const Doc doc = parse(data, QStringLiteral("sharedStrings.xml"));
        eachChild(xmlDocGetRootElement(doc.get()), "si",
                  [&](xmlNode* si) { shared << richText(si); });
    }

    // Holds one entry per xf in cellXfs, in document order, so a cell's s attribute indexes it
    // directly. A style index past the end reads as false.
    QList<bool> dateStyles;  // by cell style index
    if (const QByteArray data = readPart(zip.get(), QStringLiteral("xl/styles.xml"), false);
        !data.isEmpty()) {
        const Doc doc = parse(data, QStringLiteral("styles.xml"));
        const xmlNode* root = xmlDocGetRootElement(doc.get());
        QHash<int, QString> codes;
        eachChild(child(root, "numFmts"), "numFmt", [&](xmlNode* f) {
            codes.insert(attr(f, "numFmtId").toInt(), attr(f, "formatCode"));
        });
        eachChild(child(root, "cellXfs"), "xf", [&](xmlNode* xf) {
            const int id = attr(xf, "numFmtId").toInt();
            dateStyles << isDateFormat(id, codes.value(id));
        });
    }

    QHash<QString, QString> targets;  // relationship id -> part
    {
        const Doc doc =
            parse(readPart(zip.get(), QStringLiteral("xl/_rels/workbook.xml.rels"), true),
                  QStringLiteral("workbook.xml.rels"));
        eachChild(xmlDocGetRootElement(doc.get()), "Relationship", [&](xmlNode* r) {
            targets.insert(attr(r, "Id"), resolveTarget(attr(r, "Target")));
        });
    }
    QList<QPair<QString, QString>> sheets;  // name, part
    {
        const Doc doc = parse(readPart(zip.get(), QStringLiteral("xl/workbook.xml"), true),
                              QStringLiteral("workbook.xml"));
        // Sheets whose relationship id resolves to no part are left out.
        eachChild(child(xmlDocGetRootElement(doc.get()), "sheets"), "sheet", [&](xmlNode* s) {
            const QString part = targets.value(attr(s, "id"));
            if (!part.isEmpty())
                sheets.append({attr(s, "name"), part});
        });
    }

    QList<MemorySource::Table> out;
    for (const auto& [name, part] : sheets) {
        const Doc doc = parse(readPart(zip.get(), part, true), part);
        QList<QVariantList> rows;
        int width = 0;
        // Rows are placed by their 1-based r attribute, so a gap in row numbers leaves empty rows
        // in between. A row without r goes after the rows seen so far. Indexes outside 0..1048576
        // are skipped before any padding is appended.
        eachChild(child(xmlDocGetRootElement(doc.get()), "sheetData"), "row", [&](xmlNode* r) {
            const int index =
                attr(r, "r").isEmpty() ? static_cast<int>(rows.size()) : attr(r, "r").toInt() - 1;
            if (index < 0 || index > 1048576)
                return;
            while (rows.size() <= index)
                rows.append(QVariantList());
            QVariantList& row = rows[index];
            eachChild(r, "c", [&](xmlNode* c) {
                const QString ref = attr(c, "r");
                // A cell without r goes after the row's current last cell.
                const int col = ref.isEmpty() ? static_cast<int>(row.size()) : columnOf(ref);
                if (col < 0 || col > 16384)
                    return;
                const QString type = attr(c, "t");
                const QString raw = text(child(c, "v"));
                QVariant value;
                // A shared index out of range gives an empty string, which the check below turns
                // into null.
                if (type == QLatin1String("s")) {
                    value = shared.value(raw.toInt());
                } else if (type == QLatin1String("inlineStr")) {
                    value = richText(child(c, "is"));
                } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                    value = raw;
                } else if (type == QLatin1String("b")) {
                    // Booleans become the same yes/no texts that CellText::yesNo gives.
                    value = raw == QLatin1String("1") ? QStringLiteral("是") : QStringLiteral("否");
                } else if (!raw.isEmpty()) {
                    bool ok = false;
                    const double d = raw.toDouble(&ok);
                    const int style = attr(c, "s").toInt();
                    if (!ok)
                        value = raw;
                    else if (dateStyles.value(style))
                        value = DateSerial::toDateTime(d).date();
                    else
                        value = d;
                }
                // Empty texts from any branch are stored as null, so the empty-row check below
                // treats them as blank.
                if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
                    value = QVariant();
                while (row.size() <= col)
                    row.append(QVariant());
                row[col] = value;
            });
            // width is the widest row of the sheet and is used for the header and for padding.
            width = std::max(width, static_cast<int>(row.size()));
        });
        MemorySource::Table table;
        table.name = name;
        table.columns = headerColumns(rows.value(0), width, header);
        for (int i = header ? 1 : 0; i < rows.size(); ++i) {
            QVariantList row = rows.at(i);
            bool empty = true;
            for (const QVariant& v : row)
                empty = empty && v.isNull();
            if (empty)
                continue;
            // Rows are padded to width so every table row has the same length.
            while (row.size() < width)
                row.append(QVariant());
            table.rows.append(row);
        }
        settleTypedColumns(table);
        out.append(std::move(table));
    }
    return out;
}

}  // namespace vv::import::detail
