#pragma once

// Short constructors for the table definitions, so that a table reads as one column per line.
// Only the tables_*.cpp files use them.

#include "schema/TableDef.h"

// Edit-style names (the PBCATEDT rows a column's editor is built from; see EditStyles.h):
//  - WHERECODE="XX"  a DA_DATADICTIONARY lookup of category XX (type 88). The name is the one
//                    the person-table designer writes for its own dictionary columns, and the
//                    importers read the category back from between the double quotes.
//  - REF_<TABLE>     a lookup in a named reference table (type 88), e.g. REF_DA_TITLE.
//  - LIST_<NAME>     a fixed choice list with display and stored texts (type 87).
//  - CHECK_<NAME>    a check box style (type 85); MASK_<NAME> an edit mask (type 90).
#define VV_DICT(code) "WHERECODE=\"" code "\""

namespace vv::schema::cols {

inline ColumnDef base(const char* name, ColType type, int size, int scale, const char* caption,
                      const char* style) {
    ColumnDef c{name, type};
    c.size = size;
    c.scale = scale;
    c.caption = caption;
    c.editStyle = style;
    return c;
}

// An integer key column: never null.
inline ColumnDef key(const char* name, const char* caption = "") {
    ColumnDef c = base(name, ColType::Integer, 0, 0, caption, "");
    c.notNull = true;
    return c;
}
// A key that is a person's EMPID: shown by the person's name.
inline ColumnDef personKey(const char* name, const char* caption) {
    ColumnDef c = key(name, caption);
    c.editStyle = "REF_JC_EMPLOYEE";
    return c;
}
// A text key column of the given size: never null.
inline ColumnDef textKey(const char* name, int size, const char* caption = "") {
    ColumnDef c = base(name, ColType::Text, size, 0, caption, "");
    c.notNull = true;
    return c;
}
inline ColumnDef integer(const char* name, const char* caption = "", const char* style = "") {
    return base(name, ColType::Integer, 0, 0, caption, style);
}
inline ColumnDef bigint(const char* name, const char* caption = "") {
    return base(name, ColType::BigInt, 0, 0, caption, "");
}
inline ColumnDef text(const char* name, int size, const char* caption = "",
                      const char* style = "") {
    return base(name, ColType::Text, size, 0, caption, style);
}
inline ColumnDef numeric(const char* name, int precision, int scale, const char* caption = "") {
    return base(name, ColType::Numeric, precision, scale, caption, "");
}
inline ColumnDef date(const char* name, const char* caption = "") {
    return base(name, ColType::DateTime, 0, 0, caption, "");
}
inline ColumnDef memo(const char* name, const char* caption = "") {
    return base(name, ColType::Memo, 0, 0, caption, "");
}
inline ColumnDef blob(const char* name, const char* caption = "") {
    return base(name, ColType::Blob, 0, 0, caption, "");
}
// Integer ID of a DA_DATADICTIONARY item; pass VV_DICT("XX") as the style.
inline ColumnDef dict(const char* name, const char* style, const char* caption) {
    return base(name, ColType::Integer, 0, 0, caption, style);
}
// "是"/"否" text.
inline ColumnDef yesNo(const char* name, const char* caption) {
    return base(name, ColType::Text, 2, 0, caption, "LIST_YESNO");
}
// Unit or post code of jc_unit.
inline ColumnDef unit(const char* name, const char* caption, int size = 10) {
    return base(name, ColType::Text, size, 0, caption, "REF_JC_UNIT");
}
// EMPID of another person (approver, responsible person and the like).
inline ColumnDef person(const char* name, const char* caption) {
    return base(name, ColType::Integer, 0, 0, caption, "REF_JC_EMPLOYEE");
}
// The audit pair most event tables carry.
inline ColumnDef createDate() {
    return date("CREATEDATE", "创建时间");
}
inline ColumnDef createUser() {
    return integer("CREATEUSER", "创建人");
}

}  // namespace vv::schema::cols
