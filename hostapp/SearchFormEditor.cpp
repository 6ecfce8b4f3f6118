/*
 * Shows the search model's conditions as table rows whose cells are combo boxes, a date box or a
 * line edit, each parented to the table. rows_ runs parallel to the table rows and to the model's
 * conditions, so index i means the same condition in all three. Every widget change goes through
 * readRow, which writes the whole condition back with model_.set, re-marks the row header and
 * emits changed. A row's filling flag stops that write-back while widgets are being set from a
 * condition or rebuilt after a field change.
 */
#include "hostapp/SearchFormEditor.h"

#include "hostapp/CodedValues.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vv::hostapp::search {

namespace {

enum Column { kJoin, kOpen, kField, kOp, kValue, kClose, kColumnCount };

// Coded lookups longer than this (persons, say) are typed instead of listed.
constexpr int kMaxListedCodes = 5000;
// Each bracket list offers 0 up to this many brackets.
constexpr int kMaxBrackets = SearchModel::kMaxBrackets;

// Item i shows i copies of the bracket and carries i as its data; for example, item 2 reads "(("
// and reads back as 2.
QComboBox* bracketBox(QWidget* parent, QChar bracket) {
    auto* box = new QComboBox(parent);
    for (int i = 0; i <= kMaxBrackets; ++i)
        box->addItem(QString(i, bracket), i);
    return box;
}

// Field captions as the list shows them: a caption two tables share names its table.
QStringList fieldLabels(const QList<Field>& fields) {
    // Counts how many fields share each caption.
    QHash<QString, int> uses;
    for (const Field& f : fields)
        ++uses[f.caption];
    QStringList out;
    for (const Field& f : fields) {
        // A shared caption takes the table part of the field name; for example, two fields
        // captioned Name become "Name（A）" for A.NAME and "Name（B）" for B.NAME.
        if (uses.value(f.caption) > 1)
            out << QStringLiteral("%1（%2）")
                       .arg(f.caption, f.name.section(QLatin1Char('.'), 0, 0));
        else
            out << f.caption;
    }
    return out;
}

}  // namespace

struct ConditionEditor::Row {
    QComboBox* join = nullptr;
    QComboBox* open = nullptr;
    QComboBox* field = nullptr;
    QComboBox* op = nullptr;
    QComboBox* close = nullptr;
    // One of these is the value cell.
    QLineEdit* text = nullptr;
    QComboBox* codes = nullptr;
    QDateEdit* date = nullptr;
    // Widgets are being set from a condition, so changes must not be read back.
    bool filling = false;  // widgets are being set from a condition: no read-back
};

ConditionEditor::ConditionEditor(SearchModel& model, CodeSource codes, QWidget* parent)
    : QWidget(parent), model_(model), codes_(std::move(codes)), table_(new QTableWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    table_->setColumnCount(kColumnCount);
    table_->setHorizontalHeaderLabels({QStringLiteral("关系"), QStringLiteral("("),
                                       QStringLiteral("字段"), QStringLiteral("条件"),
                                       QStringLiteral("值"), QStringLiteral(")")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* h = table_->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::ResizeToContents);
    h->setSectionResizeMode(kField, QHeaderView::Stretch);
    h->setSectionResizeMode(kValue, QHeaderView::Stretch);
    // Row height is the font height plus 14 pixels, so the combo boxes fit.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 14);
}

ConditionEditor::~ConditionEditor() = default;

// Returns null when the field has no edit style, there is no code source, the source gives
// nothing, or the list exceeds kMaxListedCodes. In all these cases the value is typed.
std::shared_ptr<const CodeMap> ConditionEditor::codesFor(const Field& field) const {
    if (field.editStyle.isEmpty() || !codes_)
        return nullptr;
    std::shared_ptr<const CodeMap> codes = codes_(field.editStyle);
    if (!codes || codes->items().size() > kMaxListedCodes)
        return nullptr;
    return codes;
}

bool ConditionEditor::resolveValue(const CodeMap* codes, const QString& input, QString& value,
                                   QString& text) {
    // Without codes the input is taken as is, and the trimmed form becomes the display text.
    if (!codes) {
        value = input;
        text = input.trimmed();
        return true;
    }
    // The code map's own lookup is tried first. Failing that, the first item whose display equals
    // the trimmed input is used.
    int i = codes->indexOf(input);
    if (i < 0) {
        for (int k = 0; k < codes->items().size() && i < 0; ++k)
            if (codes->items()[k].display == input.trimmed())
                i = k;
    }
    if (i < 0)
        return false;
    value = CodeMap::keyOf(codes->items()[i].stored);
    text = codes->items()[i].display;
    return true;
}

// Rows are found by address because inserts and removals shift them; a stored index would go
// stale.
int ConditionEditor::indexOf(const Row* row) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].get() == row)
            return static_cast<int>(i);
    return -1;
}

