/*
 * Unit tests for the helpers that need no database: date serials and database date parsing, the
 * numeric-string and GBK text helpers, database URL parsing, and error texts. Each test feeds
 * fixed inputs and compares them with expected results. Dates are checked in both directions, so
 * each conversion and its inverse must agree.
 */
#include "dataset/DatasetTypes.h"
#include "db/DbError.h"
#include "db/DbUrl.h"
#include "util/DateSerial.h"
#include "util/ErrorText.h"
#include "util/Text.h"

#include <gtest/gtest.h>

using namespace vv;

// Serials count days from 1899-12-30, with the time of day as a fraction. For example, 1899-12-31
// is 1, 1900-01-01 is 2, and 1900-03-01 is 61 because 1900 has no February 29. 12:00 adds 0.5 and
// 18:00 adds 0.75. Earlier days go negative, so 1899-12-29 is -1.
TEST(DateSerial, KnownDaysAndNoDate) {
    struct Case {
        QDateTime value;
        double serial;
    } cases[] = {
        {QDateTime(QDate(1899, 12, 31), QTime(0, 0)), 1},
        {QDateTime(QDate(1900, 3, 1), QTime(0, 0)), 61},
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0)), 36526},
        {QDateTime(QDate(2026, 12, 12), QTime(12, 0)), 46368.5},
        {QDateTime(QDate(2026, 12, 12), QTime(18, 0)), 46368.75},
        {QDateTime(QDate(1899, 12, 29), QTime(0, 0)), -1},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(DateSerial::fromDateTime(c.value), c.serial)
            << c.value.toString().toStdString();
        EXPECT_EQ(DateSerial::toDateTime(c.serial), c.value) << c.serial;
        EXPECT_EQ(DateSerial::toDate(c.serial), c.value.date()) << c.serial;
        EXPECT_EQ(DateSerial::dayText(c.value.date()),
                  c.value.date().toString(QStringLiteral("yyyy-MM-dd")));
    }
    // A negative fraction rounds the day down: -1.25 falls on 1899-12-28, the day before the day
    // of serial -1.
    EXPECT_EQ(DateSerial::toDate(-1.25), QDate(1899, 12, 28));
    EXPECT_EQ(DateSerial::dayText(QDate(12, 3, 4)), QStringLiteral("0012-03-04"));
    EXPECT_EQ(DateSerial::dayText(QDate()), QString());
    // Zero stands for no date in both directions: an invalid QDateTime gives 0, and 0 gives an
    // invalid value.
    EXPECT_EQ(DateSerial::fromDateTime(QDateTime()), 0);
    EXPECT_FALSE(DateSerial::toDateTime(0).isValid());
    EXPECT_FALSE(DateSerial::toDate(0).isValid());
    // wholeDay drops the time part, so 46368.99 is still the day 46368, 2026-12-12.
    EXPECT_EQ(DateSerial::wholeDay(46368.99), 46368);
}

TEST(DateSerial, ParsesWhatEitherDatabaseReturns) {
    const QDateTime expected(QDate(2024, 2, 29), QTime(8, 30, 5));
    // A space or T separator and trailing milliseconds all parse to the same value. A date alone
    // gives midnight, while blank text and February 30 give an invalid value.
    EXPECT_EQ(DateSerial::parseDbValue(QStringLiteral("2024-02-29 08:30:05")), expected);
    EXPECT_EQ(DateSerial::parseDbValue(QStringLiteral("2024-02-29T08:30:05")), expected);
    EXPECT_EQ(DateSerial::parseDbValue(QStringLiteral("2024-02-29T08:30:05.000")), expected);
    EXPECT_EQ(DateSerial::parseDbValue(QVariant(expected)), expected);
    EXPECT_EQ(DateSerial::parseDbValue(QStringLiteral("2024-02-29")), expected.date().startOfDay());
    EXPECT_FALSE(DateSerial::parseDbValue(QVariant()).isValid());
    EXPECT_FALSE(DateSerial::parseDbValue(QStringLiteral("  ")).isValid());
    EXPECT_FALSE(DateSerial::parseDbValue(QStringLiteral("2024-02-30")).isValid());
    EXPECT_EQ(DateSerial::toIsoText(expected), QStringLiteral("2024-02-29 08:30:05"));
}

