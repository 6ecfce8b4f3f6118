#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vv {
class Connection;
}

namespace vv::reports {

// An information type the export can read: its caption and its table.
struct ExportType {
    QString TableName;
    QString TableCode;
    bool operator==(const ExportType& o) const {
        return TableName == o.TableName && TableCode == o.TableCode;
    }
};

// A column of an exported type; EditName is the dictionary table of a coded column.
struct ExportField {
    QString TableName;
    QString TableCode;
    QString FieldName;
    QString FieldCode;
    QString EditName;
    QString key() const { return TableCode.toUpper() + QLatin1Char(';') + FieldCode.toUpper(); }
    bool operator==(const ExportField& o) const {
        return key() == o.key() && FieldName == o.FieldName && EditName == o.EditName;
    }
};

// Everything the export wizard's first three steps choose.
struct ExportChoice {
    QList<ExportType> notExported;
    QList<ExportType> exported;
    QList<ExportField> notExportedFields;
    QList<ExportField> exportedFields;
    QList<ExportField> descriptionFields;  // coded, shown by name
    QList<ExportField> codeFields;         // coded, shown as national-standard codes
    bool operator==(const ExportChoice& o) const;
};

// The choice a new wizard starts from: the basic information exported, education, contacts
// and qualifications offered.
ExportChoice initialExportChoice();

// Moves the types at the rows (of the not-exported list when toExported, else of the
// exported one). Returns the message to show when the move is refused: a third exported
// type; the basic information is never taken out (silently kept).
QString moveExportTypes(ExportChoice& choice, const QList<int>& rows, bool toExported);
// Moves fields between two lists (rows of `from`), last row first.
void moveExportFields(QList<ExportField>& from, QList<ExportField>& to, const QList<int>& rows);

// Step 2: the not-exported fields are every catalogued column of the exported types not
// already exported, with the dictionary table of coded columns; exported fields of types no
// longer exported are dropped.
void buildExportFields(Connection& conn, ExportChoice& choice);
// Step 3: fields no longer exported leave the code list; the description list holds every
// other exported coded field.
void buildCodedFields(ExportChoice& choice);

// Step 4: the statement of the export. Coded dictionary fields chosen as codes show the
// item's national-standard code; the rows are those of the persons the unit condition (on
// jc_employee) admits.
QString exportStatement(const ExportChoice& choice, const QString& personCondition = {});

// The result column of a dictionary field shown as its national-standard code: a name of its
// own, so that the grid does not show it by the dictionary's names.
QString dictionaryCodeAlias(const ExportField& field);

// A named option set in JC_EXPINFOR (the five lists as XML packets); returns its ID.
int saveExportChoice(Connection& conn, const QString& name, const ExportChoice& choice);
// DbError when the row is missing or a packet cannot be read.
ExportChoice loadExportChoice(Connection& conn, int id);

}  // namespace vv::reports
