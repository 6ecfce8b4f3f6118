#pragma once

#include "import/core/ZomarImport.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vv {
class Connection;
}

namespace vv::import {

// Records what a committed import did, so that it can be taken back in one step: the keys of
// inserted rows, the old and new values of the columns it changed, the units and jobs it
// created. Written inside the import's transaction; returns the batch number.
int writeImportJournal(Connection& conn, int operatorId, const ZdiConfig& config,
                       const QList<ZdiRowReport>& rows, const QStringList& createdUnits);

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