// Datasets read dates straight to serials; the quick reading of the texts SQLite holds must
// agree with the full parser on every form and refuse what it refuses.
TEST(DateSerial, ReadsDatabaseValuesToSerialsAsTheParserDoes) {
    // Each readable form must match fromDateTime of parseDbValue within 1e-9 of a day. The forms
    // include fractional seconds of up to five digits, 24:00:00, surrounding spaces, and values
    // that are already a QDateTime, a QDate or a number.
    const QVariant readable[] = {
        QStringLiteral("2024-02-29"),
        QStringLiteral("2024-02-29 08:30:05"),
        QStringLiteral("2024-02-29T23:59:59"),
        QStringLiteral("2024-02-29 08:30:05.25"),
        QStringLiteral("2024-02-29 08:30:05.125"),
        QStringLiteral("2024-02-29 08:30:05.1239"),
        QStringLiteral("2024-02-29 08:30:05.12349"),
        QStringLiteral("2024-02-29 08:30:59.9996"),
        QStringLiteral("2024-02-29 24:00:00"),
        QStringLiteral("1899-12-30 12:00:00"),
        QStringLiteral(" 2024-02-29 "),
        QVariant(QDateTime(QDate(2024, 2, 29), QTime(8, 30, 5, 500))),
        QVariant(QDate(2001, 2, 3)),
        QVariant(46368.75),
    };
    for (const QVariant& v : readable) {
        double serial = -1;
        ASSERT_TRUE(DateSerial::readDbValue(v, serial)) << v.toString().toStdString();
        EXPECT_NEAR(serial, DateSerial::fromDateTime(DateSerial::parseDbValue(v)), 1e-9)
            << v.toString().toStdString();
    }
    double evening = 0;
    // 18:00 on 2026-12-12 gives 46368.75, the same serial as in the KnownDaysAndNoDate table.
    ASSERT_TRUE(DateSerial::readDbValue(QStringLiteral("2026-12-12 18:00:00"), evening));
    EXPECT_DOUBLE_EQ(evening, 46368.75);

    const QVariant unreadable[] = {QVariant(),
                                   QVariant(QString()),
                                   QStringLiteral("2024-02-30"),
                                   QStringLiteral("2024-13-01"),
                                   QStringLiteral("2024-02-29 08:30:05."),
                                   QStringLiteral("29.02.2024")};
    for (const QVariant& v : unreadable) {
        // The preset 7 must survive, because a failed read leaves the output untouched.
        double serial = 7;
        EXPECT_FALSE(DateSerial::readDbValue(v, serial)) << v.toString().toStdString();
        EXPECT_EQ(serial, 7) << v.toString().toStdString();
    }
}

// Only non-empty runs of ASCII digits count; a sign, a decimal point, a space or full-width digits
// do not. Length has no limit, as the 17-digit case shows.
TEST(Text, IsNumericString) {
    struct Case {
        const char* text;
        bool numeric;
    } cases[] = {{"0", true},    {"11010519491231002", true},
                 {"", false},    {" 1", false},
                 {"12X", false}, {"-1", false},
                 {"1.5", false}, {"１２", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsNumericString(QString::fromUtf8(c.text)), c.numeric) << c.text;
}

TEST(Text, GbkRoundTripAndKnownBytes) {
    // Checks one encoding against fixed bytes, then a round trip through Chinese, Latin letters,
    // digits and full-width brackets.
    EXPECT_EQ(toGbk(QStringLiteral("身份证")), QByteArray::fromHex("c9edb7ddd6a4"));
    const QString mixed = QStringLiteral("张三 ABC 123 人事档案（试用）");
    EXPECT_EQ(fromGbk(toGbk(mixed)), mixed);
    // A character outside GBK becomes one '?', and the rest survives.
    EXPECT_EQ(fromGbk(toGbk(QStringLiteral("a😀b"))), QStringLiteral("a?b"));
    // A broken byte sequence does not swallow what follows.
    EXPECT_EQ(fromGbk(QByteArray("x\xff"
                                 "y")),
              QStringLiteral("x?y"));
}

TEST(DbUrl, ParsesAndRejects) {
    const DbUrl pg = DbUrl::parse(QStringLiteral("postgresql://hr@db.example:6543/personnel"));
    EXPECT_EQ(pg.kind, DbUrl::Kind::Postgres);
    EXPECT_EQ(pg.user, QStringLiteral("hr"));
    EXPECT_EQ(pg.host, QStringLiteral("db.example"));
    EXPECT_EQ(pg.port, 6543);
    EXPECT_EQ(pg.database, QStringLiteral("personnel"));
    EXPECT_EQ(DbUrl::parse(pg.toString()).toString(), pg.toString());
    // A missing port takes 5432.
    EXPECT_EQ(DbUrl::parse(QStringLiteral("postgresql://hr@h/db")).port, 5432);

    const DbUrl file = DbUrl::parse(QStringLiteral("sqlite:/tmp/a b.db"));
    EXPECT_EQ(file.kind, DbUrl::Kind::Sqlite);
    EXPECT_EQ(file.path, QStringLiteral("/tmp/a b.db"));
    EXPECT_TRUE(DbUrl::parse(QStringLiteral("sqlite::memory:")).isMemory());

    // Refused inputs: empty text, an unknown scheme, sqlite with no path, a password, postgresql
    // with no database, and postgresql with no user or host.
    for (const char* bad : {"", "mysql://x@h/db", "sqlite:", "postgresql://hr:secret@h/db",
                            "postgresql://hr@h/", "postgresql:///db"}) {
        EXPECT_THROW(DbUrl::parse(QString::fromUtf8(bad)), DbError) << bad;
    }
    // A password in the URL is refused without repeating it.
    try {
        DbUrl::parse(QStringLiteral("postgresql://hr:secret@h/db"));
    } catch (const DbError& e) {
        // The error text must not repeat the password.
        EXPECT_FALSE(e.message().contains(QLatin1String("secret")));
    }
}

// ErrorText returns the message of a DbError, a DatasetError and a plain std::runtime_error
// unchanged.
TEST(ErrorText, EveryKindOfFailureGivesItsOwnText) {
    const QString db = QStringLiteral("无法保存记录，请检查网络后重试。\n服务器：duplicate key");
    EXPECT_EQ(ErrorText(DbError(db, QStringLiteral("insert into X"))), db);
    EXPECT_EQ(ErrorText(DatasetError(QStringLiteral("字段“年龄”不接受“abc”"))),
              QStringLiteral("字段“年龄”不接受“abc”"));
    EXPECT_EQ(ErrorText(std::runtime_error("磁盘已满")), QStringLiteral("磁盘已满"));
}
