/*
 * Writes a RosterDesign as GB2312-encoded XML and reads it back with libxml2. The document has a
 * PersonRoatEntry root holding the five condition and title texts, then one ItemData element per
 * selected item, in order. saveRosterFile and loadRosterFile wrap the byte functions with file
 * access and turn failures into RosterError carrying the user's message. A missing element reads
 * as an empty text, not as an error.
 */
#include "reports/roster/RosterFile.h"

#include "reports/roster/RosterCondition.h"

#include "util/FileErrorText.h"
#include "util/GbXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

namespace vv::reports {

namespace {

// Far above any roster the designer writes; a larger file is not one.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// Deleter that frees each built or parsed document on every path, including when a RosterError is
// thrown.
struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

const xmlChar* x(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}

// xmlNewTextChild escapes markup characters in the value, so conditions containing < or & survive
// the round trip.
void addText(xmlNode* parent, const char* name, const QString& value) {
    xmlNewTextChild(parent, nullptr, x(name), x(value.toUtf8().constData()));
}

// Returns the text of all descendants joined. A null node gives an empty text, which is how absent
// elements read.
QString textOf(const xmlNode* node) {
    if (!node)
        return {};
    xmlChar* content = xmlNodeGetContent(node);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return s;
}

bool named(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, x(name)) == 0;
}

// Returns the first element child with that name; later duplicates are ignored.
const xmlNode* child(const xmlNode* parent, const char* name) {
    for (const xmlNode* n = parent->children; n; n = n->next)
        if (named(n, name))
            return n;
    return nullptr;
}

}  // namespace

QByteArray rosterFileBytes(const RosterDesign& design) {
    DocPtr doc(xmlNewDoc(x("1.0")));
    xmlNode* root = xmlNewNode(nullptr, x("PersonRoatEntry"));
    xmlDocSetRootElement(doc.get(), root);
    addText(root, "LimitedCondition", design.limitedCondition);
    addText(root, "DetailCondition", design.detailCondition);
    addText(root, "DetailConditionDes", design.detailConditionDes);
    addText(root, "DetailConditionStruct", design.detailConditionStruct);
    addText(root, "Title", design.title);
    for (const RosterItem& item : design.selected) {
        xmlNode* node = xmlNewChild(root, nullptr, x("ItemData"), nullptr);
        addText(node, "Code", item.code);
        addText(node, "Des", item.des);
        addText(node, "IncludeTables", item.includeTables);
        addText(node, "Where", item.where);
        addText(node, "Source", item.source);
    }
    xmlChar* mem = nullptr;
    int size = 0;
    // Characters GB2312 lacks are written as character references.
    xmlDocDumpFormatMemoryEnc(doc.get(), &mem, &size, "GB2312", 1);
    // mem holds size bytes owned by libxml; they are copied here, then freed.
    QByteArray out(reinterpret_cast<const char*>(mem), size);
    xmlFree(mem);
    return out;
}

void saveRosterFile(const RosterDesign& design, const QString& path) {
    const QByteArray bytes = rosterFileBytes(design);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any existing file unchanged. Empty bytes count as a failure.
    QSaveFile f(path);
    if (bytes.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() ||
        !f.commit())
        throw RosterError(QStringLiteral("无法写入花名册文件“%1”：%2")
                              .arg(QFileInfo(path).fileName(),
                                   fileErrorReason(f.error(), path, FileAccess::Write)));
}

std::optional<RosterDesign> parseRosterFile(const QByteArray& bytes) {
    // A blank input means no roster, not an error.
    if (bytes.trimmed().isEmpty())
        return std::nullopt;
    const QString notRoster = QStringLiteral("这不是花名册文件");
    if (bytes.size() > kMaxFileBytes)
        throw RosterError(notRoster + QStringLiteral("（文件过大）"));
    DocPtr doc(readOutsideXml(bytes));
    if (!doc)
        throw RosterError(notRoster + QStringLiteral("（内容不是有效的 XML）"));
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || !named(root, "PersonRoatEntry"))
        throw RosterError(notRoster);
    RosterDesign d;
    // Overwrites the Active default even when the element is absent. A file without
    // LimitedCondition therefore gets an empty text, which rangeOf reads as all persons.
    d.limitedCondition = textOf(child(root, "LimitedCondition"));
    d.detailCondition = textOf(child(root, "DetailCondition"));
    d.detailConditionDes = textOf(child(root, "DetailConditionDes"));
    d.detailConditionStruct = textOf(child(root, "DetailConditionStruct"));
    d.title = textOf(child(root, "Title"));
    // ItemData children are read in document order; other elements are skipped.
    for (const xmlNode* n = root->children; n; n = n->next) {
        if (!named(n, "ItemData"))
            continue;
        d.selected << RosterItem{textOf(child(n, "Code")), textOf(child(n, "Des")),
                                 textOf(child(n, "IncludeTables")), textOf(child(n, "Where")),
                                 textOf(child(n, "Source"))};
    }
    return d;
}

std::optional<RosterDesign> loadRosterFile(const QString& path) {
    QFile f(path);
    // A missing file gives nothing. The size is checked before the whole file is read into memory.
    if (!f.exists())
        return std::nullopt;
    if (f.size() > kMaxFileBytes)
        throw RosterError(QStringLiteral("这不是花名册文件（文件过大）"));
    if (!f.open(QIODevice::ReadOnly))
        throw RosterError(
            QStringLiteral("无法读取花名册文件“%1”：%2")
                .arg(QFileInfo(path).fileName(), fileErrorReason(f, FileAccess::Read)));
    return parseRosterFile(f.readAll());
}

}  // namespace vv::reports
