/*
 * Builds the database the reminder tests share: a four-unit tree, rows of jc_employee filled from
 * PersonRow values, and a TReminderQueries set up for one operator at a time. SetUp writes the
 * units first and only then makes the test host and the unit institution. The queries' unit
 * condition and unit names call back into that institution. Each queries() call replaces the
 * previous TReminderQueries, so a reference from an earlier call must not be used after the next
 * call. TearDown drops the queries, the institution and the host in that order, because the
 * queries hold a raw pointer into the institution.
 */
#pragma once

// A small organisation for the reminder tests: a company "100" with the departments "110"
// (post "111" below it) and "120", and helpers to add persons and read a list's names.

#include "TestDb.h"
#include "TestHost.h"

#include "db/Connection.h"
#include "host/UnitInstitution.h"
#include "hostapp/Organisation.h"
#include "hostapp/Popedom.h"
#include "hub/Persondatamodule.h"
#include "reminders/ReminderQueries.h"

#include <QDate>
#include <QSet>
#include <memory>
#include <optional>

namespace vv::test {

// The defaults describe a regular person (state 2) of unit 110 with no post, created by operator
// 0. addPerson turns invalid QVariant fields into nulls.
struct PersonRow {
    int empId = 0;
    QString name;
    QString gender = QStringLiteral("女");
    QDate birthday;
    int state = 2;
    QVariant stateDate;  // QDate, QDateTime or null
    QVariant tryDays;    // int or null
    QVariant organization = QStringLiteral("110");
    QVariant jobId;
    int createUser = 0;
};

// A person in service (state 2) of the finance department unless changed.
inline PersonRow person(int empId, const QString& name, const QString& gender,
                        const QDate& birthday, int state = 2,
                        const QVariant& stateDate = QDate(2020, 1, 1),
                        const QVariant& tryDays = QVariant()) {
    // Only the given fields are set; unit, post and creator keep the PersonRow defaults.
    PersonRow p;
    p.empId = empId;
    p.name = name;
    p.gender = gender;
    p.birthday = birthday;
    p.state = state;
    p.stateDate = stateDate;
    p.tryDays = tryDays;
    return p;
}

class ReminderDbTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // Each row holds code, name, parent and level. The company has no parent, so a typed null
        // string is bound for it.
        const char* units[][4] = {{"100", "总公司", nullptr, "1"},
                                  {"110", "财务部", "100", "2"},
                                  {"111", "会计", "110", "9"},
                                  {"120", "技术部", "100", "2"}};
        for (const auto& u : units)
            conn().exec(QStringLiteral("insert into jc_unit (UNITCODE,UNITNAME,PARENTUNIT,"
                                       "INSTLEVEL) values (?,?,?,?)"),
                        {QString::fromUtf8(u[0]), QString::fromUtf8(u[1]),
                         u[2] ? QVariant(QString::fromUtf8(u[2]))
                              : QVariant(QMetaType::fromType<QString>()),
                         QString::fromUtf8(u[3]).toInt()});
        host_ = std::make_unique<TestHost>(conn());
        org_ = hostapp::UnitInstitution(conn(), host_->dialogs());
    }
    void TearDown() override {
        queries_.reset();
        org_.reset();
        host_.reset();
        BackendTest::TearDown();
    }

    // The employee card and telephone are derived from the id: person 1 gets C1 and 010-1, which
    // the row checks in the tests compare against. The birthday is stored as the start of its day.
    void addPerson(const PersonRow& p) {
        // An invalid QVariant carries no type, so it is replaced by a null QString to bind an SQL
        // null.
        auto nullable = [](const QVariant& v) {
            return v.isValid() ? v : QVariant(QMetaType::fromType<QString>());
        };
        conn().exec(
            QStringLiteral("insert into jc_employee (EMPID,NAME,GENDER,BIRTHDAY,STATE,STATEDATE,"
                           "TRYDAYS,ORGANIZATION,JOBID,CREATEUSER,EMPLOYEECARD,TELEPHONE) "
                           "values (?,?,?,?,?,?,?,?,?,?,?,?)"),
            {p.empId, p.name, p.gender,
             p.birthday.isValid() ? QVariant(p.birthday.startOfDay()) : nullable({}), p.state,
             nullable(p.stateDate), nullable(p.tryDays), nullable(p.organization),
             nullable(p.jobId), p.createUser, QStringLiteral("C%1").arg(p.empId),
             QStringLiteral("010-%1").arg(p.empId)});
    }

    // The reminder queries for an operator, with the unit rule of the rights routines.
    reminders::TReminderQueries& queries(int operatorId = 0) {
        reminders::ReminderEnv env;
        env.conn = &conn();
        env.operatorId = operatorId;
        env.rights = hostapp::PopedomClass(conn(), operatorId);
        host::TUnitInstitution* org = org_.get();
        // This lambda captures the raw institution pointer, which is why TearDown resets queries_
        // before org_.
        env.unitCondition = [org](const QStringList& units) {
            return hub::UnitListCondition(*org, units);
        };
        env.unitName = [org](const QString& code) { return org->GetUnitName(code); };
        queries_ = std::make_unique<reminders::TReminderQueries>(env);
        return *queries_;
    }

    // The names in a list (second column of every row).
    static QSet<QString> names(reminders::TReminderQueries& q, reminders::ReminderKind kind) {
        QSet<QString> out;
        // Index 1 is the name column. value() gives an empty string for a shorter row instead of
        // failing.
        for (const QStringList& row : q.rowTexts(kind))
            out.insert(row.value(1));
        return out;
    }

    std::unique_ptr<TestHost> host_;
    std::unique_ptr<host::TUnitInstitution> org_;
    std::unique_ptr<reminders::TReminderQueries> queries_;
};

inline QSet<QString> nameSet(std::initializer_list<const char*> list) {
    QSet<QString> out;
    for (const char* s : list)
        out.insert(QString::fromUtf8(s));
    return out;
}

}  // namespace vv::test

namespace vv::reminders {
// Lets gtest print a ReminderKind as its number in failure messages.
inline void PrintTo(ReminderKind k, std::ostream* os) {
    *os << static_cast<int>(k);
}
}  // namespace vv::reminders

// Readable QSet<QString> values in failure messages.
inline void PrintTo(const QSet<QString>& set, std::ostream* os) {
    // Sorting makes the printed set read the same whatever order the QSet iterates in.
    QStringList list(set.begin(), set.end());
    list.sort();
    *os << "{" << list.join(QStringLiteral(", ")).toStdString() << "}";
}
