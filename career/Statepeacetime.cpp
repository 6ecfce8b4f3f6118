/*
 * Shows the daily-management statistics: one radio button and one read-only grid for each
 * PeaceTimePage, with the grids stacked so that only the chosen page shows. Index i is shared by
 * the radio button's id, the stack index, grids_ and PeaceTimePages(), and every handler relies on
 * this. FormCreate must run before the first statistics. It builds the unit condition, selects
 * page 0, sets the default period from the server's date and runs the statistics. btnStatClick
 * rebuilds each grid's statement and reopens it, and each grid binds the period from the two date
 * edits just before it opens. Printing and display adjustment act only on the current page.
 */
#include "career/Statepeacetime.h"

#include "career/PeaceTimeStatistics.h"
#include "common/ErrorDisplay.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "host/FormatGridEdit.h"
#include "host/HostServices.h"
#include "host/MainApp.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"
#include "schema/CaptionCatalog.h"
#include "widgets/DateEdit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vv::career {

VV_REGISTER_FORM_CLASS(TStatePeaceTimeControlFrm);

namespace {

// Throws DatasetError when the hub is not connected. Because the constructor calls this in its
// initializer list, no window is built then.
hub::TVavavaRoriDM& theHub() {
    if (!hub::VavavaRoriDM)
        throw DatasetError(QStringLiteral("模块尚未连接，无法打开统计窗口"));
    return *hub::VavavaRoriDM;
}

// The two captions that showAdjustCaption switches the adjust button between.
const QString kStartAdjusting = QStringLiteral("开始调整(&A)");
const QString kEndAdjusting = QStringLiteral("结束调整(&A)");

}  // namespace

const QString TStatePeaceTimeControlFrm::kRightsKey =
    QStringLiteral("MMVAVAVARORIRACTSTATPEACETIME");

