/*
 * Persons chart window. One tab holds the host's search form for the conditions, the other holds
 * the chart. A preview runs the search, fills the group selector with the columns that can be
 * grouped, and copies each result row's display texts into rows_. ApplyGroup then counts persons
 * per text of the chosen column, and drawChart rebuilds the series and axes. Changing the chart
 * type, the sort or the grouping reruns ApplyGroup on the stored rows without querying again.
 * Construction requires the hub.
 */
#include "reports/charts/TPersonsChar.h"

#include "common/ErrorDisplay.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "host/Dialogs.h"
#include "host/MainApp.h"
#include "host/SearchForm.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>
#include <QValueAxis>
#include <stdexcept>

namespace vv::reports {

VV_REGISTER_FORM_CLASS(TPersonsChar);

namespace {

// Throws std::logic_error when the hub's global instance is not set, so construction fails instead
// of dereferencing null.
hub::TVavavaRoriDM& theHub() {
    if (!hub::VavavaRoriDM)
        throw std::logic_error("TPersonsChar needs the hub");
    return *hub::VavavaRoriDM;
}

// Blank cells are stored as this text, the same one CountChartGroups uses, so they fall into one
// bar either way.
const QString kUnspecified = QStringLiteral("未指定");

}  // namespace

// The index into this list is the chart type id that drawChart switches on: 0 bar, 1 pie, 2
// scatter, 3 line, 4 horizontal bar.
const QStringList& TPersonsChar::chartTypeCaptions() {
    static const QStringList captions = {QStringLiteral("直方图"), QStringLiteral("饼形图"),
                                         QStringLiteral("点型图"), QStringLiteral("线型图"),
                                         QStringLiteral("横方图")};
    return captions;
}

TPersonsChar::TPersonsChar(QWidget* parent)
    : TPersonMDIChildTemplate(parent), hub_(theHub()), dialogs_(hub_.Dialogs()) {
    setObjectName(QStringLiteral("PersonsChar"));
    setWindowTitle(QStringLiteral("人员信息直方图浏览"));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pcChart"));
    layout->addWidget(pages_);

    // The condition page: the host's search form filling it, the progress panel below.
    auto* conditions = new QWidget(pages_);
    auto* cv = new QVBoxLayout(conditions);
    auto* formPage = new QWidget(conditions);
    cv->addWidget(formPage, 1);
    progressPanel_ = new QWidget(conditions);
    auto* ph = new QHBoxLayout(progressPanel_);
    meter_ = new QProgressBar(progressPanel_);
    timeLeft_ = new QLabel(progressPanel_);
    timeLeft_->setObjectName(QStringLiteral("lblTimeLeft"));
    ph->addWidget(meter_, 1);
    ph->addWidget(timeLeft_);
    // The progress panel is shown only while DPrevewExecute copies the rows.
    progressPanel_->hide();
    cv->addWidget(progressPanel_);
    pages_->addTab(conditions, QStringLiteral("直方图条件构造"));

    // The chart page.
    auto* browse = new QWidget(pages_);
    auto* bv = new QVBoxLayout(browse);
    auto* top = new QHBoxLayout;
    auto* types = new QGroupBox(QStringLiteral("图形"), browse);
    auto* th = new QHBoxLayout(types);
    RzRadioGroup1 = new QButtonGroup(this);
    for (int i = 0; i < chartTypeCaptions().size(); ++i) {
        auto* rb = new QRadioButton(chartTypeCaptions().at(i), types);
        rb->setObjectName(QStringLiteral("rbType%1").arg(i));
        RzRadioGroup1->addButton(rb, i);
        th->addWidget(rb);
    }
    auto* sort = new QGroupBox(QStringLiteral("&排序"), browse);
    auto* sh = new QHBoxLayout(sort);
    RadioGroup1 = new QButtonGroup(this);
    const QStringList sorts = {QStringLiteral("无"), QStringLiteral("升序"),
                               QStringLiteral("降序")};
    for (int i = 0; i < sorts.size(); ++i) {
        auto* rb = new QRadioButton(sorts.at(i), sort);
        rb->setObjectName(QStringLiteral("rbSort%1").arg(i));
        RadioGroup1->addButton(rb, i);
        sh->addWidget(rb);
    }
    // Ascending (id 1) is the first choice. Button ids map directly onto ChartSort: None,
    // Ascending, Descending.
    RadioGroup1->button(1)->setChecked(true);
    top->addWidget(types);
    top->addWidget(sort);
    groupLabel_ = new QLabel(QStringLiteral("统计项目："), browse);
    group_ = new QComboBox(browse);
    group_->setObjectName(QStringLiteral("cbGroup"));
    group_->setMinimumWidth(160);
    top->addWidget(groupLabel_);
    top->addWidget(group_);
    top->addStretch();
    bv->addLayout(top);
    chart_ = new QChart;
    chart_->setAnimationOptions(QChart::NoAnimation);
    chartView_ = new QChartView(chart_, browse);
    chartView_->setObjectName(QStringLiteral("chartView"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    // The filter sits on the viewport to catch double clicks there.
    chartView_->viewport()->installEventFilter(this);
    bv->addWidget(chartView_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* save = new QPushButton(QStringLiteral("保存图片(&S)"), browse);
    save->setObjectName(QStringLiteral("btnSavePicture"));
    auto* print = new QPushButton(QStringLiteral("打印(&P)"), browse);
    print->setObjectName(QStringLiteral("btnPrint"));
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"), browse);
    close->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(save);
    buttons->addWidget(print);
    buttons->addWidget(close);
    bv->addLayout(buttons);
    pages_->addTab(browse, QStringLiteral("直方图浏览"));

    // The search form on the operator's units, with the sub-unit operator.
    const int op = hub_.MainApp().currentOperator().id;
    const QStringList units = hub_.OperatorUnitList(hub_.actStat);
    // Owned by the page it sits in.
    search_ = hub_.MainApp().services().CreateSearchForm(formPage).release();
    search_->AddOperator(QStringLiteral("SubIN"), QStringLiteral("下属机构"),
                         {QStringLiteral("JC_EMPLOYEE.ORGANIZATION")});
    search_->SetOnSpellCondition([this](QString& field, QString& oper, QString& value) {
        hub_.MyOnSpellCondition(field, oper, value);
    });
    const QList<QObject*> catalogs =
        hub_.MainApp().dataServices().GetObjList(QStringLiteral("PBCATCOL"));
    if (!catalogs.isEmpty())
        search_->SetCaptionCatalog(catalogs.first());
    search_->SetDialogService(&dialogs_);
    search_->SetQueryConditionAndDBConn(
        PersonsChartConditions(hub_.ADOConn().dialect(), op, units, hub_.GetUnitListByRight(units)),
        hub_.ADOConn());
    search_->EmbedInto(formPage);
    // Ok and Preview run under RunShowingErrors, so a failure shows as a dialog; Cancel only
    // switches the page.
    search_->SetCommandHandler(host::TSearchFrm::Command::Ok, [this] {
        common::RunShowingErrors(dialogs_, [this] { OKExecute(); });
    });
    search_->SetCommandHandler(host::TSearchFrm::Command::Preview, [this] {
        common::RunShowingErrors(dialogs_, [this] { DPrevewExecute(); });
    });
    search_->SetCommandHandler(host::TSearchFrm::Command::Cancel, [this] { CancelExecute(); });

    // Type 1 then 0: the series is set up once.
    RzRadioGroup1->button(1)->setChecked(true);
    RzRadioGroup1->button(0)->setChecked(true);
    // All three selectors redraw from the stored rows; none of them queries.
    connect(RzRadioGroup1, &QButtonGroup::idClicked, this, [this] { ApplyGroup(); });
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this] { ApplyGroup(); });
    connect(group_, &QComboBox::currentIndexChanged, this, [this] { ApplyGroup(); });
    connect(save, &QPushButton::clicked, this,
            [this] { common::RunShowingErrors(dialogs_, [this] { SaveChartPicture(); }); });
    connect(print, &QPushButton::clicked, this, [this] { PrintChart(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(820, 600);
}

TPersonsChar::~TPersonsChar() = default;

void TPersonsChar::DPrevewExecute() {
    // Restore's destructor resets the cursor on every return and when an exception leaves the
    // function.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    if (!search_->PreparePreview())
        return;
    Dataset* result = search_->ResultDataset();
    if (!result)
        return;

    // The group selector: every result column but the excluded ones, by caption.
    const QString chosen = group_->currentData().toString();
    {
        // Signals are blocked so that clearing and refilling the selector does not call ApplyGroup
        // with a half-built fields_ and the old rows_.
        const QSignalBlocker block(group_);
        group_->clear();
        fields_.clear();
        for (int i = 0; i < result->fieldCount(); ++i) {
            const QString name = result->fieldName(i);
            // fields_ keeps every column, upper-cased, the excluded ones too, so its indexes match
            // the cells of each row.
            fields_ << name.toUpper();
            if (IsChartGroupField(name))
                group_->addItem(search_->FieldCaption(name), name);
        }
        group_->setCurrentIndex(chosen.isEmpty() ? -1 : group_->findData(chosen));
    }

    // The rows as the result grid shows them.
    rows_.clear();
    const int total = result->recordCount();
    // max(total, 1) keeps the range valid for an empty result.
    meter_->setRange(0, std::max(total, 1));
    meter_->setValue(0);
    progressPanel_->show();
    QElapsedTimer clock;
    clock.start();
    for (int r = 0; r < total; ++r) {
        QStringList row;
        for (const QString& field : fields_) {
            const QString text = search_->DisplayText(r, field);
            row << (text.trimmed().isEmpty() ? kUnspecified : text);
        }
        rows_ << row;
        meter_->setValue(r + 1);
        // Time left is the average time per row so far times the rows still to copy. Example: 2000
        // ms after 10 of 110 rows gives 200 × 100 = 20000 ms, shown as 00:00:20.
        const qint64 left = clock.elapsed() / (r + 1) * (total - r - 1);
        timeLeft_->setText(
            QStringLiteral("剩余时间(%1/%2)：%3")
                .arg(r + 1)
                .arg(total)
                .arg(QTime(0, 0).addMSecs(int(left)).toString(QStringLiteral("hh:mm:ss"))));
        // Events are processed at rows 0, 50, 100 and so on, so the meter repaints while the loop
        // runs.
        if (r % 50 == 0)
            QCoreApplication::processEvents();
    }
    progressPanel_->hide();
    // Draws with the new rows; it does nothing when no group is selected.
    ApplyGroup();
}

void TPersonsChar::OKExecute() {
    DPrevewExecute();
    // The chart page is shown only if the preview did not throw.
    pages_->setCurrentIndex(1);
}

void TPersonsChar::CancelExecute() {
    pages_->setCurrentIndex(1);
}

void TPersonsChar::HideGroupSelector() {
    group_->hide();
    groupLabel_->hide();
}

// An item matches when its field name, whole or after the last dot, equals field, ignoring case.
// When no item matches, std::invalid_argument is thrown and the selection is left as it was.
void TPersonsChar::SetGroupField(const QString& field) {
    const QString wanted = field.trimmed();
    for (int i = 0; i < group_->count(); ++i) {
        const QString name = group_->itemData(i).toString();
        if (name.compare(wanted, Qt::CaseInsensitive) == 0 ||
            name.section(QLatin1Char('.'), -1).compare(wanted, Qt::CaseInsensitive) == 0) {
            group_->setCurrentIndex(i);
            ApplyGroup();
            return;
        }
    }
    throw std::invalid_argument("no such group field");
}

QString TPersonsChar::chartTitle() const {
    return chart_->title();
}

void TPersonsChar::ApplyGroup() {
    const int index = group_->currentIndex();
    // With no selection, or a blank caption, the chart keeps whatever it already showed.
    if (index < 0 || group_->currentText().trimmed().isEmpty())
        return;
    const QString field = group_->itemData(index).toString();
    const QString description = group_->itemText(index);
    const QString title = description + QStringLiteral("信息分布图");
    // The operator's own choice names the window; a fixed chart keeps its caption.
    if (group_->isVisibleTo(this) &&
        group_->currentText().compare(description, Qt::CaseInsensitive) == 0)
        setWindowTitle(title);
    // The column is the part after the first dot, or the whole name, upper-cased:
    // "JC_EMPLOYEE.CITY" gives "CITY". If that is not found, the whole name upper-cased is tried.
    const QString column =
        field.section(QLatin1Char('.'), field.contains(QLatin1Char('.')) ? 1 : 0).toUpper();
    int c = static_cast<int>(fields_.indexOf(column));
    if (c < 0)
        c = static_cast<int>(fields_.indexOf(field.toUpper()));
    // A field that is not among the result columns draws nothing.
    if (c < 0)
        return;
    QStringList texts;
    for (const QStringList& row : rows_)
        texts << row.value(c);
    // With no button checked, checkedId is -1, which is clamped to 0 (None).
    const ChartSort sort = static_cast<ChartSort>(std::max(0, RadioGroup1->checkedId()));
    bars_ = CountChartGroups(texts, sort);
    drawChart(title);
}

void TPersonsChar::drawChart(const QString& title) {
    // Each draw starts from an empty chart, with the old series and axes removed.
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes())
        chart_->removeAxis(axis);
    chart_->setTitle(title);
    QStringList labels;
    int top = 0;
    for (const ChartBar& b : bars_) {
        labels << b.label;
        top = std::max(top, b.count);
    }
    // With no type checked, the id is clamped to 0, the bar chart.
    const int type = std::max(0, RzRadioGroup1->checkedId());
    if (type == 1) {
        // The legend of a pie shows each slice's share.
        auto* pie = new QPieSeries;
        int total = 0;
        for (const ChartBar& b : bars_)
            total += b.count;
        for (const ChartBar& b : bars_) {
            QPieSlice* slice = pie->append(b.label, b.count);
            // The label shows the share to one decimal: 3 of 12 gives "x 25.0%". A total of zero
            // gives 0.0.
            slice->setLabel(QStringLiteral("%1 %2%").arg(b.label).arg(
                total ? 100.0 * b.count / total : 0.0, 0, 'f', 1));
            slice->setLabelVisible(true);
        }
        chart_->addSeries(pie);
        chart_->legend()->setVisible(true);
        return;
    }
    auto* categories = new QBarCategoryAxis;
    categories->append(labels);
    // Whole-number ticks only: with the default tick count a small maximum gives
    // fractional ticks that "%d" prints as repeated labels (0 0 1 1 2).
    const int maxCount = std::max(1, top);
    int step = 1;  // 1, 2, 5, 10, 20, 50, ... until at most about five ticks
    // Tries steps 1, 2, 5, 10, 20, 50 and so on until about five ticks or fewer remain. Example:
    // maxCount 37 gives 37, 19 and 8 ticks for 1, 2 and 5, then step 10 gives 4 ticks, so the
    // range is 0 to 40. For maxCount 3 the step stays 1.
    for (int decade = 1; (maxCount + step - 1) / step > 5; decade *= 10) {
        for (int m : {1, 2, 5}) {
            step = m * decade;
            if ((maxCount + step - 1) / step <= 5)
                break;
        }
    }
    auto* values = new QValueAxis;
    // The top of the range is rounded up to a whole step, so the last tick sits at the top.
    values->setRange(0, ((maxCount + step - 1) / step) * step);
    values->setTickType(QValueAxis::TicksDynamic);
    values->setTickAnchor(0);
    values->setTickInterval(step);
    values->setLabelFormat(QStringLiteral("%d"));
    QAbstractSeries* series = nullptr;
    if (type == 0 || type == 4) {
        auto* set = new QBarSet(title);
        for (const ChartBar& b : bars_)
            *set << b.count;
        QAbstractBarSeries* bars = nullptr;
        if (type == 0)
            bars = new QBarSeries;
        else
            bars = new QHorizontalBarSeries;
        bars->append(set);
        bars->setLabelsVisible(true);
        series = bars;
    } else {
        QXYSeries* xy = nullptr;
        if (type == 2)
            xy = new QScatterSeries;
        else
            xy = new QLineSeries;
        // Scatter and line series use the bar's index as x, and the attached category axis shows
        // that index as its label.
        for (int i = 0; i < bars_.size(); ++i)
            xy->append(i, bars_.at(i).count);
        xy->setName(title);
        xy->setPointLabelsVisible(true);
        xy->setPointLabelsFormat(QStringLiteral("@yPoint"));
        series = xy;
    }
    chart_->addSeries(series);
    // Horizontal bars swap the axes: categories on the left, values at the bottom.
    const bool horizontal = type == 4;
    chart_->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart_->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categories);
    series->attachAxis(values);
    chart_->legend()->setVisible(true);
}

void TPersonsChar::SaveChartPicture() {
    // Cancelling returns nothing, and the picture is not saved. The suggested name is the chart
    // title.
    const std::optional<QString> name =
        dialogs_.saveFile(QStringLiteral("保存图片"), QStringLiteral("PNG 图片 (*.png)"),
                          QStringLiteral("png"), chartTitle());
    if (!name)
        return;
    // The view is captured at its on-screen size. A failed save throws runtime_error, which the
    // save button's handler shows as an error.
    if (!chartView_->grab().save(*name, "PNG"))
        throw std::runtime_error(QStringLiteral("无法写入图片文件“%1”").arg(*name).toStdString());
}

void TPersonsChar::PrintChart() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialogs_.runModal(dialog) != QDialog::Accepted)
        return;
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    QSize size = chartView_->size();
    // The view's size is scaled to fit the page with its aspect ratio kept. Setting the window to
    // the view's rect makes render draw in view coordinates, mapped onto that viewport.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(chartView_->rect());
    chartView_->render(&painter);
}

bool TPersonsChar::eventFilter(QObject* watched, QEvent* event) {
    // A double click on the chart goes back to the conditions.
    if (watched == chartView_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        pages_->setCurrentIndex(0);
        return true;
    }
    return TPersonMDIChildTemplate::eventFilter(watched, event);
}

}  // namespace vv::reports