// Setting the row count to zero drops the old cell widgets, which the table owns.
void ConditionEditor::reload() {
    table_->setRowCount(0);
    rows_.clear();
    for (int i = 0; i < model_.count(); ++i)
        buildRow(i, model_.conditions()[i]);
}

void ConditionEditor::addRow() {
    // With no fields offered, there is nothing to build a row from.
    if (model_.fields().isEmpty())
        return;
    Condition c;
    c.field = model_.fields().first().name;
    c.op = QStringLiteral("=");
    const int i = model_.count();
    // The model is changed before the row is built, because buildRow and markRow read the
    // condition at i from the model.
    model_.insertRow(i, c);
    buildRow(i, c);
    table_->selectRow(i);
    emit changed();
}

void ConditionEditor::removeCurrentRow() {
    const int i = table_->currentRow();
    if (i < 0 || i >= static_cast<int>(rows_.size()))
        return;
    model_.remove(i);
    table_->removeRow(i);
    rows_.erase(rows_.begin() + i);
    // The first row has no condition before it, so its and/or choice is disabled.
    if (!rows_.empty())
        rows_.front()->join->setEnabled(false);
    // Every header is re-marked so that the numbers following the removed row shift down by one.
    for (const auto& row : rows_)
        markRow(*row);
    emit changed();
}

void ConditionEditor::clearRows() {
    model_.clear();
    reload();
    emit changed();
}

void ConditionEditor::buildRow(int index, const Condition& condition) {
    auto owned = std::make_unique<Row>();
    Row& row = *owned;
    rows_.insert(rows_.begin() + index, std::move(owned));
    table_->insertRow(index);
    row.filling = true;

    row.join = new QComboBox(table_);
    row.join->addItem(QStringLiteral("并且"), QStringLiteral("and"));
    row.join->addItem(QStringLiteral("或者"), QStringLiteral("or"));
    row.join->setCurrentIndex(condition.join == QLatin1String("or") ? 1 : 0);
    // The first row has no condition before it, so its and/or choice is disabled.
    row.join->setEnabled(index > 0);
    row.open = bracketBox(table_, QLatin1Char('('));
    // Out-of-range bracket counts are clamped into the list.
    row.open->setCurrentIndex(std::clamp(condition.open, 0, kMaxBrackets));
    row.close = bracketBox(table_, QLatin1Char(')'));
    row.close->setCurrentIndex(std::clamp(condition.close, 0, kMaxBrackets));

    row.field = new QComboBox(table_);
    row.field->setMaxVisibleItems(25);
    const QStringList labels = fieldLabels(model_.fields());
    for (int i = 0; i < model_.fields().size(); ++i)
        row.field->addItem(labels[i], model_.fields()[i].name);
    // A field that is not offered finds no item, which leaves the field box empty.
    row.field->setCurrentIndex(row.field->findData(condition.field.toUpper()));
    row.op = new QComboBox(table_);

    table_->setCellWidget(index, kJoin, row.join);
    table_->setCellWidget(index, kOpen, row.open);
    table_->setCellWidget(index, kField, row.field);
    table_->setCellWidget(index, kOp, row.op);
    table_->setCellWidget(index, kClose, row.close);
    fillOperators(row, condition.op);
    fillValueEditor(row, condition);
    row.filling = false;
    markRow(row);

    // The lambdas capture the Row's address, which stays fixed because rows_ holds unique_ptrs.
    Row* r = &row;
    auto read = [this, r] {
        if (!r->filling)
            readRow(*r);
    };
    // Connections are made after filling, so building the row does not write it back.
    connect(row.join, &QComboBox::currentIndexChanged, this, read);
    connect(row.open, &QComboBox::currentIndexChanged, this, read);
    connect(row.close, &QComboBox::currentIndexChanged, this, read);
    connect(row.op, &QComboBox::currentIndexChanged, this, [this, r] {
        if (r->filling)
            return;
        const Operator* o = model_.op(r->op->currentData().toString());
        // An unknown operator is treated as taking a value.
        const bool needsValue = !o || o->needsValue;
        for (QWidget* w : {static_cast<QWidget*>(r->text), static_cast<QWidget*>(r->codes),
                           static_cast<QWidget*>(r->date)})
            if (w)
                w->setEnabled(needsValue);
        readRow(*r);
    });
    connect(row.field, &QComboBox::currentIndexChanged, this, [this, r] {
        if (r->filling)
            return;
        // A field change keeps the current operator if the new field offers it, and starts the
        // value editor empty for the new field's kind.
        r->filling = true;
        Condition c;
        c.field = r->field->currentData().toString();
        fillOperators(*r, r->op->currentData().toString());
        fillValueEditor(*r, c);
        r->filling = false;
        readRow(*r);
    });
}

