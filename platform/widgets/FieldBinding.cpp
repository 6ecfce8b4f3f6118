/*
 * Binds Qt editor widgets to one field of a Dataset's current row, in both directions. The
 * FieldBinding base listens to the dataset's scroll, reset, lookup and row-change signals and
 * calls refresh. refresh runs the subclass's show with showing_ set, so change signals the editor
 * raises while being filled are ignored. User edits go through write or writeValue, which set
 * writing_, so the dataset signals caused by that write do not redisplay the field mid-edit. Line
 * edits over non-text fields hold typed text as pending until editingFinished or the dataset's
 * updateRecord. The bind functions create a binding parented to its editor and show the field once
 * before returning it.
 */
#include "widgets/FieldBinding.h"

#include "util/FileErrorText.h"
#include "widgets/DateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <cmath>

namespace vv {

namespace {

// Values that mean the same key: 5, 5.0 and "5".
bool sameKey(const QVariant& a, const QVariant& b) {
    // Null matches only null, so an empty field never selects a list item that has a value.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    auto text = [](const QVariant& v) {
        // A whole double is written as an integer: 5.0 becomes "5" and so equals int 5 or the
        // string "5", while 2.5 stays "2.5". The 9e15 bound keeps d below 2^53, where every whole
        // double is exact and fits qint64.
        if (v.typeId() == QMetaType::Double) {
            const double d = v.toDouble();
            if (std::floor(d) == d && std::fabs(d) < 9e15)
                return QString::number(static_cast<qint64>(d));
        }
        return v.toString();
    };
    return text(a) == text(b);
}

// Clearing an editor stores null in the field rather than an empty string.
QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

}  // namespace

// ---- FieldBinding ------------------------------------------------------------------------

FieldBinding::FieldBinding(Dataset& dataset, const QString& field, QWidget* editor)
    : QObject(editor), ds_(&dataset), field_(field.toUpper()), editor_(editor) {
    // Refreshes are skipped while this binding is writing: edit() and setValue make the dataset
    // emit these signals, and reacting to them would call show on the editor in the middle of the
    // user's change.
    auto follow = [this] {
        if (!writing_)
            refresh();
    };
    connect(&dataset, &Dataset::afterScroll, this, follow);
    connect(&dataset, &Dataset::rowsReset, this, follow);
    connect(&dataset, &Dataset::lookupsChanged, this, follow);
    // Only the current row is shown, so changes to other rows are ignored. ds_ is a QPointer and
    // is checked because it turns null once the dataset is destroyed.
    connect(&dataset, &Dataset::rowChanged, this, [this](int row) {
        if (!writing_ && ds_ && row == ds_->recNo())
            refresh();
    });
    // Before the dataset posts, typed text still pending in the editor is written to the field.
    connect(&dataset, &Dataset::updateRecord, this, &FieldBinding::flush);
}

// The field name was upper-cased in the constructor. An invalid Field is returned when the dataset
// is gone or has no such field.
Field FieldBinding::currentField() const {
    if (!ds_ || !ds_->hasField(field_))
        return {};
    return ds_->field(field_);
}

FieldType FieldBinding::fieldType() const {
    const Field f = currentField();
    // Without a field the type counts as Text, so a line edit then writes as the user types.
    return f.isValid() ? f.type() : FieldType::Text;
}

void FieldBinding::refresh() {
    // The rollback restores showing_ even when show throws, and restores the earlier value on
    // nested calls.
    QScopedValueRollback<bool> guard(showing_, true);
    show(currentField());
}

void FieldBinding::writeValue(const QVariant& value) {
    if (!ds_)
        return;
    // writing_ is set before edit() too, because entering edit mode can also emit the signals that
    // would refresh.
    QScopedValueRollback<bool> guard(writing_, true);
    if (!ds_->isEditing())
        ds_->edit();
    // setValue can throw on a value the field cannot take; writeValue lets the exception through
    // to its caller.
    ds_->field(field_).setValue(value);
}

void FieldBinding::write(const QVariant& value) {
    // Used from editor signal slots, where the exception goes to the dataset's error handler
    // instead of escaping into Qt's event loop.
    guarded([&] { writeValue(value); });
}

void FieldBinding::beginEdit() {
    guarded([&] {
        // Only edit mode is entered and no field is set. writing_ keeps the dataset's signals from
        // overwriting the half-typed text.
        QScopedValueRollback<bool> guard(writing_, true);
        if (ds_ && !ds_->isEditing())
            ds_->edit();
    });
}

