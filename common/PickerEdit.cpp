/*
 * Builds a picker row: a read-only line edit that takes the spare width, followed by one or two
 * tool buttons. Each button's click is re-emitted as buttonClicked with that button's index. The
 * list button exists only when more than one button is asked for, and setToolTips skips it when it
 * is null.
 */
#include "common/PickerEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace vv::common {

TPickerEdit::TPickerEdit(const QString& name, QWidget* parent, int buttons)
    : QWidget(parent),
      edit_(new QLineEdit(this)),
      tree_(new QToolButton(this)),
      list_(buttons > 1 ? new QToolButton(this) : nullptr) {
    setObjectName(name + QStringLiteral("Box"));
    edit_->setObjectName(name);
    edit_->setReadOnly(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(edit_, 1);
    const QString texts[] = {QStringLiteral("…"), QStringLiteral("≡")};
    QToolButton* made[] = {tree_, list_};
    // The loop stops at the first null entry, so with buttons of 1 or less only button 0 is made.
    // i is captured by value so that each click reports its own index.
    for (int i = 0; i < 2 && made[i]; ++i) {
        made[i]->setObjectName(name + QStringLiteral("Button%1").arg(i));
        made[i]->setText(texts[i]);
        row->addWidget(made[i]);
        connect(made[i], &QToolButton::clicked, this, [this, i] { emit buttonClicked(i); });
    }
    setToolTips(QStringLiteral("从机构树中选择"), QStringLiteral("从列表中选择"));
    // Focus given to the picker passes on to the edit.
    setFocusProxy(edit_);
}

void TPickerEdit::setToolTips(const QString& tree, const QString& list) {
    tree_->setToolTip(tree);
    if (list_)
        list_->setToolTip(list);
}

QString TPickerEdit::text() const {
    return edit_->text();
}

void TPickerEdit::setText(const QString& text) {
    edit_->setText(text);
    edit_->setCursorPosition(0);
}

}  // namespace vv::common