void ConditionEditor::fillOperators(Row& row, const QString& current) {
    row.op->clear();
    for (const Operator& o : model_.operatorsFor(row.field->currentData().toString()))
        row.op->addItem(o.caption, o.name);
    // The match ignores case. When nothing matches, the first operator is chosen.
    int i = row.op->findData(current, Qt::UserRole, Qt::MatchFixedString);
    row.op->setCurrentIndex(std::max(0, i));
}

void ConditionEditor::fillValueEditor(Row& row, const Condition& condition) {
    // The row's position is looked up so the value editor lands in the right cell.
    const int index = indexOf(&row);
    // Only the pointer for the new editor stays set, which is how readRow tells the three kinds
    // apart.
    row.text = nullptr;
    row.codes = nullptr;
    row.date = nullptr;
    const Field* f = model_.field(row.field->currentData().toString());
    QWidget* editor = nullptr;
    Row* r = &row;
    auto read = [this, r] {
        if (!r->filling)
            readRow(*r);
    };
    const std::shared_ptr<const CodeMap> codes = f ? codesFor(*f) : nullptr;
    if (codes) {
        row.codes = new QComboBox(table_);
        row.codes->setMaxVisibleItems(25);
        row.codes->setPlaceholderText(QStringLiteral("请选择"));
        for (const CodeItem& item : codes->items())
            row.codes->addItem(item.display, CodeMap::keyOf(item.stored));
        // A value not in the codes gives index -1, so the placeholder shows.
        row.codes->setCurrentIndex(codes->indexOf(condition.value));
        connect(row.codes, &QComboBox::currentIndexChanged, this, read);
        editor = row.codes;
    } else if (f && f->kind == ValueKind::Date) {
        row.date = new QDateEdit(table_);
        row.date->setCalendarPopup(true);
        row.date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        const std::optional<QVariant> d = parseValue(ValueKind::Date, condition.value);
        // A missing or unparsable date shows today's date.
        row.date->setDate(d ? d->toDate() : QDate::currentDate());
        connect(row.date, &QDateEdit::dateChanged, this, read);
        editor = row.date;
    } else {
        row.text = new QLineEdit(table_);
        // Integers allow an optional minus and up to 18 digits. Numbers allow up to 15 digits
        // before a dot or comma and up to 10 after it.
        if (f && f->kind == ValueKind::Integer)
            row.text->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("-?\\d{0,18}")), row.text));
        else if (f && f->kind == ValueKind::Number)
            row.text->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("-?\\d{0,15}([.,]\\d{0,10})?")), row.text));
        row.text->setText(condition.value);
        connect(row.text, &QLineEdit::textChanged, this, read);
        editor = row.text;
    }
    const Operator* o = model_.op(row.op->currentData().toString());
    editor->setEnabled(!o || o->needsValue);
    // Setting a new cell widget makes the table delete the one it replaces.
    table_->setCellWidget(index, kValue, editor);
}

void ConditionEditor::readRow(Row& row) {
    const int index = indexOf(&row);
    // A row already gone from rows_ is ignored.
    if (index < 0)
        return;
    Condition c;
    c.join = row.join->currentData().toString();
    c.open = row.open->currentData().toInt();
    c.close = row.close->currentData().toInt();
    c.field = row.field->currentData().toString();
    c.op = row.op->currentData().toString();
    if (row.codes) {
        // With no code chosen, the value is empty.
        c.value = row.codes->currentIndex() < 0 ? QString() : row.codes->currentData().toString();
        c.text = row.codes->currentText();
    } else if (row.date) {
        c.value = row.date->date().toString(Qt::ISODate);
        c.text = c.value;
    } else if (row.text) {
        c.value = row.text->text();
        // The value is kept exactly as typed; only the display text is trimmed.
        c.text = c.value.trimmed();
    }
    model_.set(index, c);
    markRow(row);
    emit changed();
}

void ConditionEditor::markRow(Row& row) {
    const int index = indexOf(&row);
    // A row with no condition in the model is left unmarked.
    if (index < 0 || index >= model_.count())
        return;
    Condition c = model_.conditions()[index];
    const QString error = model_.check(c);
    // A failing check shows "n ！" in red, with the reason as the header's tooltip.
    auto* header = new QTableWidgetItem(error.isEmpty() ? QString::number(index + 1)
                                                        : QStringLiteral("%1 ！").arg(index + 1));
    header->setToolTip(error);
    if (!error.isEmpty())
        header->setForeground(Qt::red);
    table_->setVerticalHeaderItem(index, header);
}

}  // namespace vv::hostapp::search
