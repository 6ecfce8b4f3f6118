// The rights service: defined and granted rights, the administrator's rights, unit lists per
// operator and command, and the administrator window that edits them.

#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "db/Connection.h"
#include "host/Popedom.h"
#include "hostapp/AdminWindow.h"
#include "hostapp/Operators.h"
#include "hostapp/Popedom.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace vv {
namespace {

using hostapp::PopedomClass;
namespace Operators = hostapp::Operators;

const QString kPersonKey = QStringLiteral("MMVAVAVARORIRACTPERSONBASEINFO");
const QString kListKey = QStringLiteral("MMVAVAVARORIRACTVAVAVARORIRLIST");
const QString kWrite = QStringLiteral("Write");

// Each test starts with administrator 0 and two ordinary operators. Their ids are kept for the
// rights calls below.
class RightsTest : public test::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        Operators::setupAdministrator(conn(), QStringLiteral("admin-pw"));
        zhang_ = Operators::create(conn(), QStringLiteral("zhang"), QStringLiteral("张三"),
                                   QStringLiteral("pw"));
        li_ = Operators::create(conn(), QStringLiteral("li"), QStringLiteral("李四"),
                                QStringLiteral("pw"));
    }
    // Stays -1 until SetUp stores the id returned by Operators::create.
    int zhang_ = -1;
    int li_ = -1;
};

TEST_P(RightsTest, AdministratorHoldsEveryDefinedRightAndOthersOnlyWhatIsGranted) {
    auto admin = PopedomClass(conn(), 0);
    auto zhang = PopedomClass(conn(), zhang_);
    // Not defined yet: asked as operator 0 the service does not know it.
    EXPECT_FALSE(admin->HaveRight(0, kPersonKey, kWrite));
    EXPECT_FALSE(admin->FuncHaveRight(kPersonKey, kWrite));

    // The arguments are kind 3, key, description, right name and an empty group.
    admin->InsertDataInRightDefine(3, kPersonKey, QStringLiteral("修改、编辑权限"), kWrite,
                                   QString());
    EXPECT_TRUE(admin->HaveRight(0, kPersonKey, kWrite));
    EXPECT_TRUE(admin->FuncHaveRight(kPersonKey, kWrite));
    // A definition alone grants nothing to zhang. HaveRight on the administrator's service can ask
    // about any operator id.
    EXPECT_FALSE(zhang->FuncHaveRight(kPersonKey, kWrite));
    EXPECT_FALSE(admin->HaveRight(zhang_, kPersonKey, kWrite));

    // Granting under the lower-case key still satisfies the original key, so keys match regardless
    // of case. zhang's service was built before the grant and sees it afterwards.
    hostapp::grantRight(conn(), zhang_, kPersonKey.toLower(), kWrite);
    EXPECT_TRUE(zhang->FuncHaveRight(kPersonKey, kWrite));
    EXPECT_TRUE(admin->HaveRight(zhang_, kPersonKey, kWrite));
    EXPECT_FALSE(PopedomClass(conn(), li_)->FuncHaveRight(kPersonKey, kWrite));
    // The command itself ("") and its Write right are different rights.
    EXPECT_FALSE(zhang->FuncHaveRight(kPersonKey, QString()));

    // Revoking removes the grant again, so zhang's Write right returns to false.
    hostapp::revokeRight(conn(), zhang_, kPersonKey, kWrite);
    EXPECT_FALSE(zhang->FuncHaveRight(kPersonKey, kWrite));
}