// ---- Editors -----------------------------------------------------------------------------

namespace {

class LineEditBinding final : public FieldBinding {
public:
    LineEditBinding(QLineEdit* e, Dataset& ds, const QString& field)
        : FieldBinding(ds, field, e), e_(e) {
        // Text fields are written on each keystroke. For other types only edit mode starts and the
        // text waits, so typing "1." into a number field is not converted until editing finishes
        // or the dataset posts.
        connect(e, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (fieldType() == FieldType::Text) {
                write(textOrNull(text));
            } else {
                pending_ = true;
                beginEdit();
            }
        });
        // editingFinished comes on Return or loss of focus. A conversion error goes to the error
        // handler and leaves the text pending.
        connect(e, &QLineEdit::editingFinished, this, [this] { guarded([this] { flush(); }); });
    }

protected:
    void show(const Field& f) override {
        // Any typed text is dropped once the field's value is shown.
        pending_ = false;
        const QString text = f.asString();
        // Setting the text only when it differs avoids resetting the cursor and selection on every
        // refresh.
        if (e_->text() != text)
            e_->setText(text);
    }
    void flushPending() override {
        if (!pending_)
            return;
        // The text is trimmed so " 12 " converts; blank text stores null.
        writeValue(textOrNull(e_->text().trimmed()));
        pending_ = false;  // only once written: a refused text stays pending
    }

private:
    QLineEdit* e_;
    bool pending_ = false;
};

class MemoBinding final : public FieldBinding {
public:
    MemoBinding(QPlainTextEdit* e, Dataset& ds, const QString& field)
        : FieldBinding(ds, field, e), e_(e) {
        // textChanged also fires for setPlainText in show, and isShowing filters those calls out.
        connect(e, &QPlainTextEdit::textChanged, this, [this] {
            if (!isShowing())
                write(textOrNull(e_->toPlainText()));
        });
    }

protected:
    void show(const Field& f) override {
        const QString text = f.asString();
        if (e_->toPlainText() != text)
            e_->setPlainText(text);
    }

private:
    QPlainTextEdit* e_;
};

class DateBinding final : public FieldBinding {
public:
    DateBinding(DateEdit* e, Dataset& ds, const QString& field)
        : FieldBinding(ds, field, e), e_(e) {
        connect(e, &DateEdit::nullableDateEdited, this, [this](const QDate& d) {
            // An invalid date means the user emptied the editor.
            if (!d.isValid()) {
                write(QVariant());
                return;
            }
            // The editor shows the day only; a time the field holds stays.
            const QDateTime old = currentField().asDateTime();
            // A field with no date and time gets midnight.
            write(QDateTime(d, old.isValid() ? old.time() : QTime(0, 0)));
        });
    }

protected:
    // setNullableDate does not emit nullableDateEdited, so showing the field never writes it back.
    void show(const Field& f) override { e_->setNullableDate(f.asDate()); }

private:
    DateEdit* e_;
};

class SpinBinding final : public FieldBinding {
public:
    SpinBinding(QSpinBox* e, Dataset& ds, const QString& field, NumberRange r)
        : FieldBinding(ds, field, e), e_(e) {
        // NumberRange holds doubles, and they are cast to int for QSpinBox, which drops any
        // fraction.
        e->setRange(static_cast<int>(r.minimum), static_cast<int>(r.maximum));
        e->setSingleStep(static_cast<int>(r.step));
        connect(e, &QSpinBox::valueChanged, this, [this](int v) {
            if (!isShowing())
                write(v);
        });
    }

protected:
    // A spin box cannot be empty, so a null field shows the minimum. Because showing_ is set, that
    // minimum is not written back.
    void show(const Field& f) override { e_->setValue(f.isNull() ? e_->minimum() : f.asInt()); }

private:
    QSpinBox* e_;
};

class DoubleSpinBinding final : public FieldBinding {
public:
    DoubleSpinBinding(QDoubleSpinBox* e, Dataset& ds, const QString& field, NumberRange r)
        : FieldBinding(ds, field, e), e_(e) {
        // Decimals are set before the range, since QDoubleSpinBox rounds its range and value to
        // the current number of decimals.
        e->setDecimals(r.decimals);
        e->setRange(r.minimum, r.maximum);
        e->setSingleStep(r.step);
        connect(e, &QDoubleSpinBox::valueChanged, this, [this](double v) {
            if (!isShowing())
                write(v);
        });
    }

protected:
    void show(const Field& f) override { e_->setValue(f.isNull() ? e_->minimum() : f.asDouble()); }

private:
    QDoubleSpinBox* e_;
};

