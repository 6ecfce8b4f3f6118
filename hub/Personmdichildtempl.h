#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QAction;
class QLabel;

namespace vv::host {
class TActionList;
}

namespace vv::hub {

// The base of the module's MDI child windows. A derived window builds its controls in its
// constructor and sets its caption; the creation steps that need the finished window run in
// FormCreate, which Create<T>() calls right after construction:
//   1. the window goes into the host's Window menu under its caption;
//   2. the stored positions of its frame and splitters come back (LoadInterfaceFromINI);
//   3. its help file, <data folder>/<class name without the leading T>.Infor, goes to the
//      host's help assistant; while that file is missing, a stub "_<name>.Infor" holding the
//      caption is written afresh, so that someone can write the help text from it.
// A derived window that has creation work of its own overrides FormCreate and calls the base
// first. Windows are shown on creation and leave the Window menu when destroyed.
//
// Ctrl+F9 (actPositionAdjust) switches the repositioning mode on and off: while it is on the
// user moves and sizes the frame and the splitters; switching it off stores them.
class TPersonMDIChildTemplate : public QWidget {
    Q_OBJECT
public:
    explicit TPersonMDIChildTemplate(QWidget* parent = nullptr);
    ~TPersonMDIChildTemplate() override;

    // Makes a window of class T for the owner (the command that opens it, or the hub; the
    // window is deleted with it), runs FormCreate and shows the window.
    template <class T>
    static T* Create(QObject* owner = nullptr) {
        T* w = new T(nullptr);
        adopt(w, owner);
        w->FormCreate();
        ShowInFront(w);
        return w;
    }

    virtual void FormCreate();

    // Shows a window (and its MDI frame, when it has one) and brings it to the front.
    static void ShowInFront(QWidget* window);

    host::TActionList* alInterfaceAdjust = nullptr;
    QAction* actPositionAdjust = nullptr;
    void actPositionAdjustExecute();
    bool isPositionAdjusting() const { return adjusting_; }

    // Gives a tool button the host's look for the key ("SAVEBMP", "CLOSEBMP", ...).
    void AssignToSpdBtn(QAbstractButton* button, const QString& key);

    // The help file of a window class and the stub written while it is missing.
    static QString helpFileName(const QString& className);
    static QString helpStubFileName(const QString& className);
    // The class name as the help files use it: without namespace.
    QString formClassName() const;

    // The template's look: the colour stored as 15522258 and "宋体" at 9 points, or the
    // nearest Chinese font this system has.
    static QColor templateColor();
    static QFont templateFont();
    // A colour stored the Windows way: 0x00BBGGRR.
    static QColor colorFromBgr(int bgr);

protected:
    void changeEvent(QEvent* event) override;
    // A window that closes keeps its place and size for the next time it opens.
    void closeEvent(QCloseEvent* event) override;

private:
    static void adopt(TPersonMDIChildTemplate* window, QObject* owner);
    void placeInCentre();
    void writeHelpStub(const QString& name);

    bool created_ = false;
    bool adjusting_ = false;
    QPointer<QLabel> adjustHint_;
};

// A plain dialog of the module: no title-bar buttons, centred on the host's main window.
// Closing it only hides it; the object stays and can be shown again.
class TDialogMain : public QDialog {
    Q_OBJECT
public:
    explicit TDialogMain(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

}  // namespace vv::hub
