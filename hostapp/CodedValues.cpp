/*
 * Maps stored column codes to display texts per edit style, with one cache per connection.
 * CodedValues::of finds or creates the cache by connection name. map() reads all PBCATEDT rows
 * once, groups them by upper-case style name, and resolves a style the first time it is asked,
 * either from its fixed list or by querying its lookup table. The result, nullptr included, stays
 * in maps_ until forget() drops the whole cache. CodeMap keeps items in insertion order with a
 * text-key index and a whole-number index, so 5, 5.0 and "5" find the same item.
 */
#include "hostapp/CodedValues.h"

#include "db/Connection.h"
#include "db/Identifiers.h"
#include "schema/EditStyles.h"

#include <QSqlQuery>
#include <QtGlobal>
#include <cmath>
#include <map>

namespace vv::hostapp {

// --- CodeMap ---------------------------------------------------------------------------------

QString CodeMap::keyOf(const QVariant& value) {
    // Null and invalid values share the empty key, so a code stored as empty text matches them.
    if (value.isNull() || !value.isValid())
        return {};
    const int type = value.metaType().id();
    // Whole doubles drop their fraction: 5.0 gives "5"; the 1e15 bound keeps the value exact in a
    // double and within qlonglong. Other doubles keep 15 significant digits, so 2.5 gives "2.5".
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qlonglong>(d));
        return QString::number(d, 'g', 15);
    }
    QString text = value.toString().trimmed();
    // Numeric texts from a server ("5.0", "005" stays text: codes may carry leading zeros).
    if (text.endsWith(QLatin1String(".0")) && text.size() > 2) {
        bool ok = false;
        const qlonglong n = text.left(text.size() - 2).toLongLong(&ok);
        if (ok)
            return QString::number(n);
    }
    return text;
}

void CodeMap::add(const QVariant& stored, const QString& display) {
    const QString key = keyOf(stored);
    if (index_.contains(key))
        return;  // the first entry of a code wins, as a drop-down would find it
    const int at = static_cast<int>(items_.size());
    index_.insert(key, at);
    bool ok = false;
    // Only keys that round-trip exactly enter number_: "5" does, "005" does not, so a stored
    // integer 5 never matches the code "005".
    const qlonglong n = key.toLongLong(&ok);
    if (ok && QString::number(n) == key)
        number_.insert(n, at);
    items_.append({stored, display});
}

int CodeMap::find(const QVariant& stored) const {
    // Null looks up the empty key directly, the key keyOf would give it.
    if (stored.isNull() || !stored.isValid())
        return index_.value(QString(), -1);
    switch (stored.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            // Their key is the number's own text, so only number keys can match.
            return number_.value(stored.toLongLong(), -1);
        // A double with a fraction falls through to the text key.
        case QMetaType::Double: {
            const double d = stored.toDouble();
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
                return number_.value(static_cast<qlonglong>(d), -1);
            break;
        }
        default:
            break;
    }
    // Texts, floats and other types go through keyOf, so the text "5.0" still reaches the key "5".
    return index_.value(keyOf(stored), -1);
}

std::optional<QString> CodeMap::display(const QVariant& stored) const {
    const int at = find(stored);
    if (at < 0)
        return std::nullopt;
    return items_.at(at).display;
}

int CodeMap::indexOf(const QVariant& stored) const {
    return find(stored);
}

// --- CodedValues -----------------------------------------------------------------------------

namespace {

// One cache per connection, by the connection's unique name (an address could be reused by
// the next connection).
std::map<QString, std::unique_ptr<CodedValues>>& caches() {
    // A function-local static, created on first use.
    static std::map<QString, std::unique_ptr<CodedValues>> all;
    return all;
}

}  // namespace

CodedValues& CodedValues::of(Connection& conn) {
    auto& all = caches();
    auto it = all.find(conn.connectionName());
    if (it == all.end())
        it = all.emplace(conn.connectionName(), std::unique_ptr<CodedValues>(new CodedValues(conn)))
                 .first;
    return *it->second;
}

// Erasing destroys the cache, so a reference returned by of() for this connection must not be used
// afterwards; CodeMaps already handed out live on through their shared_ptr.
void CodedValues::forget(const Connection& conn) {
    caches().erase(conn.connectionName());
}

