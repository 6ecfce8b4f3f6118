#pragma once

// A hub on a fresh database with a small organisation, and window classes registered for
// one test only.
//
//   1 公司            2 分公司 (no units below)
//   ├ 101 技术部
//   │ ├ 10101 研发科
//   │ └ 1010101 软件工程师 (post)
//   └ 102 财务部
//     └ 10201 会计 (post)

#include "TestDb.h"
#include "TestHost.h"

#include "db/Connection.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"

#include <QWidget>
#include <memory>
#include <vector>

namespace vv::test {

// Takes every registration of a window class away for the life of the object and puts them
// back afterwards, so a test sees the class as not provided whatever else is linked in.
class FormClassAbsent {
public:
    explicit FormClassAbsent(const QString& name) : name_(name) {
        while (std::optional<hub::FormClass> fc = hub::FindFormClass(name)) {
            saved_.push_back(*fc);
            hub::UnRegisterFormClass(name);
        }
    }
    ~FormClassAbsent() {
        for (const hub::FormClass& fc : saved_)
            hub::RegisterFormClass(fc);
    }
    FormClassAbsent(const FormClassAbsent&) = delete;
    FormClassAbsent& operator=(const FormClassAbsent&) = delete;

private:
    QString name_;
    std::vector<hub::FormClass> saved_;
};

// Registers a window class under a name for one test, in place of any other registration.
class ScopedFormClass {
public:
    ScopedFormClass(const QString& name, const QMetaObject* meta, hub::FormFactory create)
        : absent_(name), name_(name) {
        hub::RegisterFormClass({name, meta, std::move(create)});
    }
    ~ScopedFormClass() { hub::UnRegisterFormClass(name_); }
    ScopedFormClass(const ScopedFormClass&) = delete;
    ScopedFormClass& operator=(const ScopedFormClass&) = delete;

    // A plain top-level window, owned as the hub asks.
    static hub::FormFactory plainWindow() {
        return [](QObject* owner) -> QWidget* {
            auto* w = new QWidget;
            hub::AttachToOwner(w, owner);
            return w;
        };
    }

private:
    FormClassAbsent absent_;
    QString name_;
};

class HubTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        struct Unit {
            const char* code;
            const char* name;
            const char* parent;
            int level;
        } units[] = {
            {"1", "公司", nullptr, 1},     {"101", "技术部", "1", 2},
            {"10101", "研发科", "101", 3}, {"1010101", "软件工程师", "10101", 9},
            {"102", "财务部", "1", 2},     {"10201", "会计", "102", 9},
            {"2", "分公司", nullptr, 1},
        };
        for (const Unit& u : units)
            conn().exec(QStringLiteral("insert into jc_unit (UNITCODE, UNITNAME, PARENTUNIT, "
                                       "INSTLEVEL) values (?, ?, ?, ?)"),
                        {QString::fromLatin1(u.code), QString::fromUtf8(u.name),
                         u.parent ? QVariant(QString::fromLatin1(u.parent)) : noText(), u.level});
        host_ = std::make_unique<TestHost>(conn());
    }
    void TearDown() override {
        hub_.reset();
        host_.reset();
        BackendTest::TearDown();
    }

    TestHost& host() { return *host_; }
    hub::TVavavaRoriDM& makeHub() {
        hub_ = std::make_unique<hub::TVavavaRoriDM>(nullptr, host_->mainApp());
        return *hub_;
    }
    hub::TVavavaRoriDM& hub() { return *hub_; }

    // A person with a JC_PROPERTY row (the information query joins it).
    void addPerson(int empId, const QVariant& unit, int createUser) {
        conn().exec(QStringLiteral("insert into jc_employee (EMPID, NAME, ORGANIZATION, STATE, "
                                   "CREATEUSER) values (?, ?, ?, 2, ?)"),
                    {empId, QStringLiteral("人员%1").arg(empId), unit, createUser});
        conn().exec(QStringLiteral("insert into JC_PROPERTY (EMPID) values (?)"), {empId});
    }

    static QVariant noText() { return QVariant(QMetaType::fromType<QString>()); }

private:
    std::unique_ptr<TestHost> host_;
    std::unique_ptr<hub::TVavavaRoriDM> hub_;
};

}  // namespace vv::test
