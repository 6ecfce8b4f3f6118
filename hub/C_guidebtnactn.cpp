/*
 * Next and Previous guide commands that drive a tab widget or stacked widget. Attaching a page
 * control subscribes to its currentChanged so UpdateTarget refreshes caption and enabled state;
 * triggering runs ExecuteTarget and then refreshes. Page access goes through qobject_cast on a
 * QPointer, which turns null when the page control is destroyed, so HandlesTarget then turns false
 * and the commands do nothing.
 */
#include "hub/C_guidebtnactn.h"

#include <QStackedWidget>
#include <QTabWidget>

namespace vv::hub {

TGuideBtnAction::TGuideBtnAction(QObject* parent) : QAction(parent) {
    connect(this, &QAction::triggered, this, [this] {
        if (!HandlesTarget())
            return;
        // OnFinish may close the guide and take this command with it.
        const QPointer<TGuideBtnAction> self(this);
        ExecuteTarget();
        // Re-check both: the finish callback may delete this command or the page control.
        if (self && HandlesTarget())
            UpdateTarget();
    });
}

void TGuideBtnAction::SetPageControl(QTabWidget* pages) {
    // Drops every connection from the previous page control to this command, so only one control
    // drives it.
    attach(pages);
    if (pages)
        connect(pages, &QTabWidget::currentChanged, this, [this] { UpdateTarget(); });
    // Brings the caption up to date at once rather than on the first page change.
    if (HandlesTarget())
        UpdateTarget();
}

void TGuideBtnAction::SetPageControl(QStackedWidget* pages) {
    attach(pages);
    if (pages)
        connect(pages, &QStackedWidget::currentChanged, this, [this] { UpdateTarget(); });
    if (HandlesTarget())
        UpdateTarget();
}

void TGuideBtnAction::attach(QWidget* pages) {
    if (pages_)
        disconnect(pages_, nullptr, this, nullptr);
    pages_ = pages;
}

int TGuideBtnAction::pageIndex() const {
    if (auto* t = qobject_cast<QTabWidget*>(pages_.data()))
        return t->currentIndex();
    if (auto* s = qobject_cast<QStackedWidget*>(pages_.data()))
        return s->currentIndex();
    // No page control, or one of another type, gives -1.
    return -1;
}

int TGuideBtnAction::pageCount() const {
    if (auto* t = qobject_cast<QTabWidget*>(pages_.data()))
        return t->count();
    if (auto* s = qobject_cast<QStackedWidget*>(pages_.data()))
        return s->count();
    return 0;
}

void TGuideBtnAction::setPageIndex(int index) {
    // Out-of-range indexes are ignored, so Previous on the first page (index -1) does nothing.
    if (index < 0 || index >= pageCount())
        return;
    if (auto* t = qobject_cast<QTabWidget*>(pages_.data()))
        t->setCurrentIndex(index);
    else if (auto* s = qobject_cast<QStackedWidget*>(pages_.data()))
        s->setCurrentIndex(index);
}

// --- Next ------------------------------------------------------------------------------------

TGuideNextBtnActn::TGuideNextBtnActn(QObject* parent) : TGuideBtnAction(parent) {
    setText(next_);
}

void TGuideNextBtnActn::SetNextCaption(const QString& caption) {
    next_ = caption;
    // Without a page control only the next caption can apply, so it is set directly.
    if (HandlesTarget())
        UpdateTarget();
    else
        setText(next_);
}

void TGuideNextBtnActn::SetFinishCaption(const QString& caption) {
    finish_ = caption;
    if (HandlesTarget())
        UpdateTarget();
}

bool TGuideNextBtnActn::onLastPage() const {
    // With 3 pages index 2 is last (2 >= 2); an empty control gives -1 >= -1, so Next runs
    // OnFinish.
    return pageIndex() >= pageCount() - 1;
}

void TGuideNextBtnActn::ExecuteTarget() {
    if (!HandlesTarget())
        return;
    if (onLastPage()) {
        if (onFinish_)
            onFinish_();
    } else {
        // Changing the page emits currentChanged, which calls UpdateTarget.
        setPageIndex(pageIndex() + 1);
    }
}

void TGuideNextBtnActn::UpdateTarget() {
    if (HandlesTarget())
        setText(onLastPage() ? finish_ : next_);
}

// --- Previous --------------------------------------------------------------------------------

TGuidePriorBtnActn::TGuidePriorBtnActn(QObject* parent) : TGuideBtnAction(parent) {
    setText(prior_);
}

void TGuidePriorBtnActn::ExecuteTarget() {
    if (HandlesTarget())
        setPageIndex(pageIndex() - 1);
}

void TGuidePriorBtnActn::UpdateTarget() {
    if (!HandlesTarget())
        return;
    // Disabled on page 0 and also with an empty control, where the index is -1.
    setEnabled(pageIndex() > 0);
    setText(prior_);
}

}  // namespace vv::hub
