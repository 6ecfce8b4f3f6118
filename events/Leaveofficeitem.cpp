/*
 * Maintains the JC_APARTITEMS rows in an MDI child. A Dataset reads the whole table keyed on
 * ITEMID. A DatasetModel shows only DES and ISUSED in a table view, and five tool buttons add,
 * delete, save, refresh and close. The constructor builds the dataset and widgets; FormCreate then
 * assigns the button images, reads the current operator and its units for kRightsKey, and only
 * then opens the dataset. New rows get their id, default flag, creator and time in
 * aqItemsAfterInsert, and aqItemsBeforePost refuses a row with a blank description.
 */
#include "events/Leaveofficeitem.h"

#include "common/ErrorDisplay.h"
#include "dataset/Dataset.h"
#include "dataset/DatasetModel.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "db/KeyGenerator.h"
#include "events/ChoiceDelegate.h"
#include "host/Dialogs.h"
#include "host/MainApp.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::events {

VV_REGISTER_FORM_CLASS(TApartItem);

namespace {

// Throws DatasetError when the hub pointer is not set. Because hub_ is bound in the member
// initialiser list, the window then fails before any widget or dataset exists.
hub::TVavavaRoriDM& theHub() {
    if (!hub::VavavaRoriDM)
        throw DatasetError(QStringLiteral("模块尚未连接，无法打开离职手续清单窗口"));
    return *hub::VavavaRoriDM;
}

}  // namespace

const QString TApartItem::kRightsKey = QStringLiteral("MMVAVAVARORIRACTLEAVEOFFITEM");

TApartItem::TApartItem(QWidget* parent) : TPersonMDIChildTemplate(parent), hub_(theHub()) {
    setObjectName(QStringLiteral("ApartItem"));
    setWindowTitle(QStringLiteral("离职手续清单"));
    setAttribute(Qt::WA_DeleteOnClose);

    aqItems_ = new Dataset(hub_.ADOConn(), this);
    aqItems_->setObjectName(QStringLiteral("aqItems"));
    aqItems_->setSql(QStringLiteral("Select * from JC_APARTITEMS"));
    aqItems_->setKeyFields({QStringLiteral("ITEMID")});
    // Errors raised by the dataset are reported through the hub's dialogs.
    common::ShowDatasetErrors(*aqItems_, hub_.Dialogs());
    connect(aqItems_, &Dataset::afterInsert, this, &TApartItem::aqItemsAfterInsert);
    connect(aqItems_, &Dataset::beforePost, this, &TApartItem::aqItemsBeforePost);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(2);
    // b is taken by reference so the caller's member pointer is set. Every click runs through
    // guarded, so an exception from a handler is shown instead of leaving the slot.
    auto tool = [this, tools](QToolButton*& b, const char* name, const QString& text,
                              const std::function<void()>& handler) {
        b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        tools->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, handler] { guarded(handler); });
    };
    tool(sbAdd, "sbAdd", QStringLiteral("增加(&A)"), [this] { sbAddClick(); });
    tool(sbDelete, "sbDelete", QStringLiteral("删除(&D)"), [this] { sbDeleteClick(); });
    tool(sbSave, "sbSave", QStringLiteral("保存(&S)"), [this] { sbSaveClick(); });
    tool(sbRefresh, "sbRefresh", QStringLiteral("刷新(&R)"), [this] { sbRefreshClick(); });
    tool(sbClose, "sbClose", QStringLiteral("关闭(&C)"), [this] { sbCloseClick(); });
    tools->addStretch(1);

    grdItems = new QTableView(this);
    grdItems->setObjectName(QStringLiteral("grdItems"));
    model_ = new DatasetModel(*aqItems_, grdItems);
    model_->setFields({QStringLiteral("DES"), QStringLiteral("ISUSED")});
    model_->setCaptionProvider([](const QString& field) {
        return field == QLatin1String("DES") ? QStringLiteral("离职手续项")
                                             : QStringLiteral("是否可用");
    });
    grdItems->setModel(model_);
    model_->setSelectionModel(grdItems->selectionModel());
    // Column 1 is ISUSED, following the field order set above, and the delegate limits it to 是 or
    // 否.
    grdItems->setItemDelegateForColumn(
        1, new TChoiceDelegate({QStringLiteral("是"), QStringLiteral("否")}, grdItems));
    grdItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The item text takes the width; the columns are there once the rows are read.
    auto fit = [view = grdItems] {
        if (view->model()->columnCount() < 2)
            return;
        view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        view->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    };
    connect(grdItems->model(), &QAbstractItemModel::modelReset, grdItems, fit);
    connect(grdItems->model(), &QAbstractItemModel::columnsInserted, grdItems, fit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(tools);
    layout->addWidget(grdItems, 1);
    resize(460, 360);
}

