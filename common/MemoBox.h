#pragma once

#include <QGroupBox>

class QPlainTextEdit;

namespace vv {
class Dataset;
}

namespace vv::common {

// A group holding one memo of the current row (a reason, a remark) under the record's fields,
// a few lines high.
class TMemoBox : public QGroupBox {
    Q_OBJECT
public:
    TMemoBox(const QString& title, const QString& memoName, Dataset& row, const QString& field,
             QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return memo_; }

private:
    QPlainTextEdit* memo_;
};

}  // namespace vv::common
