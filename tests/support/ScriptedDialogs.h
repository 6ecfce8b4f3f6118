#pragma once

#include "host/Dialogs.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

namespace vv::test {

// The dialog service of tests: every dialog is answered from a script the test writes in
// advance, in order, and every dialog shown is recorded so the test can read back its text.
//
//   dialogs.expectYesNo(true, "是否确定");        // answer Yes to a question containing this
//   dialogs.expectMessage("保存成功");            // acknowledge a message
//   dialogs.expectModal([](QDialog& d) { d.accept(); }, "信息查询");  // a window's own dialog
//   window.save();
//   EXPECT_EQ(dialogs.shown().size(), 2);
//
// A dialog the script does not expect next fails the test with the text shown and gets the
// safe answer: No, cancel, nothing picked. When no step is left, or the next one is of another
// kind, the script stays as it is; when the kind fits but the text does not contain the
// expected part, the step is used up. Expected answers that were never asked for fail the test
// when the service is destroyed.
// A window's own modal dialog (runModal) is shown and handed to the scripted answer, which
// acts on it as a clerk would and closes it; an unexpected one is not shown and counts as
// cancelled, and one the answer leaves open fails the test.
class ScriptedDialogs : public host::IDialogService {
public:
    enum class Kind { Message, Error, YesNo, Input, OpenFile, SaveFile, Pick, Modal };
    using ModalAnswer = std::function<void(QDialog&)>;

    struct Shown {
        Kind kind = Kind::Message;
        QString title;
        QString text;  // message text, question, input prompt, file-dialog filter, window title
        Icon icon = Icon::Information;
        QString initial;  // input box: the text offered
        QString defaultExt;
        QString suggestedName;
        QList<host::PickItem> candidates;  // pick()
        bool asTree = false;
        QStringList columnTitles;
        bool expected = true;  // false: the script did not expect it
    };

    ScriptedDialogs() = default;
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // Each expects the next dialog to be of its kind and, when contains is given, its text
    // (title for file dialogs and pickers) to contain it.
    ScriptedDialogs& expectMessage(const QString& contains = {});
    ScriptedDialogs& expectError(const QString& contains = {});
    ScriptedDialogs& expectYesNo(bool yes, const QString& contains = {});
    ScriptedDialogs& expectInput(std::optional<QString> answer, const QString& contains = {});
    ScriptedDialogs& expectOpenFile(std::optional<QString> fileName, const QString& contains = {});
    ScriptedDialogs& expectSaveFile(std::optional<QString> fileName, const QString& contains = {});
    ScriptedDialogs& expectPick(std::optional<QString> key, const QString& contains = {});
    // contains: part of the dialog's window title.
    ScriptedDialogs& expectModal(ModalAnswer answer, const QString& contains = {});

    // Every dialog shown, in order (unexpected ones included).
    const QList<Shown>& shown() const { return shown_; }
    // The texts of the dialogs shown, in order.
    QStringList texts() const;
    // The newest dialog; fails the test when none was shown.
    Shown last() const;
    // Scripted answers not yet asked for.
    int pending() const { return static_cast<int>(script_.size()); }
    // Forgets what was shown (the script stays).
    void clearShown() { shown_.clear(); }

    // --- host::IDialogService ------------------------------------------------------------
    void message(const QString& text, const QString& title = {},
                 Icon icon = Icon::Information) override;
    void error(const QString& text) override;
    bool yesNo(const QString& text, const QString& title) override;
    std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                    const QString& initial = {}) override;
    std::optional<QString> openFile(const QString& title, const QString& filter,
                                    const QString& defaultExt) override;
    std::optional<QString> saveFile(const QString& title, const QString& filter,
                                    const QString& defaultExt,
                                    const QString& suggestedName = {}) override;
    std::optional<QString> pick(const QString& title, const QList<host::PickItem>& candidates,
                                bool asTree, const QStringList& columnTitles = {}) override;
    int runModal(QDialog& dialog) override;

    static QString kindName(Kind kind);

private:
    struct Step {
        Kind kind;
        bool yes = false;
        std::optional<QString> answer;
        QString contains;
        ModalAnswer act;
    };

    // Records the dialog and takes the next step when it fits; nothing (after a test
    // failure) when it does not.
    std::optional<Step> take(Shown shown, const QString& matchText);
    ScriptedDialogs& add(Step step);

    std::deque<Step> script_;
    QList<Shown> shown_;
};

}  // namespace vv::test
