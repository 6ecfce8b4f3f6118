#pragma once

#include "HostTypes.h"

#include <QList>
#include <QString>
#include <optional>

class QDialog;

namespace vv::host {

// Every message box, question, input box, file dialog and picker the module shows goes
// through here: the application shows real dialogs, tests answer from a script and read
// back each text that was shown.
class IDialogService {
public:
    enum class Icon { Information, Warning, Error, Question };
    virtual ~IDialogService() = default;

    virtual void message(const QString& text, const QString& title = {},
                         Icon icon = Icon::Information) = 0;
    // The host's one error display for database and conversion errors.
    virtual void error(const QString& text) = 0;
    // Yes/No buttons; true for Yes.
    virtual bool yesNo(const QString& text, const QString& title) = 0;
    virtual std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                            const QString& initial = {}) = 0;
    // filter as Qt writes it ("XML 文件 (*.xml)"); defaultExt without the dot ("xml").
    virtual std::optional<QString> openFile(const QString& title, const QString& filter,
                                            const QString& defaultExt) = 0;
    virtual std::optional<QString> saveFile(const QString& title, const QString& filter,
                                            const QString& defaultExt,
                                            const QString& suggestedName = {}) = 0;
    // A picker over the given candidates (as a tree when asTree, using parentKey), with a
    // search box. Returns the chosen key, or nothing when cancelled.
    virtual std::optional<QString> pick(const QString& title, const QList<PickItem>& candidates,
                                        bool asTree, const QStringList& columnTitles = {}) = 0;
    // A window's own modal dialog (a list, an editor, a condition form), shown until it
    // closes; returns its result code. Through here, tests answer it as they answer the rest.
    virtual int runModal(QDialog& dialog) = 0;
};

}  // namespace vv::host
