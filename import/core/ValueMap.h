#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace vv::import {

// The value mapping of one manually mapped column (the core of the value-mapping panel):
// the distinct source values, each with the system value it maps to, and the values the
// system offers for the target column.
class ValueMap {
public:
    struct SourceValue {
        QString FieldData;    // the source text
        QString ReflectData;  // the mapped system value as shown; empty = unmapped
        QString SaveData;     // the mapped system value as stored
        bool mapped() const { return !ReflectData.isEmpty() || !SaveData.isEmpty(); }
    };
    struct SystemValue {
        QString ReflectData;  // shown
        QString SaveData;     // stored
    };

    ValueMap() = default;
    ValueMap(QString column, QString editType)
        : column_(std::move(column)), editType_(std::move(editType)) {}

    const QString& column() const { return column_; }
    const QString& editType() const { return editType_; }
    // A second source column whose value joins the first (the text is "a|b").
    const QString& assistantColumn() const { return assistant_; }
    void setAssistantColumn(const QString& column) { assistant_ = column; }

    // Distinct source texts, in the given order; repeated texts are kept once, mappings of
    // texts already present survive.
    void setSourceValues(const QStringList& values);
    void setSystemValues(const QList<SystemValue>& values);
    const QList<SourceValue>& sourceValues() const { return source_; }
    const QList<SystemValue>& systemValues() const { return system_; }
    // Replaces the source rows as a stored configuration holds them.
    void restoreSourceValues(const QList<SourceValue>& rows);

    void map(int sourceRow, const SystemValue& value);
    void clearAll();
    // Every unmapped source value maps to itself.
    void fillUnmappedWithSelf();
    int unmappedCount() const;

    // Runs the next, deeper fuzzy level (1 to 3) when some value is unmapped; returns the
    // level run, 0 when nothing was run (all mapped or all three levels used).
    int runNextLevel();
    int levelsRun() const { return level_; }
    // Runs one level explicitly (the panel's "全部对应" reuses the same levels).
    void runLevel(int level);

    // The stored value mapped to a source text; null when the text is unmapped or unknown.
    QVariant storedFor(const QString& sourceText) const;

private:
    void lookupDisplay(bool trimmed);
    void lookupStoredReverse();
    void containment();

    QString column_;
    QString editType_;
    QString assistant_;
    QList<SourceValue> source_;
    QList<SystemValue> system_;
    int level_ = 0;
};

// Every character of `part` occurs somewhere in `whole`; characters are whole characters
// (a Chinese character is one, whatever its encoded length).
bool allCharactersIn(const QString& part, const QString& whole);

}  // namespace vv::import
