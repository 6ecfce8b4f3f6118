/*
 * Checks digit-only text and converts between QString and GBK with iconv. convert runs iconv
 * through a fixed buffer, appends each filled chunk, and replaces an unconvertible unit with '?'
 * before going on. toGbk feeds it UTF-32 in the machine's byte order, so that a unit is a whole
 * character, while fromGbk feeds single bytes.
 */
#include "util/Text.h"

#include <QList>
#include <QtEndian>

#include <iconv.h>
#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace vv {

bool IsNumericString(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // Only ASCII 0-9 count; any other Unicode digit makes the result false.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

namespace {

// Converts with iconv; an unconvertible or invalid input unit becomes '?'.
QByteArray convert(const char* to, const char* from, const QByteArray& in, int unitSize) {
    iconv_t cd = iconv_open(to, from);
    // iconv_open reports an unsupported pair as (iconv_t)-1, and this throws std::runtime_error.
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    QByteArray out;
    out.reserve(in.size() * 2 + 16);
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<int>(sizeof buffer - outLeft));
        if (r == static_cast<size_t>(-1)) {
            // E2BIG only means the buffer filled. Its contents were already appended above, so the
            // loop continues with a fresh buffer.
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: replace one input unit and go on.
            out.append('?');
            // unitSize is 4 for UTF-32 input, which skips one character, and 1 for GBK input,
            // which skips one byte. min keeps a short tail from going past the end.
            const size_t skip = std::min(inLeft, static_cast<size_t>(unitSize));
            inPtr += skip;
            inLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

QByteArray toGbk(const QString& text) {
    // Going from UTF-32 lets a whole character be skipped when GBK lacks it.
    const QList<uint> ucs4 = text.toUcs4();
    const QByteArray utf32(reinterpret_cast<const char*>(ucs4.constData()),
                           static_cast<int>(ucs4.size() * 4));
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    return convert("GBK", "UTF-32LE", utf32, 4);
#else
    return convert("GBK", "UTF-32BE", utf32, 4);
#endif
}

QString fromGbk(const QByteArray& bytes) {
    const QByteArray utf8 = convert("UTF-8", "GBK", bytes, 1);
    return QString::fromUtf8(utf8);
}

}  // namespace vv
