// The column catalogue: captions (PBCATCOL) from the table definitions and the edit styles
// (PBCATEDT) the captioned columns name.

#include "schema/EditStyles.h"
#include "schema/TableDef.h"
#include "seed/SeedSupport.h"

namespace vv::seed::detail {

namespace {

// Catalogue owner of the rows we deliver; user-defined columns carry the database user.
const char* const kOwner = "ZOMARWORK";
// Alignment and case codes of the catalogue: 23 = left, 25 = centred header, 26 = any case.
constexpr int kLeft = 23;
// Writes one PBCATCOL row per captioned column of each table that opts in to captions, then the
// PBCATEDT rows: the fixed edit styles followed by a generated lookup style for each dictionary
// category. Table and column IDs are one-based positions in schema::allTables() and in each
// table's column list, so the order of the table definitions decides the IDs stored in the
// catalogue. seedCatalog runs the two writers in turn, and each writer only adds rows through its
// own RowWriter.
constexpr int kCentre = 25;
constexpr int kAnyCase = 26;

void writeCaptions(Connection& conn) {
    RowWriter w(conn, QStringLiteral("PBCATCOL"),
                {QStringLiteral("PBC_TNAM"), QStringLiteral("PBC_TID"),  QStringLiteral("PBC_OWNR"),
                 QStringLiteral("PBC_CNAM"), QStringLiteral("PBC_CID"),  QStringLiteral("PBC_LABL"),
                 QStringLiteral("PBC_LPOS"), QStringLiteral("PBC_HDR"),  QStringLiteral("PBC_HPOS"),
                 QStringLiteral("PBC_JTFY"), QStringLiteral("PBC_MASK"), QStringLiteral("PBC_CASE"),
                 QStringLiteral("PBC_HGHT"), QStringLiteral("PBC_WDTH"), QStringLiteral("PBC_PTRN"),
                 QStringLiteral("PBC_BMAP"), QStringLiteral("PBC_INIT"), QStringLiteral("PBC_CMNT"),
                 QStringLiteral("PBC_EDIT"), QStringLiteral("PBC_TAG")});
    const QString owner = QString::fromLatin1(kOwner);
    // The counter advances before the captions check, so a table without captions still uses up
    // its number and every ID stays equal to the table's position.
    int tableId = 0;
    for (const schema::TableDef& t : schema::allTables()) {
        ++tableId;
        if (!t.captions)
            continue;
        const QString table = QString::fromLatin1(t.name).toUpper();
        int columnId = 0;
        for (const schema::ColumnDef& c : t.columns) {
            // Counted before the empty-caption skip, for the same reason, so the third column
            // keeps ID 3 even when the second has no caption.
            ++columnId;
            const QString caption = QString::fromUtf8(c.caption);
            // A null or empty caption is treated as no caption, and the column gets no catalogue
            // row.
            if (caption.isEmpty())
                continue;
            const QString style = QString::fromUtf8(c.editStyle);
            // The caption fills both the label and the header; PBC_EDIT is left null when the
            // column names no edit style, instead of holding an empty string.
            w.add({table,
                   tableId,
                   owner,
                   QString::fromLatin1(c.name).toUpper(),
                   columnId,
                   caption,
                   kLeft,
                   caption,
                   kCentre,
                   kLeft,
                   QVariant(),
                   kAnyCase,
                   0,
                   0,
                   QVariant(),
                   QStringLiteral("N"),
                   QVariant(),
                   QVariant(),
                   style.isEmpty() ? QVariant() : QVariant(style),
                   QVariant()});
        }
    }
}

void writeEditStyles(Connection& conn) {
    RowWriter w(conn, QStringLiteral("PBCATEDT"),
                {QStringLiteral("PBE_NAME"), QStringLiteral("PBE_EDIT"), QStringLiteral("PBE_TYPE"),
                 QStringLiteral("PBE_SEQN")});
    for (const schema::EditStyleDef& s : schema::editStyles()) {
        // The sequence restarts for each style, so a style with two values gets rows numbered 1
        // and 2.
        int seq = 0;
        for (const char* value : s.values)
            w.add({QString::fromLatin1(s.name), QString::fromUtf8(value), s.type, ++seq});
    }
    // One lookup per dictionary category, as the person-table designer writes them.
    for (const DictCategory& c : dictionaryCategories()) {
        // Each generated style has three rows numbered 1 to 3: the DA_DATADICTIONARY table, then
        // its id and name columns, all typed as a lookup.
        const QString name = schema::dictionaryStyleName(QString::fromLatin1(c.code));
        w.add({name, QStringLiteral("DA_DATADICTIONARY"), int(schema::kEditLookup), 1});
        w.add({name, QStringLiteral("id"), int(schema::kEditLookup), 2});
        w.add({name, QStringLiteral("name"), int(schema::kEditLookup), 3});
    }
}

}  // namespace

void seedCatalog(Connection& conn) {
    writeCaptions(conn);
    writeEditStyles(conn);
}

}  // namespace vv::seed::detail
