/*
 * Writes delimited rows into a growing UTF-8 buffer and hands it to a QSaveFile whenever a row
 * ends past about one megabyte, converting each chunk to GBK when that encoding is chosen. Each
 * cell is appended raw, then scanned and rewritten in quotes only if it holds the delimiter, a
 * quote, CR or LF. commit() flushes the rest and commits the save file; a write failure cancels
 * the file and throws.
 */
#include "hostapp/DelimitedText.h"

#include "util/FileErrorText.h"
#include "util/Text.h"

namespace vv::hostapp {

namespace {

// Written out a buffer at a time, at the end of a line (a character is never split).
constexpr qsizetype kFlushBytes = 1 << 20;

}  // namespace

DelimitedTextWriter::DelimitedTextWriter(const QString& path,
                                         const host::TextExportOptions& options)
    : file_(path), encoding_(options.encoding), delimiter_(options.delimiter.toLatin1()) {
    if (!file_.open(QIODevice::WriteOnly))
        throw host::GridExportError(fileErrorMessage(file_, FileAccess::Write));
    // The extra room past the flush size lets the row that crosses it normally fit without growing
    // the buffer.
    buffer_.reserve(kFlushBytes + 64 * 1024);
    if (encoding_ == host::TextEncoding::Utf8Bom)
        buffer_.append("\xEF\xBB\xBF");
}

void DelimitedTextWriter::cell(QByteArrayView utf8) {
    beginCell().append(utf8);
    endCell();
}

QByteArray& DelimitedTextWriter::beginCell() {
    if (rowStarted_)
        buffer_.append(delimiter_);
    rowStarted_ = true;
    // cellStart_ marks where this cell's text begins, after any delimiter, for endCell to scan.
    cellStart_ = buffer_.size();
    return buffer_;
}

void DelimitedTextWriter::endCell() {
    const char* begin = buffer_.constData() + cellStart_;
    const char* end = buffer_.constData() + buffer_.size();
    const char* p = begin;
    while (p != end && *p != delimiter_ && *p != '"' && *p != '\n' && *p != '\r')
        ++p;
    if (p == end)
        return;
    QByteArray quoted;
    quoted.reserve((end - begin) + 8);
    quoted.append('"');
    // Each quote is doubled inside the surrounding quotes: a"b becomes "a""b".
    for (p = begin; p != end; ++p) {
        if (*p == '"')
            quoted.append('"');
        quoted.append(*p);
    }
    quoted.append('"');
    buffer_.truncate(cellStart_);
    buffer_.append(quoted);
}

void DelimitedTextWriter::endRow() {
    buffer_.append("\r\n", 2);
    rowStarted_ = false;
    // Flushing only at a row end keeps whole UTF-8 sequences in each chunk for the GBK conversion.
    if (buffer_.size() >= kFlushBytes)
        flush();
}

void DelimitedTextWriter::commit() {
    flush();
    if (!file_.commit())
        fail();
}

void DelimitedTextWriter::flush() {
    const QByteArray bytes =
        encoding_ == host::TextEncoding::Gbk ? toGbk(QString::fromUtf8(buffer_)) : buffer_;
    if (file_.write(bytes) != bytes.size())
        fail();
    buffer_.resize(0);  // the capacity stays for the next buffer
}

void DelimitedTextWriter::fail() {
    const QString text = fileErrorMessage(file_, FileAccess::Write);
    // Cancelling drops the temporary file, so an existing file at the path is left as it was.
    file_.cancelWriting();
    throw host::GridExportError(text);
}

}  // namespace vv::hostapp
