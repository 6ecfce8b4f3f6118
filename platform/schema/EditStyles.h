#pragma once

#include <QString>
#include <vector>

namespace vv::schema {

// PBE_TYPE values of the edit-style catalogue PBCATEDT.
enum EditStyleType {
    kEditCheck = 85,   // check box: the checked and the unchecked stored value
    kEditList = 87,    // drop-down list: sequence 1 is the header ("0"), then each entry's
                       // display text at an even sequence and its stored value at the next one
    kEditLookup = 88,  // lookup: table at sequence 1, key column at 2, display column at 3
    kEditMask = 90,    // edit mask: the mask at sequence 1
};

// One style as its PBCATEDT rows hold it: values[i] is PBE_EDIT at sequence i + 1.
struct EditStyleDef {
    const char* name;
    int type;
    std::vector<const char*> values;
};

// The fixed styles of our schema: lists, reference-table lookups, check styles and masks.
// The data-dictionary lookups (WHERECODE="XX") are not listed here; dictionaryStyle() makes
// them for any category.
const std::vector<EditStyleDef>& editStyles();
const EditStyleDef* findEditStyle(const QString& name);

// The style name of a data-dictionary category: WHERECODE="XX".
QString dictionaryStyleName(const QString& categoryCode);
// The category of a dictionary style name, or an empty text when it is none.
QString dictionaryCategoryOf(const QString& styleName);

}  // namespace vv::schema
