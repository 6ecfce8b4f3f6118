/*
 * Support routines the import window uses around a configuration. They list a system table's
 * columns with their catalogue captions, choose each correspondence row's import method from the
 * style of its target column, pair source columns that have no target with target columns by
 * caption or name, and turn report values and actions into display text. The lists passed in are
 * changed in place, and the counts returned tell the caller how many rows changed.
 */
#include "import/core/ZdiSetup.h"

#include "db/Connection.h"
#include "db/Identifiers.h"
#include "import/core/ColumnCatalog.h"
#include "util/DateSerial.h"

#include <QSet>

namespace vv::import {

// The name is resolved through Identifiers::realTable before it is listed. Column names are
// upper-cased to keep TargetColumn's rule and to match the upper-case set that autoMatchPairs
// builds.
QList<TargetColumn> targetColumns(Connection& conn, const QString& table) {
    const QString real = Identifiers::realTable(conn, table.trimmed());
    ColumnCatalog catalog(conn, real);
    QList<TargetColumn> out;
    for (const ColumnInfo& c : conn.dialect().columns(conn, real)) {
        const QString name = c.name.toUpper();
        out.append({name, catalog.caption(name)});
    }
    return out;
}

// Style types 87 and 88 give zmManual. Only rows whose method actually changes are counted, so a
// second call on the same rows returns 0.
int AutoCalculateImportMethord(Connection& conn, const QString& table, QList<ZdiFieldPair>& pairs) {
    ColumnCatalog catalog(conn, table.trimmed().toUpper());
    int changed = 0;
    for (ZdiFieldPair& p : pairs) {
        const int type = catalog.styleType(catalog.styleOf(p.DestFieldCode));
        const int method = type == 87 || type == 88 ? zmManual : zmDirect;
        if (p.ImportMethord != method) {
            p.ImportMethord = method;
            ++changed;
        }
    }
    return changed;
}

int autoMatchPairs(QList<ZdiFieldPair>& pairs, const QList<TargetColumn>& targets) {
    // Blank text never matches, so an empty caption cannot pair with an empty caption.
    const auto same = [](const QString& a, const QString& b) {
        return !a.trimmed().isEmpty() && a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
    };
    // Seeded with the targets that rows already use, upper-cased like the target names, so those
    // targets cannot be chosen again.
    QSet<QString> used;
    for (const ZdiFieldPair& p : pairs)
        if (!p.DestFieldCode.isEmpty())
            used.insert(p.DestFieldCode.toUpper());
    int matched = 0;
    for (ZdiFieldPair& p : pairs) {
        if (!p.DestFieldCode.isEmpty())
            continue;
        // Captions first: a source caption says what the column holds better than its name.
        const TargetColumn* found = nullptr;
        for (const TargetColumn& t : targets)
            if (!used.contains(t.name) &&
                (same(p.SourceFieldName, t.caption) || same(p.SourceFieldCode, t.caption))) {
                found = &t;
                break;
            }
        // Runs only when the caption pass found nothing. For example, a source column AGE with a
        // blank caption does not match the caption of target AGE, but it matches the target's name
        // here.
        for (int i = 0; !found && i < targets.size(); ++i)
            if (!used.contains(targets.at(i).name) &&
                (same(p.SourceFieldCode, targets.at(i).name) ||
                 same(p.SourceFieldName, targets.at(i).name)))
                found = &targets.at(i);
        if (!found)
            continue;
        p.DestFieldCode = found->name;
        p.DestFieldName = found->caption;
        // Marked as used at once, so a later row in the same call cannot take the same target.
        used.insert(found->name);
        ++matched;
    }
    return matched;
}

QString reportValueText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    // Dates go through DateSerial::parseDbValue; a value at midnight shows only its ISO date, and
    // any other time shows the full ISO date-time.
    if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate) {
        const QDateTime dt = DateSerial::parseDbValue(v);
        return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                        : dt.toString(Qt::ISODate);
    }
    return v.toString();
}

// Skip, and any value outside the enum, falls through to the skip caption.
QString reportActionText(ZdiRowReport::Action action) {
    switch (action) {
        case ZdiRowReport::Insert:
            return QStringLiteral("新增");
        case ZdiRowReport::Update:
            return QStringLiteral("更新");
        case ZdiRowReport::NoPerson:
            return QStringLiteral("无对应人员，跳过");
        case ZdiRowReport::Skip:
            break;
    }
    return QStringLiteral("跳过");
}

}  // namespace vv::import
