#pragma once

#include "dataset/Dataset.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace vv {

class DateEdit;

// Ties an editor to one field of a dataset, like a data-aware control: the editor shows the
// field of the current row and follows the cursor, reopening, cancel and posts; a change the
// user makes puts the dataset into edit mode (appending a row when it is empty) and sets the
// field. Texts typed into number or date fields are written when the editor is left or when
// the dataset posts, so half-typed numbers do not raise conversion errors; text fields are
// written as they are typed. Emptying an editor stores null.
//
// A binding is a child of its editor and goes away with it. Errors while writing go to the
// dataset's error handler (Dataset::setErrorHandler).
class FieldBinding : public QObject {
    Q_OBJECT

public:
    FieldBinding(Dataset& dataset, const QString& field, QWidget* editor);

    Dataset* dataset() const { return ds_; }
    const QString& fieldName() const { return field_; }
    QWidget* editor() const { return editor_; }

    // Shows the field's value again (the dataset does this itself on every change).
    void refresh();
    // Writes text the user typed but that has not reached the field yet. Throws when the
    // text does not convert; the dataset calls this before posting, so such a post fails.
    void flush() { flushPending(); }

protected:
    // Shows the field (an invalid Field when the dataset has no such field yet). The editor's
    // change signals are ignored meanwhile.
    virtual void show(const Field& field) = 0;
    virtual void flushPending() {}
    // Stores a value: edit mode first. writeValue throws; write hands errors to the dataset's
    // error handler (for editor signals).
    void writeValue(const QVariant& value);
    void write(const QVariant& value);
    // Puts the dataset into edit mode without changing a field (first keystroke).
    void beginEdit();
    bool isShowing() const { return showing_; }
    FieldType fieldType() const;
    Field currentField() const;
    // Runs f, handing an exception to the dataset's error handler.
    template <typename F>
    void guarded(F f) {
        try {
            f();
        } catch (...) {
            if (!ds_)
                throw;
            ds_->handleCurrentException();
        }
    }

private:
    QPointer<Dataset> ds_;
    QString field_;
    QWidget* editor_;
    bool showing_ = false;
    bool writing_ = false;
};

// One entry of a fixed choice list: the text shown and the value stored.
struct Choice {
    QString text;
    QVariant value;
};

struct NumberRange {
    double minimum = 0;
    double maximum = 999999999;
    double step = 1;
    int decimals = 2;  // QDoubleSpinBox only
};

FieldBinding* bindLineEdit(QLineEdit* editor, Dataset& ds, const QString& field);
FieldBinding* bindMemo(QPlainTextEdit* editor, Dataset& ds, const QString& field);
FieldBinding* bindDate(DateEdit* editor, Dataset& ds, const QString& field);
FieldBinding* bindSpin(QSpinBox* editor, Dataset& ds, const QString& field, NumberRange range);
FieldBinding* bindSpin(QDoubleSpinBox* editor, Dataset& ds, const QString& field,
                       NumberRange range);
// A dictionary selector: the combo lists the items' names, the field stores the chosen
// item's ID. The list follows the items dataset (reopened, rows added). Delete empties.
FieldBinding* bindDictionary(QComboBox* editor, Dataset& ds, const QString& field,
                             const Dataset& items, const QString& idField = QStringLiteral("ID"),
                             const QString& nameField = QStringLiteral("NAME"));
// A fixed list: shows the texts, stores the values. The plain-text form stores the text.
// An editable combo stores what is typed as well.
FieldBinding* bindChoices(QComboBox* editor, Dataset& ds, const QString& field,
                          const QList<Choice>& choices);
FieldBinding* bindChoices(QComboBox* editor, Dataset& ds, const QString& field,
                          const QStringList& texts);
// Checked stores yes, unchecked stores no; a value that is neither shows unchecked.
FieldBinding* bindYesNo(QCheckBox* editor, Dataset& ds, const QString& field,
                        const QVariant& yes = QStringLiteral("是"),
                        const QVariant& no = QStringLiteral("否"));

// A picture held in a blob field, shown scaled into a label.
class PictureBinding : public FieldBinding {
    Q_OBJECT

public:
    PictureBinding(QLabel* label, Dataset& ds, const QString& field);

    // Stores the file's bytes. DatasetError when the file cannot be read or is no image.
    void loadFile(const QString& path);
    // Stores image bytes (empty clears). DatasetError when they are no image.
    void setImageBytes(const QByteArray& bytes);
    void clearImage() { setImageBytes({}); }

protected:
    void show(const Field& field) override;

private:
    QLabel* label_;
};

PictureBinding* bindPicture(QLabel* editor, Dataset& ds, const QString& field);

}  // namespace vv
