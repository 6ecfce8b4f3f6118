#pragma once

#include "hub/Personmdichildtempl.h"

#include <QStringList>
#include <functional>

class QTableView;
class QToolButton;

namespace vv {
class Dataset;
class DatasetModel;
class Veto;
}  // namespace vv

namespace vv::hub {
class TVavavaRoriDM;
}

namespace vv::events {

// 离职手续清单: the maintained list of leave procedure items. Items in use ("是否可用" 是) go
// into the checklists made from now on; checklists already made keep their rows. Opened by
// the hub's actLeaveOffItem.
class TApartItem : public hub::TPersonMDIChildTemplate {
    Q_OBJECT
public:
    static const QString kRightsKey;  // MMVAVAVARORIRACTLEAVEOFFITEM

    explicit TApartItem(QWidget* parent = nullptr);
    ~TApartItem() override;

    void FormCreate() override;

    void sbAddClick();
    void sbDeleteClick();
    bool sbSaveClick();
    void sbRefreshClick();
    void sbCloseClick() { close(); }

    Dataset& aqItems() const { return *aqItems_; }
    const QStringList& OperatorUnits() const { return units_; }

    QToolButton* sbAdd = nullptr;
    QToolButton* sbDelete = nullptr;
    QToolButton* sbSave = nullptr;
    QToolButton* sbRefresh = nullptr;
    QToolButton* sbClose = nullptr;
    QTableView* grdItems = nullptr;

private:
    void aqItemsAfterInsert();
    void aqItemsBeforePost(Veto& veto);
    void guarded(const std::function<void()>& f);

    hub::TVavavaRoriDM& hub_;
    int operatorId_ = 0;
    QStringList units_;
    Dataset* aqItems_ = nullptr;
    DatasetModel* model_ = nullptr;
};

}  // namespace vv::events
