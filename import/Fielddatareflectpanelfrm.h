#pragma once

#include "import/core/ValueMap.h"

#include <QWidget>

class QTableWidget;
class QLabel;

namespace vv::host {
class IDialogService;
}

namespace vv::import {

// The value-mapping panel of one manually mapped column: the source values with what they
// map to on the left, the system's values on the right. Double-clicking a system value (or
// Enter) maps the current source value to it and moves both lists on.
class TFieldDataReflect : public QWidget {
    Q_OBJECT
public:
    TFieldDataReflect(ValueMap& map, host::IDialogService& dialogs, QWidget* parent = nullptr);

    ValueMap& map() { return map_; }
    // "模糊对应": the next fuzzy level, while some value is unmapped and the current source
    // value is not blank. Returns the level run, 0 when none.
    int fuzzyNext();
    // Maps the current source value to a system row and moves on.
    void mapCurrentTo(int systemRow);
    void clearAll();
    void fillUnmappedWithSelf();
    void saveToFile();
    void loadFromFile();
    void refresh();

    QTableWidget* sourceGrid() const { return source_; }
    QTableWidget* systemGrid() const { return system_; }

    // "TAB_" and the decimal codes of the column name's characters.
    static QString tabName(const QString& column);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    ValueMap& map_;
    host::IDialogService& dialogs_;
    QTableWidget* source_ = nullptr;
    QTableWidget* system_ = nullptr;
};

}  // namespace vv::import
