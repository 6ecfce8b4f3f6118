// The wizard's settings files: what is saved loads back, and a file that is not such a table
// is refused whole.

#include "import/core/ImpcFile.h"

#include "db/DbError.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace vv::import {
namespace {

// Saves two mapping rows, the second with most stored fields changed from their defaults, and
// requires each field to load back equal and in the same order. It then does the same for a value
// map, and checks that each loader refuses a file written by the other.
TEST(ImportImpcFile, MappingAndValueMapsLoadBackAsSaved) {
    QTemporaryDir dir;
    MappingRow a;
    a.FieldName = QStringLiteral("姓名");
    a.FieldCode = QStringLiteral("xm");
    a.ReflectFiledName = QStringLiteral("NAME");
    MappingRow b;
    // FieldName and FieldCode share one value here, so a loader that swapped them would still pass
    // on this row; row a, whose two values differ, is the one that tells them apart.
    b.FieldName = b.FieldCode = QStringLiteral("mz");
    b.FieldSelected = false;
    b.ImportMethord = ikDirectOrManual;
    b.ReflectFiledName = QStringLiteral("NATIONALITY");
    // The embedded double quotes must survive being written and read back unchanged.
    b.EditType = QStringLiteral("WHERECODE=\"AE\"");
    b.EditTable = QStringLiteral("DA_DATADICTIONARY");
    const QString mapping = dir.filePath(QStringLiteral("m.impc"));
    ImpcFile::saveMapping(mapping, {a, b});
    const QList<MappingRow> back = ImpcFile::loadMapping(mapping);
    ASSERT_EQ(back.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const MappingRow& want = i == 0 ? a : b;
        EXPECT_EQ(back.at(i).FieldName, want.FieldName);
        EXPECT_EQ(back.at(i).FieldCode, want.FieldCode);
        EXPECT_EQ(back.at(i).FieldSelected, want.FieldSelected);
        EXPECT_EQ(back.at(i).ImportMethord, want.ImportMethord);
        EXPECT_EQ(back.at(i).ReflectFiledName, want.ReflectFiledName);
        EXPECT_EQ(back.at(i).EditType, want.EditType);
        EXPECT_EQ(back.at(i).EditTable, want.EditTable);
    }

    ValueMap map(QStringLiteral("xb"), QStringLiteral("LIST_GENDER"));
    // Only the first of the two source values is mapped below, so the saved file must hold both a
    // mapped row and an unmapped one.
    map.setSourceValues({QStringLiteral("男性"), QStringLiteral("F")});
    // Both parts of this system value are equal, so the test cannot tell which part ends up in
    // SaveData.
    map.map(0, {QStringLiteral("男"), QStringLiteral("男")});
    const QString values = dir.filePath(QStringLiteral("v.impc"));
    ImpcFile::saveValueMap(values, map);
    const ImpcFile::ValueMapFile file = ImpcFile::loadValueMap(values);
    EXPECT_EQ(file.column, QStringLiteral("xb"));
    EXPECT_EQ(file.editType, QStringLiteral("LIST_GENDER"));
    ASSERT_EQ(file.rows.size(), 2);
    EXPECT_EQ(file.rows.at(0).SaveData, QStringLiteral("男"));
    EXPECT_FALSE(file.rows.at(1).mapped());

    // A kind mismatch must throw DbError, not load as an empty or partly filled table.
    EXPECT_THROW(ImpcFile::loadValueMap(mapping), DbError) << "the other kind of table";
    EXPECT_THROW(ImpcFile::loadMapping(values), DbError);
}

// Writes each malformed byte string to its own file, requires loadMapping to throw DbError for
// every one, and also requires it to throw for a path that does not exist.
TEST(ImportImpcFile, RefusesFilesThatAreNotSuchATable) {
    QTemporaryDir dir;
    // Every document built with head has a valid header, so it can fail only because of its rows
    // value.
    const auto head = [](const char* rows) {
        return QByteArray(R"({"format":"vavavarori-impc","version":1,"kind":"mapping","rows":)") +
               rows + "}";
    };
    // In order: not JSON; a wrong format name; version 2; rows as an object instead of an array;
    // method values 9 and 3, which loading refuses; a missing method; an empty field code; a
    // numeric field code; a reflect name of 61 characters; and a row that is not an object.
    const QByteArray bad[] = {
        "not json",
        R"({"format":"other","version":1,"kind":"mapping","rows":[]})",
        R"({"format":"vavavarori-impc","version":2,"kind":"mapping","rows":[]})",
        head(R"({"a":1})"),
        head(R"([{"FieldCode":"x","ImportMethord":9}])"),
        head(R"([{"FieldCode":"x","ImportMethord":3}])"),
        head(R"([{"FieldCode":"x"}])"),
        head(R"([{"FieldCode":"","ImportMethord":0}])"),
        head(R"([{"FieldCode":5,"ImportMethord":0}])"),
        head(R"([{"FieldCode":"x","ImportMethord":0,"ReflectFiledName":")" + QByteArray(61, 'A') +
             R"("}])"),
        head(R"([7])"),
    };
    int n = 0;
    for (const QByteArray& bytes : bad) {
        // The pre-increment numbers the files from 1, so each case gets its own file, and the
        // failure message shows the offending bytes.
        const QString path = dir.filePath(QStringLiteral("bad%1.impc").arg(++n));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        EXPECT_THROW(ImpcFile::loadMapping(path), DbError) << bytes.constData();
    }
    EXPECT_THROW(ImpcFile::loadMapping(dir.filePath(QStringLiteral("missing.impc"))), DbError);
}

}  // namespace
}  // namespace vv::import
