/*
 * Builds a group box that shows one person's values from a header query, laid out as caption/value
 * pairs in a grid. Items live in items_ with the name first. Each item holds either a resolver
 * that computes its text from the query's current row or an editor supplied by the window, and
 * relayout places them pairsPerRow_ to a grid row. The query's open, close, scroll, post and
 * cancel signals all lead to RefreshItems, so the values follow the row. The name picker's buttons
 * go to the window's chooser or to the host's tree or list picker; a chosen id reloads the query
 * through LoadPerson.
 */
#include "common/PersonHeader.h"

#include "common/ErrorDisplay.h"
#include "common/PickerEdit.h"
#include "common/WindowContext.h"
#include "dataset/Dataset.h"
#include "host/FormatGridEdit.h"
#include "host/UnitInstitution.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace vv::common {

namespace {

// Click focus keeps these edits out of the Tab order while still letting a click select or scroll
// the text; the background colour is converted from the host's BGR read-only colour.
void styleReadOnly(QLineEdit* e) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, host::ColorFromBGR(host::kReadOnlyColorBGR));
    e->setPalette(pal);
}

// A value too long for its box (an e-mail address, say) shows its start with "…" and the
// whole text as its tooltip; with the focus it scrolls as any edit does.
class ValueEdit : public QLineEdit {
public:
    explicit ValueEdit(QWidget* parent) : QLineEdit(parent) {
        styleReadOnly(this);
        // The tooltip follows every text change, because whether the text is elided depends on it.
        connect(this, &QLineEdit::textChanged, this, [this] { updateToolTip(); });
    }

protected:
    // A resize can change whether the text fits, so the tooltip is recomputed here.
    void resizeEvent(QResizeEvent* e) override {
        QLineEdit::resizeEvent(e);
        updateToolTip();
    }
    void paintEvent(QPaintEvent* e) override {
        // With the focus, or when the text fits, normal painting keeps the cursor and scrolling;
        // otherwise the frame is drawn and the elided text is painted into the same area QLineEdit
        // would use.
        if (hasFocus() || !elided()) {
            QLineEdit::paintEvent(e);
            return;
        }
        QPainter p(this);
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
        p.setPen(palette().color(QPalette::Text));
        const QRect area = textArea();
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }

private:
    // Where QLineEdit puts its text (its own margin is 2 pixels across, 1 down).
    QRect textArea() const {
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        return style()
            ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
            .marginsRemoved(textMargins())
            .adjusted(2, 1, -2, -1);
    }
    // Compares the full text width with the text area: 200 pixels of text in a 150-pixel area
    // counts as elided.
    bool elided() const { return fontMetrics().horizontalAdvance(text()) > textArea().width(); }
    void updateToolTip() { setToolTip(elided() ? text() : QString()); }
};

}  // namespace

TPersonHeader::TPersonHeader(IWindowContext& context, QWidget* parent, const QString& title)
    : QGroupBox(title, parent),
      context_(context),
      names_(context),
      query_(new Dataset(context.ADOConn(), this)),
      namePicker_(new TPickerEdit(QStringLiteral("edName"), this)),
      grid_(new QGridLayout(this)) {
    setObjectName(QStringLiteral("gbPersonHeader"));
    query_->setObjectName(QStringLiteral("aqPersonBase"));
    query_->setKeyFields({QStringLiteral("EMPID")});
    styleReadOnly(namePicker_->edit());
    namePicker_->setToolTips(QStringLiteral("从机构树中选择人员"),
                             QStringLiteral("从人员列表中选择人员"));

    grid_->setHorizontalSpacing(6);
    grid_->setVerticalSpacing(4);
    // The name is always the first item, which SetNameCaption relies on (items_[0]). Its widget is
    // the whole picker, while its edit is the line edit inside it.
    items_.push_back({QStringLiteral("NAME"), QStringLiteral("姓名："),
                      FieldText(QStringLiteral("NAME")), namePicker_->edit(), namePicker_,
                      nullptr});
    relayout();

    connect(namePicker_, &TPickerEdit::buttonClicked, this, [this](int button) {
        // ChoosePerson runs inside RunShowingErrors with the context's dialogs.
        RunShowingErrors(context_.Dialogs(), [&] { ChoosePerson(button); });
    });
    for (auto signal : {&Dataset::afterOpen, &Dataset::afterClose, &Dataset::afterScroll,
                        &Dataset::afterPost, &Dataset::afterCancel})
        connect(query_, signal, this, &TPersonHeader::RefreshItems);
}

void TPersonHeader::SetSQL(const QString& sql) {
    query_->setSql(sql);
    // Refreshing at once makes the items match the query's current state.
    RefreshItems();
}

QLineEdit* TPersonHeader::nameEdit() const {
    return namePicker_->edit();
}

bool TPersonHeader::isOpen() const {
    return query_->isOpen();
}

int TPersonHeader::empId() const {
    const QVariant id = value(QStringLiteral("EMPID"));
    // A null EMPID, including the null that value returns for a closed query, gives -1.
    return id.isNull() ? -1 : id.toInt();
}

QVariant TPersonHeader::value(const QString& field) const {
    // Null when the query is closed, has no current record (recNo below 0), or lacks the field.
    if (!query_->isOpen() || query_->recNo() < 0 || !query_->hasField(field))
        return {};
    return query_->field(field).value();
}

