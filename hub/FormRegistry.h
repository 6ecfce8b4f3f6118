#pragma once

#include "hub/Personmdichildtempl.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <type_traits>

class QObject;
class QWidget;
struct QMetaObject;

namespace vv::hub {

// Makes a window of a class for an owner (the command that opens it, or the hub). The window
// goes when its owner goes, or earlier when it is closed for good.
using FormFactory = std::function<QWidget*(QObject* owner)>;

struct FormClass {
    QString name;                       // the class name the commands ask for ("TJobManage")
    const QMetaObject* meta = nullptr;  // instances are recognised by it (and by subclasses)
    FormFactory create;
};

// The window classes the module's commands can open. A command of the hub whose class is not
// registered stays disabled with a hint that the function is not provided yet; registering
// the class is all it takes to make the command work:
//
//     // in JobManage.cpp
//     VV_REGISTER_FORM_CLASS(TJobManage);
//
// The class needs a constructor taking a QWidget* parent. MDI children derive from
// TPersonMDIChildTemplate and run its creation steps (FormCreate) and show themselves;
// dialogs get the host's main window as parent; any other window is a top-level window.
//
// A name registered several times keeps its first registration and a count; each
// unregistration takes one off.
void RegisterFormClass(const FormClass& formClass);
void UnRegisterFormClass(const QString& name);
std::optional<FormClass> FindFormClass(const QString& name);

// Ties a window to its owner: deleted with it. A window owned by the hub is deleted while the
// hub is still whole.
void AttachToOwner(QWidget* window, QObject* owner);

// The parent the hub gives new dialogs: the host's main window, nullptr without one.
QWidget* FormParent();

template <class T>
QWidget* MakeForm(QObject* owner) {
    if constexpr (std::is_base_of_v<TPersonMDIChildTemplate, T>) {
        return TPersonMDIChildTemplate::Create<T>(owner);
    } else {
        T* w = nullptr;
        if constexpr (std::is_base_of_v<QDialog, T>)
            w = new T(FormParent());
        else
            w = new T(nullptr);
        AttachToOwner(w, owner);
        return w;
    }
}

// Registers a class for the lifetime of the program (from a static object).
class FormClassRegistration {
public:
    FormClassRegistration(const QString& name, const QMetaObject* meta, FormFactory create);
    ~FormClassRegistration();
    FormClassRegistration(const FormClassRegistration&) = delete;
    FormClassRegistration& operator=(const FormClassRegistration&) = delete;

private:
    QString name_;
};

}  // namespace vv::hub

// Use at namespace scope in the window's .cpp file, with the class name the commands use.
#define VV_REGISTER_FORM_CLASS(Class)                                              \
    static const ::vv::hub::FormClassRegistration vvFormClassRegistration_##Class( \
        QStringLiteral(#Class), &Class::staticMetaObject, &::vv::hub::MakeForm<Class>)
