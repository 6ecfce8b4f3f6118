#pragma once

#include "host/HostTypes.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace vv {
class Connection;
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

}  // namespace vv::hostapp
