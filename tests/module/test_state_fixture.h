/*
 * Sets up the state-change window tests. Three persons, two probation examinations and an operator
 * row are written before the hub is made, and the host is told who the operator is. window creates
 * the TStateManage child lazily through the hub's MDI template and holds it only through a guarded
 * pointer, so a window that closed and freed itself is created again on next use. windowOn,
 * addState, historyRows and employeeState let tests act through the window's buttons and then
 * check the tables.
 */
#pragma once

// The state-change window on the hub's test organisation, with three persons:
//   501 张三  研发科 / 软件工程师, telephone 13800000000, position 06 (部门经理),
//             probation examination not passed ("否")
//   502 李四  研发科 / 软件工程师, no telephone, no examination
//   503 王五  财务部 / 会计, examination passed ("是")
// All start in state 0. The operator is 7, "王制表".

#include "test_hub_fixture.h"

#include "dataset/Dataset.h"
#include "events/Personstate.h"
#include "hub/Personmdichildtempl.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>

namespace vv::test {

class StateWindowTest : public HubTest {
protected:
    static constexpr int kOperator = 7;

    void SetUp() override {
        HubTest::SetUp();
        struct P {
            int id;
            const char* name;
            const char* unit;
            const char* job;
            const char* phone;
            const char* card;
        } persons[] = {
            {501, "张三", "10101", "1010101", "13800000000", "E501"},
            {502, "李四", "10101", "1010101", nullptr, "E502"},
            {503, "王五", "102", "10201", "66001234", "E503"},
        };
        // Only person 501 gets cadre title 06. A missing phone, and the title of every other
        // person, go in as noText().
        for (const P& p : persons)
            conn().exec(QStringLiteral("insert into jc_employee (EMPID, NAME, ORGANIZATION, JOBID, "
                                       "TELEPHONE, EMPLOYEECARD, CADRETITLE, STATE, CREATEUSER) "
                                       "values (?, ?, ?, ?, ?, ?, ?, 0, 0)"),
                        {p.id, QString::fromUtf8(p.name), QString::fromLatin1(p.unit),
                         QString::fromLatin1(p.job),
                         p.phone ? QVariant(QString::fromLatin1(p.phone)) : noText(),
                         QString::fromLatin1(p.card),
                         p.id == 501 ? QVariant(QStringLiteral("06")) : noText()});
        // 501 failed the examination and 503 passed it, while 502 has none. That decides whether
        // saving asks first.
        addExam(1, 501, QStringLiteral("否"));
        addExam(2, 503, QStringLiteral("是"));
        conn().exec(QStringLiteral("insert into HOST_OPERATOR (ID, LOGINNAME, DISPLAYNAME) values "
                                   "(?, ?, ?)"),
                    {kOperator, QStringLiteral("zhibiao"), QStringLiteral("王制表")});
        // The operator set on the host matches the HOST_OPERATOR row, so saved rows and sent
        // messages can be checked against kOperator.
        host().setOperator({QStringLiteral("王制表"), kOperator, false});
        makeHub();
    }

    void addExam(int id, int empId, const QString& passed) {
        conn().exec(QStringLiteral("insert into JC_EXAMMANAGE (ID, EMPID, ISPASSED, WORDMANNER, "
                                   "INDIVIDUALABILITY, USEIDEAS) values (?, ?, ?, ?, ?, ?)"),
                    {id, empId, passed, QStringLiteral("认真"), QStringLiteral("较强"),
                     QStringLiteral("延期转正")});
    }

    // The window is created on first use or after the guarded pointer has gone null.
    events::TStateManage& window() {
        if (!window_)
            window_ = hub::TPersonMDIChildTemplate::Create<events::TStateManage>(&hub());
        return *window_;
    }

    // The window on a person, as if chosen in the list picker.
    events::TStateManage& windowOn(int empId) {
        // The scripted picker answers with the person's id and checks the picker's caption before
        // the name button is clicked.
        host().dialogs().expectPick(QString::number(empId), QStringLiteral("选择人员"));
        window().edNameButtonClick(1);
        return window();
    }

    // "增加", the state and its date, "保存".
    bool addState(const QVariant& state, const QDate& date = QDate(2024, 3, 1)) {
        events::TStateManage& w = window();
        w.sbAddClick();
        if (!state.isNull())
            w.aqState().field(QStringLiteral("STATE")).setValue(state);
        if (date.isValid())
            w.aqState().field(QStringLiteral("STATEDATE")).setValue(QDateTime(date, QTime(0, 0)));
        w.sbSaveClick();
        return !w.aqState().isEditing();
    }

    // Counts the person's rows in the state history table.
    int historyRows(int empId) {
        return conn()
            .scalar(QStringLiteral("select count(*) from JC_ENACTMENTSTATE where EMPID = ?"),
                    {empId})
            .toInt();
    }
    QVariant employeeState(int empId) {
        return conn().scalar(QStringLiteral("select STATE from jc_employee where EMPID = ?"),
                             {empId});
    }

private:
    QPointer<events::TStateManage> window_;
};

}  // namespace vv::test
