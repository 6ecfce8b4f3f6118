// The person-row rules: the identity-card number check, the fill-in of empty fields from the
// number, the store checks with their one message, and the post-category rule with its
// report to the host's server.

#include "TestDb.h"
#include "TestHost.h"
#include "test_tcp_receiver.h"

#include "common/EmployeeRules.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "host/AppManager.h"
#include "hub/ChangeLog.h"
#include "hub/EmployeeRowRules.h"
#include "util/DateSerial.h"
#include "util/Settings.h"

#include <memory>

namespace vv {
namespace {

using common::EmployeeRules;
using employee::EmployeeRowRules;

const QString kCard = QStringLiteral("身份证");

// --- VarifyIdentify -----------------------------------------------------------------------

struct IdentityCase {
    const char* type;
    const char* number;
    QDate birthday;
    QString expected;
};

// For an 18-character card number, characters 7 to 14 are the full birth date, so
// "110101198005170031" yields 19800517 and matches 1980-05-17. A 15-character number holds only
// "800517", compared with the year modulo 100, which is why 2080-05-17 also passes. Spaces are
// trimmed before the length check, and any other length gives kBadIdentityText. A zero-date
// birthday never matches. The passport rows return empty whatever the number.
TEST(VarifyIdentify, ComparesTheDateCharactersWithTheBirthday) {
    const QDate born(1980, 5, 17);
    const QString ok;
    const IdentityCase cases[] = {
        {"身份证", "110101198005170031", born, ok},
        {"身份证", "11010119800517002X", born, ok},             // trailing X is not compared
        {"身份证", " 110101800517003 ", born, ok},              // 15 characters once trimmed
        {"身份证", "110101800517003", QDate(2080, 5, 17), ok},  // year modulo 100
        {"身份证", "110101198005180031", born, common::kIdentityMismatchText},  // day
        {"身份证", "110101198006170031", born, common::kIdentityMismatchText},  // month
        {"身份证", "110101198105170031", born, common::kIdentityMismatchText},  // year
        {"身份证", "110101810517003", born, common::kIdentityMismatchText},
        {"身份证", "110101198005170031", common::zeroDate().date(), common::kIdentityMismatchText},
        {"身份证", "1101011980051700", born, common::kBadIdentityText},  // 16 characters
        {"身份证", "1101011980051700311", born, common::kBadIdentityText},
        {"护照", "1101011980", born, ok},  // other document types are not checked
        {"护照", "110101198105170031", born, ok},
    };
    for (const IdentityCase& c : cases) {
        EXPECT_EQ(common::VarifyIdentify(QString::fromUtf8(c.type), QString::fromUtf8(c.number),
                                         c.birthday),
                  c.expected)
            << c.type << " " << c.number << " " << c.birthday.toString(Qt::ISODate).toStdString();
    }
}

// A letter inside the date characters (here in the month, for both lengths) raises DatasetError
// rather than returning a mismatch text. The last call expects the throw even though the year 1980
// already differs from 1970.
TEST(VarifyIdentify, NonDigitInComparedPartIsAConversionError) {
    EXPECT_THROW(
        common::VarifyIdentify(kCard, QStringLiteral("1101011980O5170031"), QDate(1980, 5, 17)),
        DatasetError);
    EXPECT_THROW(
        common::VarifyIdentify(kCard, QStringLiteral("110101800S17003"), QDate(1980, 5, 17)),
        DatasetError);
    // Also when an earlier part already differs.
    EXPECT_THROW(
        common::VarifyIdentify(kCard, QStringLiteral("1101011980O5170031"), QDate(1970, 1, 1)),
        DatasetError);
}

// --- Rules on a database -----------------------------------------------------------------

class EmployeeRulesTest : public test::BackendTest {
protected:
    // Stops when the base skipped this backend or already failed, so nothing is built on an
    // unusable connection. Otherwise each object is built on the one before it, and the card and
    // passport IDs are read by name from the CG dictionary.
    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        host_ = std::make_unique<test::TestHost>(conn());
        app_ = std::make_unique<host::TAppManager>(host_->mainApp());
        rules_ = std::make_unique<EmployeeRules>(conn(), *app_);
        card_ = dictionaryId("身份证");
        passport_ = dictionaryId("护照");
    }
    // rules_ holds *app_, and app_ was built on host_'s main app, so they are released in the
    // reverse of their creation before the base tear-down.
    void TearDown() override {
        rules_.reset();
        app_.reset();
        host_.reset();
        BackendTest::TearDown();
    }

