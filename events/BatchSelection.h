#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vv {
class Connection;
}

namespace vv::events {

// A person the batch wizard offers, as its person tree shows him.
struct BatchPerson {
    int empId = -1;
    QString name;
    QString card;  // EMPLOYEECARD, the person number
    QString unitCode;
    QString unitName;
    QString postCode;
    QString postName;
};

// The persons a batch wizard may change (the candidates, read for the operator's units) and
// the ones chosen, in the order chosen. Only candidates can be chosen, each once, whichever
// way they come (tree, selection file, bulk filter).
class BatchSelection {
public:
    void SetCandidates(const QList<BatchPerson>& candidates);
    const QList<BatchPerson>& Candidates() const { return candidates_; }
    const BatchPerson* Candidate(int empId) const;

    // Appends the candidates among empIds not chosen yet, in that order; returns them.
    QList<int> Add(const QList<int>& empIds);
    // Takes the chosen rows out; returns the persons taken out.
    QList<int> RemoveRows(QList<int> rows);
    void Clear() { chosen_.clear(); }
    bool IsChosen(int empId) const { return chosen_.contains(empId); }
    const QList<int>& Chosen() const { return chosen_; }
    int Count() const { return static_cast<int>(chosen_.size()); }
    const BatchPerson& At(int row) const;

    // The selection file: one EMPID a line, CR LF after each. False when it cannot be written.
    bool Save(const QString& fileName) const;
    // The persons of a selection file (unreadable lines skipped); empty when it cannot be read.
    static QList<int> Read(const QString& fileName);

    // The persons a bulk filter's statement finds: its condition (the text after " WHERE ")
    // over jc_employee and jc_personstate, with its bound values.
    static QList<int> FilterResult(Connection& conn, const QString& searchSql,
                                   const QVariantMap& params);

private:
    QList<BatchPerson> candidates_;
    QHash<int, int> index_;  // EMPID -> candidate
    QList<int> chosen_;
};

}  // namespace vv::events
