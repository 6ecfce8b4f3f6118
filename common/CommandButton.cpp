/*
 * Creates an unparented text-only tool button whose default action is the given command. The
 * widget or layout it is added to becomes its owner.
 */
#include "common/CommandButton.h"

#include <QToolButton>

namespace vv::common {

QToolButton* commandButton(QAction* action) {
    auto* b = new QToolButton;
    b->setDefaultAction(action);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

}  // namespace vv::common
