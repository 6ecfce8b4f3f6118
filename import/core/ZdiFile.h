#pragma once

#include "import/core/ValueMap.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace vv::import {

// What to do with a source row whose duplicate key finds a row already there.
enum TDataClashProcessMethord {
    dcpmNone = 0,
    dcpmReplace = 1,      // empty the row's non-key columns, then write the source row
    dcpmSupplyField = 2,  // fill only the columns the row lacks
    dcpmSkip = 3,         // leave the row alone
};
QString clashCaption(TDataClashProcessMethord method);

// Methods of a correspondence row as the configuration files number them.
enum ZdiMethod { zmDirect = 1, zmManual = 2 };

// One row of the duplicate key, the person link or the column correspondence.
struct ZdiFieldPair {
    QString SourceFieldCode;
    QString SourceFieldName;
    QString DestFieldCode;
    QString DestFieldName;
    int ImportMethord = zmDirect;  // person link and correspondence only
    bool operator==(const ZdiFieldPair& o) const;
};

// A value-mapping panel as a configuration file keeps it.
struct ZdiPanel {
    QString ImportTable;  // the target table
    QString ImportField;  // the source column
    QString AssistantField;
    QString EditType;
    QList<ValueMap::SourceValue> rows;
    bool operator==(const ZdiPanel& o) const;
};

// Everything the import window's ten sections set, in the order a configuration file keeps it.
struct ZdiConfig {
    QString ThirdDBConnecText;
    QString SourceTableName;
    QString DestTableName;
    QList<ZdiFieldPair> keyFields;
    QList<ZdiFieldPair> mainKeyFields;
    TDataClashProcessMethord clash = dcpmNone;
    QVariant stateCode;  // null: no default state chosen
    QString stateName;
    QString DateFormat;
    QList<ZdiFieldPair> tableReflect;
    bool jobAutoBuild = false;
    QList<ZdiPanel> panels;

    // The last section that holds a setting (what CanGotoStep records).
    int completedSteps() const;
    bool operator==(const ZdiConfig& o) const;
};

// A configuration file that is not one, or a value in it out of range.
class ZdiError : public std::runtime_error {
public:
    explicit ZdiError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The ".zdi" document: XML 1.0 in GB2312. What is written depends on the sections completed;
// reading keeps the sections up to the file's CanGotoStep.
QByteArray zdiBytes(const ZdiConfig& config);
struct ZdiDocument {
    ZdiConfig config;
    int canGotoStep = 0;
};
ZdiDocument parseZdi(const QByteArray& bytes);

}  // namespace vv::import
