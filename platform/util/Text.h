#pragma once

#include <QByteArray>
#include <QString>

namespace vv {

// True for a non-empty text of the digits 0-9 only (IsNumericString).
bool IsNumericString(const QString& text);

// GBK, the code page of older Chinese Windows programs and of the files they read.
// Characters GBK lacks are written as '?'.
QByteArray toGbk(const QString& text);
QString fromGbk(const QByteArray& bytes);

}  // namespace vv
