// Grid export to a FoxPro/dBase table through shapelib's DBF functions. Chinese FoxPro and
// dBase tools read GBK: the text is written in GBK and the header names language driver
// 0x7A (code page 936).

#include "hostapp/GridExport.h"

#include "util/FileErrorText.h"
#include "util/Text.h"

#include <shapefil.h>
#include <QAbstractItemModel>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cmath>

namespace vv::hostapp {

namespace {

// Also bounds the suffix room in fieldNames: a duplicate's base is cut so that base plus "_2",
// "_3" and so on still fits in 10.
constexpr int kMaxNameLength = 10;  // DBF field names: 10 characters and a terminator
// Text fields are sized to the longest value's GBK byte length but never beyond this, and gbkCut
// trims each written value to the same bound, so a value never overflows its field.
constexpr int kMaxText = 254;
// A number column whose width (sign, integer digits, point and decimals) would exceed this is
// written as a text field instead.
constexpr int kMaxNumber = 20;  // FoxPro numeric fields
constexpr int kMaxDecimals = 6;

// Empty means no non-null value has been seen yet; such a column becomes a text field one byte
// wide.
enum class Kind { Empty, Number, Date, Text };

// Filled in by the first pass over all exported rows. intDigits, decimals and negative give a
// numeric field's width. textBytes is the GBK length of the longest value's text form and is kept
// for every kind, so a column that falls back to text is already sized.
struct FieldPlan {
    Kind kind = Kind::Empty;
    int intDigits = 1;
    int decimals = 0;
    bool negative = false;
    int textBytes = 1;
    QByteArray name;
};

// Digits after the decimal point a double needs (up to kMaxDecimals).
int decimalsOf(double d) {
    // Fixed six decimals, then trailing zeros are dropped: 2.5 gives "2.500000", then "2.5", with
    // the dot at 1 and size 3, so 1 decimal; 3.0 leaves "3.", so 0.
    QString t = QString::number(d, 'f', kMaxDecimals);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    const int dot = static_cast<int>(t.indexOf(QLatin1Char('.')));
    return dot < 0 ? 0 : static_cast<int>(t.size()) - dot - 1;
}

bool isNumber(const QVariant& v) {
    // Every type except string, date and date-time counts as a number here.
    const int t = v.metaType().id();
    return t != QMetaType::QString && t != QMetaType::QDate && t != QMetaType::QDateTime;
}

// GBK bytes of a text cut to at most max bytes without splitting a double-byte character.
QByteArray gbkCut(const QString& text, int max) {
    QByteArray bytes = toGbk(text);
    if (bytes.size() <= max)
        return bytes;
    // A byte of 0x81 or more is taken as the lead of a two-byte character. With max 4 and bytes A,
    // X1 X2, Y1 Y2, i goes 0 to 1 to 3; the next pair would end at 5, so 3 bytes are kept.
    int i = 0;
    while (i < max) {
        const int step = static_cast<unsigned char>(bytes.at(i)) >= 0x81 ? 2 : 1;
        if (i + step > max)
            break;
        i += step;
    }
    return bytes.left(i);
}

// The same text sizes text fields in the first pass and fills them in the second. A date-time at
// midnight shrinks to its date, and doubles keep 15 significant digits.
QString textOf(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                            : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        case QMetaType::Double:
        case QMetaType::Float:
            return QString::number(v.toDouble(), 'g', 15);
        default:
            return v.toString();
    }
}

// Field names: ASCII letters, digits and '_', upper case, at most 10 characters, unique.
QList<QByteArray> fieldNames(const QList<GridColumn>& columns) {
    QList<QByteArray> names;
    QSet<QByteArray> used;
    for (int i = 0; i < columns.size(); ++i) {
        // The caption stands in when the column has no field name.
        const QString source =
            columns.at(i).name.isEmpty() ? columns.at(i).caption : columns.at(i).name;
        QByteArray base;
        // Upper-casing comes first, so lower-case letters survive. Characters outside A-Z, 0-9 and
        // '_', such as Chinese captions, are dropped, and 'F' is put in front when nothing is left
        // or the name starts with a digit or '_'.
        for (const QChar c : source.toUpper()) {
            const char16_t u = c.unicode();
            if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_')
                base += static_cast<char>(u);
        }
        if (base.isEmpty() || !(base.at(0) >= 'A' && base.at(0) <= 'Z'))
            base.prepend('F');
        base = base.left(kMaxNameLength);
        QByteArray name = base;
        // For example, two columns both named AMOUNT_TOTAL_1 give AMOUNT_TOT, then AMOUNT_T_2,
        // because the base is cut to 8 to make room for "_2".
        for (int n = 2; used.contains(name); ++n) {
            const QByteArray suffix = '_' + QByteArray::number(n);
            name = base.left(kMaxNameLength - suffix.size()) + suffix;
        }
        used.insert(name);
        names << name;
    }
    return names;
}

// Owns the shapelib handle. The constructor throws an open error, and fail() closes the handle,
// deletes the partly written file and throws a write error. close() clears the handle, so the
// destructor only closes a table left open by an exception.
class DbfFile {
public:
    explicit DbfFile(const QString& path) : path_(path) {
        // "LDID/122": language driver 0x7A, GBK; shapelib writes it into the header.
        handle_ = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/122");
        if (!handle_)
            throw GridExportError(
                fileErrorMessage(QFileDevice::OpenError, path, FileAccess::Write));
    }
    ~DbfFile() {
        if (handle_)
            DBFClose(handle_);
    }
    DBFHandle get() const { return handle_; }
    void close() {
        DBFClose(handle_);
        handle_ = nullptr;
    }
    [[noreturn]] void fail() {
        close();
        QFile::remove(path_);
        throw GridExportError(fileErrorMessage(QFileDevice::WriteError, path_, FileAccess::Write));
    }

private:
    QString path_;
    DBFHandle handle_ = nullptr;
};

}  // namespace

