#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vv::reports {

// The type condition of the information list: the archive rows of the permitted types, or
// none at all when no type is permitted.
QString InforTypeCondition(const QList<int>& permittedTypes);

// The list's statement: the archive texts of the permitted types of every person the
// operator may see (a person without a unit only for the operator who created it).
QString InforListStatement(const QString& typeCondition, int operatorId,
                           const QString& unitCondition);

// One text block of the list.
struct InforRow {
    int TableIndex = 0;
    QString ORGANIZATION;
    QString NAME;
    QString ISACTIVE;
    QString DES;
    QString CONTEXT;
    int ID = 0;
    int SORTINDEX = 0;
};

// Whether a row is shown: the search text is empty or found in one of the shown columns, the
// person is active unless all persons are asked for, and the row's type is among the shown.
bool InforRowShown(const InforRow& row, const QString& search, bool activeOnly,
                   const QList<int>& shownTypes);

// Sorts by unit, then by person and type (byPerson) or by type and person.
void SortInforRows(QList<InforRow>& rows, bool byPerson);

}  // namespace vv::reports
