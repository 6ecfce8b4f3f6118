/*
 * Adds four persons to the hub fixture's database before each roster test and keeps a unit
 * institution for sub-unit lookups. Tests use subUnits to expand unit codes and personCount to
 * show whether refused texts left jc_employee untouched.
 */
#pragma once

// Persons for roster tests on the hub fixture's organisation:
//   1 张三  男 1990-12-31 正式      101 技术部
//   2 李四  女 1985-06-01 正式      10101 研发科
//   3 王五  男 1960-01-01 退休      102 财务部 (inactive)
//   4 赵六  女 (no birthday) 试用   102 财务部

#include "test_hub_fixture.h"

#include "dataset/Dataset.h"
#include "host/UnitInstitution.h"
#include "hostapp/Organisation.h"

#include <QDate>

namespace vv::test {

class RosterTest : public HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        struct P {
            int id;
            const char* name;
            const char* gender;
            QDate birthday;
            int state;
            const char* unit;
        } persons[] = {
            {1, "张三", "男", QDate(1990, 12, 31), 2, "101"},
            {2, "李四", "女", QDate(1985, 6, 1), 2, "10101"},
            {3, "王五", "男", QDate(1960, 1, 1), 6, "102"},
            {4, "赵六", "女", QDate(), 1, "102"},
        };
        // A missing birthday is inserted as a null QDateTime variant rather than an invalid date.
        // Every row also gets CREATEUSER 0.
        for (const P& p : persons)
            conn().exec(QStringLiteral("insert into jc_employee (EMPID, NAME, GENDER, BIRTHDAY, "
                                       "STATE, ORGANIZATION, CREATEUSER) values (?,?,?,?,?,?,0)"),
                        {p.id, QString::fromUtf8(p.name), QString::fromUtf8(p.gender),
                         p.birthday.isValid() ? QVariant(p.birthday.startOfDay())
                                              : QVariant(QMetaType::fromType<QDateTime>()),
                         p.state, QString::fromLatin1(p.unit)});
        units_ = hostapp::UnitInstitution(conn(), host().dialogs());
    }
    void TearDown() override {
        units_.reset();
        HubTest::TearDown();
    }

    // Returns the codes GetSubUnit writes for the given units. For 101 the result covers 10101,
    // which the roster tests depend on.
    QStringList subUnits(const QStringList& units) {
        QStringList out;
        units_->GetSubUnit(units, out, true, false, true);
        return out;
    }

    // Counted before and after refused designs.
    int personCount() {
        return conn().scalar(QStringLiteral("select count(*) from jc_employee")).toInt();
    }

private:
    std::unique_ptr<host::TUnitInstitution> units_;
};

}  // namespace vv::test
