#pragma once

#include "host/HostTypes.h"
#include "host/QuickSearch.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace vv {
class Connection;
}
namespace vv::host {
class IDialogService;
}

namespace vv::hostapp {

// A quick search as its one-text description gives it (see host/QuickSearch.h).
struct QuickSearchSpec {
    QString sql;
    QString keyColumn;
    QList<QPair<QString, QString>> columns;  // column, caption

    // Nothing when the statement or the key column is missing.
    static std::optional<QuickSearchSpec> parse(const QString& description);
    QStringList captions() const;
};

// The rows of the statement as picker entries: the key column's value as key, the first
// shown column as caption and the others as further columns. Rows without a key are left
// out.
QList<host::PickItem> quickSearchItems(Connection& conn, const QuickSearchSpec& spec);

// Lists the rows in a picker with a type-ahead filter over the shown columns and returns the
// key of the row chosen, or nothing when the user cancels (or the description cannot be
// read). The choice goes through the dialog service's picker when one is given, else
// through the host's picker dialog. Column names ignore case. The statement's errors
// propagate (DbError).
std::optional<QString> CreateQSFrm(Connection& conn, host::TQuickSearchStyle style,
                                   const QString& description, host::IDialogService* dialogs,
                                   const QString& title = QStringLiteral("快速查找"),
                                   QWidget* parent = nullptr);

}  // namespace vv::hostapp
