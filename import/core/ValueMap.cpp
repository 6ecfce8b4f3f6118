/*
 * Each distinct source text is paired with a system value, which has both a shown and a stored
 * form. A pair is set by hand through map(), or filled by the fuzzy levels that runNextLevel()
 * applies one per call. Every lookup fills only unmapped source values, so a match made earlier,
 * by hand or by a shallower level, is never replaced. Replacing the source or system values resets
 * the level count to 0. storedFor() then turns a source text into the stored value to import.
 */
#include "import/core/ValueMap.h"

#include <QSet>

namespace vv::import {

// Count and order are ignored: "aab" is in "ba", and an empty part is in anything.
bool allCharactersIn(const QString& part, const QString& whole) {
    const QList<uint> have = whole.toUcs4();
    const QSet<uint> set(have.cbegin(), have.cend());
    for (const uint c : part.toUcs4()) {
        if (!set.contains(c))
            return false;
    }
    return true;
}

// Mappings are carried over by exact source text. Repeated texts are dropped, and texts no longer
// present lose their mapping.
void ValueMap::setSourceValues(const QStringList& values) {
    QHash<QString, SourceValue> old;
    for (const SourceValue& v : source_)
        old.insert(v.FieldData, v);
    source_.clear();
    QSet<QString> seen;
    for (const QString& v : values) {
        if (seen.contains(v))
            continue;
        seen.insert(v);
        source_.append(old.value(v, SourceValue{v, {}, {}}));
    }
    level_ = 0;
}

void ValueMap::setSystemValues(const QList<SystemValue>& values) {
    system_ = values;
    level_ = 0;
}

void ValueMap::restoreSourceValues(const QList<SourceValue>& rows) {
    source_ = rows;
    level_ = 0;
}

void ValueMap::map(int sourceRow, const SystemValue& value) {
    if (sourceRow < 0 || sourceRow >= source_.size())
        return;
    source_[sourceRow].ReflectData = value.ReflectData;
    source_[sourceRow].SaveData = value.SaveData;
}

void ValueMap::clearAll() {
    for (SourceValue& v : source_) {
        v.ReflectData.clear();
        v.SaveData.clear();
    }
    level_ = 0;
}

void ValueMap::fillUnmappedWithSelf() {
    for (SourceValue& v : source_) {
        if (!v.mapped()) {
            v.ReflectData = v.FieldData;
            v.SaveData = v.FieldData;
        }
    }
}

int ValueMap::unmappedCount() const {
    int n = 0;
    for (const SourceValue& v : source_)
        n += v.mapped() ? 0 : 1;
    return n;
}

// The hash is filled backwards so that, for a shown text listed twice, the earlier system row
// overwrites the later one. Trimming applies only to the source side: " Yes " finds "Yes", but a
// system text with spaces is matched as it stands.
void ValueMap::lookupDisplay(bool trimmed) {
    QHash<QString, int> byDisplay;
    for (int i = static_cast<int>(system_.size()) - 1; i >= 0; --i)
        byDisplay.insert(system_.at(i).ReflectData, i);  // the first row wins
    for (SourceValue& v : source_) {
        if (v.mapped())
            continue;
        const auto it = byDisplay.constFind(trimmed ? v.FieldData.trimmed() : v.FieldData);
        if (it != byDisplay.constEnd()) {
            v.ReflectData = system_.at(*it).ReflectData;
            v.SaveData = system_.at(*it).SaveData;
        }
    }
}

// The stored value is matched against the source text. Because a mapped value is skipped
// afterwards, the first system row in list order with an equal stored value wins.
void ValueMap::lookupStoredReverse() {
    for (const SystemValue& s : system_) {
        for (SourceValue& v : source_) {
            if (!v.mapped() && v.FieldData == s.SaveData) {
                v.ReflectData = s.ReflectData;
                v.SaveData = s.SaveData;
            }
        }
    }
}

// In the first pass, a system text whose characters all occur in the source text is taken: source
// "ABC" takes system "AB". In the second pass, only values still unmapped are checked the other
// way round, so source "AB" takes system "ABC". In both passes the first qualifying system row
// wins.
void ValueMap::containment() {
    // A blank system value would be "contained" in everything.
    for (SourceValue& v : source_) {
        if (v.mapped() || v.FieldData.trimmed().isEmpty())
            continue;
        for (const SystemValue& s : system_) {
            if (!s.ReflectData.trimmed().isEmpty() && allCharactersIn(s.ReflectData, v.FieldData)) {
                v.ReflectData = s.ReflectData;
                v.SaveData = s.SaveData;
                break;
            }
        }
    }
    for (SourceValue& v : source_) {
        if (v.mapped() || v.FieldData.trimmed().isEmpty())
            continue;
        for (const SystemValue& s : system_) {
            if (!s.ReflectData.trimmed().isEmpty() && allCharactersIn(v.FieldData, s.ReflectData)) {
                v.ReflectData = s.ReflectData;
                v.SaveData = s.SaveData;
                break;
            }
        }
    }
}

// Level 1 tries the trimmed lookup only if exact matching left something unmapped. Levels 2 and 3
// add the stored-value match, and level 3 runs containment first. Any other number does nothing.
void ValueMap::runLevel(int level) {
    switch (level) {
        case 1:
            lookupDisplay(false);
            if (unmappedCount() > 0)
                lookupDisplay(true);
            break;
        case 2:
            lookupDisplay(false);
            lookupDisplay(true);
            lookupStoredReverse();
            break;
        case 3:
            containment();
            lookupDisplay(false);
            lookupStoredReverse();
            break;
        default:
            break;
    }
}

// The level counter is not advanced when nothing is unmapped, so a later call after new source
// values starts at the next level.
int ValueMap::runNextLevel() {
    if (level_ >= 3 || unmappedCount() == 0)
        return 0;
    ++level_;
    runLevel(level_);
    return level_;
}

// The first row with the exact text decides the result. A row that exists but is unmapped gives
// null, just like an unknown text.
QVariant ValueMap::storedFor(const QString& sourceText) const {
    for (const SourceValue& v : source_) {
        if (v.FieldData == sourceText)
            return v.mapped() ? QVariant(v.SaveData) : QVariant();
    }
    return {};
}

}  // namespace vv::import
