/*
 * Lays out caption and editor pairs on a grid, `pairs` to a row, each caption right-aligned and
 * the buddy of its editor.
 */
#include "common/FieldGrid.h"

#include <QGridLayout>
#include <QLabel>

namespace vv::common {

void PlaceFields(QGridLayout* grid, QWidget* owner, const QList<QPair<QString, QWidget*>>& fields,
                 int pairs, int firstRow) {
    for (int i = 0; i < fields.size(); ++i) {
        auto* caption = new QLabel(fields[i].first, owner);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setBuddy(fields[i].second);
        // Field i goes to row firstRow + i / pairs, caption column (i % pairs) * 2 and the editor
        // beside it; with pairs 2, field 3 lands in row firstRow + 1, columns 2 and 3.
        grid->addWidget(caption, firstRow + i / pairs, (i % pairs) * 2);
        grid->addWidget(fields[i].second, firstRow + i / pairs, (i % pairs) * 2 + 1);
        grid->setColumnStretch((i % pairs) * 2 + 1, 1);
    }
}

}  // namespace vv::common
