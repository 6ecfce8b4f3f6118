#pragma once

// The career windows on the hub's test organisation, with two persons:
//   501 张三  研发科 / 软件工程师, position 06 (部门经理) of grade 05 (正科级), title 02
//             (工程师) of grade 3 (中级) since 2020-01-01, rank mark 副职, leading-group mark
//             非班子成员, telephone 13800000000
//   502 李四  no unit (created by the operator, so his pickers offer him), no title, no
//             position
// The operator is 7, "王制表".

#include "test_hub_fixture.h"

#include "career/CareerManage.h"
#include "common/PersonHeader.h"
#include "dataset/Dataset.h"
#include "hostapp/HostApp.h"
#include "hub/Personmdichildtempl.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QSqlQuery>
#include <memory>

namespace vv::test {

class CareerTest : public HubTest {
protected:
    static constexpr int kOperator = 7;

    void SetUp() override {
        HubTest::SetUp();
        conn().exec(QStringLiteral(
                        "insert into jc_employee (EMPID, NAME, ORGANIZATION, JOBID, CADRETITLE, "
                        "CADRELEVEAL, TITLE, TITLELEVEAL, TITLEOFDATE, LEVEALSYMBOL, GROUPMEMBER, "
                        "TELEPHONE, STATE, CREATEUSER) values (501, '张三', '10101', '1010101', "
                        "'06', '05', '02', '3', ?, ?, ?, '13800000000', 2, 0)"),
                    {QDateTime(QDate(2020, 1, 1), QTime(0, 0)), item("XT", "2"), item("XQ", "3")});
        conn().exec(
            QStringLiteral("insert into jc_employee (EMPID, NAME, STATE, CREATEUSER) "
                           "values (502, '李四', 2, 7)"));
        conn().exec(QStringLiteral("insert into HOST_OPERATOR (ID, LOGINNAME, DISPLAYNAME) values "
                                   "(?, ?, ?)"),
                    {kOperator, QStringLiteral("zhibiao"), QStringLiteral("王制表")});
        host().setOperator({QStringLiteral("王制表"), kOperator, false});
        makeHub();
    }

    // The ID of a dictionary item of a category.
    int item(const char* code, const char* idCode) {
        return conn()
            .scalar(QStringLiteral("select ID from DA_DATADICTIONARY where CODE = ? and "
                                   "IDCODE = ?"),
                    {QString::fromLatin1(code), QString::fromLatin1(idCode)})
            .toInt();
    }

    // The window a hub command opens, after checking that the command is provided and opens a
    // career window of the class; nullptr (a failure already recorded) otherwise.
    std::unique_ptr<career::TCareerManage> openByCommand(QAction* command, const char* cls) {
        EXPECT_TRUE(hub().isCommandProvided(command)) << cls;
        QWidget* opened = hub().CreateOrDisplayChild(QString::fromLatin1(cls), command);
        auto* w = qobject_cast<career::TCareerManage*>(opened);
        EXPECT_NE(w, nullptr) << cls;
        if (!w)
            delete opened;
        return std::unique_ptr<career::TCareerManage>(w);
    }

    template <class W>
    W& open() {
        auto* w = hub::TPersonMDIChildTemplate::Create<W>(&hub());
        windows_ << w;
        return *w;
    }
    // A window on a person, as if chosen in the list picker.
    template <class W>
    W& openOn(int empId) {
        W& w = open<W>();
        choose(w, empId);
        return w;
    }
    void choose(career::TCareerManage& w, int empId) {
        host().dialogs().expectPick(QString::number(empId), QStringLiteral("选择人员"));
        w.edNameButtonClick(1);
    }

    // A column of one row, null when the row is not there.
    QVariant value(const QString& table, const QString& column, int id) {
        return conn().scalar(QStringLiteral("select %1 from %2 where ID = ?").arg(column, table),
                             {id});
    }
    QVariant employee(const QString& column, int empId) {
        return conn().scalar(
            QStringLiteral("select %1 from jc_employee where EMPID = ?").arg(column), {empId});
    }
    int rowCount(const QString& table, int empId) {
        return conn()
            .scalar(QStringLiteral("select count(*) from %1 where EMPID = ?").arg(table), {empId})
            .toInt();
    }
    static QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }
    QList<hostapp::ConvertCall> notices() { return host().app().convertCalls(); }

    void TearDown() override {
        for (const QPointer<QWidget>& w : windows_)
            delete w.data();
        HubTest::TearDown();
    }

private:
    QList<QPointer<QWidget>> windows_;
};

}  // namespace vv::test
