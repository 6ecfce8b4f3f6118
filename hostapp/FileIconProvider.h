#pragma once

#include <QAbstractFileIconProvider>

namespace vv::hostapp {

// Icons and kinds of files by their names only. The default provider opens files to guess
// their type; opening and closing the database file drops SQLite's locks, which belong to the
// process, so no file dialog of ours may do it.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

    // The one instance every file dialog uses; lives as long as the program.
    static NameOnlyIconProvider* instance();
};

// Where a file dialog opens when nothing was chosen before: the user's documents folder
// (the home folder when there is none), never a folder with an open database.
QString defaultFileDialogFolder();

}  // namespace vv::hostapp