TApartItem::~TApartItem() = default;

void TApartItem::FormCreate() {
    TPersonMDIChildTemplate::FormCreate();
    AssignToSpdBtn(sbAdd, QStringLiteral("ADDBMP"));
    AssignToSpdBtn(sbDelete, QStringLiteral("DELBMP"));
    AssignToSpdBtn(sbSave, QStringLiteral("SAVEBMP"));
    AssignToSpdBtn(sbRefresh, QStringLiteral("REFRESHBMP"));
    AssignToSpdBtn(sbClose, QStringLiteral("CLOSEBMP"));
    operatorId_ = hub_.MainApp().currentOperator().id;
    units_ = hub_.OperatorUnitList(kRightsKey);
    // The dataset is opened only here, after operatorId_ is read; aqItemsAfterInsert writes that
    // id into CREATEUSER.
    aqItems_->open();
}

void TApartItem::guarded(const std::function<void()>& f) {
    common::RunShowingErrors(hub_.Dialogs(), f);
}

void TApartItem::sbAddClick() {
    // A pending edit is posted first. If posting fails, for example when aqItemsBeforePost vetoes
    // an empty DES, no new row is appended.
    if (aqItems_->isEditing() && !sbSaveClick())
        return;
    aqItems_->append();
}

void TApartItem::sbDeleteClick() {
    // Does nothing when the dataset is closed or has no current record (recNo below zero).
    if (aqItems_->isOpen() && aqItems_->recNo() >= 0)
        aqItems_->remove();
}

bool TApartItem::sbSaveClick() {
    // True when nothing is being edited; otherwise the result of post, which is false when the
    // post is refused.
    return !aqItems_->isEditing() || aqItems_->post();
}

void TApartItem::sbRefreshClick() {
    // As in sbAddClick, an unsaved edit that cannot be posted stops the refresh, so the edit is
    // not dropped by re-reading.
    if (aqItems_->isEditing() && !sbSaveClick())
        return;
    hub_.ReFreshDataSet(*aqItems_);
}

void TApartItem::aqItemsAfterInsert() {
    // The key comes from GetNextIDByDatabase for this table and the creation time from the
    // database connection. ISUSED starts as 是, so a new item is in use unless changed.
    aqItems_->field(QStringLiteral("ITEMID"))
        .setValue(vv::GetNextIDByDatabase(hub_.ADOConn(), QStringLiteral("JC_APARTITEMS")));
    aqItems_->field(QStringLiteral("ISUSED")).setValue(QStringLiteral("是"));
    aqItems_->field(QStringLiteral("CREATEUSER")).setValue(operatorId_);
    aqItems_->field(QStringLiteral("CREATEDATE")).setValue(vv::GetSysDatetime(hub_.ADOConn()));
}

void TApartItem::aqItemsBeforePost(Veto& veto) {
    const QVariant des = aqItems_->field(QStringLiteral("DES")).value();
    // A null value and a value of only spaces are both rejected, and the message goes with the
    // abort.
    if (des.isNull() || des.toString().trimmed().isEmpty())
        veto.abort(QStringLiteral("请您先输入离职手续清单项目，然后再保存！"));
}

}  // namespace vv::events
