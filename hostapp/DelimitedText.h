#pragma once

#include "host/GridExport.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace vv::hostapp {

// Delimited text written row by row: the grid's text export and the rosters streamed from
// their query write through it. A field holding the delimiter, a quote or a line break is
// quoted ("...", quotes doubled); lines end with CR LF. The delimiter is an ASCII character. Cells
// are gathered as UTF-8 in one buffer, converted to the file's encoding a buffer at a time. The
// file replaces an existing one only at commit(); host::GridExportError when it cannot be written.
class DelimitedTextWriter {
public:
    DelimitedTextWriter(const QString& path, const host::TextExportOptions& options);

    // The next field of the current line, as UTF-8 or as text.
    void cell(QByteArrayView utf8);
    void cell(const QString& text) { cell(QByteArrayView(text.toUtf8())); }
    // The next field written in place: append its UTF-8 to the buffer returned, then call
    // endCell() (which quotes it when needed).
    QByteArray& beginCell();
    void endCell();
    void endRow();
    void commit();

private:
    void flush();
    [[noreturn]] void fail();

    QSaveFile file_;
    host::TextEncoding encoding_;
    char delimiter_;
    bool rowStarted_ = false;
    qsizetype cellStart_ = 0;
    QByteArray buffer_;
};

}  // namespace vv::hostapp