void TPersonHeader::AddItem(const QString& key, const QString& caption, Resolver resolve,
                            bool bold) {
    QLineEdit* edit = new ValueEdit(this);
    edit->setObjectName(QStringLiteral("ed") + key);
    if (bold) {
        QFont f = edit->font();
        f.setBold(true);
        edit->setFont(f);
    }
    items_.push_back({key, caption, std::move(resolve), edit, edit, nullptr});
    relayout();
    // The new item shows the current row's value at once.
    RefreshItems();
}

void TPersonHeader::AddEditor(const QString& caption, QWidget* editor) {
    editor->setParent(this);
    // The editor's object name becomes its key, but the item has no edit, so ItemEdit returns
    // nullptr for it and ItemText returns "".
    items_.push_back({editor->objectName(), caption, nullptr, nullptr, editor, nullptr});
    relayout();
}

void TPersonHeader::SetItemText(const QString& key, const QString& text) {
    // Unknown keys are ignored; cursor position 0 keeps the start of a long text in view.
    if (QLineEdit* e = ItemEdit(key)) {
        e->setText(text);
        e->setCursorPosition(0);
    }
}

QString TPersonHeader::ItemText(const QString& key) const {
    const QLineEdit* e = ItemEdit(key);
    return e ? e->text() : QString();
}

QLineEdit* TPersonHeader::ItemEdit(const QString& key) const {
    for (const Item& i : items_) {
        // Keys match case-insensitively, and the first match wins.
        if (i.key.compare(key, Qt::CaseInsensitive) == 0)
            return i.edit;
    }
    return nullptr;
}

void TPersonHeader::SetColumns(int pairsPerRow) {
    // At least 1, because relayout divides by pairsPerRow_.
    pairsPerRow_ = qMax(1, pairsPerRow);
    relayout();
}

void TPersonHeader::SetNameCaption(const QString& caption) {
    items_[0].caption = caption;
    if (items_[0].label)
        items_[0].label->setText(caption);
}

void TPersonHeader::relayout() {
    // Deleting the layout items does not delete their widgets, which stay children of the group
    // box and are placed again below.
    while (QLayoutItem* li = grid_->takeAt(0))
        delete li;
    for (int i = 0; i < items_.size(); ++i) {
        // Each pair takes two grid columns: with 3 pairs per row, item 4 goes to row 1, caption in
        // column 2 and value in column 3.
        const int row = i / pairsPerRow_;
        const int col = (i % pairsPerRow_) * 2;
        QLabel*& caption = items_[i].label;
        // Labels are created once and reused on every relayout.
        if (!caption) {
            caption = new QLabel(items_[i].caption, this);
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            caption->setBuddy(items_[i].widget);
        }
        grid_->addWidget(caption, row, col);
        grid_->addWidget(items_[i].widget, row, col + 1);
        // Only the value columns stretch; the caption columns keep their natural width.
        grid_->setColumnStretch(col + 1, 1);
    }
}

void TPersonHeader::RefreshItems() {
    for (Item& i : items_) {
        // Editors and items whose text the window sets itself are left alone.
        if (!i.edit || !i.resolve)
            continue;
        // Items show "" while the query is closed or has no current record.
        i.edit->setText(isOpen() && query_->recNo() >= 0 ? i.resolve(*query_) : QString());
        i.edit->setCursorPosition(0);
    }
}

TPersonHeader::Resolver TPersonHeader::FieldText(const QString& field) const {
    return [field](const Dataset& h) {
        // The field name is captured by value; a missing field gives "".
        return h.hasField(field) ? ReferenceNames::text(h.field(field).value()) : QString();
    };
}

TPersonHeader::Resolver TPersonHeader::UnitNameOf(const QString& field) const {
    // These resolvers capture this and use names_, so they are valid only while this header
    // exists.
    return [this, field](const Dataset& h) {
        return h.hasField(field) ? names_.unitName(h.field(field).value()) : QString();
    };
}

TPersonHeader::Resolver TPersonHeader::JobParameterNameOf(const QString& field) const {
    return [this, field](const Dataset& h) {
        return h.hasField(field) ? names_.jobParameterName(h.field(field).value()) : QString();
    };
}

TPersonHeader::Resolver TPersonHeader::PositionNameOf(const QString& field) const {
    return [this, field](const Dataset& h) {
        return h.hasField(field) ? names_.positionName(h.field(field).value()) : QString();
    };
}

TPersonHeader::Resolver TPersonHeader::PositionLevelNameOf(const QString& field) const {
    return [this, field](const Dataset& h) {
        return h.hasField(field) ? names_.positionLevelName(h.field(field).value()) : QString();
    };
}

int TPersonHeader::ChoosePerson(int button) {
    int id = -1;
    // A chooser set by the window replaces the host's pickers entirely and receives the button
    // number.
    if (chooser_) {
        id = chooser_(button);
    } else {
        host::TUnitInstitution& units = context_.Units();
        const PickerOptions& p = picker_;
        // Button 0 opens the tree picker; any other button opens the list picker.
        id = button == 0 ? units.GetEmpIDFromTree(p.units, p.activeOnly, p.multi, p.operatorId,
                                                  p.withUnitless)
                         : units.GetEmpIDFromList(p.units, p.activeOnly, p.multi, p.operatorId,
                                                  p.withUnitless);
    }
    // -1 means nothing was chosen, and the header keeps its person.
    if (id != -1)
        LoadPerson(id);
    emit pickerClosed(id);
    return id;
}

void TPersonHeader::LoadPerson(int empId) {
    // The query is closed before :EmpID is set so that open runs with the new person; afterOpen
    // has already refreshed the items by the time personLoaded is emitted.
    query_->close();
    query_->setParam(QStringLiteral("EmpID"), empId);
    query_->open();
    emit personLoaded(empId);
}

}  // namespace vv::common
