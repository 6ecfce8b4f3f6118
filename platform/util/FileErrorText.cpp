/*
 * Turns a QFileDevice error into a short Chinese reason and a full message that names the file. A
 * folder at the path is reported before the error code is looked at. An open error is explained by
 * inspecting the file system, with reads and writes checked differently, and the other codes map
 * to fixed texts. The overloads taking a QFileDevice read its error and file name and pass them
 * on.
 */
#include "util/FileErrorText.h"

#include <QDir>
#include <QFileInfo>

namespace vv {

namespace {

// For a read, checks for a missing file and then for no read right. For a write, the parent folder
// must exist and be a folder, and both the file (if present) and the folder must be writable. When
// none of these explains the failure, a general cannot-open text is returned.
QString openReason(const QString& path, FileAccess access) {
    const QFileInfo info(path);
    if (access == FileAccess::Read) {
        if (!info.exists())
            return QStringLiteral("文件不存在");
        if (!info.isReadable())
            return QStringLiteral("没有读取这个文件的权限");
        return QStringLiteral("文件无法打开");
    }
    // absolutePath is the folder the file would go in, whether or not the file exists.
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return QStringLiteral("文件所在的文件夹不存在");
    if (!folder.isDir())
        return QStringLiteral("文件所在的路径不是文件夹");
    if ((info.exists() && !info.isWritable()) || !folder.isWritable())
        return QStringLiteral("没有写入这个位置的权限");
    return QStringLiteral("文件无法打开");
}

}  // namespace

QString fileErrorReason(QFileDevice::FileError error, const QString& path, FileAccess access) {
    // A folder in the file's place fails in different ways (a save file fails to write).
    if (error != QFileDevice::NoError && !path.isEmpty() && QFileInfo(path).isDir())
        return QStringLiteral("这是一个文件夹，不是文件");
    switch (error) {
        case QFileDevice::OpenError:
            return openReason(path, access);
        case QFileDevice::ReadError:
            return QStringLiteral("读取时出错");
        case QFileDevice::WriteError:
            return QStringLiteral("写入时出错，磁盘可能已满");
        case QFileDevice::ResourceError:
            return QStringLiteral("系统资源不足（磁盘已满或打开的文件过多）");
        case QFileDevice::FatalError:
            return QStringLiteral("发生了严重错误");
        case QFileDevice::AbortError:
            return QStringLiteral("操作已取消");
        case QFileDevice::TimeOutError:
            return QStringLiteral("操作超时");
        case QFileDevice::RemoveError:
            return QStringLiteral("无法删除文件");
        case QFileDevice::RenameError:
            return QStringLiteral("无法用新文件替换原来的文件");
        case QFileDevice::PositionError:
            return QStringLiteral("无法定位到文件中的位置");
        case QFileDevice::ResizeError:
            return QStringLiteral("无法改变文件的大小");
        case QFileDevice::PermissionsError:
            return QStringLiteral("无法改变文件的权限");
        case QFileDevice::CopyError:
            return QStringLiteral("无法复制文件");
        // NoError and UnspecifiedError fall through to the reason-unknown text after the switch.
        case QFileDevice::NoError:
        case QFileDevice::UnspecifiedError:
            break;
    }
    return QStringLiteral("原因不明");
}

QString fileErrorReason(const QFileDevice& file, FileAccess access) {
    return fileErrorReason(file.error(), file.fileName(), access);
}

QString fileErrorMessage(QFileDevice::FileError error, const QString& path, FileAccess access) {
    const QString head = access == FileAccess::Read ? QStringLiteral("无法读取文件“%1”：%2")
                                                    : QStringLiteral("无法写入文件“%1”：%2");
    // The path is shown with the platform's native separators.
    return head.arg(QDir::toNativeSeparators(path), fileErrorReason(error, path, access));
}

QString fileErrorMessage(const QFileDevice& file, FileAccess access) {
    return fileErrorMessage(file.error(), file.fileName(), access);
}

}  // namespace vv
