/*
 * Supplies file-dialog icons and type labels from a file's name and directory flags alone, using
 * the application style's standard icons, and picks the folder a file dialog starts in. The
 * info-based icon() maps a root to the drive icon and anything else to the folder or file icon,
 * reusing the type-based overload. type() builds its label from the suffix only. One provider
 * lives in a function-local static. defaultFileDialogFolder tries the documents folder, then home,
 * then the filesystem root, passing over any folder that holdsOpenDatabase reports.
 */
#include "hostapp/FileIconProvider.h"

#include "db/OpenDatabases.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStyle>

namespace vv::hostapp {

// Every type the switch names returns its own standard icon; File breaks out to the generic file
// icon below.
QIcon NameOnlyIconProvider::icon(IconType type) const {
    QStyle* style = QApplication::style();
    switch (type) {
        case Computer:
            return style->standardIcon(QStyle::SP_ComputerIcon);
        case Desktop:
            return style->standardIcon(QStyle::SP_DesktopIcon);
        case Trashcan:
            return style->standardIcon(QStyle::SP_TrashIcon);
        case Network:
            return style->standardIcon(QStyle::SP_DriveNetIcon);
        case Drive:
            return style->standardIcon(QStyle::SP_DriveHDIcon);
        case Folder:
            return style->standardIcon(QStyle::SP_DirIcon);
        case File:
            break;
    }
    return style->standardIcon(QStyle::SP_FileIcon);
}

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
    if (info.isRoot())
        return icon(Drive);
    return icon(info.isDir() ? Folder : File);
}

// Decides by name and directory flag only: a directory gets the folder label, "report.csv" gives
// "CSV" followed by the file label, and a name with no suffix gets the plain file label.
QString NameOnlyIconProvider::type(const QFileInfo& info) const {
    if (info.isDir())
        return QStringLiteral("文件夹");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
}

NameOnlyIconProvider* NameOnlyIconProvider::instance() {
    // Built on the first call and never destroyed before program exit, so the returned pointer
    // stays valid for every dialog.
    static NameOnlyIconProvider provider;
    return &provider;
}

// The documents folder must exist as a directory and hold no open database; the root path is the
// last resort and is returned without that check.
QString defaultFileDialogFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir() && !holdsOpenDatabase(documents))
        return documents;
    if (!holdsOpenDatabase(QDir::homePath()))
        return QDir::homePath();
    return QDir::rootPath();
}

}  // namespace vv::hostapp
