#pragma once

#include "import/core/ZdiFile.h"

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace vv::import {

// Which of the import window's three correspondence tables a grid shows.
enum TFieldAppendTo { fatKeyField, fatTableReflect, fatMainKey };

// One correspondence table of the import window: source column, target column and (for the
// column correspondence and the person link) the import method, with the buttons "添    加",
// "移    除", "对照选择" and "自动匹配". The window owns the rows; the grid shows them and
// reports what the operator does.
class TFieldPairGrid : public QWidget {
    Q_OBJECT
public:
    TFieldPairGrid(TFieldAppendTo role, QWidget* parent = nullptr);

    TFieldAppendTo role() const { return role_; }
    bool hasMethod() const { return role_ != fatKeyField; }
    void showPairs(const QList<ZdiFieldPair>& pairs);
    int currentRow() const;
    void setCurrentRow(int row);

    QTableWidget* grid() const { return grid_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* chooseButton() const { return choose_; }
    QPushButton* matchButton() const { return match_; }

    static QString methodText(int method);

signals:
    void methodChosen(int row, int method);

private:
    TFieldAppendTo role_;
    QTableWidget* grid_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* choose_ = nullptr;
    QPushButton* match_ = nullptr;
};

}  // namespace vv::import
