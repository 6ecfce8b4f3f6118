/*
 * Wraps a read-only plain-text memo in a titled group box and turns a mouse release on the memo
 * into the clicked() signal.
 */
#include "common/HistoryMemoBox.h"

#include "common/HistoryMemo.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vv::common {

THistoryMemoBox::THistoryMemoBox(const QString& title, const QString& memoName, QWidget* parent)
    : QGroupBox(title, parent), memo_(new QPlainTextEdit(this)) {
    memo_->setObjectName(memoName);
    memo_->setReadOnly(true);
    // The filter is set on the viewport because a QPlainTextEdit receives its mouse events there,
    // not on the editor itself.
    memo_->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo_);
}

void THistoryMemoBox::showLines(const HistoryMemo& lines) {
    lines.showIn(memo_);
}

void THistoryMemoBox::clear() {
    memo_->clear();
}

QString THistoryMemoBox::text() const {
    return memo_->toPlainText();
}

bool THistoryMemoBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memo_->viewport() && event->type() == QEvent::MouseButtonRelease)
        emit clicked();
    // The event is passed on and not consumed, so the release still reaches the memo and selecting
    // text keeps working.
    return QGroupBox::eventFilter(watched, event);
}

}  // namespace vv::common
