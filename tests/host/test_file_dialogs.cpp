// File dialogs and SQLite's locks: SQLite's locks belong to the process, and a single open
// and close of the database file by anything else in the process drops them.

#include "db/Connection.h"
#include "hostapp/DialogService.h"
#include "hostapp/FileIconProvider.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vv;

namespace {

// Whether another process could lock the byte range SQLite's exclusive lock needs.
bool anotherProcessCouldLockExclusively(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    const pid_t child = fork();
    if (child == 0) {
        // Only async-signal-safe calls in the child of a threaded process.
        const int fd = ::open(file.constData(), O_RDWR);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0x40000000 + 2;  // SQLite's shared byte range
        lock.l_len = 510;
        const bool free = fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type == F_UNLCK;
        _exit(free ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the dialog, lets it list `folder` with everything it shows about each file, closes it.
void listFolderInDialog(hostapp::DialogService& dialogs, const QString& folder) {
    bool listed = false;
    dialogs.setModalHook([&](QDialog& d) {
        auto* dialog = qobject_cast<QFileDialog*>(&d);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(folder);
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        QElapsedTimer waited;
        waited.start();
        // Until every entry has its kind, which is found out with its icon.
        while (!listed && waited.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            const QModelIndex root = model->index(folder);
            listed = model->rowCount(root) >= 2;
            for (int r = 0; listed && r < model->rowCount(root); ++r) {
                model->data(model->index(r, 0, root), Qt::DecorationRole);
                listed = !model->data(model->index(r, 2, root)).toString().isEmpty();
            }
        }
        dialog->reject();
    });
    EXPECT_FALSE(dialogs.openFile(QStringLiteral("打开"), QStringLiteral("所有文件 (*)"), {}));
    EXPECT_TRUE(listed);
}

TEST(FileDialogs, ListingTheDataFolderKeepsTheDatabaseLocked) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("hr.db"));
    auto conn = Connection::open(QStringLiteral("sqlite:") + path);
    conn->exec(QStringLiteral("create table T (ID integer)"));
    conn->exec(QStringLiteral("insert into T values (1)"));
    Transaction reading(*conn);
    ASSERT_EQ(conn->scalar(QStringLiteral("select count(*) from T")).toInt(), 1);
    ASSERT_FALSE(anotherProcessCouldLockExclusively(path));

    hostapp::DialogService dialogs;
    listFolderInDialog(dialogs, dir.path());
    EXPECT_FALSE(anotherProcessCouldLockExclusively(path));

    // A file saved next to the database does not make the next dialog start there.
    const QString exported = dir.filePath(QStringLiteral("名单.xlsx"));
    dialogs.setModalHook([&](QDialog& d) {
        auto* dialog = qobject_cast<QFileDialog*>(&d);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(dir.path());
        dialog->selectFile(exported);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, as the button does
    });
    EXPECT_EQ(dialogs
                  .saveFile(QStringLiteral("导出"), QStringLiteral("Excel文件 (*.xlsx)"),
                            QStringLiteral("xlsx"))
                  .value_or(QString())
                  .toStdString(),
              exported.toStdString());
    QString started;
    dialogs.setModalHook([&](QDialog& d) {
        auto* dialog = qobject_cast<QFileDialog*>(&d);
        ASSERT_NE(dialog, nullptr);
        started = dialog->directory().absolutePath();
        dialog->reject();
    });
    dialogs.openFile(QStringLiteral("打开"), {}, {});
    EXPECT_FALSE(started.isEmpty());
    EXPECT_NE(QDir::cleanPath(started).toStdString(), QDir::cleanPath(dir.path()).toStdString());
    EXPECT_FALSE(anotherProcessCouldLockExclusively(path));
}

// Exports and prints start in the documents folder, not wherever the program runs.
TEST(FileDialogs, StartInTheDocumentsFolder) {
    hostapp::DialogService dialogs;
    QString shown;
    dialogs.setModalHook([&](QDialog& d) {
        auto* dialog = qobject_cast<QFileDialog*>(&d);
        ASSERT_NE(dialog, nullptr);
        shown = dialog->directory().absolutePath();
        dialog->reject();
    });
    dialogs.saveFile(QStringLiteral("导出"), QStringLiteral("Excel文件 (*.xlsx)"),
                     QStringLiteral("xlsx"));
    EXPECT_EQ(shown.toStdString(), hostapp::defaultFileDialogFolder().toStdString());
    EXPECT_NE(shown.toStdString(), QDir::currentPath().toStdString());
}

}  // namespace
