#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace vv::hostapp {

class GridDisplayProxy;

// A column of a grid to look in, and the field name the hits report for it.
struct GridFindColumn {
    int column = -1;
    QString field;
};

using GridFindHit = std::function<void(int row, const QString& field, const QString& shown)>;

// The quick find of a formatted grid: every dataset row (of those read) whose text as the
// grid shows it contains the text in one of the columns, each row once, reported with the
// first of the columns in the order given that holds it, in the order of the dataset's rows.
// Returns how many rows were found. The display proxy must sit on a dataset's grid model.
int FindInGrid(const GridDisplayProxy& display, const QList<GridFindColumn>& columns,
               const QString& text, const GridFindHit& hit);

}  // namespace vv::hostapp
