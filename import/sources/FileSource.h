#pragma once

#include "import/core/ExternalSource.h"
#include "import/sources/ConnectionText.h"

#include <memory>

namespace vv::import {

// Reads a whole file into memory tables: one table for delimited text and DBF files (named
// after the file), one per sheet for .xlsx and .xls workbooks. The first row of text files
// and sheets names the columns (option header=no: "列1", "列2", ...).
// Options of a file text: encoding=utf-8|gbk (text and DBF files; a UTF-8 byte-order mark
// wins), delimiter=, ; | tab or any one ASCII character (text files; default ",").
std::unique_ptr<MemorySource> readFileSource(const SourceSpec& spec);

// Opens any source a connection text names. password is for this connection only.
std::unique_ptr<ExternalSource> openSource(const SourceSpec& spec, const QString& password = {});

namespace detail {
MemorySource::Table readDelimited(const QString& path, const QMap<QString, QString>& options);
QList<MemorySource::Table> readXlsx(const QString& path, bool header);
QList<MemorySource::Table> readXls(const QString& path, bool header);
MemorySource::Table readDbf(const QString& path, const QMap<QString, QString>& options);

// Column names from a header row: blanks become "列N", repeats get "_2", "_3".
QList<SourceColumn> headerColumns(const QVariantList& header, int width, bool useHeader);
// Texts of a column that all read as numbers become numbers, and the column a number
// column; numbers with a leading zero or more than 15 digits stay texts (codes, card numbers).
void settleTextColumns(MemorySource::Table& table);
// Cells of a typed sheet: a column of numbers only is a number column, of dates only a date
// column; other columns hold texts (whole numbers without ".0").
void settleTypedColumns(MemorySource::Table& table);
}  // namespace detail

}  // namespace vv::import