void CodedValues::loadStyles() {
    // Set before the query, so a failing read is not repeated on every later call.
    stylesLoaded_ = true;
    QSqlQuery q =
        conn_.select(QStringLiteral("select PBE_NAME, PBE_EDIT, PBE_TYPE, PBE_SEQN from PBCATEDT"));
    while (q.next()) {
        // Rows are grouped by the trimmed upper-case name, the same form map() looks up; a
        // repeated sequence overwrites the earlier text.
        StyleRow& row = styles_[q.value(0).toString().trimmed().toUpper()];
        row.type = q.value(2).toInt();
        row.values.insert(q.value(3).toInt(), q.value(1).toString());
    }
}

std::shared_ptr<const CodeMap> CodedValues::map(const QString& styleName) {
    const QString name = styleName.trimmed().toUpper();
    if (name.isEmpty())
        return nullptr;
    const auto cached = maps_.constFind(name);
    if (cached != maps_.constEnd())
        return *cached;
    if (!stylesLoaded_)
        loadStyles();
    std::shared_ptr<const CodeMap> result;
    const auto style = styles_.constFind(name);
    if (style != styles_.constEnd())
        result = resolve(styleName.trimmed(), *style);
    // Misses are cached as nullptr too, so an unknown style later costs one hash lookup.
    maps_.insert(name, result);
    return result;
}

std::shared_ptr<const CodeMap> CodedValues::resolve(const QString& name, const StyleRow& style) {
    if (style.type == schema::kEditList) {
        auto codes = std::make_shared<CodeMap>();
        // Sequence 1 is the header; then display at 2k, stored at 2k + 1.
        for (int seq = 2; style.values.contains(seq); seq += 2)
            codes->add(style.values.value(seq + 1), style.values.value(seq));
        // A list with no pairs counts as not coded.
        return codes->isEmpty() ? nullptr : codes;
    }
    if (style.type == schema::kEditLookup) {
        const QString table = style.values.value(1).trimmed();
        const QString key = style.values.value(2).trimmed();
        const QString display = style.values.value(3).trimmed();
        if (table.isEmpty() || key.isEmpty() || display.isEmpty())
            return nullptr;
        // dictionaryCategoryOf gives the filter category from the style name; an empty category
        // reads the whole table.
        return readLookup(table, key, display, schema::dictionaryCategoryOf(name));
    }
    return nullptr;
}

std::shared_ptr<const CodeMap> CodedValues::readLookup(const QString& table,
                                                       const QString& keyColumn,
                                                       const QString& displayColumn,
                                                       const QString& category) {
    try {
        // The names come from the catalogue rows, not from our code: used as the database
        // spells them, and refused when the table or a column does not exist.
        const SqlDialect& dialect = conn_.dialect();
        // The table is resolved to the database's own spelling; each wanted column is then matched
        // case-insensitively against its real columns and quoted, so only existing names reach the
        // SQL.
        const QString realTable = Identifiers::realTable(conn_, table);
        const QList<ColumnInfo> columns = dialect.columns(conn_, realTable);
        const auto column = [&](const QString& wanted) {
            for (const ColumnInfo& c : columns) {
                if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
                    return dialect.quoteIdentifier(c.name);
            }
            throw DbError(QStringLiteral("表“%1”中没有列“%2”").arg(table, wanted));
        };
        const QString k = column(keyColumn);
        QString sql = QStringLiteral("select %1, %2 from %3")
                          .arg(k, column(displayColumn), dialect.quoteIdentifier(realTable));
        QVariantList params;
        if (!category.isEmpty()) {
            // The category filter needs a CODE column; without one the lambda throws and the style
            // resolves to nullptr.
            sql += QStringLiteral(" where %1 = ?").arg(column(QStringLiteral("CODE")));
            params << category;
        }
        // Ordered by key, so the drop-down follows key order and a duplicated key keeps its first
        // row.
        sql += QStringLiteral(" order by %1").arg(k);
        auto codes = std::make_shared<CodeMap>();
        QSqlQuery q = conn_.select(sql, params);
        while (q.next())
            codes->add(q.value(0), q.value(1).toString());
        return codes;
    } catch (const DbError& e) {
        qWarning("edit style on %s: %s", qPrintable(table), qPrintable(e.message()));
        return nullptr;
    }
}

}  // namespace vv::hostapp
