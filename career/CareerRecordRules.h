#pragma once

#include "common/HistoryMemo.h"
#include "host/InfoKinds.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace vv {
class Connection;
class Dataset;
}  // namespace vv

namespace vv::host {
class TAppManager;
}

namespace vv::common {
class ReferenceNames;
}

namespace vv::career {

using common::HistoryMemo;

// What the host hears after a row of a career table was stored or deleted.
struct RecordNotice {
    std::optional<host::InfoKind::Value> kind;  // none: the host is not told
    bool employeeToo = false;  // a save also changed the person's record: it goes first
};

// The rules of one kind of career record (title, position, reward, disciplinary case) that do
// not depend on a window: the key and the person's values a new row starts with, the check
// before a row is stored, what a stored row writes beyond itself, and the history text.
// The person is the header row of the window (jc_employee columns); a person not loaded is
// a header that is not open.
class CareerRecordRules {
public:
    CareerRecordRules(Connection& conn, const common::ReferenceNames& names)
        : conn_(conn), names_(names) {}
    virtual ~CareerRecordRules();

    virtual QString table() const = 0;
    virtual RecordNotice notice() const = 0;

    // The message a save is refused with; empty when the row may be stored.
    virtual QString CheckSave(const Dataset& row) const;
    // A new row: its key when it has none, the person, the person's unit when he has one,
    // and the values before the change.
    virtual void FillNewRow(Dataset& row, const Dataset& person, host::TAppManager& app) const;
    // What a row about to be stored writes into other tables. The window runs it in the
    // transaction that stores the row, so both land or neither.
    virtual void BeforeStore(const Dataset& row) const;
    // The history text of the person's rows (every row of `rows`, from the first).
    virtual HistoryMemo History(const Dataset& person, const Dataset& rows) const = 0;

    // A field of the person's header row; null when the header is not open or has no row.
    static QVariant personValue(const Dataset& person, const QString& field);

protected:
    // The next key of the table.
    virtual int NextKey(host::TAppManager& app) const;
    // Copies the person's field into the row's field when it is not null.
    static void copyIfSet(Dataset& row, const QString& rowField, const Dataset& person,
                          const QString& personField);
    // The start of a history text: the count line (format with %d) and the person's unit,
    // name and position.
    HistoryMemo StartHistory(const QString& countFormat, int count, const Dataset& person) const;
    // A field of row r of the history rows.
    static QVariant at(const Dataset& rows, int r, const char* field);
    static int rowCount(const Dataset& rows);

    Connection& conn_;
    const common::ReferenceNames& names_;
};

}  // namespace vv::career
