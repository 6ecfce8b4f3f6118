/*
 * Implements the scripted dialog service: each expect call appends a Step to a queue, and each
 * dialog call builds a Shown record, passes it to take, and answers from the step take returns.
 * take alone matches the queue's front against the dialog, records every dialog in shown_ whether
 * or not it matched, and reports mismatches as non-fatal test failures, so the code under test
 * keeps running on a safe answer. The destructor reports whatever steps are left.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QDialog>

namespace vv::test {

// ADD_FAILURE does not abort, so it can be used in a destructor and lists every unused step, with
// its expected text when one was given.
ScriptedDialogs::~ScriptedDialogs() {
    for (const Step& s : script_) {
        ADD_FAILURE() << "scripted " << kindName(s.kind).toStdString() << " was never shown"
                      << (s.contains.isEmpty()
                              ? std::string()
                              : " (expected text: " + s.contains.toStdString() + ")");
    }
}

QString ScriptedDialogs::kindName(Kind kind) {
    switch (kind) {
        case Kind::Message:
            return QStringLiteral("message");
        case Kind::Error:
            return QStringLiteral("error");
        case Kind::YesNo:
            return QStringLiteral("yes/no question");
        case Kind::Input:
            return QStringLiteral("input box");
        case Kind::OpenFile:
            return QStringLiteral("open-file dialog");
        case Kind::SaveFile:
            return QStringLiteral("save-file dialog");
        case Kind::Pick:
            return QStringLiteral("picker");
        case Kind::Modal:
            return QStringLiteral("modal window");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

ScriptedDialogs& ScriptedDialogs::add(Step step) {
    script_.push_back(std::move(step));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectMessage(const QString& contains) {
    // Fields follow Step's order: kind, yes, answer, contains, act; only expectYesNo sets yes and
    // only expectModal sets act.
    return add({Kind::Message, false, std::nullopt, contains, {}});
}

ScriptedDialogs& ScriptedDialogs::expectError(const QString& contains) {
    return add({Kind::Error, false, std::nullopt, contains, {}});
}

ScriptedDialogs& ScriptedDialogs::expectYesNo(bool yes, const QString& contains) {
    return add({Kind::YesNo, yes, std::nullopt, contains, {}});
}

ScriptedDialogs& ScriptedDialogs::expectInput(std::optional<QString> answer,
                                              const QString& contains) {
    return add({Kind::Input, false, std::move(answer), contains, {}});
}

ScriptedDialogs& ScriptedDialogs::expectOpenFile(std::optional<QString> fileName,
                                                 const QString& contains) {
    return add({Kind::OpenFile, false, std::move(fileName), contains, {}});
}

ScriptedDialogs& ScriptedDialogs::expectSaveFile(std::optional<QString> fileName,
                                                 const QString& contains) {
    return add({Kind::SaveFile, false, std::move(fileName), contains, {}});
}

ScriptedDialogs& ScriptedDialogs::expectPick(std::optional<QString> key, const QString& contains) {
    return add({Kind::Pick, false, std::move(key), contains, {}});
}

ScriptedDialogs& ScriptedDialogs::expectModal(ModalAnswer answer, const QString& contains) {
    return add({Kind::Modal, false, std::nullopt, contains, std::move(answer)});
}

QStringList ScriptedDialogs::texts() const {
    QStringList result;
    for (const Shown& s : shown_)
        result << s.text;
    return result;
}

ScriptedDialogs::Shown ScriptedDialogs::last() const {
    if (shown_.isEmpty()) {
        ADD_FAILURE() << "no dialog was shown";
        return {};
    }
    return shown_.constLast();
}

// Matching uses QString::contains, so a step whose contains is empty matches any text of its kind.
std::optional<ScriptedDialogs::Step> ScriptedDialogs::take(Shown shown, const QString& matchText) {
    const std::string what = kindName(shown.kind).toStdString() + " \"" +
                             shown.title.toStdString() + "\": " + shown.text.toStdString();
    std::optional<Step> step;
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected " << what;
    } else if (script_.front().kind != shown.kind) {
        ADD_FAILURE() << "unexpected " << what << " (the script expects a "
                      << kindName(script_.front().kind).toStdString() << " next)";
    } else if (!matchText.contains(script_.front().contains)) {
        // The dialog the script meant, with another text: used up, answered safely.
        ADD_FAILURE() << "unexpected " << what << " (the script expects a text containing \""
                      << script_.front().contains.toStdString() << "\")";
        script_.pop_front();
    } else {
        step = script_.front();
        script_.pop_front();
    }
    // expected is set only here, so shown() tells matched dialogs from unexpected ones.
    shown.expected = step.has_value();
    shown_ << std::move(shown);
    return step;
}

void ScriptedDialogs::message(const QString& text, const QString& title, Icon icon) {
    Shown s;
    s.kind = Kind::Message;
    s.title = title;
    s.text = text;
    s.icon = icon;
    // A message returns nothing, so only the match and the record matter; the step's answer fields
    // are ignored.
    take(std::move(s), text);
}

void ScriptedDialogs::error(const QString& text) {
    Shown s;
    s.kind = Kind::Error;
    s.text = text;
    s.icon = Icon::Error;
    take(std::move(s), text);
}

bool ScriptedDialogs::yesNo(const QString& text, const QString& title) {
    Shown s;
    s.kind = Kind::YesNo;
    s.title = title;
    s.text = text;
    s.icon = Icon::Question;
    const std::optional<Step> step = take(std::move(s), text);
    // No matching step answers No.
    return step && step->yes;
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& title, const QString& prompt,
                                                 const QString& initial) {
    Shown s;
    s.kind = Kind::Input;
    s.title = title;
    s.text = prompt;
    s.initial = initial;
    // Matched against the prompt; a matched step whose answer is std::nullopt answers as a
    // cancelled input box.
    const std::optional<Step> step = take(std::move(s), prompt);
    return step ? step->answer : std::nullopt;
}

std::optional<QString> ScriptedDialogs::openFile(const QString& title, const QString& filter,
                                                 const QString& defaultExt) {
    Shown s;
    s.kind = Kind::OpenFile;
    s.title = title;
    s.text = filter;
    s.defaultExt = defaultExt;
    // File dialogs are matched against the title, while the recorded text holds the filter.
    const std::optional<Step> step = take(std::move(s), title);
    return step ? step->answer : std::nullopt;
}

std::optional<QString> ScriptedDialogs::saveFile(const QString& title, const QString& filter,
                                                 const QString& defaultExt,
                                                 const QString& suggestedName) {
    Shown s;
    s.kind = Kind::SaveFile;
    s.title = title;
    s.text = filter;
    s.defaultExt = defaultExt;
    s.suggestedName = suggestedName;
    const std::optional<Step> step = take(std::move(s), title);
    return step ? step->answer : std::nullopt;
}

std::optional<QString> ScriptedDialogs::pick(const QString& title,
                                             const QList<host::PickItem>& candidates, bool asTree,
                                             const QStringList& columnTitles) {
    Shown s;
    s.kind = Kind::Pick;
    s.title = title;
    // The title is also recorded as the text, so texts() lists pickers too.
    s.text = title;
    s.candidates = candidates;
    s.asTree = asTree;
    s.columnTitles = columnTitles;
    const std::optional<Step> step = take(std::move(s), title);
    // An unmatched picker and a matched step without a key both answer as nothing picked.
    if (!step || !step->answer)
        return std::nullopt;
    // A key that is not among the candidates is a mistake in the test, not a choice.
    for (const host::PickItem& c : candidates) {
        if (c.key == *step->answer)
            return step->answer;
    }
    ADD_FAILURE() << "scripted pick \"" << step->answer->toStdString() << "\" is not among the "
                  << candidates.size() << " candidates of \"" << title.toStdString() << "\"";
    return std::nullopt;
}

int ScriptedDialogs::runModal(QDialog& dialog) {
    const QString title = dialog.windowTitle();
    Shown s;
    s.kind = Kind::Modal;
    s.title = title;
    s.text = title;
    const std::optional<Step> step = take(std::move(s), title);
    // An unexpected modal window is never shown and counts as Rejected.
    if (!step)
        return QDialog::Rejected;
    // Shown as exec() would show it, without a loop of its own: the answer acts on it.
    dialog.setResult(QDialog::Rejected);
    // show() returns at once, so the answer runs while the window is visible and application-modal
    // as under exec(), but no event loop waits for it.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    if (step->act)
        step->act(dialog);
    // Still visible means the answer never closed it; reject() hides it so it does not stay open
    // past the test, and the result reads Rejected.
    if (dialog.isVisible()) {
        ADD_FAILURE() << "the scripted answer left the modal window \"" << title.toStdString()
                      << "\" open";
        dialog.reject();
    }
    // accept() and reject() set the result, so this is what the answer chose.
    return dialog.result();
}

}  // namespace vv::test
