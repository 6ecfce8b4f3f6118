/*
 * Turns a quick-search description into a SQL statement, a key column and shown columns, runs the
 * statement, and offers its rows in a flat picker. parse reads the description, quickSearchItems
 * maps each result row to a picker item through cellText, and CreateQSFrm joins the two. It shows
 * the picker through the dialog service when one is given, else through the host dialog.
 */
#include "host/QuickSearch.h"

#include "hostapp/QuickSearch.h"

#include "db/Connection.h"
#include "host/Dialogs.h"
#include "hostapp/PickerDialog.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace vv::hostapp {

namespace {

// Renders a cell for display. Null is empty, a date-time at midnight shows its date alone, and a
// whole double loses its fraction (42.0 gives "42", 0.1 stays "0.1" at up to 15 significant
// digits). Any other value is its trimmed text.
QString cellText(const QVariant& v) {
    if (v.isNull())
        return {};
    switch (v.typeId()) {
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                            : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        case QMetaType::QDate:
            return v.toDate().toString(Qt::ISODate);
        case QMetaType::Double: {
            const double d = v.toDouble();
            if (d == static_cast<double>(static_cast<qlonglong>(d)))
                return QString::number(static_cast<qlonglong>(d));
            return QString::number(d, 'g', 15);
        }
        default:
            return v.toString().trimmed();
    }
}

}  // namespace

std::optional<QuickSearchSpec> QuickSearchSpec::parse(const QString& description) {
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    const QStringList lines = description.split(lineBreak);
    QuickSearchSpec spec;
    int i = 0;
    // Returns the next non-blank trimmed line, or empty once the lines run out, so blank lines
    // anywhere are skipped and the statement has to fit on one line.
    auto nextLine = [&lines, &i]() -> QString {
        while (i < lines.size()) {
            const QString t = lines[i++].trimmed();
            if (!t.isEmpty())
                return t;
        }
        return {};
    };
    spec.sql = nextLine();
    spec.keyColumn = nextLine();
    if (spec.sql.isEmpty() || spec.keyColumn.isEmpty())
        return std::nullopt;
    // Each remaining line is "column=caption" or just "column": "CODE = Code" gives (CODE, Code),
    // "NAME" and "NAME=" both give (NAME, NAME), and "=Code" is dropped.
    for (QString line = nextLine(); !line.isEmpty(); line = nextLine()) {
        const int eq = line.indexOf(QLatin1Char('='));
        const QString column = (eq < 0 ? line : line.left(eq)).trimmed();
        const QString caption = eq < 0 ? column : line.mid(eq + 1).trimmed();
        if (!column.isEmpty())
            spec.columns.append({column, caption.isEmpty() ? column : caption});
    }
    return spec;
}

QStringList QuickSearchSpec::captions() const {
    QStringList out;
    for (const auto& c : columns)
        out << c.second;
    return out;
}

QList<host::PickItem> quickSearchItems(Connection& conn, const QuickSearchSpec& spec) {
    QSqlQuery q = conn.select(spec.sql);
    // Backends spell result names differently (PostgreSQL folds them to lower case); the
    // record's own look-up ignores case.
    const QSqlRecord record = q.record();
    // The key and every shown column must be in the result, else a DbError carries the statement.
    const int key = record.indexOf(spec.keyColumn);
    if (key < 0)
        throw DbError(QStringLiteral("快速查找的结果中没有列“%1”").arg(spec.keyColumn), spec.sql);
    QList<int> shown;
    for (const auto& c : spec.columns) {
        const int at = record.indexOf(c.first);
        if (at < 0)
            throw DbError(QStringLiteral("快速查找的结果中没有列“%1”").arg(c.first), spec.sql);
        shown << at;
    }
    QList<host::PickItem> items;
    while (q.next()) {
        // Rows whose key is null are skipped.
        if (q.value(key).isNull())
            continue;
        host::PickItem item;
        item.key = cellText(q.value(key));
        for (int i = 0; i < shown.size(); ++i) {
            const QString text = cellText(q.value(shown[i]));
            // The first shown column becomes the caption and the rest extra columns; with no shown
            // columns, the key serves as the caption.
            if (i == 0)
                item.caption = text;
            else
                item.columns << text;
        }
        if (shown.isEmpty())
            item.caption = item.key;
        items << item;
    }
    return items;
}

std::optional<QString> CreateQSFrm(Connection& conn, host::TQuickSearchStyle style,
                                   const QString& description, host::IDialogService* dialogs,
                                   const QString& title, QWidget* parent) {
    // Only the string-description style is handled; every other style returns nothing without
    // querying.
    if (style != host::qsByStrRes)
        return std::nullopt;
    const std::optional<QuickSearchSpec> spec = QuickSearchSpec::parse(description);
    if (!spec)
        return std::nullopt;
    const QList<host::PickItem> items = quickSearchItems(conn, *spec);
    // Both routes show a flat list headed by the shown columns' captions.
    if (dialogs)
        return dialogs->pick(title, items, false, spec->captions());
    return runPickerDialog(parent, title, items, false, spec->captions());
}

}  // namespace vv::hostapp
