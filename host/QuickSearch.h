#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace vv {
class Connection;
}

namespace vv::host {

class IDialogService;

// How the quick search is described. qsByStrRes: one text of lines separated by CR
// ("\r"; "\n" and "\r\n" also do):
//   line 1   the statement that lists the rows;
//   line 2   the key column, whose value is returned;
//   further  "COLUMN=caption" for each column shown, in order ("COLUMN" alone is captioned
//            with its own name); empty lines are skipped.
// For example "Select * From JC_EXPINFOR \rID\rEXPNAME=条件名称\r".
enum TQuickSearchStyle { qsByStrRes };

// Lists the rows in a picker with a type-ahead filter over the shown columns and returns the
// key of the row chosen, or nothing when the user cancels (or the description cannot be
// read). The choice goes through the dialog service's picker when one is given, else
// through the host's picker dialog. Column names ignore case. The statement's errors
// propagate (DbError).
std::optional<QString> CreateQSFrm(Connection& conn, TQuickSearchStyle style,
                                   const QString& description, IDialogService* dialogs,
                                   const QString& title = QStringLiteral("快速查找"),
                                   QWidget* parent = nullptr);

}  // namespace vv::host
