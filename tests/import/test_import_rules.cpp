// The import's pure rules: reading dates in a chosen format, the method a column is imported
// with, the fuzzy value-mapping levels and what an identity-card number tells.

#include "import/core/DateText.h"
#include "import/core/PersonDefaults.h"
#include "import/core/PersonsImport.h"
#include "import/core/ValueMap.h"

#include <gtest/gtest.h>

namespace vv::import {
namespace {

// Each case gives a format, a source text and the expected date, where an invalid QDate means the
// text must be refused.
TEST(ImportDateText, ReadsTheFormatsOfTheSourceOrNothing) {
    struct Case {
        const char* format;
        const char* text;
        QDate expected;  // invalid = no date
    };
    // Two-digit years split on these cases: 05 and 10 read as 2005 and 2010, but 11 reads as 1911.
    // A slash is accepted where the format has a hyphen, the format's letter case does not matter,
    // and a missing month or day becomes 1. Text longer than the format, a letter in a digit
    // position, a nonexistent day and Chinese numerals all give no date.
    const Case cases[] = {
        {"YYYY-MM-DD", "2005-03-01", QDate(2005, 3, 1)},
        {"YYYY-MM-DD", "2005-3-1", QDate(2005, 3, 1)},
        {"YYYY-MM-DD", "05-03-01", QDate(2005, 3, 1)},
        {"YYYY-MM-DD", "11-03-01", QDate(1911, 3, 1)},
        {"YYYY-MM-DD", "10-03-01", QDate(2010, 3, 1)},
        {"YYYY-MM-DD", "2005-02-30", QDate()},
        {"YYYY-MM-DD", "2005-13-01", QDate()},
        {"YYYY-MM-DD", "2005-00-01", QDate()},
        {"YYYY-MM-DD", "2005/03/01", QDate(2005, 3, 1)},
        {"YYYY-MM-DD", "2005-03-01 12:00", QDate()},  // longer than the format
        {"YYYY-MM-DD", "2005-0a-01", QDate()},        // a letter where a digit belongs
        {"YYYY-MM-DD", " 2004-2-29 ", QDate(2004, 2, 29)},
        {"YYYY-MM-DD", "2005", QDate(2005, 1, 1)},  // no month or day: the first
        {"YYYY-MM-DD", "", QDate()},
        {"yyyy-mm-dd", "2005-03-01", QDate(2005, 3, 1)},
        {"DD/MM/YYYY", "01/03/2005", QDate(2005, 3, 1)},
        {"DD/MM/YYYY", "1/3/2005", QDate(2005, 3, 1)},
        {"YYYYMMDD", "20050301", QDate(2005, 3, 1)},
        {"YYYY年MM月DD日", "2005年03月01日", QDate(2005, 3, 1)},
        {"YYYY年MM月DD日", "2005年3月1日", QDate(2005, 3, 1)},
        {"YYYY年MM月DD日", "2005年3月", QDate(2005, 3, 1)},
        {"YYYY年MM月DD日", "二〇〇五年三月一日", QDate()},
        {"YYYY年MM月", "2005年12月", QDate(2005, 12, 1)},
    };
    for (const Case& c : cases) {
        const auto got =
            GetDateTimeByString(QString::fromUtf8(c.format), QString::fromUtf8(c.text));
        // value_or(QDate()) turns "no date" into an invalid QDate, so one comparison covers both
        // the accepted and the refused cases.
        EXPECT_EQ(got.value_or(QDate()), c.expected) << c.format << " / " << c.text;
    }
}

// confirmMethod decides the final method of a row from its source and target field classes and its
// edit table. Every other method comes back unchanged.
TEST(ImportMethods, DirectColumnsAreReDecidedByTheirClasses) {
    using C = FieldClass;
    struct Case {
        TImportMethord method;
        const char* editTable;
        C source;
        C target;
        TImportMethord expected;
    };
    // With no edit table, a direct row stays direct when both classes are equal or when a number
    // goes into text. It becomes ikStringDate when text goes into a date, and ikIgnore otherwise.
    // With DA_DATADICTIONARY, both direct kinds become ikDataDictionary even for text into a
    // number. ikDirectOrManual with another table and equal classes becomes ikDirect.
    const Case cases[] = {
        {ikDirect, "", C::Char, C::Char, ikDirect},
        {ikDirect, "", C::Number, C::Number, ikDirect},
        {ikDirect, "", C::Date, C::Date, ikDirect},
        {ikDirect, "", C::Char, C::Number, ikIgnore},
        {ikDirect, "", C::Date, C::Number, ikIgnore},
        {ikDirect, "", C::Char, C::Date, ikStringDate},
        {ikDirect, "", C::Number, C::Date, ikIgnore},
        {ikDirect, "", C::Number, C::Char, ikDirect},
        {ikDirect, "", C::Date, C::Char, ikIgnore},
        {ikDirect, "", C::Other, C::Char, ikIgnore},
        {ikDirectOrManual, "DA_EDUCATELEVEL", C::Char, C::Char, ikDirect},
        {ikDirectOrManual, "DA_DATADICTIONARY", C::Char, C::Number, ikDataDictionary},
        {ikDirect, "DA_DATADICTIONARY", C::Char, C::Number, ikDataDictionary},
        // Only direct rows are re-decided.
        {ikManual, "DA_DATADICTIONARY", C::Char, C::Number, ikManual},
        {ikIgnore, "", C::Char, C::Char, ikIgnore},
        {ikStringDate, "", C::Date, C::Date, ikStringDate},
    };
    for (const Case& c : cases) {
        MappingRow row;
        row.ImportMethord = c.method;
        row.EditTable = QString::fromLatin1(c.editTable);
        // EditType is filled only alongside an edit table, so each row is consistent; any
        // non-empty text does here.
        row.EditType = row.EditTable.isEmpty() ? QString() : QStringLiteral("STYLE");
        EXPECT_EQ(PersonsImport::confirmMethod(row, c.source, c.target), c.expected)
            << "method " << c.method << " table " << c.editTable << " classes " << int(c.source)
            << "->" << int(c.target);
    }
}

class ImportValueMap : public ::testing::Test {
protected:
    ImportValueMap() {
        // Each system value is a name and the value stored for it, for example 大学本科 stores 21. The
        // blank-named entry is there to prove that the character match of level 3 skips it.
        map.setSystemValues({{QStringLiteral("大学本科"), QStringLiteral("21")},
                             {QStringLiteral("硕士研究生"), QStringLiteral("14")},
                             {QStringLiteral("高中"), QStringLiteral("61")},
                             {QStringLiteral(""), QStringLiteral("99")}});
        map.setSourceValues({QStringLiteral("大学本科"),      // level 1: equal
                             QStringLiteral(" 高中 "),        // level 1: equal once trimmed
                             QStringLiteral("14"),            // level 2: a stored value
                             QStringLiteral("本科（大学）"),  // level 3: every character found
                             QStringLiteral("研究生"),        // level 3, the other way round
                             QStringLiteral("小学")});        // never
    }
    // storedFor gives a null QVariant while a source value is unmapped, which toString turns into
    // empty text.
    QString mapped(const QString& source) const { return map.storedFor(source).toString(); }
    ValueMap map{QStringLiteral("EDU"), QStringLiteral("REF_DA_EDUCATELEVEL")};
};

// runNextLevel returns the level it ran, and 0 once none is left. Level 1 maps 2 of the 6 values
// by equal names, leaving 4. Level 2 maps "14" because it equals a stored value, and records that
// entry's name as ReflectData. Level 3 maps the values whose characters all occur in a system
// name, or the reverse: every character of 研究生 is in 硕士研究生.
TEST_F(ImportValueMap, EachPressRunsTheNextDeeperLevel) {
    EXPECT_EQ(map.runNextLevel(), 1);
    EXPECT_EQ(mapped(QStringLiteral("大学本科")), QStringLiteral("21"));
    EXPECT_EQ(mapped(QStringLiteral(" 高中 ")), QStringLiteral("61"));
    // Level 1 compares names only, so a source value that equals a stored value is still unmapped
    // after it.
    EXPECT_TRUE(map.storedFor(QStringLiteral("14")).isNull());
    EXPECT_EQ(map.unmappedCount(), 4);

    EXPECT_EQ(map.runNextLevel(), 2);
    EXPECT_EQ(mapped(QStringLiteral("14")), QStringLiteral("14"));
    EXPECT_EQ(map.sourceValues().at(2).ReflectData, QStringLiteral("硕士研究生"));
    EXPECT_TRUE(map.storedFor(QStringLiteral("本科（大学）")).isNull());

    EXPECT_EQ(map.runNextLevel(), 3);
    EXPECT_EQ(mapped(QStringLiteral("本科（大学）")), QStringLiteral("21"));
    EXPECT_EQ(mapped(QStringLiteral("研究生")), QStringLiteral("14"));
    // The blank system value is contained in everything and must not catch the rest.
    EXPECT_TRUE(map.storedFor(QStringLiteral("小学")).isNull());
    EXPECT_EQ(map.runNextLevel(), 0) << "three levels at most";
    EXPECT_EQ(map.unmappedCount(), 1);
}

// Maps source 5 by hand to system entry 2 (高中, stored as 61), then clears everything, which also
// resets the level counter. After one level, fillUnmappedWithSelf stores each remaining source
// value as itself and leaves values already mapped as they were. With nothing unmapped, no further
// level runs even though levels 2 and 3 were never reached.
TEST_F(ImportValueMap, ClearFillAndManualMapping) {
    map.map(5, map.systemValues().at(2));
    EXPECT_EQ(mapped(QStringLiteral("小学")), QStringLiteral("61"));
    map.clearAll();
    EXPECT_EQ(map.unmappedCount(), 6);
    EXPECT_EQ(map.runNextLevel(), 1) << "clearing starts the levels again";
    map.fillUnmappedWithSelf();
    EXPECT_EQ(map.unmappedCount(), 0);
    EXPECT_EQ(mapped(QStringLiteral("小学")), QStringLiteral("小学"));
    EXPECT_EQ(mapped(QStringLiteral("大学本科")), QStringLiteral("21")) << "mapped values stay";
    EXPECT_EQ(map.runNextLevel(), 0) << "nothing left to map";
}

// allCharactersIn(a, b) holds when every character of a occurs somewhere in b. 研究生 fails against
// 研究 because 生 is missing.
TEST(ImportCharacters, ChineseCharactersCountWhole) {
    EXPECT_TRUE(allCharactersIn(QStringLiteral("本科"), QStringLiteral("大学本科")));
    EXPECT_FALSE(allCharactersIn(QStringLiteral("研究生"), QStringLiteral("研究")));
    // Characters whose encodings share bytes are still different characters.
    EXPECT_FALSE(allCharactersIn(QStringLiteral("男"), QStringLiteral("甲由田")));
    // 𠀀 and 𠀁 lie outside the basic plane and share their high surrogate, so a check by UTF-16
    // units would wrongly accept the second; comparing whole code points refuses it.
    EXPECT_TRUE(allCharactersIn(QStringLiteral("𠀀"), QStringLiteral("a𠀀b")));
    EXPECT_FALSE(allCharactersIn(QStringLiteral("𠀁"), QStringLiteral("a𠀀b")));
}

// After trimming, a number must have 15 or 18 characters, with x or X allowed only as the last
// one. For the 15-character 110101800307001, the digits 800307 give 1980-03-07, and the odd last
// digit 1 gives 男. For 11010119900307003X, the digits 19900307 give the birthday, and the 17th
// digit, 3, is odd, giving 男. An impossible date keeps the gender and gives no birthday.
TEST(ImportIdentityNumber, GenderAndBirthdayFromTheCard) {
    struct Case {
        const char* number;
        bool readable;
        const char* gender;
        QDate birthday;
    };
    const Case cases[] = {
        {"110101800307001", true, "男", QDate(1980, 3, 7)},  // 15: last digit odd
        {"110101800307002", true, "女", QDate(1980, 3, 7)},
        {"11010119900307003X", true, "男", QDate(1990, 3, 7)},  // 18: 17th digit, X last
        {"11010119900307004x", true, "女", QDate(1990, 3, 7)},
        {" 110101199003070048 ", true, "女", QDate(1990, 3, 7)},
        {"110101199002300048", true, "女", QDate()},  // no such day: gender only
        {"1101011990030700X8", false, "", QDate()},
        {"11010119900307", false, "", QDate()},     // 14 characters: not a card number
        {"11010119900307004", false, "", QDate()},  // 17
        {"A10101800307001", false, "", QDate()},
    };
    for (const Case& c : cases) {
        const auto facts = readIdentityNumber(QString::fromLatin1(c.number));
        // A wrong readability stops the test; readable-as-expected cases with no facts skip the
        // field checks.
        ASSERT_EQ(facts.has_value(), c.readable) << c.number;
        if (!facts)
            continue;
        EXPECT_EQ(facts->gender, QString::fromUtf8(c.gender)) << c.number;
        EXPECT_EQ(facts->birthday.value_or(QDate()), c.birthday) << c.number;
    }
}

}  // namespace
}  // namespace vv::import
