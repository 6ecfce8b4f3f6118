#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QGridLayout;
class QGroupBox;
class QListWidget;
class QScrollArea;

namespace vv::career {

// The sections of a window in a scrolling stack, each under its caption, with a list of the
// captions beside them that brings a section into view. Two arrangements: display type 0
// stacks the sections in one column, type 1 sets them side by side in two.
class TInterfaceAdjust : public QWidget {
    Q_OBJECT
public:
    explicit TInterfaceAdjust(QWidget* parent = nullptr);

    // Adds a section after the others; the content goes into a box with the caption.
    QGroupBox* AddSection(const QString& caption, QWidget* content, int stretch = 0);
    QStringList Captions() const;
    int DisplayType() const { return displayType_; }
    void SetDisplayType(int type);
    // Brings the section into view.
    void ShowSection(int index);

private:
    void arrange();

    QListWidget* navigation_;
    QScrollArea* scroll_;
    QWidget* container_;
    QGridLayout* grid_;
    QList<QGroupBox*> sections_;
    QList<int> stretches_;
    int displayType_ = 0;
};

}  // namespace vv::career
