/*
 * Builds a titled group that holds one plain-text editor, at most 60 pixels high, bound by
 * bindMemo to a field of the given row.
 */
#include "common/MemoBox.h"

#include "widgets/FieldBinding.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vv::common {

TMemoBox::TMemoBox(const QString& title, const QString& memoName, Dataset& row,
                   const QString& field, QWidget* parent)
    : QGroupBox(title, parent), memo_(new QPlainTextEdit(this)) {
    memo_->setObjectName(memoName);
    memo_->setMaximumHeight(60);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo_);
    bindMemo(memo_, row, field);
}

}  // namespace vv::common