TEST_P(RightsTest, StartUpDefinesEachInformationListRightOnce) {
    // As the module's start-up does it: define "InforList<n>" when operator 0 does not know it.
    auto defineListRights = [&] {
        auto rights = PopedomClass(conn(), 0);
        QSqlQuery q =
            conn().select(QStringLiteral("select TABLEINDEX, DES from JC_TABLEINDEX where "
                                         "VALIDFLAG = '是' order by TABLEINDEX"));
        QList<std::pair<int, QString>> types;
        while (q.next())
            types << std::make_pair(q.value(0).toInt(), q.value(1).toString());
        for (const auto& [index, des] : types) {
            const QString right = QStringLiteral("InforList%1").arg(index);
            if (!rights->HaveRight(0, kListKey, right))
                rights->InsertDataInRightDefine(index + 3, kListKey, des, right, QString());
        }
        return types.size();
    };
    const auto typeCount = defineListRights();
    ASSERT_GT(typeCount, 0);
    // The second run finds every right already held by operator 0 and inserts nothing, so the row
    // count still equals the type count. InforList10 gets kind 10 + 3 = 13.
    defineListRights();
    EXPECT_EQ(
        conn()
            .scalar(QStringLiteral("select count(*) from HOST_RIGHTDEFINE where RIGHTKEY = ?"),
                    {kListKey})
            .toInt(),
        typeCount);
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("select KIND from HOST_RIGHTDEFINE where RIGHTKEY = ? and "
                                         "RIGHTNAME = 'InforList10'"),
                          {kListKey})
                  .toInt(),
              13);
    auto zhang = PopedomClass(conn(), zhang_);
    // Granting InforList4 leaves InforList5 ungranted; each list right stands alone.
    EXPECT_FALSE(zhang->HaveRight(zhang_, kListKey, QStringLiteral("InforList4")));
    hostapp::grantRight(conn(), zhang_, kListKey, QStringLiteral("InforList4"));
    EXPECT_TRUE(zhang->HaveRight(zhang_, kListKey, QStringLiteral("InforList4")));
    EXPECT_FALSE(zhang->HaveRight(zhang_, kListKey, QStringLiteral("InforList5")));
}

TEST_P(RightsTest, DefiningAgainKeepsOneRowWithTheNewTexts) {
    auto admin = PopedomClass(conn(), 0);
    admin->InsertDataInRightDefine(3, kPersonKey, QStringLiteral("旧说明"), kWrite, QString());
    // The same key in other case and the same right update the one existing row. Description and
    // group take the new texts, while the key keeps its upper-case form.
    admin->InsertDataInRightDefine(3, kPersonKey.toLower(), QStringLiteral("修改、编辑权限"),
                                   kWrite, QStringLiteral("档案信息"));
    const QList<hostapp::RightDefinition> all = hostapp::definedRights(conn());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.at(0).key, kPersonKey);
    EXPECT_EQ(all.at(0).description, QStringLiteral("修改、编辑权限"));
    EXPECT_EQ(all.at(0).group, QStringLiteral("档案信息"));
}

TEST_P(RightsTest, CommandRightsAreDefinedWithTheirPlainCaption) {
    // Two registrations whose keys differ only in case leave one row, and the key is stored
    // upper-case. The accelerator "(&J)" is cut from the caption, the right name is empty, the
    // kind is kCommandRightKind, and operator 0 holds it at once.
    hostapp::registerCommandRight(conn(), QStringLiteral("mmVavavaRorirActJobmanage"),
                                  QStringLiteral("岗位变动管理(&J)"), QStringLiteral("档案信息"));
    hostapp::registerCommandRight(conn(), QStringLiteral("MMVAVAVARORIRACTJOBMANAGE"),
                                  QStringLiteral("岗位变动管理(&J)"), QStringLiteral("档案信息"));
    const QList<hostapp::RightDefinition> all = hostapp::definedRights(conn());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.at(0).key, QStringLiteral("MMVAVAVARORIRACTJOBMANAGE"));
    EXPECT_EQ(all.at(0).right, QString());
    EXPECT_EQ(all.at(0).description, QStringLiteral("岗位变动管理"));
    EXPECT_EQ(all.at(0).kind, hostapp::kCommandRightKind);
    EXPECT_TRUE(PopedomClass(conn(), 0)->FuncHaveRight(QStringLiteral("MMVAVAVARORIRACTJOBMANAGE"),
                                                       QString()));
}

TEST_P(RightsTest, UnitListsArePerOperatorAndCommand) {
    const QString search = QStringLiteral("MMVAVAVARORIRACTSEARCH");
    const QString jobs = QStringLiteral("MMVAVAVARORIRACTJOBMANAGE");
    // The duplicate 0101 is dropped, and the list reads back as 0101, 0102.
    hostapp::setOperatorUnits(
        conn(), zhang_, search,
        {QStringLiteral("0102"), QStringLiteral("0101"), QStringLiteral("0101")});
    // A lower-case key is stored so that lookups under the upper-case key still find li's unit.
    hostapp::setOperatorUnits(conn(), li_, search.toLower(), {QStringLiteral("03")});
    hostapp::setOperatorUnits(conn(), zhang_, jobs, {QStringLiteral("07")});
    // A second call for the same operator and command replaces the list instead of adding to it.
    hostapp::setOperatorUnits(conn(), zhang_, jobs, {QStringLiteral("08")});  // replaces

    const struct {
        int operatorId;
        QString key;
        QStringList expected;
    } cases[] = {
        {zhang_, search, {QStringLiteral("0101"), QStringLiteral("0102")}},
        {zhang_, jobs, {QStringLiteral("08")}},
        {li_, search, {QStringLiteral("03")}},
        {li_, jobs, {}},
        {0, search, {}},  // the administrator without rows gets nothing; callers use "0"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.operatorId).arg(c.key).toStdString());
        // The list starts with a value, so each case checks that GetOperatUnitList clears it
        // before filling. Where no rows exist, it ends empty.
        QStringList list = {QStringLiteral("left over")};
        PopedomClass(conn(), c.operatorId)->GetOperatUnitList(c.operatorId, c.key, list);
        EXPECT_EQ(list, c.expected);
    }
}