class ComboBinding final : public FieldBinding {
public:
    ComboBinding(QComboBox* e, Dataset& ds, const QString& field, QList<Choice> fixed,
                 const Dataset* items, QString idField, QString nameField)
        : FieldBinding(ds, field, e),
          e_(e),
          fixed_(std::move(fixed)),
          items_(items),
          idField_(std::move(idField)),
          nameField_(std::move(nameField)) {
        // activated fires only for a user's choice, not for setCurrentIndex in show, so no
        // isShowing check is needed.
        connect(e, &QComboBox::activated, this, [this](int i) { write(e_->itemData(i)); });
        if (e->isEditable() && e->lineEdit()) {
            connect(e->lineEdit(), &QLineEdit::textEdited, this,
                    [this](const QString& text) { write(valueForText(text)); });
        }
        // The filter catches Delete on a non-editable combo.
        e->installEventFilter(this);
        // Any change to the items dataset rebuilds the list, and fill then reselects the current
        // value.
        if (items) {
            auto refill = [this] { fill(); };
            connect(items, &Dataset::rowsReset, this, refill);
            connect(items, &Dataset::rowInserted, this, refill);
            connect(items, &Dataset::rowRemoved, this, refill);
            connect(items, &Dataset::rowChanged, this, refill);
        }
        fill();
    }

protected:
    void show(const Field& f) override {
        const QVariant v = f.value();
        int index = -1;
        // The first matching item wins. A null value matches nothing and leaves the index at -1,
        // which shows the combo blank.
        for (int i = 0; i < e_->count() && !v.isNull(); ++i) {
            if (sameKey(e_->itemData(i), v)) {
                index = i;
                break;
            }
        }
        e_->setCurrentIndex(index);
        // An editable combo whose value is not in the list shows the raw value as its text, for
        // example free text typed earlier.
        if (e_->isEditable() && index < 0)
            e_->setEditText(v.toString());
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // This applies only to non-editable combos, because in an editable one Delete edits the
        // typed text.
        if (watched == e_ && event->type() == QEvent::KeyPress && !e_->isEditable() &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            write(QVariant());
            // The explicit refresh is needed because writing_ suppresses the refresh the dataset
            // would trigger, and the combo would otherwise keep showing the old item. Returning
            // true consumes the key.
            refresh();
            return true;
        }
        return FieldBinding::eventFilter(watched, event);
    }

private:
    void fill() {
        {
            // Signals are blocked while the list is rebuilt item by item.
            const QSignalBlocker block(e_);
            e_->clear();
            if (items_) {
                const int id = items_->fieldIndex(idField_);
                const int name = items_->fieldIndex(nameField_);
                // A closed items dataset, or one missing the ID or name field, leaves the list
                // empty.
                if (items_->isOpen() && id >= 0 && name >= 0) {
                    for (int r = 0; r < items_->recordCount(); ++r)
                        e_->addItem(items_->valueAt(r, name).toString(), items_->valueAt(r, id));
                }
            } else {
                for (const Choice& c : fixed_)
                    e_->addItem(c.text, c.value);
            }
        }
        // Clearing lost the selection, and refresh finds the item for the field's value again.
        refresh();
    }

    // What typing into an editable combo stores: an item's value when the text is one of
    // the items, the text itself otherwise.
    QVariant valueForText(const QString& text) const {
        // Only an exact text match stores the item's value; partial text is stored as typed.
        const int i = e_->findText(text, Qt::MatchExactly);
        return i >= 0 ? e_->itemData(i) : textOrNull(text);
    }

    QComboBox* e_;
    QList<Choice> fixed_;
    // If the items dataset is destroyed this pointer turns null, and fill then lists fixed_, which
    // a dictionary binding leaves empty.
    QPointer<const Dataset> items_;
    QString idField_;
    QString nameField_;
};

class YesNoBinding final : public FieldBinding {
public:
    YesNoBinding(QCheckBox* e, Dataset& ds, const QString& field, QVariant yes, QVariant no)
        : FieldBinding(ds, field, e), e_(e), yes_(std::move(yes)), no_(std::move(no)) {
        connect(e, &QCheckBox::clicked, this, [this](bool checked) {
            // clicked fires only for user clicks. Bool fields store true or false; other fields
            // store yes_ or no_.
            if (fieldType() == FieldType::Bool)
                write(checked);
            else
                write(checked ? yes_ : no_);
        });
    }

protected:
    void show(const Field& f) override {
        // sameKey lets yes 1 match a stored 1.0 or "1". Null or any other value shows unchecked.
        const bool checked = f.type() == FieldType::Bool ? f.asBool() : sameKey(f.value(), yes_);
        e_->setChecked(checked);
    }

private:
    QCheckBox* e_;
    QVariant yes_;
    QVariant no_;
};