    // Reads the ID once in SetUp; the rename test later changes the card item's NAME, so card_
    // keeps the ID while the rules' own lookup by name fails.
    int dictionaryId(const char* name) {
        return conn()
            .scalar(QStringLiteral("select ID from DA_DATADICTIONARY where CODE='CG' and NAME=?"),
                    {QString::fromUtf8(name)})
            .toInt();
    }

    // An employee query on no row, ready for append.
    std::unique_ptr<Dataset> personQuery() {
        // EMPID is the key and the parameter -1 selects no existing row, so the opened query is
        // empty and each test appends its own row.
        auto ds = std::make_unique<Dataset>(conn());
        ds->setSql(QStringLiteral("select * from jc_employee where empid=:empid"));
        ds->setKeyFields({QStringLiteral("EMPID")});
        ds->setParam(QStringLiteral("empid"), -1);
        ds->open();
        return ds;
    }

    std::unique_ptr<test::TestHost> host_;
    std::unique_ptr<host::TAppManager> app_;
    std::unique_ptr<EmployeeRules> rules_;
    int card_ = -1;
    int passport_ = -1;
};

enum class DocType { Card, Passport, None };

// expectedGender and expectedBirthday describe the row after CheckEmployeeNullField has filled it;
// what labels the case in SCOPED_TRACE.
struct FillCase {
    const char* what;
    DocType type;
    const char* number;
    const char* gender;  // nullptr: empty
    QVariant birthday;   // QDate, the date zero, or invalid for empty
    QString expectedGender;
    QDate expectedBirthday;  // invalid: the date zero
};

// With GENDER empty, only the gender is filled: odd gives male, even gives female. The digit comes
// from the 17th character of 18, so 3 in "…0031" is male and 2 in "…002X" female, or from the last
// of 15. BIRTHDAY then stays at the date zero. With a gender kept, an empty birthday is taken from
// the number instead, so "110101800101001" gives 1980-01-01. Short numbers, letters, impossible
// dates or another document type leave the unset gender or the zero date.
TEST_P(EmployeeRulesTest, FillsGenderOrBirthdayFromTheIdentityCardNumber) {
    const QVariant none;
    const QVariant zero = common::zeroDate();
    const QString male = QStringLiteral("男");
    const QString female = QStringLiteral("女");
    const QString unset = QStringLiteral("未指定");
    const FillCase cases[] = {
        {"18 digits, odd 17th digit: gender only",
         DocType::Card,
         "110101198005170031",
         nullptr,
         none,
         male,
         {}},
        {"18 characters ending in X, even 17th digit",
         DocType::Card,
         "11010119800517002X",
         nullptr,
         none,
         female,
         {}},
        {"gender kept, birthday from 18 characters", DocType::Card, "11010119800517002X", "女",
         none, female, QDate(1980, 5, 17)},
        {"gender kept, birthday from 15 digits", DocType::Card, "110101800101001", "女", none,
         female, QDate(1980, 1, 1)},
        {"15 digits: gender from the last digit",
         DocType::Card,
         "110101800101002",
         nullptr,
         none,
         female,
         {}},
        {"a kept birthday 0 is not replaced",
         DocType::Card,
         "11010119800517002X",
         "男",
         zero,
         male,
         {}},
        {"a kept birthday is not replaced", DocType::Card, "110101800101001", "男",
         QDate(1979, 2, 3), male, QDate(1979, 2, 3)},
        {"number without a date that exists",
         DocType::Card,
         "110101198013400011",
         "男",
         none,
         male,
         {}},
        {"too short for a gender digit", DocType::Card, "1101011980", nullptr, none, unset, {}},
        {"not digits", DocType::Card, "11010119800517A031", nullptr, none, unset, {}},
        {"other document type", DocType::Passport, "110101198005170031", nullptr, none, unset, {}},
        {"no type: the identity card is assumed",
         DocType::None,
         "110101198005170031",
         nullptr,
         none,
         male,
         {}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto ds = personQuery();
        ds->append();
        if (c.type != DocType::None)
            ds->field("IDENTIFYTYPE").setValue(c.type == DocType::Card ? card_ : passport_);
        ds->field("IDENTIFYNUM").setValue(QString::fromUtf8(c.number));
        if (c.gender)
            ds->field("GENDER").setValue(QString::fromUtf8(c.gender));
        // Set even when invalid, so an empty birthday reaches the rules as an empty field.
        ds->field("BIRTHDAY").setValue(c.birthday);

        rules_->CheckEmployeeNullField(*ds);

        // A missing type comes back as the card ID, while a passport stays a passport.
        EXPECT_EQ(ds->field("IDENTIFYTYPE").asInt(),
                  c.type == DocType::Passport ? passport_ : card_);
        EXPECT_EQ(ds->field("GENDER").asString(), c.expectedGender);
        // In every case BIRTHDAY ends as a real date or serial 0, never null.
        ASSERT_FALSE(ds->field("BIRTHDAY").isNull());
        if (c.expectedBirthday.isValid())
            EXPECT_EQ(ds->field("BIRTHDAY").asDate(), c.expectedBirthday);
        else
            EXPECT_EQ(ds->field("BIRTHDAY").asSerial(), 0.0);
        // The same call also writes STATE 0 and the text Null into NAME of this new row.
        EXPECT_EQ(ds->field("STATE").asInt(), 0);
        EXPECT_EQ(ds->field("NAME").asString(), QStringLiteral("Null"));
    }
}

// Renaming the card item makes the rules' lookup by name find nothing. The number is then left
// unused, IDENTIFYTYPE stays null and GetIdentifyTypeID returns -1.
TEST_P(EmployeeRulesTest, MissingIdentityCardItemSwitchesTheNumberRulesOffUntilItExists) {
    conn().exec(QStringLiteral("update DA_DATADICTIONARY set NAME='居民身份证' where ID=?"),
                {card_});
    auto ds = personQuery();
    ds->append();
    ds->field("IDENTIFYNUM").setValue(QStringLiteral("110101198005170031"));
    rules_->CheckEmployeeNullField(*ds);
    EXPECT_TRUE(ds->field("IDENTIFYTYPE").isNull());
    EXPECT_EQ(ds->field("GENDER").asString(), QStringLiteral("未指定"));
    EXPECT_EQ(rules_->GetIdentifyTypeID(), -1);

    // Asked again while unknown; kept once found.
    conn().exec(QStringLiteral("update DA_DATADICTIONARY set NAME='身份证' where ID=?"), {card_});
    // A failed lookup is not remembered, so restoring the name is seen at once.
    EXPECT_EQ(rules_->GetIdentifyTypeID(), card_);
    conn().exec(QStringLiteral("update DA_DATADICTIONARY set NAME='居民身份证' where ID=?"),
                {card_});
    // Once found the ID is kept, so renaming the item again no longer changes the result.
    EXPECT_EQ(rules_->GetIdentifyTypeID(), card_);
}

// The store checks collect one message, shown once; the row is stored all the same.
TEST_P(EmployeeRulesTest, StoreChecksShowOneMessageAndStoreTheRow) {
    struct Case {
        const char* what;
        std::optional<QString> shownType;
        QString expected;
    };
    const QString noName = common::kNoNameText;
    const QString noBirthday = common::kNoBirthdayText;
    // The row has no name and a cleared birthday, so the first two texts always appear. The
    // number's 1980-05-17 cannot match the empty birthday, but that mismatch is added only when
    // the window reports the identity card.
    const Case cases[] = {
        {"owning window shows the identity card", kCard,
         noName + noBirthday + common::kIdentityMismatchText},
        {"owning window shows another type", QStringLiteral("护照"), noName + noBirthday},
        {"no owning window", std::nullopt, noName + noBirthday},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ds = personQuery();
        EmployeeRowRules::Options options;
        // Capturing c by reference is enough because rowRules ends with the same iteration.
        options.identityType = [&c] { return c.shownType; };
        EmployeeRowRules rowRules(*rules_, *ds, options);
        // rowRules is attached before append so the new row gets its defaults, including the EMPID
        // read back to find the stored row.
        ds->append();
        const int empId = ds->field("EMPID").asInt();
        // Clears the birthday append filled in, so the store checks see it empty.
        ds->field("BIRTHDAY").clear();
        ds->field("IDENTIFYNUM").setValue(QStringLiteral("110101198005170031"));

        // Registered before the store, since the message is shown during post.
        host_->dialogs().expectMessage(c.expected);
        ASSERT_TRUE(ds->post());
        ASSERT_EQ(host_->dialogs().shown().size(), 1);
        EXPECT_EQ(host_->dialogs().last().text, c.expected);
        host_->dialogs().clearShown();

        QSqlQuery row = conn().select(
            QStringLiteral("select GENDER, BIRTHDAY from jc_employee where EMPID=?"), {empId});
        ASSERT_TRUE(row.next());
        // The gender was filled from the odd 17th digit 3, while the birthday was stored as
        // 1899-12-30 rather than the number's date.
        EXPECT_EQ(row.value(0).toString(), QStringLiteral("男"));
        EXPECT_EQ(DateSerial::parseDbValue(row.value(1)).date(), QDate(1899, 12, 30));
    }
}

// Appending through EmployeeRowRules fills EMPID, STATE and STATEDATE, today's midnight as
// BIRTHDAY, the operator's ID 12 as CREATEUSER, and fixed values in HASCHILDREN, ISINDIGENE and
// PASSPORTVALIDYEAR.
TEST_P(EmployeeRulesTest, NewRowDefaultsAndACompleteRowStoresWithoutMessage) {
    host_->setOperator({QStringLiteral("操作员"), 12, false});
    auto ds = personQuery();
    EmployeeRowRules rowRules(*rules_, *ds);
    ds->append();
    EXPECT_GT(ds->field("EMPID").asInt(), 0);
    EXPECT_EQ(ds->field("STATE").asInt(), 0);
    EXPECT_EQ(ds->field("STATEDATE").asDate(), QDate::currentDate());
    EXPECT_EQ(ds->field("BIRTHDAY").asDateTime(), QDate::currentDate().startOfDay());
    EXPECT_EQ(ds->field("CREATEUSER").asInt(), 12);
    EXPECT_FALSE(ds->field("CREATEDATE").isNull());
    EXPECT_EQ(ds->field("HASCHILDREN").asString(), QStringLiteral("未指定"));
    EXPECT_EQ(ds->field("ISINDIGENE").asString(), QStringLiteral("是"));
    EXPECT_EQ(ds->field("PASSPORTVALIDYEAR").asInt(), 5);

    // The name is the only thing the defaults lack; once it is set, no message is shown.
    ds->field("NAME").setValue(QStringLiteral("王五"));
    ASSERT_TRUE(ds->post());
    EXPECT_TRUE(host_->dialogs().shown().isEmpty());
}

// A letter in the number's date makes the card check throw inside post. Unlike the message checks,
// this leaves the query in Insert and writes nothing.
TEST_P(EmployeeRulesTest, NonDigitDateInTheNumberCancelsTheStore) {
    auto ds = personQuery();
    EmployeeRowRules::Options options;
    options.identityType = [] { return std::optional<QString>(kCard); };
    EmployeeRowRules rowRules(*rules_, *ds, options);
    ds->append();
    const int empId = ds->field("EMPID").asInt();
    ds->field("NAME").setValue(QStringLiteral("王五"));
    ds->field("IDENTIFYNUM").setValue(QStringLiteral("1101011980O5170031"));
    EXPECT_THROW(ds->post(), DatasetError);
    EXPECT_EQ(ds->state(), DatasetState::Insert);
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select count(*) from jc_employee where EMPID=?"), {empId})
                  .toInt(),
              0);
}

// --- Post categories ---------------------------------------------------------------------

TEST_P(EmployeeRulesTest, JobCoIdNeedsExactlyOneRowAndTakesTheCodeAsAValue) {
    // J02 has two rows and J03 a null RelationID, covering the cases besides one clean match.
    conn().exec(
        QStringLiteral("insert into jc_UnitAddress (UnitCode, RelationID) values "
                       "('J01', 7), ('J02', 3), ('J02', 4), ('J03', NULL)"));
    // Only a code with exactly one row and a non-null RelationID gives its ID; two rows, a null
    // value or no row give -1. The quoted text finds nothing and also gives -1.
    EXPECT_EQ(hub::GetJobCoID(conn(), QStringLiteral("J01")), 7);
    EXPECT_EQ(hub::GetJobCoID(conn(), QStringLiteral("J02")), -1);
    EXPECT_EQ(hub::GetJobCoID(conn(), QStringLiteral("J03")), -1);
    EXPECT_EQ(hub::GetJobCoID(conn(), QStringLiteral("J04")), -1);
    EXPECT_EQ(hub::GetJobCoID(conn(), QStringLiteral("J01' or '1'='1")), -1);
}

// Fields are joined by carriage returns: the tag, TRUE or FALSE, the person, the category as given
// (even -1), and the day with its fraction dropped, so 45000.75 becomes 45000.
TEST(JobCoHistory, TextCarriesFlagPersonCategoryAndWholeDay) {
    EXPECT_EQ(hub::JobCoHistoryText(true, 12, 7, 0),
              QStringLiteral("LogJobCoHistory\rTRUE\r12\r7\r0"));
    EXPECT_EQ(hub::JobCoHistoryText(false, 3, -1, 45000.75),
              QStringLiteral("LogJobCoHistory\rFALSE\r3\r-1\r45000"));
}

TEST_P(EmployeeRulesTest, PostChangesItsCategoryAndTheChangeIsReportedAfterTheStore) {
    conn().exec(QStringLiteral(
        "insert into jc_UnitAddress (UnitCode, RelationID) values ('J01', 7), ('J02', 9)"));
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // Points the server setting at the local listener on its free port, so the report can be
    // caught.
    vv::Registry::setValue(QStringLiteral("Server"), QStringLiteral("Host"),
                           QStringLiteral("127.0.0.1"));
    vv::Registry::setValue(QStringLiteral("Server"), QStringLiteral("Port"), server.serverPort());

    auto ds = personQuery();
    EmployeeRowRules rowRules(*rules_, *ds);
    ds->append();
    const int empId = ds->field("EMPID").asInt();
    ds->field("NAME").setValue(QStringLiteral("王五"));
    // Preset so the test sees that a post code with no unit row (J99) leaves it at 3, while J02
    // fills JOB2CORRESPONDID with 9.
    ds->field("JOB1CORRESPONDID").setValue(3);
    ds->field("JOB1ID").setValue(QStringLiteral("J99"));  // no category: kept
    ds->field("JOB2ID").setValue(QStringLiteral("J02"));
    // The second and third posts get their categories but mark no pending report; only JOBID does.
    EXPECT_FALSE(rowRules.jobCategoryPending());
    ds->field("JOBID").setValue(QStringLiteral("J01"));
    EXPECT_EQ(ds->field("JOBCORRESPONDID").asInt(), 7);
    EXPECT_EQ(ds->field("JOB1CORRESPONDID").asInt(), 3);
    EXPECT_EQ(ds->field("JOB2CORRESPONDID").asInt(), 9);
    EXPECT_TRUE(rowRules.jobCategoryPending());
    // The report waits for the store, so nothing has connected yet.
    EXPECT_FALSE(server.hasPendingConnections());

    ASSERT_TRUE(ds->post());
    EXPECT_EQ(test::receiveOne(server),
              QStringLiteral("LogJobCoHistory\rTRUE\r%1\r7\r0").arg(empId).toUtf8());
    EXPECT_FALSE(rowRules.jobCategoryPending());

    // A store without a category change reports nothing; a coefficient change reports the
    // current category.
    ds->edit();
    ds->field("NAME").setValue(QStringLiteral("王六"));
    ASSERT_TRUE(ds->post());
    // With a zero timeout this only checks that the store just done made no connection.
    EXPECT_FALSE(server.waitForNewConnection(0));
    ds->edit();
    // A JOBPARAMETER change alone triggers a report, carrying the unchanged category 7.
    ds->field("JOBPARAMETER").setValue(1.5);
    ASSERT_TRUE(ds->post());
    EXPECT_EQ(test::receiveOne(server),
              QStringLiteral("LogJobCoHistory\rTRUE\r%1\r7\r0").arg(empId).toUtf8());

    // A change that is cancelled, or dropped with the closed query, is never reported.
    ds->setParam(QStringLiteral("empid"), empId);
    // With empid now set, reopening fetches this person's row, so edit still works after close and
    // open.
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "closed");
        ds->edit();
        ds->field("JOBCORRESPONDID").setValue(9);
        EXPECT_TRUE(rowRules.jobCategoryPending());
        if (cancel) {
            ds->cancel();
        } else {
            ds->close();
            ds->open();
        }
        // Both cancel and close clear the pending mark, so the following name-only store sends
        // nothing.
        EXPECT_FALSE(rowRules.jobCategoryPending());
        ds->edit();
        ds->field("NAME").setValue(QStringLiteral("王七"));
        ASSERT_TRUE(ds->post());
        EXPECT_FALSE(server.waitForNewConnection(0));
    }
}

