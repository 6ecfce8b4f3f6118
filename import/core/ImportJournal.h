#pragma once

#include "import/core/ZomarImport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace vv {
class Connection;
}

namespace vv::import {

class TargetRow;
class TargetTableInfo;

// What a committed import did, so that it can be taken back in one step: the keys of inserted
// rows with a fingerprint of the values written (enough to tell a later edit), the old and new
// values of the columns it updated, the units and jobs it created. Gathered while the import
// runs, written inside its transaction.
class ImportJournal {
public:
    ImportJournal();
    ~ImportJournal();

    void unitsCreated(const QStringList& codes);
    // A new row about to be inserted, with its key set.
    void inserted(const TargetRow& row, const QVariant& key);
    // A row updated, with the changed columns' old and new values.
    void updated(const TargetTableInfo& table, const ZdiRowReport& report);
    // Writes the batch and its entries; returns the batch number.
    int write(Connection& conn, int operatorId, const ZdiConfig& config);

private:
    struct Entry {
        QString kind, table, key, oldValues, newValues;
    };
    void closeInserts();

    QList<Entry> entries_;
    // The inserts since the last other entry, while their columns stay the same.
    QString insertTable_;
    std::vector<int> insertColumns_;
    QStringList insertColumnNames_;
    QString insertFirstKey_;
    QString insertRows_;
    int insertCount_ = 0;
};

struct UndoResult {
    int undone = 0;
    // Rows changed after the import (and units in use), left as they are: the table's caption
    // and whose row it is ("基本信息表 张三（A1）").
    QStringList changed;
};

// Takes an import back in one transaction: inserted rows are deleted, updated columns get their
// old values, created units and jobs are removed. A row whose imported values were changed
// since is listed and left alone unless forced; a unit still in use is always left.
// DbError when the batch does not exist or was already taken back.
UndoResult undoImport(Connection& conn, int batch, bool force);

}  // namespace vv::import
