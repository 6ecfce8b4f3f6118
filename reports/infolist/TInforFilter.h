#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QListWidget;
class QPushButton;

namespace vv::reports {

// An information type: its number in jc_tableindex and its name.
struct InforType {
    int TableIndex = 0;
    QString Des;
    bool operator==(const InforType& o) const { return TableIndex == o.TableIndex && Des == o.Des; }
};

// The information-type chooser: the types not shown on the left, those shown on the right;
// ">>(&A)" and "<<(&D)" (or a double click, or Delete in a list) move the selected types
// across. The caller owns both lists and reads them after the dialog closes.
class TInforFilter : public QDialog {
    Q_OBJECT
public:
    TInforFilter(QList<InforType>& hidden, QList<InforType>& shown, QWidget* parent = nullptr);

    // Moves the selected rows of one list to the end of the other, last selected first.
    void moveToShown();
    void moveToHidden();

    QListWidget* hiddenList() const { return hiddenList_; }
    QListWidget* shownList() const { return shownList_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void move(QListWidget* from, QList<InforType>& source, QList<InforType>& target);
    void refresh();

    QList<InforType>& hidden_;
    QList<InforType>& shown_;
    QListWidget* hiddenList_ = nullptr;
    QListWidget* shownList_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
};

}  // namespace vv::reports
