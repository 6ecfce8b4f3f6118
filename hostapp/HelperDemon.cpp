/*
 * Remembers the named help file and emits inforFileChanged whenever it is set; text() reads the
 * whole file as UTF-8 on each call.
 */
#include "HelperDemon.h"

#include <QFile>

namespace vv::hostapp {

void HelperDemon::SetInforFile(const QString& fileName) {
    file_ = fileName;
    emit inforFileChanged(fileName);
}

QString HelperDemon::text() const {
    if (file_.isEmpty())
        return {};
    QFile f(file_);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace vv::hostapp
