// The roster streamed to delimited text. Each cell's text is the one the preview grid shows
// (its model's value of the stored cell, a coded column's name, then the grid's text of that
// value), made from the database's value without a QVariant or QString per cell on the usual
// path: texts are copied as the UTF-8 the database holds, numbers and days written into the
// line's buffer, a coded column's name looked up once per distinct stored value.

#include "RosterText.h"

#include "RosterModel.h"

#include "dataset/CellText.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/RowCursor.h"
#include "hostapp/CodedValues.h"
#include "hostapp/DelimitedText.h"
#include "reports/roster/RosterQuery.h"
#include "util/DateSerial.h"

#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vv::app {

namespace {

// Qt's hash of a byte array is made to resist chosen keys, which costs more than the rest of
// a coded cell; these keys are a column's own values.
struct BytesHash {
    std::size_t operator()(const QByteArray& bytes) const {
        return std::hash<std::string_view>()(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
};

// One column of the output and how its cells become text.
struct ColumnPlan {
    int source = -1;  // the query's column; -1 for the age
    FieldType type = FieldType::Text;
    std::shared_ptr<const hostapp::CodeMap> codes;
    // A coded column's text per stored value, filled as values come.
    std::unordered_map<qint64, QByteArray> byNumber;
    std::unordered_map<QByteArray, QByteArray, BytesHash> byText;
};

// The day serial of a date cell as the dataset reads it; 0 for none.
double serialOf(const RowCursor& row, int c) {
    double serial = 0;
    if (row.kind(c) == RowCursor::Kind::Text && DateSerial::readIsoText(row.text(c), serial))
        return serial;
    return DateSerial::readDbValue(row.value(c), serial) ? serial : 0;
}

// The value the dataset keeps for a cell of a field type, as the grid's model hands it on
// (dates as their day); null for an empty cell.
QVariant storedValue(const RowCursor& row, int c, FieldType type) {
    const RowCursor::Kind kind = row.kind(c);
    if (kind == RowCursor::Kind::Null)
        return {};
    switch (type) {
        case FieldType::Integer: {
            if (kind == RowCursor::Kind::Integer)
                return QVariant(row.integer(c));
            const QVariant v = row.value(c);
            bool ok = false;
            qint64 x = v.toLongLong(&ok);
            if (!ok)
                x = static_cast<qint64>(std::llround(v.toDouble()));
            return QVariant(x);
        }
        case FieldType::Double:
            return QVariant(kind == RowCursor::Kind::Text ? row.value(c).toDouble() : row.real(c));
        case FieldType::Bool:
            return QVariant(row.value(c).toBool());
        case FieldType::DateTime: {
            const QDate day = DateSerial::toDate(serialOf(row, c));
            return day.isValid() ? QVariant(day) : QVariant();
        }
        case FieldType::Text:
            return kind == RowCursor::Kind::Text ? QVariant(QString::fromUtf8(row.text(c)))
                                                 : QVariant(row.value(c).toString());
        case FieldType::Blob:
            break;
    }
    return {};
}

// The grid's text of a stored value (GridCellText of the model's cell value).
void appendValueText(QByteArray& out, const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::LongLong:
            CellText::appendInteger(out, v.toLongLong());
            break;
        case QMetaType::Double:
            CellText::appendReal(out, v.toDouble());
            break;
        case QMetaType::Bool:
            out.append(CellText::yesNo(v.toBool()).toUtf8());
            break;
        case QMetaType::QDate:
            CellText::appendDay(out, v.toDate());
            break;
        case QMetaType::QString:
            out.append(v.toString().toUtf8());
            break;
        default:
            break;
    }
}

// The text of a plain (not coded) cell, the usual kinds without a QVariant.
void appendCell(QByteArray& out, const RowCursor& row, int c, FieldType type) {
    const RowCursor::Kind kind = row.kind(c);
    if (kind == RowCursor::Kind::Null)
        return;
    if (type == FieldType::Text && kind == RowCursor::Kind::Text) {
        out.append(row.text(c));
    } else if (type == FieldType::Integer && kind == RowCursor::Kind::Integer) {
        CellText::appendInteger(out, row.integer(c));
    } else if (type == FieldType::DateTime) {
        CellText::appendDay(out, DateSerial::toDate(serialOf(row, c)));
    } else {
        appendValueText(out, storedValue(row, c, type));
    }
}

// A coded cell: the code's name, or the value's own text when it is none of the codes.
void appendCoded(QByteArray& out, const RowCursor& row, int c, ColumnPlan& plan) {
    const RowCursor::Kind kind = row.kind(c);
    if (kind == RowCursor::Kind::Null)
        return;
    const auto textOf = [&] {
        const QVariant stored = storedValue(row, c, plan.type);
        QByteArray text;
        if (stored.isNull())
            return text;
        if (const std::optional<QString> name = plan.codes->display(stored))
            text = name->toUtf8();
        else
            appendValueText(text, stored);
        return text;
    };
    if (kind == RowCursor::Kind::Integer && plan.type == FieldType::Integer) {
        const qint64 key = row.integer(c);
        auto it = plan.byNumber.find(key);
        if (it == plan.byNumber.end())
            it = plan.byNumber.emplace(key, textOf()).first;
        out.append(it->second);
    } else if (kind == RowCursor::Kind::Text) {
        const QByteArrayView raw = row.text(c);
        // Looked up without copying the value; copied only when it is new.
        auto it = plan.byText.find(QByteArray::fromRawData(raw.data(), raw.size()));
        if (it == plan.byText.end())
            it = plan.byText.emplace(raw.toByteArray(), textOf()).first;
        out.append(it->second);
    } else {
        out.append(textOf());
    }
}

}  // namespace

int writeRosterText(Connection& conn, const reports::RosterQuery& query, const QDate& ageDay,
                    const QString& path) {
    // The preview's columns, captions and codes, from the statement's structure alone.
    Dataset shape(conn);
    shape.setSql(query.structureQuery);
    reports::prepareRosterDataset(shape, query, ageDay);
    shape.open();
    const RosterModel model(conn, shape);
    const host::GridExportSource source = model.source(query, QString());

    RowCursor rows(conn, query.sql());
    int dataFields = 0;
    while (dataFields < shape.fieldCount() && shape.fieldKind(dataFields) == FieldKind::Data)
        ++dataFields;
    if (rows.columnCount() != dataFields)
        throw DbError(QStringLiteral("花名册查询的列与其结构不符"), query.sql());
    const int birthday = shape.fieldIndex(QStringLiteral("BIRTHDAY"));

    std::vector<ColumnPlan> plans;
    for (const host::GridColumn& c : source.columns) {
        ColumnPlan plan;
        const int f = model.fieldOfColumn(c.column);
        plan.type = shape.fieldType(f);
        if (shape.fieldKind(f) == FieldKind::Data) {
            plan.source = f;
            plan.codes = model.codesOf(c.column);
        } else if (birthday < 0 || shape.fieldKind(birthday) != FieldKind::Data) {
            throw DbError(QStringLiteral("花名册的年龄需要出生日期"), query.sql());
        }
        plans.push_back(std::move(plan));
    }

    hostapp::DelimitedTextWriter out(path, {QLatin1Char(','), host::TextEncoding::Utf8Bom, true});
    for (const host::GridColumn& c : source.columns)
        out.cell(c.caption);
    out.endRow();
    int count = 0;
    while (rows.next()) {
        ++count;
        for (ColumnPlan& plan : plans) {
            QByteArray& cell = out.beginCell();
            if (plan.source < 0) {
                // The age, as the preview's calculated field computes it.
                const QVariant age =
                    reports::rosterAge(DateSerial::toDate(serialOf(rows, birthday)), ageDay);
                if (!age.isNull())
                    CellText::appendInteger(cell, age.toLongLong());
            } else if (plan.codes) {
                appendCoded(cell, rows, plan.source, plan);
            } else {
                appendCell(cell, rows, plan.source, plan.type);
            }
            out.endCell();
        }
        out.endRow();
    }
    out.commit();
    return count;
}

}  // namespace vv::app
