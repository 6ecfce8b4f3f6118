#pragma once

#include "db/SqlDialect.h"

#include <vector>

namespace vv::schema {

// One column of a table of ours. The caption is the Chinese column label that grids and
// searches show (it becomes the PBCATCOL row); editStyle names a PBCATEDT style for coded
// columns ("" = none).
struct ColumnDef {
    const char* name;
    ColType type;
    int size = 0;   // Text: length; Numeric: precision
    int scale = 0;  // Numeric only
    const char* caption = "";
    const char* editStyle = "";
    bool notNull = false;
    const char* defaultSql = nullptr;  // a literal accepted by both backends, e.g. "0" or "'否'"
};

struct IndexDef {
    std::vector<const char*> columns;
    bool unique = false;
};

struct TableDef {
    const char* name;  // upper case, as the catalogue keeps it
    std::vector<ColumnDef> columns;
    std::vector<const char*> primaryKey;
    std::vector<IndexDef> indexes;
    bool captions = false;  // write PBCATCOL rows for this table
};

// Tables by subsystem; each function appends its tables.
void addHostTables(std::vector<TableDef>& out);
void addReferenceTables(std::vector<TableDef>& out);
void addEmployeeTables(std::vector<TableDef>& out);
void addEventTables(std::vector<TableDef>& out);
void addCareerTables(std::vector<TableDef>& out);
void addReportTables(std::vector<TableDef>& out);
void addOtherModuleTables(std::vector<TableDef>& out);  // ZP_, XC_, BX_, HT_

// Every table of the current schema version, in creation order.
const std::vector<TableDef>& allTables();
// nullptr when unknown; the name is compared without regard to case.
const TableDef* findTable(const QString& name);

}  // namespace vv::schema
