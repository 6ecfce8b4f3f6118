/*
 * Keeps the persons a batch wizard offers, indexed by EMPID, and the ordered list of those chosen,
 * which only ever holds offered persons. Replacing the offer drops chosen persons no longer in it.
 * The chosen list can be saved to and read from a plain text file. A search statement can also be
 * reduced to its WHERE condition and run to yield EMPIDs.
 */
#include "events/BatchSelection.h"

#include "dataset/Dataset.h"
#include "db/Connection.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <algorithm>

namespace vv::events {

void BatchSelection::SetCandidates(const QList<BatchPerson>& candidates) {
    candidates_.clear();
    index_.clear();
    // For a duplicated EMPID the first entry wins. index_ maps each EMPID to its position in
    // candidates_; a third unique person maps to 2.
    for (const BatchPerson& p : candidates) {
        if (index_.contains(p.empId))
            continue;
        index_.insert(p.empId, static_cast<int>(candidates_.size()));
        candidates_ << p;
    }
    // Chosen persons no longer offered go.
    chosen_.erase(std::remove_if(chosen_.begin(), chosen_.end(),
                                 [this](int id) { return !index_.contains(id); }),
                  chosen_.end());
}

const BatchPerson* BatchSelection::Candidate(int empId) const {
    const auto it = index_.constFind(empId);
    // The pointer goes into candidates_ and is valid only until the next SetCandidates.
    return it == index_.cend() ? nullptr : &candidates_[it.value()];
}

const BatchPerson& BatchSelection::At(int row) const {
    // row is a position in chosen_. Its EMPID is always in index_, because SetCandidates and Add
    // admit no other.
    return candidates_[index_.value(chosen_.at(row))];
}

QList<int> BatchSelection::Add(const QList<int>& empIds) {
    QList<int> added;
    for (int id : empIds) {
        if (!index_.contains(id) || chosen_.contains(id))
            continue;
        chosen_ << id;
        added << id;
    }
    return added;
}

QList<int> BatchSelection::RemoveRows(QList<int> rows) {
    // Rows are sorted and deduplicated, then taken out from the highest down, so lower positions
    // stay valid. prepend keeps the result in row order: rows {2,0,2} take row 2, then row 0, and
    // return them as row 0's id followed by row 2's.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<int> removed;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (*it < 0 || *it >= chosen_.size())
            continue;
        removed.prepend(chosen_.takeAt(*it));
    }
    return removed;
}

bool BatchSelection::Save(const QString& fileName) const {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any old file untouched.
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    for (int id : chosen_)
        text += QByteArray::number(id) + "\r\n";
    return f.write(text) == text.size() && f.commit();
}

QList<int> BatchSelection::Read(const QString& fileName) {
    QFile f(fileName);
    QList<int> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // trimmed strips the CR before each LF, and blank or non-numeric lines fail toInt and are
    // dropped.
    for (const QByteArray& line : f.readAll().split('\n')) {
        bool ok = false;
        const int id = line.trimmed().toInt(&ok);
        if (ok)
            out << id;
    }
    return out;
}

QList<int> BatchSelection::FilterResult(Connection& conn, const QString& searchSql,
                                        const QVariantMap& params) {
    // The uppercase copy only locates keywords; the condition itself is cut from searchSql, so its
    // case and parameter names are kept.
    const QString upper = searchSql.toUpper();
    const qsizetype where = upper.indexOf(QLatin1String(" WHERE "));
    if (where < 0)
        throw DatasetError(QStringLiteral("筛选条件无法识别，请重新设置筛选条件。"));
    // The order the search form would list its rows in means nothing here.
    qsizetype end = upper.lastIndexOf(QLatin1String(" ORDER BY "));
    // Without ORDER BY (-1), or with one before the WHERE, the condition runs to the end. 7 is the
    // length of " WHERE ": "… WHERE a=1 ORDER BY b" yields "a=1".
    if (end < where)
        end = searchSql.size();
    const QString sql = QStringLiteral("Select EmpID from jc_employee,jc_personstate WHERE (") +
                        searchSql.mid(where + 7, end - where - 7) + QStringLiteral(") ");
    QList<int> out;
    QSqlQuery q = conn.select(sql, params);
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

}  // namespace vv::events
