#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QGridLayout;
class QWidget;

namespace vv::common {

// Caption and editor pairs laid out `pairs` to a grid row from firstRow on: each caption is
// right-aligned, is its editor's buddy, and the editor columns take the width.
void PlaceFields(QGridLayout* grid, QWidget* owner, const QList<QPair<QString, QWidget*>>& fields,
                 int pairs, int firstRow = 0);

}  // namespace vv::common
