#pragma once

#include <QByteArray>

struct _xmlDoc;

namespace vv {

// Parses an XML file another program may have written, with no network and no external
// entities or DTDs (the file alone says what it holds). Windows programs write code page 936
// (GBK) under the name "GB2312", so a name such as "喆" in such a file is a GBK character: a
// document declared GB2312 is read as GBK, which decodes every GB2312 document alike.
// libxml2's own messages are kept off stderr; null when the bytes are not a document, and
// the caller says in one line what was wrong. The caller frees the result (xmlFreeDoc).
_xmlDoc* readOutsideXml(const QByteArray& bytes);

}  // namespace vv