template <typename B, typename... Args>
B* make(Args&&... args) {
    auto* b = new B(std::forward<Args>(args)...);  // owned by the editor
    // The binding is fully built before its first show, so the editor starts with the current
    // row's value.
    b->refresh();
    return b;
}

}  // namespace

PictureBinding::PictureBinding(QLabel* label, Dataset& ds, const QString& field)
    : FieldBinding(ds, field, label), label_(label) {}

void PictureBinding::show(const Field& f) {
    const QByteArray bytes = f.asBytes();
    QPixmap pixmap;
    // An empty blob or bytes that do not decode as an image leave the label blank.
    if (bytes.isEmpty() || !pixmap.loadFromData(bytes)) {
        label_->clear();
        return;
    }
    const QSize room = label_->contentsRect().size();
    // The pixmap is only scaled down, and only once the label has room: 800×600 in a 400×400 label
    // becomes 400×300. A label not yet laid out shows the pixmap at full size.
    if (room.width() > 1 && room.height() > 1 &&
        (pixmap.width() > room.width() || pixmap.height() > room.height()))
        pixmap = pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    label_->setPixmap(pixmap);
}

void PictureBinding::loadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatasetError(fileErrorMessage(file, FileAccess::Read));
    setImageBytes(file.readAll());
}

void PictureBinding::setImageBytes(const QByteArray& bytes) {
    // Bytes are checked before writing, so a non-image never reaches the field. Empty bytes skip
    // the check and store null.
    if (!bytes.isEmpty() && QImage::fromData(bytes).isNull())
        throw DatasetError(QStringLiteral("不是可以显示的图片"));
    // writeValue's exceptions go to the caller. The refresh is needed because writing_ blocks the
    // refresh the dataset would trigger.
    writeValue(bytes.isEmpty() ? QVariant() : QVariant(bytes));
    refresh();
}

FieldBinding* bindLineEdit(QLineEdit* editor, Dataset& ds, const QString& field) {
    return make<LineEditBinding>(editor, ds, field);
}

FieldBinding* bindMemo(QPlainTextEdit* editor, Dataset& ds, const QString& field) {
    return make<MemoBinding>(editor, ds, field);
}

FieldBinding* bindDate(DateEdit* editor, Dataset& ds, const QString& field) {
    return make<DateBinding>(editor, ds, field);
}

FieldBinding* bindSpin(QSpinBox* editor, Dataset& ds, const QString& field, NumberRange range) {
    return make<SpinBinding>(editor, ds, field, range);
}

FieldBinding* bindSpin(QDoubleSpinBox* editor, Dataset& ds, const QString& field,
                       NumberRange range) {
    return make<DoubleSpinBinding>(editor, ds, field, range);
}

FieldBinding* bindDictionary(QComboBox* editor, Dataset& ds, const QString& field,
                             const Dataset& items, const QString& idField,
                             const QString& nameField) {
    // A dictionary has no fixed list; its items come from the dataset.
    return make<ComboBinding>(editor, ds, field, QList<Choice>(), &items, idField, nameField);
}

FieldBinding* bindChoices(QComboBox* editor, Dataset& ds, const QString& field,
                          const QList<Choice>& choices) {
    return make<ComboBinding>(editor, ds, field, choices, nullptr, QString(), QString());
}

FieldBinding* bindChoices(QComboBox* editor, Dataset& ds, const QString& field,
                          const QStringList& texts) {
    QList<Choice> choices;
    // Each text is both shown and stored.
    for (const QString& t : texts)
        choices << Choice{t, t};
    return bindChoices(editor, ds, field, choices);
}

FieldBinding* bindYesNo(QCheckBox* editor, Dataset& ds, const QString& field, const QVariant& yes,
                        const QVariant& no) {
    return make<YesNoBinding>(editor, ds, field, yes, no);
}

PictureBinding* bindPicture(QLabel* editor, Dataset& ds, const QString& field) {
    return make<PictureBinding>(editor, ds, field);
}

}  // namespace vv
