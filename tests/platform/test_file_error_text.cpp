// File errors in the operator's words: what failed, the file, and why, never the system's
// English text.

#include "util/FileErrorText.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

using namespace vv;

namespace {

// True when the text has any ASCII letter. It is used to show that a reason holds no system text
// and no path.
bool hasLatinLetters(const QString& text) {
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

}  // namespace

// Produces each failure with a real open on QFile or QSaveFile. It checks both the bare reason and
// the full message built from it.
TEST(FileErrorText, OpeningFailuresSayWhatTheFileSystemShows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString missing = dir.filePath(QStringLiteral("missing.zpf"));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    const QString inMissingFolder = dir.filePath(QStringLiteral("none/out.csv"));

    struct Case {
        const char* what;
        QString path;
        FileAccess access;
        const char* reason;
    } cases[] = {
        {"read a missing file", missing, FileAccess::Read, "文件不存在"},
        {"read a folder", folder, FileAccess::Read, "这是一个文件夹，不是文件"},
        {"write into a missing folder", inMissingFolder, FileAccess::Write,
         "文件所在的文件夹不存在"},
        {"write in place of a folder", folder, FileAccess::Write, "这是一个文件夹，不是文件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The real failure of the file classes the commands use, not a made-up code.
        QFile readFile(c.path);
        QSaveFile writeFile(c.path);
        // Read cases open the QFile and write cases the QSaveFile; the other object is never
        // opened.
        QFileDevice& file = c.access == FileAccess::Read ? static_cast<QFileDevice&>(readFile)
                                                         : static_cast<QFileDevice&>(writeFile);
        ASSERT_FALSE(
            file.open(c.access == FileAccess::Read ? QIODevice::ReadOnly : QIODevice::WriteOnly));
        EXPECT_EQ(fileErrorReason(file, c.access), QString::fromUtf8(c.reason));
        // The full message is the read or write heading with the path in native separators,
        // followed by the same reason.
        const QString head = c.access == FileAccess::Read ? QStringLiteral("无法读取文件“%1”：")
                                                          : QStringLiteral("无法写入文件“%1”：");
        EXPECT_EQ(fileErrorMessage(file, c.access),
                  head.arg(QDir::toNativeSeparators(c.path)) + QString::fromUtf8(c.reason));
    }
}

// Every error the file classes know has a reason in Chinese, whichever way the file was used.
TEST(FileErrorText, EveryErrorHasAChineseReason) {
    // Walks every FileError from NoError to CopyError, whose values are consecutive in the enum,
    // for both kinds of access.
    for (int e = QFileDevice::NoError; e <= QFileDevice::CopyError; ++e) {
        for (const FileAccess access : {FileAccess::Read, FileAccess::Write}) {
            const QString reason = fileErrorReason(static_cast<QFileDevice::FileError>(e),
                                                   QStringLiteral("/tmp/x"), access);
            EXPECT_FALSE(reason.trimmed().isEmpty()) << e;
            // The path /tmp/x contains Latin letters, so this also shows that the reason never
            // repeats the path.
            EXPECT_FALSE(hasLatinLetters(reason)) << e << ": " << reason.toStdString();
        }
    }
}
