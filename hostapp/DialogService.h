#pragma once

#include "host/Dialogs.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QMessageBox;

namespace vv::hostapp {

// The real dialogs: message boxes, Yes/No questions, input boxes, file dialogs and the
// picker, all modal to the main window.
class DialogService : public host::IDialogService {
public:
    explicit DialogService(QWidget* parent = nullptr) : parent_(parent) {}

    void setParent(QWidget* parent) { parent_ = parent; }
    QWidget* parent() const { return parent_; }

    void message(const QString& text, const QString& title = {},
                 Icon icon = Icon::Information) override;
    // A critical box with the database's message; the application carries on.
    void error(const QString& text) override;
    // The questions confirm something that cannot be taken back (delete, leave without
    // saving, go on despite a failed examination): "否" is the default button, so an Enter
    // typed ahead changes nothing.
    bool yesNo(const QString& text, const QString& title) override;
    static std::unique_ptr<QMessageBox> questionBox(const QString& text, const QString& title,
                                                    QWidget* parent);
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

    // For tests of the real dialogs: once set, each message box, question, input box, file
    // dialog and runModal dialog is shown and handed to the hook instead of running its own
    // event loop; the hook answers it (a click, a key, accept or reject). One the hook
    // leaves open counts as cancelled.
    using ModalHook = std::function<void(QDialog&)>;
    void setModalHook(ModalHook hook) { modalHook_ = std::move(hook); }

    // The file name with ".ext" appended when its last part has no extension of its own.
    static QString withDefaultExtension(const QString& fileName, const QString& defaultExt);

private:
    std::optional<QString> runFileDialog(bool save, const QString& title, const QString& filter,
                                         const QString& defaultExt, const QString& suggestedName);

    QPointer<QWidget> parent_;
    QString lastDirectory_;
    ModalHook modalHook_;
};

}  // namespace vv::hostapp
