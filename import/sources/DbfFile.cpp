// .dbf tables through shapelib.

#include "import/sources/FileSource.h"

#include "db/DbError.h"
#include "util/Text.h"

#include <shapefil.h>
#include <QDate>
#include <QFileInfo>

namespace vv::import::detail {

// Reads every record that is not marked deleted into one table named after the file without its
// last extension. The DBF field names always name the columns, and the file's own field types
// decide which columns are numbers or dates.
MemorySource::Table readDbf(const QString& path, const QMap<QString, QString>& options) {
    DBFHandle dbf = DBFOpen(path.toLocal8Bit().constData(), "rb");
    if (!dbf)
        throw DbError(QStringLiteral("无法打开 DBF 文件：%1").arg(path));
    // Closes the handle on every way out of the function, whether it returns or throws.
    struct Closer {
        DBFHandle h;
        ~Closer() { DBFClose(h); }
    } closer{dbf};

    // Texts are GBK unless the file or the caller says UTF-8.
    QString encoding = options.value(QStringLiteral("encoding")).toLower();
    // With no encoding option, the code page stored in the file decides: one naming UTF or 65001
    // means UTF-8, and any other code page, or none, means GBK.
    if (encoding.isEmpty()) {
        const char* page = DBFGetCodePage(dbf);
        const QString p = page ? QString::fromLatin1(page).toUpper() : QString();
        encoding = p.contains(QLatin1String("UTF")) || p.contains(QLatin1String("65001"))
                       ? QStringLiteral("utf-8")
                       : QStringLiteral("gbk");
    }
    // Any option starting with "gb" decodes through fromGbk; every other value, for instance
    // "latin1", is read as UTF-8.
    const bool gbk = encoding.startsWith(QLatin1String("gb"));
    const auto decode = [gbk](const char* s) {
        return gbk ? fromGbk(QByteArray(s)) : QString::fromUtf8(s);
    };

    MemorySource::Table table;
    table.name = QFileInfo(path).completeBaseName();
    const int fields = DBFGetFieldCount(dbf);
    QList<DBFFieldType> types;
    QList<char> native;
    QVariantList names;
    for (int i = 0; i < fields; ++i) {
        // Zero-filled and one byte longer than the longest name shapelib reads, so the name is
        // always terminated.
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        types << DBFGetFieldInfo(dbf, i, name, &width, &decimals);
        native << DBFGetNativeFieldType(dbf, i);
        names << decode(name);
    }
    // Passing true means the header option is not consulted for DBF files; blank or repeated field
    // names still become "列N" or get "_2".
    table.columns = headerColumns(names, fields, true);
    for (int i = 0; i < fields; ++i) {
        // Fields that shapelib reports as integer or double become number columns, and a native
        // 'D' field a date column; all others stay text.
        if (types.at(i) == FTInteger || types.at(i) == FTDouble)
            table.columns[i].fieldClass = FieldClass::Number;
        else if (native.at(i) == 'D')
            table.columns[i].fieldClass = FieldClass::Date;
    }
    const int records = DBFGetRecordCount(dbf);
    for (int r = 0; r < records; ++r) {
        // Deleted records are skipped, so the table can hold fewer rows than the record count.
        if (DBFIsRecordDeleted(dbf, r))
            continue;
        QVariantList row;
        for (int i = 0; i < fields; ++i) {
            if (DBFIsAttributeNULL(dbf, r, i)) {
                row << QVariant();
                continue;
            }
            const char* raw = DBFReadStringAttribute(dbf, r, i);
            // Trimming drops the padding of fixed-width values, and a value of spaces only becomes
            // empty and so null.
            const QString t = raw ? decode(raw).trimmed() : QString();
            if (t.isEmpty()) {
                row << QVariant();
            } else if (table.columns.at(i).fieldClass == FieldClass::Number) {
                // An integer field " 42 " gives the qlonglong 42, and a double field "3.50" gives
                // 3.5; text that does not parse gives 0.
                row << (types.at(i) == FTInteger ? QVariant(t.toLongLong())
                                                 : QVariant(t.toDouble()));
            } else if (table.columns.at(i).fieldClass == FieldClass::Date) {
                // Dates are stored as yyyyMMdd text; text QDate rejects, such as all zeros,
                // becomes null rather than an error.
                const QDate d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
                row << (d.isValid() ? QVariant(d) : QVariant());
            } else {
                row << t;
            }
        }
        table.rows.append(row);
    }
    return table;
}

}  // namespace vv::import::detail
