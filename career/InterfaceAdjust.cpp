/*
 * Builds a widget with a list of captions on the left and a scroll area on the right, whose
 * container holds the sections in a grid. AddSection wraps content in a captioned box, records its
 * stretch and caption, and lays everything out again through arrange. SetDisplayType changes the
 * column count and re-arranges the same way. Picking a caption scrolls its box into view.
 */
#include "career/InterfaceAdjust.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vv::career {

TInterfaceAdjust::TInterfaceAdjust(QWidget* parent)
    : QWidget(parent),
      navigation_(new QListWidget(this)),
      scroll_(new QScrollArea(this)),
      container_(new QWidget),
      grid_(new QGridLayout(container_)) {
    navigation_->setObjectName(QStringLiteral("lbSections"));
    navigation_->setMaximumWidth(110);
    scroll_->setObjectName(QStringLiteral("sbSections"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(container_);
    grid_->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(navigation_);
    layout->addWidget(scroll_, 1);
    connect(navigation_, &QListWidget::currentRowChanged, this, &TInterfaceAdjust::ShowSection);
}

QGroupBox* TInterfaceAdjust::AddSection(const QString& caption, QWidget* content, int stretch) {
    auto* box = new QGroupBox(caption, container_);
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(4, 4, 4, 4);
    content->setParent(box);
    inner->addWidget(content);
    sections_ << box;
    stretches_ << stretch;
    navigation_->addItem(caption);
    arrange();
    return box;
}

QStringList TInterfaceAdjust::Captions() const {
    QStringList out;
    for (const QGroupBox* box : sections_)
        out << box->title();
    return out;
}

void TInterfaceAdjust::SetDisplayType(int type) {
    // Any value other than 0 becomes 1, so only two layouts exist.
    displayType_ = type == 0 ? 0 : 1;
    arrange();
}

void TInterfaceAdjust::ShowSection(int index) {
    if (index >= 0 && index < sections_.size())
        scroll_->ensureWidgetVisible(sections_[index], 0, 0);
}

void TInterfaceAdjust::arrange() {
    // All boxes are taken out and every row stretch is cleared first, so a box that moves to
    // another row after a type change leaves no stale stretch behind.
    for (QGroupBox* box : sections_)
        grid_->removeWidget(box);
    for (int r = 0; r < grid_->rowCount(); ++r)
        grid_->setRowStretch(r, 0);
    const int columns = displayType_ == 0 ? 1 : 2;
    for (int i = 0; i < sections_.size(); ++i) {
        const int row = i / columns;
        grid_->addWidget(sections_[i], row, i % columns);
        // A row's stretch is the largest among its sections; in two columns, sections with stretch
        // 0 and 2 sharing row 0 give that row a stretch of 2.
        grid_->setRowStretch(row, qMax(grid_->rowStretch(row), stretches_[i]));
    }
    // Column 1 stretches only in the two-column layout.
    grid_->setColumnStretch(1, columns == 2 ? 1 : 0);
}

}  // namespace vv::career