TEST_P(RightsTest, OperatorNamesForNotices) {
    // Operator 0 gets a fixed name, and an unknown id gets an empty string.
    EXPECT_EQ(hostapp::GetOperatorEmpName(conn(), 0), QStringLiteral("系统管理员"));
    EXPECT_EQ(hostapp::GetOperatorEmpName(conn(), li_), QStringLiteral("李四"));
    EXPECT_EQ(hostapp::GetOperatorEmpName(conn(), 4711), QString());
}

VV_INSTANTIATE_BACKENDS(RightsTest);

// --- the administrator window -------------------------------------------------------------

class AdminWindowTest : public RightsTest {
protected:
    // Adds one command with a Write right in the group and three units. 010101 has level 9, and an
    // empty parent is written as NULL.
    void SetUp() override {
        RightsTest::SetUp();
        hostapp::registerCommandRight(conn(), kPersonKey, QStringLiteral("人员基本信息(&S)"),
                                      QStringLiteral("档案信息"));
        PopedomClass(conn(), 0)->InsertDataInRightDefine(
            3, kPersonKey, QStringLiteral("修改、编辑权限"), kWrite, QStringLiteral("档案信息"));
        for (const auto& [code, name, parent, level] :
             {std::tuple{"01", "总公司", "", 1}, std::tuple{"0101", "人事部", "01", 2},
              std::tuple{"010101", "人事专员", "0101", 9}}) {
            conn().exec(
                QStringLiteral("insert into JC_UNIT (UNITCODE, UNITNAME, PARENTUNIT, INSTLEVEL) "
                               "values (?, ?, ?, ?)"),
                {QString::fromUtf8(code), QString::fromUtf8(name),
                 *parent ? QVariant(QString::fromUtf8(parent)) : QVariant(), level});
        }
    }
    test::ScriptedDialogs dialogs_;
};

TEST_P(AdminWindowTest, OnlyTheAdministratorMayOpenIt) {
    // The expected message must come up, and pending() of 0 shows that every scripted dialog was
    // used.
    dialogs_.expectMessage(QStringLiteral("只有系统管理员"));
    hostapp::showAdminWindow(nullptr, conn(), zhang_, dialogs_);
    EXPECT_EQ(dialogs_.pending(), 0);
}

TEST_P(AdminWindowTest, TickingARightGrantsItToTheSelectedOperator) {
    hostapp::AdminWindow window(conn(), dialogs_);
    // The list holds the administrator and the two operators from SetUp.
    ASSERT_EQ(window.operatorList()->count(), 3);
    // An empty right name selects the command's own row, shown with its accelerator removed.
    QTreeWidgetItem* write = window.rightItem(kPersonKey, kWrite);
    QTreeWidgetItem* command = window.rightItem(kPersonKey, QString());
    ASSERT_TRUE(write && command);
    EXPECT_EQ(command->text(0), QStringLiteral("人员基本信息"));

    ASSERT_TRUE(window.selectOperator(zhang_));
    EXPECT_EQ(write->checkState(0), Qt::Unchecked);
    // Each tick is written to the database at once, and only for the selected operator and that
    // one right.
    write->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(hostapp::hasGrant(conn(), zhang_, kPersonKey, kWrite));
    EXPECT_FALSE(hostapp::hasGrant(conn(), zhang_, kPersonKey, QString()));
    EXPECT_FALSE(hostapp::hasGrant(conn(), li_, kPersonKey, kWrite));

    // Another operator shows its own rights; back again, the tick is still there.
    ASSERT_TRUE(window.selectOperator(li_));
    EXPECT_EQ(write->checkState(0), Qt::Unchecked);
    ASSERT_TRUE(window.selectOperator(zhang_));
    EXPECT_EQ(write->checkState(0), Qt::Checked);
    write->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(hostapp::hasGrant(conn(), zhang_, kPersonKey, kWrite));

    // The administrator holds all; nothing to tick.
    ASSERT_TRUE(window.selectOperator(0));
    EXPECT_EQ(write->checkState(0), Qt::Checked);
    EXPECT_TRUE(write->isDisabled());
}

