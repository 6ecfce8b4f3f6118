/*
 * A dialog that edits two caller-owned lists of information types in place, one hidden and one
 * shown. Buttons, double-clicks and the Delete key move the selected types between them. Each move
 * changes the caller's lists at once, so the OK button only closes the dialog. refresh rebuilds
 * both list widgets after every move, keeping widget row i equal to list index i.
 */
#include "reports/infolist/TInforFilter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vv::reports {

// hidden_ and shown_ are references, so the caller's lists must outlive the dialog. Each list
// widget gets this dialog as its event filter, so that the Delete key is handled.
TInforFilter::TInforFilter(QList<InforType>& hidden, QList<InforType>& shown, QWidget* parent)
    : QDialog(parent), hidden_(hidden), shown_(shown) {
    setObjectName(QStringLiteral("InforFilter"));
    setWindowTitle(QStringLiteral("选择显示信息类型"));
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    const auto column = [&](const QString& caption, const char* name) {
        auto* v = new QVBoxLayout;
        v->addWidget(new QLabel(caption, this));
        auto* list = new QListWidget(this);
        list->setObjectName(QLatin1String(name));
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->installEventFilter(this);
        v->addWidget(list);
        lists->addLayout(v, 1);
        return list;
    };
    hiddenList_ = column(QStringLiteral("不显示的信息类型"), "lstHidden");
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    add_ = new QPushButton(QStringLiteral(">>(&A)"), this);
    add_->setObjectName(QStringLiteral("btnShow"));
    remove_ = new QPushButton(QStringLiteral("<<(&D)"), this);
    remove_->setObjectName(QStringLiteral("btnHide"));
    middle->addWidget(add_);
    middle->addWidget(remove_);
    middle->addStretch();
    // The hidden column is already at index 0, so the buttons land between the two columns; the
    // shown column is added after them.
    lists->insertLayout(1, middle);
    shownList_ = column(QStringLiteral("显示的信息类型"), "lstShown");
    layout->addLayout(lists, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    bottom->addWidget(ok);
    layout->addLayout(bottom);

    connect(add_, &QPushButton::clicked, this, &TInforFilter::moveToShown);
    connect(remove_, &QPushButton::clicked, this, &TInforFilter::moveToHidden);
    connect(hiddenList_, &QListWidget::itemDoubleClicked, this, &TInforFilter::moveToShown);
    connect(shownList_, &QListWidget::itemDoubleClicked, this, &TInforFilter::moveToHidden);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    resize(480, 360);
    refresh();
}

// Each item carries its TableIndex under Qt::UserRole. A button is disabled when its source list
// is empty.
void TInforFilter::refresh() {
    for (auto [list, types] : {std::pair{hiddenList_, &hidden_}, std::pair{shownList_, &shown_}}) {
        list->clear();
        for (const InforType& t : *types) {
            auto* item = new QListWidgetItem(t.Des, list);
            item->setData(Qt::UserRole, t.TableIndex);
        }
    }
    add_->setEnabled(!hidden_.isEmpty());
    remove_->setEnabled(!shown_.isEmpty());
}

// The selected rows are taken highest first, so removing one never shifts a pending row; rows
// outside the list are skipped. Moved types are appended in reverse shown order.
void TInforFilter::move(QListWidget* from, QList<InforType>& source, QList<InforType>& target) {
    QList<int> rows;
    for (QListWidgetItem* item : from->selectedItems())
        rows << from->row(item);
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
        if (row < 0 || row >= source.size())
            continue;
        target.append(source.at(row));
        source.removeAt(row);
    }
    refresh();
}

void TInforFilter::moveToShown() {
    move(hiddenList_, hidden_, shown_);
}

void TInforFilter::moveToHidden() {
    move(shownList_, shown_, hidden_);
}

// Delete in either list moves its selection to the other list and consumes the key; all other
// events go to QDialog.
bool TInforFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (watched == hiddenList_) {
            moveToShown();
            return true;
        }
        if (watched == shownList_) {
            moveToHidden();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vv::reports