// Before a server address is set here, a report returns true without sending; a port nothing
// listens on makes it return false.
TEST_P(EmployeeRulesTest, CategoryReportWithoutServerSendsNothingAndUnreachableServerIsShown) {
    EXPECT_TRUE(hub::LogJobCoHistory(*app_, 1, 7, 0));

    quint16 port = 0;
    {
        // The probe only borrows a free port and closes with the block, so nothing listens there
        // afterwards.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    vv::Registry::setValue(QStringLiteral("Server"), QStringLiteral("Host"),
                           QStringLiteral("127.0.0.1"));
    vv::Registry::setValue(QStringLiteral("Server"), QStringLiteral("Port"), port);
    EXPECT_FALSE(hub::LogJobCoHistory(*app_, 1, 7, 0));

    auto ds = personQuery();
    EmployeeRowRules rowRules(*rules_, *ds);
    ds->append();
    ds->field("NAME").setValue(QStringLiteral("王五"));
    ds->field("JOBCORRESPONDID").setValue(7);
    // The failed report inside post shows an error matching this text, yet post still returns true
    // and the row is kept.
    host_->dialogs().expectError(QStringLiteral("岗位类别"));
    EXPECT_TRUE(ds->post());
    // No expected dialog is left over, so the error was really shown.
    EXPECT_EQ(host_->dialogs().pending(), 0);
}

VV_INSTANTIATE_BACKENDS(EmployeeRulesTest);

}  // namespace
}  // namespace vv