TStatePeaceTimeControlFrm::TStatePeaceTimeControlFrm(QWidget* parent)
    : TPersonMDIChildTemplate(parent), hub_(theHub()) {
    setObjectName(QStringLiteral("StatePeaceTimeControlFrm"));
    setWindowTitle(QStringLiteral("日常管理统计"));
    // The window deletes itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);

    // The period and the commands.
    auto* top = new QHBoxLayout;
    deStart = new DateEdit(this);
    deStart->setObjectName(QStringLiteral("deStart"));
    deEnd = new DateEdit(this);
    deEnd->setObjectName(QStringLiteral("deEnd"));
    // Creates a button, stores it in the member given by reference and returns it, so each button
    // is added to the layout as it is built.
    auto button = [this](QPushButton*& b, const QString& text, const char* name) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto* startLabel = new QLabel(QStringLiteral("统计开始时间："), this);
    startLabel->setBuddy(deStart);
    auto* endLabel = new QLabel(QStringLiteral("统计结束时间："), this);
    endLabel->setBuddy(deEnd);
    top->addWidget(startLabel);
    top->addWidget(deStart);
    top->addWidget(endLabel);
    top->addWidget(deEnd);
    top->addWidget(button(btnStat, QStringLiteral("统计"), "btnStat"));
    top->addStretch(1);
    top->addWidget(button(btnPrint, QStringLiteral("打印报表"), "btnPrint"));
    top->addWidget(button(btnAdjust, QStringLiteral("调整属性"), "btnAdjust"));
    top->addWidget(button(btnClose, QStringLiteral("关闭"), "btnClose"));
    // Each command runs through guarded, so its errors are shown in the hub's dialogs and go no
    // further; closing is connected directly.
    connect(btnStat, &QPushButton::clicked, this, [this] { guarded([this] { btnStatClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this,
            [this] { guarded([this] { btnPrintClick(); }); });
    connect(btnAdjust, &QPushButton::clicked, this,
            [this] { guarded([this] { btnAdjustClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    // One radio button and one grid per kind of event.
    auto* choiceBox = new QGroupBox(this);
    choiceBox->setObjectName(QStringLiteral("gbChoices"));
    auto* choiceLayout = new QVBoxLayout(choiceBox);
    auto* group = new QButtonGroup(this);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));

    Connection& conn = hub_.ADOConn();
    // If the data services list no PBCATCOL object, or the first one is not a TCaptionCatalog,
    // captions stays null and the grids get no caption catalogue.
    const QList<QObject*> catalogue =
        hub_.MainApp().dataServices().GetObjList(QStringLiteral("PBCATCOL"));
    const auto* captions =
        catalogue.isEmpty() ? nullptr : qobject_cast<vv::TCaptionCatalog*>(catalogue.first());
    const std::vector<PeaceTimePage>& kinds = PeaceTimePages();
    // The same i names the widgets and ties them together: for i = 3 the radio button is rbPage4
    // with id 3, the grid is grid4, and both sit at index 3.
    for (int i = 0; i < static_cast<int>(kinds.size()); ++i) {
        const PeaceTimePage& kind = kinds[static_cast<size_t>(i)];
        auto* rb = new QRadioButton(kind.choice, choiceBox);
        rb->setObjectName(QStringLiteral("rbPage%1").arg(i + 1));
        group->addButton(rb, i);
        choiceLayout->addWidget(rb);
        choices << rb;

        // The host service creates the grid with the stack as parent; it is added to the stack and
        // to grids_ at the end of the pass.
        host::TFormatGridEdit* grid = hub_.MainApp().services().CreateFormatGrid(pages_);
        grid->setObjectName(QStringLiteral("grid%1").arg(i + 1));
        grid->SetADOConn(conn);
        grid->SetDialogService(&hub_.Dialogs());
        if (captions)
            grid->SETPBCATCOL(captions);
        grid->SetTitle(kind.choice);
        grid->SetReadOnly(true);
        // The grids are read-only, with ID as their key.
        grid->SetKeyFields({QStringLiteral("ID")});
        // Hidden by default are the creation columns, the added person-unit column and the columns
        // the page names as hidden.
        grid->DefaultInvisibleFields()
            << QStringLiteral("CREATEDATE") << QStringLiteral("CREATEUSER") << kPeaceTimePersonUnit
            << kind.hidden;
        // Runs before every open and reads the date edits at that moment, so each reopen uses the
        // period currently shown.
        grid->SetOnBeforeOpen([this](Dataset& ds) {
            ds.setParam(kPeriodStart, deStart->nullableDate());
            ds.setParam(kPeriodEnd, deEnd->nullableDate());
        });
        // Gives the added person-unit column its caption whenever the grid's columns are created.
        grid->SetOnCreateColumns([](host::TFormatGridEdit& g) {
            g.SetColumnCaption(kPeaceTimePersonUnit, QStringLiteral("人员所在机构"));
        });
        pages_->addWidget(grid);
        grids_ << grid;
    }
    choiceLayout->addStretch(1);
    // The clicked button's id is its page index, which ShowPage takes as is.
    connect(group, &QButtonGroup::idClicked, this, &TStatePeaceTimeControlFrm::ShowPage);

    auto* body = new QHBoxLayout;
    body->addWidget(choiceBox);
    body->addWidget(pages_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    resize(900, 560);
}

TStatePeaceTimeControlFrm::~TStatePeaceTimeControlFrm() = default;

void TStatePeaceTimeControlFrm::FormCreate() {
    TPersonMDIChildTemplate::FormCreate();
    host::IHostServices& services = hub_.MainApp().services();
    // The wait notice appears here. EndNotice's destructor removes it when FormCreate leaves by
    // any path, including an exception, and only after the first statistics have run.
    services.SHOWINFOR(QStringLiteral("正在统计，请稍候……"));
    struct EndNotice {
        host::IHostServices& services;
        ~EndNotice() { services.ENDSHOWINFOR(); }
    } endNotice{services};
    // Computed once per window from the operator's units for this rights key; every later
    // statistics run reuses it.
    unitCondition_ = hub_.SpellUnitListByRight(hub_.OperatorUnitList(kRightsKey));
    ShowPage(0);
    // The default period comes from the database server's date, not the local clock.
    const QDate today = vv::GetSysDatetime(hub_.ADOConn()).date();
    deStart->setNullableDate(DefaultPeriodStart(today));
    deEnd->setNullableDate(DefaultPeriodEnd(today));
    // Guarded, so a failing first run shows its error and FormCreate still completes.
    guarded([this] { btnStatClick(); });
}

void TStatePeaceTimeControlFrm::guarded(const std::function<void()>& f) {
    common::RunShowingErrors(hub_.Dialogs(), f);
}

void TStatePeaceTimeControlFrm::btnStatClick() {
    // With either date empty, the grids keep their previous contents.
    if (deStart->isNull() || deEnd->isNull())
        return;
    const std::vector<PeaceTimePage>& kinds = PeaceTimePages();
    const SqlDialect& dialect = hub_.ADOConn().dialect();
    // grids_ was filled in PeaceTimePages() order, so kinds[i] is always the page of grids_[i].
    for (int i = 0; i < grids_.size(); ++i) {
        host::TFormatGridEdit* grid = grids_[i];
        // The grid is closed before its statement changes. Reopening it calls OnBeforeOpen, which
        // binds :PeriodStart and :PeriodEnd.
        grid->SetActive(false);
        grid->SetSQL(PeaceTimePageSql(kinds[static_cast<size_t>(i)], unitCondition_, dialect));
        grid->SetActive(true);
    }
}

void TStatePeaceTimeControlFrm::btnPrintClick() {
    // A negative index means the stack has no current page. A page that is not printable is
    // ignored even if the button is clicked.
    const int page = CurrentPage();
    if (page < 0 || !PeaceTimePages()[static_cast<size_t>(page)].printable)
        return;
    grids_[page]->PrintPreview();
}

void TStatePeaceTimeControlFrm::btnAdjustClick() {
    // QList::value returns nullptr for an index out of range, which the check below catches.
    host::TFormatGridEdit* grid = grids_.value(CurrentPage());
    if (!grid)
        return;
    if (grid->IsAdjusting())
        grid->EndAdjustDisplay();
    else
        grid->BeginAdjustDisplay();
    // The caption follows the grid's new state.
    showAdjustCaption();
}

void TStatePeaceTimeControlFrm::showAdjustCaption() {
    host::TFormatGridEdit* grid = grids_.value(CurrentPage());
    // Both a missing grid and a grid that is not adjusting count as not adjusting.
    const bool adjusting = grid && grid->IsAdjusting();
    // Until the first adjustment the button keeps its own caption.
    if (adjusting)
        btnAdjust->setText(kEndAdjusting);
    else if (btnAdjust->text() == kEndAdjusting)
        btnAdjust->setText(kStartAdjusting);
}

void TStatePeaceTimeControlFrm::ShowPage(int page) {
    // Ignores ids outside the pages that were built.
    if (page < 0 || page >= grids_.size())
        return;
    pages_->setCurrentIndex(page);
    // Checking the radio button here keeps it in step when the page is chosen from code, as
    // FormCreate does.
    choices[page]->setChecked(true);
    btnPrint->setEnabled(PeaceTimePages()[static_cast<size_t>(page)].printable);
    // Adjustment is kept per grid, so the button's caption must follow the newly shown grid.
    showAdjustCaption();
}

int TStatePeaceTimeControlFrm::CurrentPage() const {
    // The stack's index is the page index, the same one used by grids_ and PeaceTimePages().
    return pages_->currentIndex();
}

}  // namespace vv::career
