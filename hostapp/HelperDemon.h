#pragma once

#include "host/MainApp.h"

#include <QObject>

namespace vv::hostapp {

// The help assistant: remembers the help text file the newest window named, so that the
// Help menu can show it.
class HelperDemon : public QObject, public host::IHelperDemon {
    Q_OBJECT
public:
    explicit HelperDemon(QObject* parent = nullptr) : QObject(parent) {}

    void SetInforFile(const QString& fileName) override;
    QString inforFile() const override { return file_; }
    // The file's text (UTF-8); empty when there is no file or it cannot be read.
    QString text() const;

signals:
    void inforFileChanged(const QString& fileName);

private:
    QString file_;
};

}  // namespace vv::hostapp
