#pragma once

#include "host/Dialogs.h"

namespace vv::app {

// Headless commands ask nothing; the services they use (the organisation service's pickers,
// the import's questions) want a dialog service all the same, and every question is answered "no".
class NoDialogs : public host::IDialogService {
public:
    void message(const QString&, const QString&, Icon) override {}
    void error(const QString&) override {}
    bool yesNo(const QString&, const QString&) override { return false; }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&,
                                    const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> pick(const QString&, const QList<host::PickItem>&, bool,
                                const QStringList&) override {
        return std::nullopt;
    }
    int runModal(QDialog&) override { return 0; }  // QDialog::Rejected: nothing is shown
};

}  // namespace vv::app