void SaveToFoxDBF(const GridExportSource& source, const QString& path) {
    if (!source.model)
        throw GridExportError(QStringLiteral("没有可导出的数据"));
    const QAbstractItemModel& model = *source.model;
    // The table is always created afresh. An existing file that cannot be deleted stops the export
    // before anything is written.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw GridExportError(QStringLiteral("已经存在同名文件且无法更新，请选择其他文件名称。"));

    // Fetching is forced to the end, because rowCount only counts rows already fetched and the
    // export must hold every row.
    auto& m = const_cast<QAbstractItemModel&>(model);
    while (m.canFetchMore(QModelIndex()))
        m.fetchMore(QModelIndex());
    std::vector<int> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        // Group heading rows, marked on column 0, are not records.
        if (!model.data(model.index(r, 0), kGroupHeaderRole).toBool())
            rows.push_back(r);
    }

    if (source.columns.isEmpty())
        throw GridExportError(QStringLiteral("没有可导出的列"));

    // First pass: the type and size each field needs.
    const QList<QByteArray> names = fieldNames(source.columns);
    std::vector<FieldPlan> plans(source.columns.size());
    for (std::size_t i = 0; i < plans.size(); ++i) {
        FieldPlan& p = plans[i];
        p.name = names.at(static_cast<int>(i));
        const int column = source.columns.at(static_cast<int>(i)).column;
        // Every exported row is read once per column, so this pass costs columns times rows reads
        // of GridCellValue.
        for (int r : rows) {
            const QVariant v = GridCellValue(model, model.index(r, column));
            if (v.isNull() || !v.isValid())
                continue;
            p.textBytes = std::max(p.textBytes, static_cast<int>(toGbk(textOf(v)).size()));
            const int type = v.metaType().id();
            Kind kind = Kind::Text;
            if (type == QMetaType::QDate || type == QMetaType::QDateTime)
                kind = Kind::Date;
            else if (isNumber(v))
                kind = Kind::Number;
            // The first value sets the kind and any disagreement makes the column Text: 1, 2 and
            // "x" give Text, while dates mixed with date-times stay Date.
            if (p.kind == Kind::Empty)
                p.kind = kind;
            else if (p.kind != kind)
                p.kind = Kind::Text;
            if (kind == Kind::Number) {
                const double d = v.toDouble();
                p.negative = p.negative || d < 0;
                // For example, -123.45: whole is 123, log10 gives 2.09, so 3 digits; decimals 2
                // and negative true give width 1 + 3 + 3 = 7.
                const double whole = std::floor(std::fabs(d));
                p.intDigits =
                    std::max(p.intDigits, whole < 1 ? 1 : static_cast<int>(std::log10(whole)) + 1);
                p.decimals = std::max(p.decimals, decimalsOf(d));
            }
        }
        if (p.kind == Kind::Number) {
            const int width =
                (p.negative ? 1 : 0) + p.intDigits + (p.decimals > 0 ? p.decimals + 1 : 0);
            if (width > kMaxNumber)
                p.kind = Kind::Text;
        }
    }

    DbfFile dbf(path);
    for (const FieldPlan& p : plans) {
        // Fields are added in plan order, so plan index i is the field number the second pass
        // writes to; DBFAddField reports failure as a negative index.
        int added = -1;
        switch (p.kind) {
            case Kind::Number: {
                const int width =
                    (p.negative ? 1 : 0) + p.intDigits + (p.decimals > 0 ? p.decimals + 1 : 0);
                added = DBFAddField(dbf.get(), p.name.constData(), FTDouble, width, p.decimals);
                break;
            }
            case Kind::Date:
                added = DBFAddField(dbf.get(), p.name.constData(), FTDate, 8, 0);
                break;
            // A column with no values keeps textBytes 1, giving a one-byte text field whose cells
            // are all written as NULL.
            case Kind::Empty:
            case Kind::Text:
                added = DBFAddField(dbf.get(), p.name.constData(), FTString,
                                    std::min(p.textBytes, kMaxText), 0);
                break;
        }
        if (added < 0)
            dbf.fail();
    }

    // Second pass: the records.
    int record = 0;
    for (int r : rows) {
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const FieldPlan& p = plans[i];
            const int field = static_cast<int>(i);
            const QVariant v =
                GridCellValue(model, model.index(r, source.columns.at(field).column));
            int ok = 1;
            if (v.isNull() || !v.isValid()) {
                ok = DBFWriteNULLAttribute(dbf.get(), record, field);
            } else if (p.kind == Kind::Number) {
                ok = DBFWriteDoubleAttribute(dbf.get(), record, field, v.toDouble());
            } else if (p.kind == Kind::Date) {
                // Dates go in as the eight characters yyyyMMdd; a date-time keeps only its date.
                const QDate d =
                    v.metaType().id() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
                const QByteArray text = d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
                ok = DBFWriteAttributeDirectly(dbf.get(), record, field,
                                               const_cast<char*>(text.constData()));
            } else {
                // The field is min(longest value, 254) bytes wide and every value is cut to 254,
                // so the cut text always fits its field.
                const QByteArray text = gbkCut(textOf(v), kMaxText);
                ok = DBFWriteStringAttribute(dbf.get(), record, field, text.constData());
            }
            if (!ok)
                dbf.fail();
        }
        // Only exported rows advance the record number, so skipped group headings leave no empty
        // records.
        ++record;
    }
    // Closing here writes the table out and clears the handle, so the destructor does nothing
    // more.
    dbf.close();
}

}  // namespace vv::hostapp
