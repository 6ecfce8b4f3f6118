/*
 * A window that sets a person's state directly on the JC_EMPLOYEE row. The header's query loads
 * the person, including STATE, STATEDATE, CREATEUSER and CREATEDATE. The state combo and date
 * editor are bound to that same query, so saving posts the employee row itself; no history row is
 * written and no message is queued. Before the post, the operator confirms the named state, and
 * the row is stamped with the server time and the operator id. FormCreate fills in the operator id
 * and units, which the picker and the stamp use.
 */
#include "events/RevertPersonState.h"

#include "common/ErrorDisplay.h"
#include "common/PersonHeader.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "host/Dialogs.h"
#include "host/MainApp.h"
#include "host/Popedom.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"
#include "widgets/DateEdit.h"
#include "widgets/FieldBinding.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vv::events {

VV_REGISTER_FORM_CLASS(TRevertPersonStateFrm);

namespace {

// The constructor's initializer calls this, so the window cannot be built before the global hub is
// set: it throws instead.
hub::TVavavaRoriDM& theHub() {
    if (!hub::VavavaRoriDM)
        throw DatasetError(QStringLiteral("模块尚未连接，无法打开人员状态改变窗口"));
    return *hub::VavavaRoriDM;
}

QLineEdit* readOnlyEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    // ClickFocus keeps Tab from stopping on these display-only fields.
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

}  // namespace

const QString TRevertPersonStateFrm::kRightsKey = QStringLiteral("MMVAVAVARORIRACTREVERTSTATE");

TRevertPersonStateFrm::TRevertPersonStateFrm(QWidget* parent)
    : TPersonMDIChildTemplate(parent), hub_(theHub()) {
    setObjectName(QStringLiteral("RevertPersonState"));
    setWindowTitle(QStringLiteral("人员状态改变"));
    // The window deletes itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
}

TRevertPersonStateFrm::~TRevertPersonStateFrm() = default;

Dataset& TRevertPersonStateFrm::aqPerson() const {
    // The header's query is the single dataset that both the header displays and the state editors
    // bind to.
    return header_->query();
}

