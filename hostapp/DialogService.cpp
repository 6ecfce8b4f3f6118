/*
 * Implements the host's dialog service with Qt dialogs parented to parent_: message and question
 * boxes with localized button texts, a text input, open and save file dialogs, and a picker. Every
 * dialog goes through runModal, which normally calls exec(). When modalHook_ is set, runModal
 * instead shows the dialog application-modal, lets the hook drive it, and rejects it if the hook
 * left it open. The file dialogs remember the last chosen folder in lastDirectory_ and add a
 * default extension to names typed without one.
 */
#include "DialogService.h"

#include "FileIconProvider.h"
#include "PickerDialog.h"
#include "db/OpenDatabases.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vv::hostapp {

namespace {

// The title used when the caller gives none; Information and any value outside the switch reach
// the last return.
QString defaultTitle(host::IDialogService::Icon icon) {
    switch (icon) {
        case host::IDialogService::Icon::Warning:
            return QStringLiteral("警告");
        case host::IDialogService::Icon::Error:
            return QStringLiteral("错误");
        case host::IDialogService::Icon::Question:
            return QStringLiteral("询问");
        case host::IDialogService::Icon::Information:
            break;
    }
    return QStringLiteral("提示");
}

// Information is likewise the fallback icon.
QMessageBox::Icon boxIcon(host::IDialogService::Icon icon) {
    switch (icon) {
        case host::IDialogService::Icon::Warning:
            return QMessageBox::Warning;
        case host::IDialogService::Icon::Error:
            return QMessageBox::Critical;
        case host::IDialogService::Icon::Question:
            return QMessageBox::Question;
        case host::IDialogService::Icon::Information:
            break;
    }
    return QMessageBox::Information;
}

}  // namespace

void DialogService::message(const QString& text, const QString& title, Icon icon) {
    QMessageBox box(boxIcon(icon), title.isEmpty() ? defaultTitle(icon) : title, text,
                    QMessageBox::Ok, parent_);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    runModal(box);
}

void DialogService::error(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), text, QMessageBox::Ok, parent_);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    runModal(box);
}

// Returned unshown, so a caller can run it its own way; yesNo runs it through runModal.
std::unique_ptr<QMessageBox> DialogService::questionBox(const QString& text, const QString& title,
                                                        QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question,
                                             title.isEmpty() ? defaultTitle(Icon::Question) : title,
                                             text, QMessageBox::Yes | QMessageBox::No, parent);
    box->button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box->button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    // No is both the default and the escape button, so Enter or Escape without a choice answers
    // no.
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

bool DialogService::yesNo(const QString& text, const QString& title) {
    return runModal(*questionBox(text, title, parent_)) == QMessageBox::Yes;
}

std::optional<QString> DialogService::inputBox(const QString& title, const QString& prompt,
                                               const QString& initial) {
    QInputDialog dlg(parent_);
    dlg.setWindowTitle(title);
    dlg.setLabelText(prompt);
    dlg.setTextValue(initial);
    dlg.setOkButtonText(QStringLiteral("确定"));
    dlg.setCancelButtonText(QStringLiteral("取消"));
    // Cancelling or closing gives nullopt, unlike an accepted empty text, which gives an empty
    // string.
    if (runModal(dlg) != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

// ("report", ".csv") gives "report.csv" and "report." gives "report.csv"; "report.txt" stays as it
// is, and an empty name or extension returns the name unchanged.
QString DialogService::withDefaultExtension(const QString& fileName, const QString& defaultExt) {
    QString ext = defaultExt.trimmed();
    while (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (ext.isEmpty() || fileName.isEmpty())
        return fileName;
    if (!QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    QString result = fileName;
    if (!result.endsWith(QLatin1Char('.')))
        result += QLatin1Char('.');
    return result + ext;
}

std::optional<QString> DialogService::runFileDialog(bool save, const QString& title,
                                                    const QString& filter,
                                                    const QString& defaultExt,
                                                    const QString& suggestedName) {
    // The dialog lists its first folder before it takes our icon provider: never one that
    // holds an open database.
    const QString start = lastDirectory_.isEmpty() || holdsOpenDatabase(lastDirectory_)
                              ? defaultFileDialogFolder()
                              : lastDirectory_;
    QFileDialog dlg(parent_, title, start);
    // Qt's own dialog, so that it lists files through a provider that never opens them.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setIconProvider(NameOnlyIconProvider::instance());
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    // Filters are split on ";;", and an all-files entry is always appended last.
    if (!filter.isEmpty())
        filters << filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    filters << QStringLiteral("所有文件 (*)");
    dlg.setNameFilters(filters);
    // The dialog is also given the suffix; the name it returns is still passed through
    // withDefaultExtension below.
    if (!defaultExt.isEmpty())
        dlg.setDefaultSuffix(defaultExt);
    if (!suggestedName.isEmpty())
        dlg.selectFile(suggestedName);
    if (runModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dlg.selectedFiles().constFirst();
    // The folder is kept for the next call, which checks it again for an open database before
    // starting there.
    lastDirectory_ = QFileInfo(chosen).absolutePath();
    // An existing file chosen for opening is returned as is, so a name without extension is not
    // turned into one that does not exist.
    if (!save && QFileInfo::exists(chosen))
        return chosen;
    return withDefaultExtension(chosen, defaultExt);
}

std::optional<QString> DialogService::openFile(const QString& title, const QString& filter,
                                               const QString& defaultExt) {
    return runFileDialog(false, title, filter, defaultExt, {});
}

std::optional<QString> DialogService::saveFile(const QString& title, const QString& filter,
                                               const QString& defaultExt,
                                               const QString& suggestedName) {
    return runFileDialog(true, title, filter, defaultExt, suggestedName);
}

std::optional<QString> DialogService::pick(const QString& title,
                                           const QList<host::PickItem>& candidates, bool asTree,
                                           const QStringList& columnTitles) {
    return runPickerDialog(parent_, title, candidates, asTree, columnTitles);
}

int DialogService::runModal(QDialog& dialog) {
    if (!modalHook_)
        return dialog.exec();
    // Rejected is preset, so a hook that closes the dialog without accepting it reads as a
    // rejection.
    dialog.setResult(QDialog::Rejected);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    modalHook_(dialog);
    // A hook that returns with the dialog still open leaves it rejected, so no dialog stays on
    // screen.
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

}  // namespace vv::hostapp
