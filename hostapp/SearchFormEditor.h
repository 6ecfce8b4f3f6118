#pragma once

#include "hostapp/SearchFormModel.h"

#include <QWidget>
#include <functional>
#include <memory>

class QTableWidget;

namespace vv::hostapp {
class CodeMap;
}

namespace vv::hostapp::search {

// The codes of an edit style (nullptr: the value is typed).
using CodeSource = std::function<std::shared_ptr<const CodeMap>(const QString& style)>;

// The condition rows of the search form: 关系 (and/or), brackets, 字段 (field by caption),
// 条件 (operator), 值 (value: a list of names for coded fields, a date box for dates, a text
// box otherwise). Fields and operators are only ever chosen from lists. Every change is
// written to the model at once; rows that do not check out are marked.
class ConditionEditor : public QWidget {
    Q_OBJECT
public:
    ConditionEditor(SearchModel& model, CodeSource codes, QWidget* parent = nullptr);
    ~ConditionEditor() override;

    // Rebuilds every row from the model (after a load or a change of fields or operators).
    void reload();
    // Appends a row for the first field with "=" and no value yet.
    void addRow();
    void removeCurrentRow();
    void clearRows();

    // Sets a condition's value from what a person would type or pick: for a coded field the
    // stored value or its name. False when a coded field has no such value.
    static bool resolveValue(const CodeMap* codes, const QString& input, QString& value,
                             QString& text);
    // The codes the value of a field is picked from; nullptr when it is typed.
    std::shared_ptr<const CodeMap> codesFor(const Field& field) const;

    QTableWidget* table() const { return table_; }

signals:
    void changed();

private:
    struct Row;
    void buildRow(int index, const Condition& condition);
    void fillOperators(Row& row, const QString& current);
    void fillValueEditor(Row& row, const Condition& condition);
    void readRow(Row& row);
    void markRow(Row& row);
    int indexOf(const Row* row) const;

    SearchModel& model_;
    CodeSource codes_;
    QTableWidget* table_;
    std::vector<std::unique_ptr<Row>> rows_;
};

}  // namespace vv::hostapp::search