void TRevertPersonStateFrm::buildUi() {
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnTop"));
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    edOperator = readOnlyEdit(top, QStringLiteral("edOperator"));
    edOperateTime = readOnlyEdit(top, QStringLiteral("edOperateTime"));
    topRow->addWidget(new QLabel(QStringLiteral("操作员："), top));
    topRow->addWidget(edOperator, 1);
    topRow->addWidget(new QLabel(QStringLiteral("操作时间："), top));
    topRow->addWidget(edOperateTime, 1);

    // The person's values, read-only; the state and its date edit the record itself.
    header_ = new TPersonHeader(hub_, this, QString());
    // STATE, STATEDATE, CREATEUSER and CREATEDATE are selected though no header item shows them,
    // because the bindings and beforePost use them.
    header_->SetSQL(
        QStringLiteral("select  EMPID,NAME,ORGANIZATION,JOBID,JOBCORRESPONDID,\n"
                       "TITLE,TITLELEVEAL,CADRELEVEAL,CADRETITLE,TELEPHONE,\n"
                       "EMAIL,STATE,STATEDATE,CREATEUSER,CREATEDATE\n"
                       "from JC_EMPLOYEE\n"
                       "WHERE EmpID = :EmpID"));
    header_->SetNameCaption(QStringLiteral("人员姓名："));
    header_->AddItem(QStringLiteral("JOBID"), QStringLiteral("岗位名称："),
                     header_->UnitNameOf(QStringLiteral("JOBID")));
    header_->AddItem(QStringLiteral("CADRETITLE"), QStringLiteral("职务名称："),
                     header_->PositionNameOf(QStringLiteral("CADRETITLE")));
    header_->AddItem(QStringLiteral("TELEPHONE"), QStringLiteral("联系电话："),
                     header_->FieldText(QStringLiteral("TELEPHONE")));
    header_->AddItem(QStringLiteral("EMAIL"), QStringLiteral("电子邮件："),
                     header_->FieldText(QStringLiteral("EMAIL")));
    header_->AddItem(QStringLiteral("CADRELEVEAL"), QStringLiteral("职务等级："),
                     header_->PositionLevelNameOf(QStringLiteral("CADRELEVEAL")));
    header_->AddItem(QStringLiteral("JOBCORRESPONDID"), QStringLiteral("岗位类别："),
                     header_->JobParameterNameOf(QStringLiteral("JOBCORRESPONDID")));
    header_->AddItem(QStringLiteral("ORGANIZATION"), QStringLiteral("所属机构："),
                     header_->UnitNameOf(QStringLiteral("ORGANIZATION")));
    header_->SetColumns(2);

    auto* stateBox = new QWidget(this);
    auto* stateGrid = new QGridLayout(stateBox);
    stateGrid->setContentsMargins(0, 0, 0, 0);
    cbState = new QComboBox(stateBox);
    cbState->setObjectName(QStringLiteral("cbState"));
    deStateDate = new DateEdit(stateBox);
    deStateDate->setObjectName(QStringLiteral("deStateDate"));
    auto* stateCaption = new QLabel(QStringLiteral("人员状态："), stateBox);
    stateCaption->setBuddy(cbState);
    auto* dateCaption = new QLabel(QStringLiteral("状态日期："), stateBox);
    dateCaption->setBuddy(deStateDate);
    stateGrid->addWidget(stateCaption, 0, 0);
    stateGrid->addWidget(cbState, 0, 1);
    stateGrid->addWidget(dateCaption, 0, 2);
    stateGrid->addWidget(deStateDate, 0, 3);
    stateGrid->setColumnStretch(1, 1);
    stateGrid->setColumnStretch(3, 1);
    // Every state of the table, in service or not.
    if (hub_.aqPersonState)
        bindDictionary(cbState, aqPerson(), QStringLiteral("STATE"), *hub_.aqPersonState,
                       QStringLiteral("STATEVALUE"), QStringLiteral("PERSONSTATE"));
    // Unlike the combo, the date is always bound, because it needs no lookup dataset.
    bindDate(deStateDate, aqPerson(), QStringLiteral("STATEDATE"));

    sbSave = new QToolButton(this);
    sbSave->setObjectName(QStringLiteral("sbSave"));
    sbSave->setText(QStringLiteral("保存(&S)"));
    sbSave->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(sbSave, &QToolButton::clicked, this,
            [this] { common::RunShowingErrors(hub_.Dialogs(), [this] { sbSaveClick(); }); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sbSave);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(top);
    layout->addWidget(header_);
    layout->addWidget(stateBox);
    layout->addLayout(buttons);
    layout->addStretch(1);

    common::ShowDatasetErrors(aqPerson(), hub_.Dialogs());
    connect(&aqPerson(), &Dataset::beforePost, this, &TRevertPersonStateFrm::beforePost);
}

void TRevertPersonStateFrm::FormCreate() {
    TPersonMDIChildTemplate::FormCreate();
    AssignToSpdBtn(sbSave, QStringLiteral("SAVEBMP"));
    for (Dataset* lookup : {hub_.aqUnit, hub_.aqPersonState, hub_.aqJobParameter,
                            hub_.aq_DA_POSITION, hub_.aq_DA_POSITIONLEVEL}) {
        // Only lookups that exist and are still closed are opened. They turn codes into names for
        // the header items and the combo.
        if (lookup && !lookup->isOpen())
            lookup->open();
    }
    const host::OperatorInfo op = hub_.MainApp().currentOperator();
    operatorId_ = op.id;
    // The units come from the operator's rights under kRightsKey and limit the person picker.
    units_ = hub_.OperatorUnitList(kRightsKey);
    header_->SetPickerOptions({units_, false, false, operatorId_, true});

    Connection& conn = hub_.ADOConn();
    // Set once from the database server's time; it is not updated while the window stays open.
    edOperateTime->setText(
        vv::GetSysDatetime(conn).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    QString name = hub_.MainApp().services().GetOperatorEmpName(conn, operatorId_);
    // Falls back to the login display name when the operator has no employee name.
    if (name.trimmed().isEmpty())
        name = op.displayName;
    edOperator->setText(name);
}

void TRevertPersonStateFrm::edNameButtonClick(int button) {
    header_->ChoosePerson(button);
}

void TRevertPersonStateFrm::LoadPerson(int empId) {
    header_->LoadPerson(empId);
}

bool TRevertPersonStateFrm::sbSaveClick() {
    Dataset& person = aqPerson();
    // Returns false without posting when no person is open or nothing is being edited; otherwise
    // it returns post's result.
    if (!person.isOpen() || !person.isEditing())
        return false;
    return person.post();
}

void TRevertPersonStateFrm::beforePost(Veto& veto) {
    Dataset& person = aqPerson();
    // The state name stays empty when STATE is null, the lookup is missing, or the value is not
    // found, yet the question is still asked. Declining aborts the post with no message.
    const QVariant state = person.field(QStringLiteral("STATE")).value();
    QString name;
    if (hub_.aqPersonState && !state.isNull()) {
        const QVariant v = hub_.aqPersonState->lookup(QStringLiteral("STATEVALUE"), state,
                                                      QStringLiteral("PERSONSTATE"));
        if (!v.isNull())
            name = v.toString();
    }
    if (!hub_.Dialogs().yesNo(QStringLiteral("您确定是否把该人员置为") + name,
                              QStringLiteral("确认"))) {
        veto.abort();
        return;
    }
    person.field(QStringLiteral("CREATEDATE")).setValue(vv::GetSysDatetime(hub_.ADOConn()));
    person.field(QStringLiteral("CREATEUSER")).setValue(operatorId_);
}

}  // namespace vv::events
