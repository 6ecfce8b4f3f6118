#include "common/WindowMnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>

namespace vv::common {

namespace {

// The key a text's "&x" stands for, or 0; "&&" is a plain ampersand.
int mnemonicKey(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        const QChar c = text.at(i + 1);
        if (c == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : 0;
    }
    return 0;
}

class MnemonicKeeper : public QObject {
public:
    explicit MnemonicKeeper(QWidget* window) : QObject(window), window_(window) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->modifiers() != Qt::AltModifier || !window_)
            return false;
        if (!ownsFocus(QApplication::focusWidget()))
            return false;
        QWidget* target = nullptr;
        if (!find(key->key(), target))
            return false;
        // Taking the override keeps the key from the shortcut map; the press then arrives
        // here, before the focused field could read the letter as typed text.
        e->accept();
        if (e->type() == QEvent::KeyPress && target) {
            if (auto* button = qobject_cast<QAbstractButton*>(target))
                button->click();
            else
                target->setFocus(Qt::ShortcutFocusReason);
        }
        return true;
    }

private:
    // The focus is the window's when it is inside the window or on the window's own MDI frame,
    // and, while the window is the active MDI child, anywhere in the main window outside the
    // children and the menu bar (its tool bars, the empty MDI area).
    bool ownsFocus(QWidget* focus) const {
        if (!focus)
            return false;
        if (focus == window_ || window_->isAncestorOf(focus))
            return true;
        auto* frame = qobject_cast<QMdiSubWindow*>(window_->parentWidget());
        if (!frame)
            return false;
        if (focus == frame)
            return true;
        QMdiArea* area = frame->mdiArea();
        if (!area || area->activeSubWindow() != frame || focus->window() != area->window())
            return false;
        for (QWidget* w = focus; w; w = w->parentWidget()) {
            if (qobject_cast<QMdiSubWindow*>(w) || qobject_cast<QMenuBar*>(w))
                return false;
        }
        return true;
    }

    // Whether a visible control of the window carries the key; `target` is what it
    // activates (null for a disabled one).
    bool find(int key, QWidget*& target) const {
        bool carried = false;
        for (QAbstractButton* b : window_->findChildren<QAbstractButton*>()) {
            if (b->isVisible() && mnemonicKey(b->text()) == key) {
                carried = true;
                if (b->isEnabled()) {
                    target = b;
                    return true;
                }
            }
        }
        for (QLabel* l : window_->findChildren<QLabel*>()) {
            QWidget* buddy = l->buddy();
            if (buddy && l->isVisible() && mnemonicKey(l->text()) == key) {
                carried = true;
                if (buddy->isEnabled() && buddy->isVisible()) {
                    target = buddy;
                    return true;
                }
            }
        }
        return carried;
    }

    QPointer<QWidget> window_;
};

}  // namespace

void KeepMnemonicsInWindow(QWidget* window) {
    if (window)
        new MnemonicKeeper(window);
}

}  // namespace vv::common
