#pragma once

#include <QFileDevice>
#include <QString>

namespace vv {

enum class FileAccess { Read, Write };

// Why a file could not be read or written, in the operator's words: the system's own text
// (English, from the C library) never reaches him. An error at opening is told apart by what
// the file system shows: a missing file or folder, a folder in the file's place, no right.
QString fileErrorReason(QFileDevice::FileError error, const QString& path, FileAccess access);
QString fileErrorReason(const QFileDevice& file, FileAccess access);

// The whole line: "无法读取文件“PATH”：REASON" or "无法写入文件“PATH”：REASON".
QString fileErrorMessage(QFileDevice::FileError error, const QString& path, FileAccess access);
QString fileErrorMessage(const QFileDevice& file, FileAccess access);

}  // namespace vv
