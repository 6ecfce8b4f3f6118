/*
 * Builds the table list once, on first use, by calling each module's adder in a fixed order.
 * findTable looks a table up by name, ignoring case.
 */
#include "schema/TableDef.h"

namespace vv::schema {

const std::vector<TableDef>& allTables() {
    static const std::vector<TableDef> tables = [] {
        std::vector<TableDef> out;
        addHostTables(out);
        addReferenceTables(out);
        addEmployeeTables(out);
        addEventTables(out);
        addCareerTables(out);
        addReportTables(out);
        addOtherModuleTables(out);
        return out;
    }();
    return tables;
}

// A linear scan that returns the first match, or null when nothing matches.
const TableDef* findTable(const QString& name) {
    for (const TableDef& t : allTables()) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

}  // namespace vv::schema
