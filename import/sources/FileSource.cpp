/*
 * Turns file sources into in-memory tables and picks the kind of source a connection text opens.
 * readFileSource checks the spec, settles the header option to "yes" or "no" for the readers,
 * chooses a reader by the file's type and adds its tables to a MemorySource described by the
 * spec's text. The readers share headerColumns for unique names, and then settleTextColumns for
 * text cells or settleTypedColumns for typed cells to fix each column's class. openSource reads
 * files whole at once, while every other kind becomes a live SqlSource connection.
 */
#include "import/sources/FileSource.h"

#include "db/DbError.h"
#include "import/sources/SqlSource.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace vv::import {

namespace detail {

// Always makes width columns, even when the header row is shorter; every column starts as text.
// Names are compared without case, so "Name", "name", "" give "Name", "name_2", "列3".
QList<SourceColumn> headerColumns(const QVariantList& header, int width, bool useHeader) {
    QList<SourceColumn> out;
    QSet<QString> seen;
    for (int i = 0; i < width; ++i) {
        QString name = useHeader ? header.value(i).toString().trimmed() : QString();
        if (name.isEmpty())
            name = QStringLiteral("列%1").arg(i + 1);
        QString unique = name;
        // Suffixed names are checked as well: "A", "A", "A_2" give "A", "A_2", "A_2_2".
        for (int n = 2; seen.contains(unique.toUpper()); ++n)
            unique = name + QStringLiteral("_%1").arg(n);
        seen.insert(unique.toUpper());
        out.append({unique, FieldClass::Char});
    }
    return out;
}

void settleTextColumns(MemorySource::Table& table) {
    // Accepts an optional minus, no leading zero except a lone 0, and an optional fraction; "+1",
    // "1e5", ".5", "1.", "007" and "1,000" do not match.
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    for (int c = 0; c < table.columns.size(); ++c) {
        bool numeric = true;
        // A column of null cells only has no evidence and stays text.
        bool any = false;
        for (const QVariantList& row : table.rows) {
            const QVariant& v = row.at(c);
            if (v.isNull())
                continue;
            any = true;
            const QString t = v.toString().trimmed();
            int digits = 0;
            for (const QChar ch : t)
                digits += ch.isDigit() ? 1 : 0;
            // Digits of the fraction count too: "1234567890.123456" has 16 and keeps the whole
            // column as text, as does a 16-digit card number.
            if (!number.match(t).hasMatch() || digits > 15) {
                numeric = false;
                break;
            }
        }
        if (!any || !numeric)
            continue;
        table.columns[c].fieldClass = FieldClass::Number;
        // A value with a point becomes a double ("3.0" gives 3.0), one without becomes a
        // qlonglong.
        for (QVariantList& row : table.rows) {
            QVariant& v = row[c];
            if (v.isNull())
                continue;
            const QString t = v.toString().trimmed();
            if (t.contains(QLatin1Char('.')))
                v = t.toDouble();
            else
                v = t.toLongLong();
        }
    }
}

void settleTypedColumns(MemorySource::Table& table) {
    for (int c = 0; c < table.columns.size(); ++c) {
        bool numbers = true, dates = true, any = false;
        for (const QVariantList& row : table.rows) {
            const QVariant& v = row.at(c);
            if (v.isNull())
                continue;
            any = true;
            // A column becomes a number column only if every non-null cell is a number type, or a
            // date column only if every one is a date type.
            const FieldClass k = classOfMetaType(v.metaType().id());
            numbers = numbers && k == FieldClass::Number;
            dates = dates && k == FieldClass::Date;
        }
        if (any && numbers) {
            table.columns[c].fieldClass = FieldClass::Number;
            continue;
        }
        if (any && dates) {
            table.columns[c].fieldClass = FieldClass::Date;
            continue;
        }
        // Every other column, mixed or of texts, has all its cells turned into text.
        for (QVariantList& row : table.rows) {
            QVariant& v = row[c];
            if (v.isNull())
                continue;
            if (v.metaType().id() == QMetaType::Double) {
                const double d = v.toDouble();
                // Whole doubles below 1e15 print without a fraction: 12.0 gives "12", 12.5 gives
                // "12.5", and 1e20 gives "1e+20".
                v = d == std::floor(d) && std::fabs(d) < 1e15
                        ? QString::number(static_cast<qlonglong>(d))
                        : QString::number(d, 'g', 15);
            } else if (v.metaType().id() == QMetaType::QDate) {
                v = v.toDate().toString(Qt::ISODate);
            } else if (v.metaType().id() == QMetaType::QDateTime) {
                v = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            } else {
                v = v.toString();
            }
        }
    }
}

}  // namespace detail

std::unique_ptr<MemorySource> readFileSource(const SourceSpec& spec) {
    if (spec.kind != SourceSpec::Kind::File)
        throw DbError(QStringLiteral("不是文件数据源：%1").arg(spec.toString()));
    const QFileInfo info(spec.path);
    if (!info.isFile() || !info.isReadable())
        throw DbError(QStringLiteral("无法读取文件：%1").arg(spec.path));
    const QString header = spec.options.value(QStringLiteral("header")).toLower();
    // An empty option, "yes", "1" or "true" means a header row; any other value, such as "no" or
    // "0", means none.
    const bool useHeader = header.isEmpty() || header == QLatin1String("yes") ||
                           header == QLatin1String("1") || header == QLatin1String("true");
    QMap<QString, QString> options = spec.options;
    options.insert(QStringLiteral("header"),
                   useHeader ? QStringLiteral("yes") : QStringLiteral("no"));
    auto source = std::make_unique<MemorySource>(spec.toString());
    // The extension decides the reader; a type with no reader is refused by file name.
    const QString type = spec.fileType();
    if (type == QLatin1String("csv")) {
        source->addTable(detail::readDelimited(spec.path, options));
    } else if (type == QLatin1String("xlsx")) {
        for (MemorySource::Table& t : detail::readXlsx(spec.path, useHeader))
            source->addTable(std::move(t));
    } else if (type == QLatin1String("xls")) {
        for (MemorySource::Table& t : detail::readXls(spec.path, useHeader))
            source->addTable(std::move(t));
    } else if (type == QLatin1String("dbf")) {
        source->addTable(detail::readDbf(spec.path, options));
    } else {
        throw DbError(QStringLiteral("不支持的文件类型：%1").arg(info.fileName()));
    }
    return source;
}

// password is used for database connections only; a file source ignores it.
std::unique_ptr<ExternalSource> openSource(const SourceSpec& spec, const QString& password) {
    if (spec.kind == SourceSpec::Kind::File)
        return readFileSource(spec);
    return std::make_unique<SqlSource>(spec, password);
}

}  // namespace vv::import