TEST_P(AdminWindowTest, TickingUnitsSetsTheUnitListOfTheChosenCommand) {
    hostapp::AdminWindow window(conn(), dialogs_);
    ASSERT_TRUE(window.selectOperator(zhang_));
    ASSERT_TRUE(window.selectCommand(kPersonKey));
    // Units only: posts are not offered.
    ASSERT_TRUE(window.unitItem(QStringLiteral("01")));
    ASSERT_TRUE(window.unitItem(QStringLiteral("0101")));
    EXPECT_EQ(window.unitItem(QStringLiteral("010101")), nullptr);

    // Each change rewrites the list for the selected operator and command. Ticking 0101 gives
    // [0101]; ticking 01 and then clearing 0101 gives [01]. li is left untouched.
    window.unitItem(QStringLiteral("0101"))->setCheckState(0, Qt::Checked);
    EXPECT_EQ(hostapp::operatorUnits(conn(), zhang_, kPersonKey),
              QStringList{QStringLiteral("0101")});
    window.unitItem(QStringLiteral("01"))->setCheckState(0, Qt::Checked);
    window.unitItem(QStringLiteral("0101"))->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(hostapp::operatorUnits(conn(), zhang_, kPersonKey),
              QStringList{QStringLiteral("01")});
    EXPECT_TRUE(hostapp::operatorUnits(conn(), li_, kPersonKey).isEmpty());

    ASSERT_TRUE(window.selectOperator(li_));
    EXPECT_EQ(window.unitItem(QStringLiteral("01"))->checkState(0), Qt::Unchecked);
}

TEST_P(AdminWindowTest, NewOperatorDialogCreatesAnOperatorThatCanLogIn) {
    hostapp::NewOperatorDialog dialog(conn());
    dialog.show();
    const struct {
        const char* login;
        const char* password;
        const char* repeat;
        const char* error;
    } refused[] = {
        {"zhang", "pw", "pw", "已被使用"},
        {"wang", "pw1", "pw2", "两次输入的密码不一致"},
        {"wang", "", "", "密码不能为空"},
    };
    // The same dialog is reused: the fields are overwritten and OK is pressed. A refusal keeps the
    // dialog open and puts the reason in the error label, for a login already in use, differing
    // passwords or an empty password.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.error);
        dialog.loginEdit()->setText(QString::fromUtf8(r.login));
        dialog.passwordEdit()->setText(QString::fromUtf8(r.password));
        dialog.repeatEdit()->setText(QString::fromUtf8(r.repeat));
        dialog.okButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.errorLabel()->text().contains(QString::fromUtf8(r.error)))
            << dialog.errorLabel()->text().toStdString();
    }
    dialog.loginEdit()->setText(QStringLiteral("wang"));
    dialog.nameEdit()->setText(QStringLiteral("王五"));
    dialog.passwordEdit()->setText(QStringLiteral("wang-pw"));
    dialog.repeatEdit()->setText(QStringLiteral("wang-pw"));
    // With valid fields the dialog accepts. The new login then verifies, and createdId matches the
    // id that verify returns.
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const auto op = Operators::verify(conn(), QStringLiteral("wang"), QStringLiteral("wang-pw"));
    ASSERT_TRUE(op);
    EXPECT_EQ(op->id, dialog.createdId());
    EXPECT_EQ(op->displayName, QStringLiteral("王五"));
}

