/*
 * Converts an import configuration to and from an XML document using libxml2, and compares
 * configurations for equality. zdiBytes builds a ZomarDataImport root with its sections in a fixed
 * order, writes later sections only when earlier ones hold something, stamps CanGotoStep from
 * completedSteps and serialises the result in GB2312. parseZdi checks the size, parses the bytes
 * and checks the root name, then restores only the sections whose step is at or below CanGotoStep.
 * It throws ZdiError on a bad number or on a row with no source column. The helpers in the
 * anonymous namespace convert QString to and from libxml's UTF-8 xmlChar strings and find child
 * elements by name.
 */
#include "import/core/ZdiFile.h"

#include "util/GbXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace vv::import {

namespace {

// Lets unique_ptr free a parsed or built document with xmlFreeDoc on every exit path, including
// the ZdiError throws in the middle of parseZdi.
struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// Configuration files are small; anything larger is not one.
constexpr qsizetype kMaxFileBytes = 16 * 1024 * 1024;
const char* const kAuthor = "VavavaRori 数据导入";

// libxml works in unsigned-char strings; this is only a pointer cast, so the bytes must stay alive
// for as long as libxml uses the pointer.
const xmlChar* x(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}

QByteArray u8(const QString& s) {
    return s.toUtf8();
}

// The temporary UTF-8 QByteArray lives to the end of the full expression, so its pointer is valid
// for the whole xmlNewTextChild call, which escapes the text. The new element is returned so a
// caller can add an attribute to it in the same expression.
xmlNode* addText(xmlNode* parent, const char* name, const QString& text) {
    return xmlNewTextChild(parent, nullptr, x(name), x(u8(text).constData()));
}

void setAttr(xmlNode* node, const char* name, const QString& value) {
    xmlSetProp(node, x(name), x(u8(value).constData()));
}

// xmlNodeGetContent returns the text of all descendants in a buffer that libxml allocates, which
// is freed once copied. A null node gives an empty string, so a missing element reads as empty
// text.
QString textOf(const xmlNode* node) {
    if (!node)
        return {};
    xmlChar* content = xmlNodeGetContent(node);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

// Null when the attribute is absent: files leave out null values.
QVariant attrOf(const xmlNode* node, const char* name) {
    if (!node)
        return {};
    // xmlGetProp returns null for a missing attribute, which keeps an absent attribute (null
    // QVariant) apart from an empty one (empty string).
    xmlChar* value = xmlGetProp(node, x(name));
    if (!value)
        return {};
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// The element-type test skips the whitespace text and comment nodes that lie between items.
bool named(const xmlNode* node, const char* name) {
    return node && node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, x(name)) == 0;
}

// Searches only the direct children and returns the first match, so any later element of the same
// name is ignored.
const xmlNode* child(const xmlNode* parent, const char* name) {
    for (const xmlNode* n = parent ? parent->children : nullptr; n; n = n->next)
        if (named(n, name))
            return n;
    return nullptr;
}

QString methodText(int method) {
    // Every value other than zmManual gets the direct caption.
    return method == zmManual ? QStringLiteral("手工配置") : QStringLiteral("直接导入");
}

// DestField is left out when the row has no target column, and reading it back then gives an empty
// code and name. The method element carries both a caption and the numeric MethordCode, but only
// the code is read back.
void writePair(xmlNode* item, const ZdiFieldPair& p, bool withMethod) {
    setAttr(addText(item, "SourceField", p.SourceFieldName), "FieldCode", p.SourceFieldCode);
    if (!p.DestFieldCode.isEmpty())
        setAttr(addText(item, "DestField", p.DestFieldName), "FieldCode", p.DestFieldCode);
    if (withMethod)
        setAttr(addText(item, "ImportMethord", methodText(p.ImportMethord)), "MethordCode",
                QString::number(p.ImportMethord));
}

void writePairs(xmlNode* root, const char* list, const char* itemName,
                const QList<ZdiFieldPair>& pairs, bool withMethod) {
    xmlNode* node = xmlNewChild(root, nullptr, x(list), nullptr);
    for (const ZdiFieldPair& p : pairs)
        writePair(xmlNewChild(node, nullptr, x(itemName), nullptr), p, withMethod);
}

// Trims the text, parses it as an int and accepts it only within [low, high] inclusive. For
// example, " 2 " with range 1..2 gives 2, while "3" or a null value (empty text) throws, naming
// the setting and quoting the raw text.
int number(const QVariant& text, const QString& what, int low, int high) {
    bool ok = false;
    const int n = text.toString().trimmed().toInt(&ok);
    if (!ok || n < low || n > high)
        throw ZdiError(QStringLiteral("导入配置文件中的%1无效：%2").arg(what, text.toString()));
    return n;
}

QList<ZdiFieldPair> readPairs(const xmlNode* root, const char* list, const char* itemName,
                              bool withMethod) {
    QList<ZdiFieldPair> out;
    // A missing list element gives an empty list rather than an error.
    for (const xmlNode* n = child(root, list) ? child(root, list)->children : nullptr; n;
         n = n->next) {
        if (!named(n, itemName))
            continue;
        ZdiFieldPair p;
        const xmlNode* source = child(n, "SourceField");
        const xmlNode* dest = child(n, "DestField");
        p.SourceFieldCode = attrOf(source, "FieldCode").toString();
        p.SourceFieldName = textOf(source);
        p.DestFieldCode = attrOf(dest, "FieldCode").toString();
        p.DestFieldName = textOf(dest);
        // A row whose SourceField is missing, or has no FieldCode, fails the whole parse rather
        // than being dropped.
        if (p.SourceFieldCode.isEmpty())
            throw ZdiError(QStringLiteral("导入配置文件中有一行没有原始数据列。"));
        if (withMethod) {
            const xmlNode* method = child(n, "ImportMethord");
            // A missing method element means direct. One that is present must carry a code from
            // zmDirect to zmManual, or the parse throws.
            p.ImportMethord = method ? number(attrOf(method, "MethordCode"),
                                              QStringLiteral("导入方式"), zmDirect, zmManual)
                                     : zmDirect;
        }
        out << p;
    }
    return out;
}

}  // namespace

// dcpmNone, and any value outside the enum, falls through to the not-set caption.
QString clashCaption(TDataClashProcessMethord method) {
    switch (method) {
        case dcpmReplace:
            return QStringLiteral("替换整条记录");
        case dcpmSupplyField:
            return QStringLiteral("补充不完全的数据");
        case dcpmSkip:
            return QStringLiteral("不导入重复数据");
        case dcpmNone:
            break;
    }
    return QStringLiteral("未设置");
}

bool ZdiFieldPair::operator==(const ZdiFieldPair& o) const {
    return SourceFieldCode == o.SourceFieldCode && SourceFieldName == o.SourceFieldName &&
           DestFieldCode == o.DestFieldCode && DestFieldName == o.DestFieldName &&
           ImportMethord == o.ImportMethord;
}

// Only the three values of each row are compared, position by position, so the same rows in a
// different order are unequal.
bool ZdiPanel::operator==(const ZdiPanel& o) const {
    if (ImportTable != o.ImportTable || ImportField != o.ImportField ||
        AssistantField != o.AssistantField || EditType != o.EditType ||
        rows.size() != o.rows.size())
        return false;
    for (int i = 0; i < rows.size(); ++i) {
        const auto &a = rows.at(i), &b = o.rows.at(i);
        if (a.FieldData != b.FieldData || a.ReflectData != b.ReflectData ||
            a.SaveData != b.SaveData)
            return false;
    }
    return true;
}

// Comparing stateCode as text lets the int that parseZdi produces equal a string holding the same
// digits. The nullness check keeps a null state apart from a state whose text happens to be empty.
bool ZdiConfig::operator==(const ZdiConfig& o) const {
    return ThirdDBConnecText == o.ThirdDBConnecText && SourceTableName == o.SourceTableName &&
           DestTableName == o.DestTableName && keyFields == o.keyFields &&
           mainKeyFields == o.mainKeyFields && clash == o.clash &&
           stateCode.toString() == o.stateCode.toString() &&
           stateCode.isNull() == o.stateCode.isNull() && stateName == o.stateName &&
           DateFormat == o.DateFormat && tableReflect == o.tableReflect &&
           jobAutoBuild == o.jobAutoBuild && panels == o.panels;
}

// Works down from the last step. For example, with a connection and both table names set, no
// correspondence, a blank date format and a null state, dcpmReplace gives 4 and dcpmNone gives 3.
// A blank connection gives 0 even when the tables are set.
int ZdiConfig::completedSteps() const {
    if (ThirdDBConnecText.trimmed().isEmpty())
        return 0;
    if (SourceTableName.isEmpty() || DestTableName.isEmpty())
        return 1;
    // The last section that holds a setting, not the first one left at its default: a file
    // loads only the sections up to this step, so stopping at a duplicate handling left "未设置"
    // (or at no default state) would drop the correspondence the file still carries.
    // The auto-creation choice is always one of its two answers.
    if (!tableReflect.isEmpty())
        return 8;
    if (!DateFormat.trimmed().isEmpty())
        return 6;
    if (stateCode.isValid() && !stateCode.isNull())
        return 5;
    // The duplicate key and the person link may both be empty: that section is still done.
    return clash == dcpmNone ? 3 : 4;
}

// Everything after the connection text is written only when a source table is named. The
// destination name, the two key lists, the clash setting and the date format are then always
// written, even when empty, so that reading up to step 6 finds them.
QByteArray zdiBytes(const ZdiConfig& c) {
    DocPtr doc(xmlNewDoc(x("1.0")));
    xmlNode* root = xmlNewNode(nullptr, x("ZomarDataImport"));
    xmlDocSetRootElement(doc.get(), root);
    setAttr(root, "Author", QString::fromUtf8(kAuthor));
    setAttr(root, "ProgramDate", QStringLiteral("2004-12-27"));
    addText(root, "ThirdDBConnecText", c.ThirdDBConnecText);
    if (!c.SourceTableName.isEmpty()) {
        addText(root, "SourceTableName", c.SourceTableName);
        addText(root, "DestTableName", c.DestTableName);
        writePairs(root, "KeyFieldSetup", "KeyFieldSetupItem", c.keyFields, false);
        writePairs(root, "MainKeyFieldSetup", "MainKeyFieldSetupItem", c.mainKeyFields, true);
        // ProcessCode holds the enum's integer, and parseZdi reads it back with the range
        // dcpmNone..dcpmSkip. The element text is only the caption.
        setAttr(addText(root, "DataClashProcess", clashCaption(c.clash)), "ProcessCode",
                QString::number(int(c.clash)));
        // Written only for a non-null state, which matches completedSteps' step 5 test; at that
        // step parseZdi treats a missing element as no state.
        if (c.stateCode.isValid() && !c.stateCode.isNull())
            setAttr(addText(root, "PersonDefaultState", c.stateName), "StateCode",
                    c.stateCode.toString());
        addText(root, "DateFormat", c.DateFormat);
        if (!c.tableReflect.isEmpty()) {
            writePairs(root, "TableReflectFieldSetup", "TableReflectFieldSetupItem", c.tableReflect,
                       true);
            // NeedAutoBuild is -1 for yes and 0 for no; parseZdi accepts -1 or 1 as yes.
            setAttr(
                addText(root, "JobAutoBuild",
                        c.jobAutoBuild ? QStringLiteral("自动建立") : QStringLiteral("不自动建立")),
                "NeedAutoBuild", c.jobAutoBuild ? QStringLiteral("-1") : QStringLiteral("0"));
            // The panels are written only together with the correspondence, which is also the
            // condition under which completedSteps returns 8, so the reader reaches them.
            xmlNode* manual = xmlNewChild(root, nullptr, x("ManualPanel"), nullptr);
            for (const ZdiPanel& p : c.panels) {
                xmlNode* item = xmlNewChild(manual, nullptr, x("ManualPanelItem"), nullptr);
                setAttr(item, "ImportTable", p.ImportTable);
                setAttr(item, "ImportField", p.ImportField);
                setAttr(item, "AssistantField", p.AssistantField);
                setAttr(item, "EditType", p.EditType);
                for (const ValueMap::SourceValue& v : p.rows) {
                    xmlNode* r = xmlNewChild(item, nullptr, x("FieldReflect"), nullptr);
                    // A row without a source value carries no attributes at all.
                    if (v.FieldData.isNull())
                        continue;
                    setAttr(r, "FieldData", v.FieldData);
                    if (!v.ReflectData.isNull())
                        setAttr(r, "ReflectData", v.ReflectData);
                    if (!v.SaveData.isNull())
                        setAttr(r, "SaveData", v.SaveData);
                }
            }
        }
    }
    // Set after the content and computed from the same config, so the reader's step gates cover
    // exactly the sections written above.
    setAttr(root, "CanGotoStep", QString::number(c.completedSteps()));
    xmlChar* mem = nullptr;
    int size = 0;
    // Characters GB2312 lacks are written as character references.
    xmlDocDumpFormatMemoryEnc(doc.get(), &mem, &size, "GB2312", 1);
    const QByteArray bytes(reinterpret_cast<const char*>(mem), size);
    xmlFree(mem);
    return bytes;
}

// Errors are all ZdiError; text that parses but has the wrong root gets the plain
// not-a-configuration message.
ZdiDocument parseZdi(const QByteArray& bytes) {
    const QString notZdi = QStringLiteral("这不是数据导入配置文件");
    // Checked before any parsing, so an oversized input never reaches libxml.
    if (bytes.size() > kMaxFileBytes)
        throw ZdiError(notZdi + QStringLiteral("（文件过大）"));
    // The document is owned by DocPtr from here on; a null result is reported as invalid XML.
    DocPtr doc(readOutsideXml(bytes));
    if (!doc)
        throw ZdiError(notZdi + QStringLiteral("（内容不是有效的 XML）"));
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!named(root, "ZomarDataImport"))
        throw ZdiError(notZdi);
    ZdiDocument out;
    const QVariant step = attrOf(root, "CanGotoStep");
    // A missing CanGotoStep means step 0, so only defaults are returned. A value that is not an
    // integer in 0..10 throws.
    out.canGotoStep = step.isNull() ? 0 : number(step, QStringLiteral("完成步骤"), 0, 10);
    ZdiConfig& c = out.config;
    // Each section below is read only when s is at least its step. For example, s = 4 restores the
    // connection, the tables, both key lists and the clash setting, but not the state, the date
    // format or anything later.
    const int s = out.canGotoStep;
    if (s >= 1)
        c.ThirdDBConnecText = textOf(child(root, "ThirdDBConnecText")).trimmed();
    if (s >= 2) {
        c.SourceTableName = textOf(child(root, "SourceTableName")).trimmed();
        c.DestTableName = textOf(child(root, "DestTableName")).trimmed();
    }
    if (s >= 3) {
        c.keyFields = readPairs(root, "KeyFieldSetup", "KeyFieldSetupItem", false);
        c.mainKeyFields = readPairs(root, "MainKeyFieldSetup", "MainKeyFieldSetupItem", true);
    }
    if (s >= 4) {
        const xmlNode* clash = child(root, "DataClashProcess");
        // A missing element leaves dcpmNone; a ProcessCode outside dcpmNone..dcpmSkip throws.
        c.clash = clash ? TDataClashProcessMethord(number(attrOf(clash, "ProcessCode"),
                                                          QStringLiteral("重复数据处理方式"),
                                                          dcpmNone, dcpmSkip))
                        : dcpmNone;
    }
    if (s >= 5) {
        // The element is optional even at step 5; without it stateCode stays null.
        if (const xmlNode* state = child(root, "PersonDefaultState")) {
            c.stateCode =
                number(attrOf(state, "StateCode"), QStringLiteral("人员状态"), 0, 1000000);
            c.stateName = textOf(state).trimmed();
        }
    }
    if (s >= 6)
        c.DateFormat = textOf(child(root, "DateFormat")).trimmed();
    // Steps 7 and 8 are read separately, so a file stamped 7 brings back the correspondence
    // without the auto-build choice or the panels.
    if (s >= 7)
        c.tableReflect =
            readPairs(root, "TableReflectFieldSetup", "TableReflectFieldSetupItem", true);
    if (s >= 8) {
        const QVariant need = attrOf(child(root, "JobAutoBuild"), "NeedAutoBuild");
        // Only -1 or 1 after trimming means yes; a missing element or attribute reads as empty
        // text and so as no.
        c.jobAutoBuild = need.toString().trimmed() == QLatin1String("-1") ||
                         need.toString().trimmed() == QLatin1String("1");
        for (const xmlNode* n = child(root, "ManualPanel") ? child(root, "ManualPanel")->children
                                                           : nullptr;
             n; n = n->next) {
            if (!named(n, "ManualPanelItem"))
                continue;
            ZdiPanel p;
            p.ImportTable = attrOf(n, "ImportTable").toString();
            p.ImportField = attrOf(n, "ImportField").toString();
            p.AssistantField = attrOf(n, "AssistantField").toString();
            p.EditType = attrOf(n, "EditType").toString();
            for (const xmlNode* r = n->children; r; r = r->next) {
                if (!named(r, "FieldReflect"))
                    continue;
                // Missing attributes become empty strings here, not null values.
                p.rows << ValueMap::SourceValue{attrOf(r, "FieldData").toString(),
                                                attrOf(r, "ReflectData").toString(),
                                                attrOf(r, "SaveData").toString()};
            }
            c.panels << p;
        }
    }
    return out;
}

}  // namespace vv::import
