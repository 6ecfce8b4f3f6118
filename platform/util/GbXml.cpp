/*
 * Parses XML bytes with libxml2 with network access off and messages suppressed. A document whose
 * XML declaration names gb2312 is read as GBK; otherwise libxml2 detects the encoding.
 */
#include "util/GbXml.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace vv {

namespace {

void quiet(void*, const char*, ...) {}

}  // namespace

_xmlDoc* readOutsideXml(const QByteArray& bytes) {
    // Only the declaration, up to the first "?>", is searched, in lower case. Bytes that do not
    // start with "<?xml" use the detected encoding.
    const qsizetype end = bytes.startsWith("<?xml") ? bytes.indexOf("?>") : -1;
    const bool gb2312 = end > 0 && bytes.left(end).toLower().contains("gb2312");
    // The global generic error handler is saved here and restored after parsing, so later libxml2
    // users get the previous one back.
    void* oldContext = xmlGenericErrorContext;
    const xmlGenericErrorFunc oldHandler = xmlGenericError;
    xmlSetGenericErrorFunc(nullptr, quiet);
    xmlDoc* doc = xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr,
                                gb2312 ? "GBK" : nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlSetGenericErrorFunc(oldContext, oldHandler);
    return doc;
}

}  // namespace vv
