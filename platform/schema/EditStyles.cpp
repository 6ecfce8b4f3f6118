/*
 * Holds the fixed PBCATEDT edit styles in a list built once, on first use, and finds a style by
 * name, ignoring case. Lists, reference lookups, check styles and masks are entries of that list.
 * Data-dictionary styles are not in it: dictionaryStyleName makes them from a category code and
 * dictionaryCategoryOf reads the code back, so the two functions must keep the same WHERECODE="…"
 * form.
 */
#include "schema/EditStyles.h"

namespace vv::schema {

namespace {

// Builds a type-88 style whose values are the table, key column and display column, at sequences
// 1, 2 and 3.
EditStyleDef lookup(const char* name, const char* table, const char* keyColumn,
                    const char* displayColumn) {
    return {name, kEditLookup, {table, keyColumn, displayColumn}};
}

// In a list, the "0" header is followed by display/stored pairs. LIST_TABLEBUILT, for example,
// shows 已建立 but stores "1". Most lists store the display text itself.
std::vector<EditStyleDef> makeStyles() {
    return {
        // Fixed choice lists: "0" header, then display / stored pairs.
        {"LIST_GENDER",
         kEditList,
         {"0", "未知", "未知", "男", "男", "女", "女", "未指定", "未指定"}},
        {"LIST_YESNO", kEditList, {"0", "是", "是", "否", "否"}},
        {"LIST_RESIDENCE", kEditList, {"0", "城镇", "城镇", "农村", "农村"}},
        {"LIST_HASCHILDREN", kEditList, {"0", "未指定", "未指定", "有", "有", "无", "无"}},
        {"LIST_PAYWYJ",
         kEditList,
         {"0", "不需缴纳", "不需缴纳", "已缴纳", "已缴纳", "未缴纳", "未缴纳"}},
        {"LIST_TABLEBUILT", kEditList, {"0", "已建立", "1", "未建立", "0"}},
        {"LIST_REQUIRED", kEditList, {"0", "必填", "1", "可空", "0"}},
        {"LIST_COLUMNTYPE",
         kEditList,
         {"0", "字符串", "Varchar", "单个字符", "Char", "数值", "NUMERIC", "日期", "Date"}},
        {"LIST_EXECFLAG",
         kEditList,
         {"0", "执行良好", "执行良好", "已终止", "已终止", "已解除", "已解除"}},
        // Lookups in named reference tables.
        lookup("REF_DA_TITLE", "DA_TITLE", "IDCODE", "NAME"),
        lookup("REF_DA_TITLELEVEL", "DA_TITLELEVEL", "IDCODE", "NAME"),
        lookup("REF_DA_POSITION", "DA_POSITION", "IDCODE", "NAME"),
        lookup("REF_DA_POSITIONLEVEL", "DA_POSITIONLEVEL", "IDCODE", "NAME"),
        lookup("REF_DA_EDUCATELEVEL", "DA_EDUCATELEVEL", "IDCODE", "NAME"),
        lookup("REF_DA_DEGREELEVEL", "DA_DEGREELEVEL", "IDCODE", "NAME"),
        lookup("REF_DA_SPECIAL", "DA_SPECIAL", "IDCODE", "NAME"),
        lookup("REF_DA_FOREIGNLANGUAGE", "DA_FOREIGNLANGUAGE", "IDCODE", "NAME"),
        lookup("REF_DA_RELATION", "DA_RELATION", "IDCODE", "NAME"),
        lookup("REF_DA_COUNTRY", "DA_COUNTRY", "ENAME", "CNAME"),
        lookup("REF_DA_PROVINCEANDCITY", "DA_PROVINCEANDCITY", "IDCODE", "NAME"),
        lookup("REF_JC_UNIT", "JC_UNIT", "UNITCODE", "UNITNAME"),
        lookup("REF_JC_EMPLOYEE", "JC_EMPLOYEE", "EMPID", "NAME"),
        lookup("REF_JC_PERSONSTATE", "JC_PERSONSTATE", "STATEVALUE", "PERSONSTATE"),
        lookup("REF_JC_JOBPARAMETER", "JC_JOBPARAMETER", "ID", "JOB"),
        lookup("REF_JC_OFFICIALSERIES", "JC_OFFICIALSERIES", "ID", "DES"),
        lookup("REF_JC_APARTITEMS", "JC_APARTITEMS", "ITEMID", "DES"),
        lookup("REF_BX_FORMULARDEFINE", "BX_FORMULARDEFINE", "ID", "INSURANCENAME"),
        // Check styles and masks offered to user-defined columns.
        {"CHECK_YESNO", kEditCheck, {"是", "否"}},
        {"CHECK_01", kEditCheck, {"1", "0"}},
        {"MASK_ZIPCODE", kEditMask, {"000000"}},
        {"MASK_MOBILE", kEditMask, {"00000000000"}},
        {"MASK_PHONE", kEditMask, {"0000-00000000"}},
        {"MASK_YEARMONTH", kEditMask, {"0000-00"}},
    };
}

}  // namespace

const std::vector<EditStyleDef>& editStyles() {
    // The static local is built on the first call. Pointers returned by findEditStyle stay valid
    // for the rest of the program.
    static const std::vector<EditStyleDef> styles = makeStyles();
    return styles;
}

// Dictionary style names are not in the list, so they return null here; use dictionaryCategoryOf
// for them.
const EditStyleDef* findEditStyle(const QString& name) {
    for (const EditStyleDef& s : editStyles()) {
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

QString dictionaryStyleName(const QString& categoryCode) {
    // The code is inserted as is, with no escaping: "AB" gives WHERECODE="AB".
    return QStringLiteral("WHERECODE=\"%1\"").arg(categoryCode);
}

// For WHERECODE="AB" the prefix is 11 characters and the name 14, so mid(11, 14-11-1) yields "AB".
// The prefix is matched ignoring case; anything else returns an empty text.
QString dictionaryCategoryOf(const QString& styleName) {
    static const QLatin1String prefix("WHERECODE=\"");
    if (!styleName.startsWith(prefix, Qt::CaseInsensitive) || !styleName.endsWith(QLatin1Char('"')))
        return {};
    return styleName.mid(prefix.size(), styleName.size() - prefix.size() - 1);
}

}  // namespace vv::schema
