#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace vv {
class Connection;
}

namespace vv::hostapp {

// Keeps jc_archive current: one text per person and information type (jc_tableindex),
// rendered from all of that person's rows of the type's table. Each line is a column
// caption from PBCATCOL and the value; coded values are shown by name (dictionary items,
// reference tables, units, persons, fixed lists) as the column's PBCATEDT style says. The
// rows of a multi-row type are separated by an empty line.
//
// Kinds and tables: 0 jc_employee (with JC_PROPERTY), 1 JC_JOB, 2 JC_APARTPERSON,
// 3 JC_PUNISHRECORD, 4 JC_EDUCATE, 5 JC_URGENCYLINKMAN, 6 JC_ENCRECORD, 7 JC_TITILE,
// 10 JC_PROFESSIONCOMPETENCE. A kind that has no table, or that jc_tableindex does not
// list, is not kept.
class InfoConverter {
public:
    explicit InfoConverter(Connection& conn);
    ~InfoConverter();
    InfoConverter(const InfoConverter&) = delete;
    InfoConverter& operator=(const InfoConverter&) = delete;

    // After a row was stored (saved) or deleted. Deleting the employee row (kind 0) removes
    // all the person's texts; any other change renders the kind's text of the person again
    // (a person left without rows of the kind loses that text). empId -1 with a stored
    // record: the person is read from the record.
    void convert(bool saved, int kind, int empId, int recordId);
    // Renders every kind of one person again.
    void rebuildPerson(int empId);
    // Renders every person again and drops the texts of persons that no longer exist;
    // returns the number of persons. progress(done, total) after each person.
    int rebuildAll(const std::function<void(int done, int total)>& progress = {});

    // The text of a person and kind as convert stores it; "" when there is nothing to show.
    QString render(int kind, int empId);
    // The table of a kind; "" when the kind has none.
    static QString tableOfKind(int kind);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace vv::hostapp