TEST_P(AdminWindowTest, RightsShowCommandCaptionsInMenuOrderAndNoCodes) {
    hostapp::registerCommandRight(conn(), kListKey, QStringLiteral("个人信息浏览(&R)"),
                                  QStringLiteral("档案信息"));
    hostapp::AdminWindow window(conn(), dialogs_);
    // Set after construction, the order puts kListKey first although it was registered second.
    window.setCommandOrder({kListKey, kPersonKey});

    // A single column of captions, under one top row per group.
    ASSERT_EQ(window.rightsTree()->columnCount(), 1);
    ASSERT_EQ(window.rightsTree()->topLevelItemCount(), 1);
    QTreeWidgetItem* group = window.rightsTree()->topLevelItem(0);
    EXPECT_EQ(group->text(0), QStringLiteral("档案信息"));
    ASSERT_EQ(group->childCount(), 2);
    EXPECT_EQ(group->child(0)->text(0), QStringLiteral("个人信息浏览"));
    EXPECT_EQ(group->child(1)->text(0), QStringLiteral("人员基本信息"));
    // The further right of a command sits below it, by its description.
    ASSERT_EQ(group->child(1)->childCount(), 1);
    EXPECT_EQ(group->child(1)->child(0)->text(0), QStringLiteral("修改、编辑权限"));
    EXPECT_EQ(window.rightItem(kPersonKey, kWrite), group->child(1)->child(0));

    QStringList commands;
    for (int i = 0; i < window.commandBox()->count(); ++i)
        commands << window.commandBox()->itemText(i);
    EXPECT_EQ(commands, (QStringList{QStringLiteral("档案信息 - 个人信息浏览"),
                                     QStringLiteral("档案信息 - 人员基本信息")}));
    // No row text may show the key prefix, the right name Write or an accelerator '&'.
    for (QTreeWidgetItemIterator it(window.rightsTree()); *it; ++it) {
        const QString text = (*it)->text(0);
        EXPECT_FALSE(text.contains(QStringLiteral("MMVAVAVARORIR"), Qt::CaseInsensitive) ||
                     text.contains(kWrite) || text.contains(QLatin1Char('&')))
            << text.toStdString();
    }
}

TEST_P(AdminWindowTest, OperatorsAreDisabledAndDeletedButNeverTheAdministrator) {
    hostapp::grantRight(conn(), li_, kPersonKey, QString());
    hostapp::setOperatorUnits(conn(), li_, kPersonKey, {QStringLiteral("01")});
    hostapp::AdminWindow window(conn(), dialogs_);

    ASSERT_TRUE(window.selectOperator(zhang_));
    // The button toggles. The first click disables zhang and marks his list entry, and the second
    // click lets him log in again.
    window.disableButton()->click();
    EXPECT_TRUE(window.operatorList()->currentItem()->text().contains(QStringLiteral("已停用")));
    // When the password is correct, verify fails for a disabled operator and sets the out flag.
    // With a wrong password the flag stays false.
    bool disabled = false;
    EXPECT_FALSE(
        Operators::verify(conn(), QStringLiteral("zhang"), QStringLiteral("pw"), &disabled));
    EXPECT_TRUE(disabled);
    // A wrong password of a disabled operator says nothing about the operator.
    EXPECT_FALSE(
        Operators::verify(conn(), QStringLiteral("zhang"), QStringLiteral("x"), &disabled));
    EXPECT_FALSE(disabled);
    window.disableButton()->click();
    EXPECT_TRUE(Operators::verify(conn(), QStringLiteral("zhang"), QStringLiteral("pw")));

    // Deleting asks first; "no" keeps the operator.
    ASSERT_TRUE(window.selectOperator(li_));
    // The scripted "no" keeps li, so li can still be selected.
    dialogs_.expectYesNo(false, QStringLiteral("确定要删除操作员"));
    window.removeButton()->click();
    EXPECT_TRUE(window.selectOperator(li_));
    dialogs_.expectYesNo(true, QStringLiteral("确定要删除操作员"));
    // After "yes", li is gone along with his login, his grants and his unit lists.
    window.removeButton()->click();
    EXPECT_FALSE(window.selectOperator(li_));
    EXPECT_FALSE(Operators::verify(conn(), QStringLiteral("li"), QStringLiteral("pw")));
    EXPECT_FALSE(hostapp::hasGrant(conn(), li_, kPersonKey, QString()));
    EXPECT_TRUE(hostapp::operatorUnits(conn(), li_, kPersonKey).isEmpty());

    // For operator 0 both buttons are disabled, and the Operators calls themselves throw
    // OperatorError. The administrator can still log in.
    ASSERT_TRUE(window.selectOperator(0));
    EXPECT_FALSE(window.disableButton()->isEnabled());
    EXPECT_FALSE(window.removeButton()->isEnabled());
    EXPECT_THROW(Operators::setDisabled(conn(), 0, true), hostapp::OperatorError);
    EXPECT_THROW(Operators::remove(conn(), 0), hostapp::OperatorError);
    EXPECT_TRUE(Operators::verify(conn(), QStringLiteral("admin"), QStringLiteral("admin-pw")));
}

VV_INSTANTIATE_BACKENDS(AdminWindowTest);

}  // namespace
}  // namespace vv
