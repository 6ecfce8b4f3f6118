/*
 * Shapes a roster dataset the way the preview grid shows it. A read-only DatasetModel supplies
 * column captions from the caption catalogue. A GridDisplayProxy on top of it shows code names for
 * columns whose field has an edit style with a code map. source() turns that view into an export
 * source without the roster's hidden fields.
 */
#include "RosterModel.h"

#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "hostapp/CodedValues.h"
#include "hostapp/GridExport.h"
#include "reports/roster/RosterDesign.h"
#include "reports/roster/RosterQuery.h"

#include <algorithm>

namespace vv::app {

RosterModel::RosterModel(Connection& conn, Dataset& ds) : ds_(ds), model_(ds) {
    // The catalogue is loaded before the caption provider is set, because the provider reads it on
    // each request.
    catalog_.load(conn);
    const QString table = reports::kEmployeeTable;
    model_.setCaptionProvider(
        [this, table](const QString& field) { return catalog_.caption(table, field); });
    model_.setReadOnly(true);
    QHash<int, std::shared_ptr<const hostapp::CodeMap>> codes;
    for (int c = 0; c < model_.columnCount(); ++c) {
        const int f = model_.fieldOfColumn(c);
        // Columns with no field, or with a field that is not a data field (such as a calculated
        // one), get no codes.
        if (f < 0 || ds.fieldKind(f) != FieldKind::Data)
            continue;
        const QString style = catalog_.editStyle(table, ds.fieldName(f));
        if (style.isEmpty())
            continue;
        // A style with no map leaves the column showing its stored values.
        if (auto map = hostapp::CodedValues::of(conn).map(style))
            codes.insert(c, map);
    }
    display_.setSourceModel(&model_);
    display_.setCodes(codes);
}

host::GridExportSource RosterModel::source(const reports::RosterQuery& query,
                                           const QString& title) const {
    host::GridExportSource source = hostapp::GridSourceOf(display_, title);
    const QStringList hidden = reports::rosterHiddenFields(query);
    // Hidden field names are compared in upper case, and columns without a field are always kept.
    source.columns.erase(std::remove_if(source.columns.begin(), source.columns.end(),
                                        [&](const host::GridColumn& c) {
                                            const int f = fieldOfColumn(c.column);
                                            return f >= 0 &&
                                                   hidden.contains(ds_.fieldName(f).toUpper());
                                        }),
                         source.columns.end());
    return source;
}

}  // namespace vv::app
