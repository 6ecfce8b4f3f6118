/*
 * Runs a four-step export of personal information: choose information types, choose fields, choose
 * which fields show as codes, then view the result grid and save or print it. Every choice lives
 * in choice_; the three list pages only display its lists, moveSelected changes choice_ through
 * the move helpers and fillLists redraws. NextStepClicked rebuilds the next step's lists only when
 * typesChanged_ or fieldsChanged_ says the earlier choice changed, builds the query and opens the
 * grid when leaving step 2, and accepts on step 3. Choices can be saved under a name and loaded
 * again, which jumps to the field step.
 */
#include "reports/infolist/TVavavaRorirListExpFrm.h"

#include "common/ErrorDisplay.h"
#include "db/Connection.h"
#include "db/ConnectionHelpers.h"
#include "db/DbError.h"
#include "host/Dialogs.h"
#include "host/FormatGridEdit.h"
#include "host/GridExport.h"
#include "host/MainApp.h"
#include "host/QuickSearch.h"
#include "hub/FormRegistry.h"
#include "hub/Persondatamodule.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace vv::reports {

VV_REGISTER_FORM_CLASS(TVavavaRorirListExpFrm);

namespace {

hub::TVavavaRoriDM& theHub() {
    if (!hub::VavavaRoriDM)
        throw std::logic_error("TVavavaRorirListExpFrm needs the hub");
    return *hub::VavavaRoriDM;
}

// Selects the operator's units that limit which employees the result may show.
const QString kRightsKey = QStringLiteral("MMVAVAVARORIRACTEXPINFOR");

// Returns the index stored on each selected item, which is the element's position in the choice_
// list it was filled from, not its visible row, so items hidden by the field filter do not shift
// the indexes.
QList<int> selectedRows(QListWidget* list) {
    QList<int> rows;
    for (QListWidgetItem* item : list->selectedItems())
        rows << item->data(Qt::UserRole).toInt();
    return rows;
}

}  // namespace

// One hint per page index, 0 to 3; the carriage returns separate lines and are turned into
// newlines by showStep.
const QStringList& TVavavaRorirListExpFrm::stepHints() {
    static const QStringList hints = {
        QStringLiteral(
            "选择待操作数据信息类型\r通过Ctrl键、Shift键多选信息类型\r点击【>>】按钮选择，"
            "【<<】按钮去除选择"),
        QStringLiteral("选择待导出的信息字段\r通过Ctrl键、Shift键多选信息字段\r点击【>>】按钮选择，"
                       "【<<】按钮去除选择"),
        QStringLiteral(
            "请选择待转换的国标字段\r通过Ctrl键、Shift键多选转换字段\r点击【>>】按钮选择，"
            "【<<】按钮去除选择"),
        QStringLiteral("可以把生成的数据保存为指定格式"),
    };
    return hints;
}

TVavavaRorirListExpFrm::TVavavaRorirListExpFrm(QWidget* parent)
    : QDialog(parent), hub_(theHub()), dialogs_(hub_.Dialogs()), choice_(initialExportChoice()) {
    setObjectName(QStringLiteral("VavavaRorirListExpFrm"));
    setWindowTitle(QStringLiteral("人员信息导出"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(
        QStringLiteral("操作员：") + hub_.MainApp().currentOperator().displayName, this));
    header->addStretch();
    // The time shown is read through the hub's connection once, when the dialog is built.
    header->addWidget(new QLabel(
        QStringLiteral("操作时间：") +
            vv::GetSysDatetime(hub_.ADOConn()).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
        this));
    layout->addLayout(header);
    auto* hintBox = new QGroupBox(QStringLiteral("在此步骤您可以："), this);
    auto* hv = new QVBoxLayout(hintBox);
    hint_ = new QLabel(hintBox);
    hint_->setObjectName(QStringLiteral("lblHint"));
    hv->addWidget(hint_);
    layout->addWidget(hintBox);

    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_, 1);
    const struct {
        const char* title;
        const char* left;
        const char* right;
    } lists[] = {
        {"选择信息类型", "不导出的信息类型", "导出的信息类型"},
        {"选择导出字段", "不导出的信息字段", "导出的信息字段"},
        {"选择转换为国标代码的字段", "显示为中文描述的字段", "显示为国标代码的字段"},
    };
    // Pages 0 to 2 are built here, each appending its left and right list in order, so left_[s]
    // and right_[s] belong to page s; the result page added afterwards becomes page 3.
    for (int s = 0; s < 3; ++s) {
        auto* page = new QGroupBox(QString::fromUtf8(lists[s].title), pages_);
        auto* v = new QVBoxLayout(page);
        // Only the field page has the type combo and search box; either change refills that page's
        // lists.
        if (s == 1) {
            auto* filter = new QHBoxLayout;
            filter->addWidget(new QLabel(QStringLiteral("数据信息类"), page));
            fieldType_ = new QComboBox(page);
            fieldType_->setObjectName(QStringLiteral("cbFieldType"));
            filter->addWidget(fieldType_);
            filter->addWidget(new QLabel(QStringLiteral("查找"), page));
            fieldSearch_ = new QLineEdit(page);
            fieldSearch_->setObjectName(QStringLiteral("edFieldSearch"));
            filter->addWidget(fieldSearch_);
            v->addLayout(filter);
            connect(fieldType_, &QComboBox::currentIndexChanged, this, [this] { fillLists(); });
            connect(fieldSearch_, &QLineEdit::textChanged, this, [this] { fillLists(); });
        }
        auto* h = new QHBoxLayout;
        const auto list = [&](const char* caption, QList<QListWidget*>& into) {
            auto* col = new QVBoxLayout;
            col->addWidget(new QLabel(QString::fromUtf8(caption), page));
            auto* w = new QListWidget(page);
            w->setSelectionMode(QAbstractItemView::ExtendedSelection);
            col->addWidget(w);
            h->addLayout(col, 1);
            into << w;
            return w;
        };
        QListWidget* l = list(lists[s].left, left_);
        auto* buttons = new QVBoxLayout;
        buttons->addStretch();
        auto* add = new QPushButton(QStringLiteral(">>(&A)"), page);
        add->setObjectName(QStringLiteral("btnAdd%1").arg(s + 1));
        auto* remove = new QPushButton(QStringLiteral("<<(&D)"), page);
        remove->setObjectName(QStringLiteral("btnRemove%1").arg(s + 1));
        buttons->addWidget(add);
        buttons->addWidget(remove);
        // Loading saved choices is offered on the first page only.
        if (s == 0) {
            auto* load = new QPushButton(QStringLiteral("载入"), page);
            load->setObjectName(QStringLiteral("btnLoad"));
            buttons->addWidget(load);
            connect(load, &QPushButton::clicked, this,
                    [this] { common::RunShowingErrors(dialogs_, [this] { LoadOptions(); }); });
        }
        buttons->addStretch();
        h->addLayout(buttons);
        QListWidget* r = list(lists[s].right, right_);
        v->addLayout(h);
        pages_->addWidget(page);
        // These slots act on the current step through step(), not on s, so each page's buttons and
        // double clicks reach the lists of the page in view.
        connect(add, &QPushButton::clicked, this, [this] { moveSelected(true); });
        connect(remove, &QPushButton::clicked, this, [this] { moveSelected(false); });
        connect(l, &QListWidget::itemDoubleClicked, this, [this] { moveSelected(true); });
        connect(r, &QListWidget::itemDoubleClicked, this, [this] { moveSelected(false); });
    }

    // Step 4: the result grid and its commands.
    auto* result = new QGroupBox(QStringLiteral("导出数据信息"), pages_);
    auto* rv = new QVBoxLayout(result);
    auto* commands = new QHBoxLayout;
    const auto command = [&](const QString& text, const char* name) {
        auto* b = new QPushButton(text, result);
        b->setObjectName(QLatin1String(name));
        commands->addWidget(b);
        return b;
    };
    const struct {
        const char* text;
        const char* name;
        host::GridExportFormat format;
    } exports[] = {
        {"存为XML", "btnXml", host::GridExportFormat::Xml},
        {"存为文本", "btnText", host::GridExportFormat::CommaText},
        {"存为HTML", "btnHtml", host::GridExportFormat::Html},
        {"存为Excel", "btnExcel", host::GridExportFormat::Excel},
        {"存为DBF", "btnDbf", host::GridExportFormat::Dbf},
    };
    for (const auto& e : exports) {
        QPushButton* b = command(QString::fromUtf8(e.text), e.name);
        // The format travels as int through ExportAs and is cast back to the enum there.
        const int format = static_cast<int>(e.format);
        connect(b, &QPushButton::clicked, this, [this, format] { ExportAs(format); });
    }
    QPushButton* expand = command(QStringLiteral("展开"), "btnExpand");
    QPushButton* collapse = command(QStringLiteral("收拢"), "btnCollapse");
    QPushButton* print = command(QStringLiteral("打印"), "btnPrint");
    adjust_ = command(QStringLiteral("显示属性"), "btnAdjust");
    QPushButton* save = command(QStringLiteral("保存条件"), "btnSaveOptions");
    commands->addStretch();
    rv->addLayout(commands);
    grid_ = hub_.MainApp().services().CreateFormatGrid(result);
    grid_->setObjectName(QStringLiteral("grdResult"));
    grid_->SetDialogService(&dialogs_);
    grid_->SetTitle(windowTitle());
    rv->addWidget(grid_, 1);
    pages_->addWidget(result);
    connect(expand, &QPushButton::clicked, this, [this] { grid_->FullExpand(); });
    connect(collapse, &QPushButton::clicked, this, [this] { grid_->FullCollapse(); });
    connect(print, &QPushButton::clicked, this, [this] {
        host::IHostServices& host = hub_.MainApp().services();
        host.PrintPreviewGrid(host.GridSourceOf(*grid_), this, QString());
    });
    connect(adjust_, &QPushButton::clicked, this, [this] { ToggleAdjust(); });
    connect(save, &QPushButton::clicked, this,
            [this] { common::RunShowingErrors(dialogs_, [this] { SaveOptions(); }); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    prior_ = new QPushButton(QStringLiteral("上一步(&P)"), this);
    prior_->setObjectName(QStringLiteral("btnPrior"));
    next_ = new QPushButton(QStringLiteral("下一步(&N)"), this);
    next_->setObjectName(QStringLiteral("btnNext"));
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(prior_);
    buttons->addWidget(next_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(prior_, &QPushButton::clicked, this, &TVavavaRorirListExpFrm::PriorStepClicked);
    // Next runs through RunShowingErrors, so an exception from building fields or from openResult
    // is shown and the dialog stays on the same step, since showStep is not reached.
    connect(next_, &QPushButton::clicked, this,
            [this] { common::RunShowingErrors(dialogs_, [this] { NextStepClicked(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(780, 560);
    showStep(0);
}

TVavavaRorirListExpFrm::~TVavavaRorirListExpFrm() = default;

int TVavavaRorirListExpFrm::step() const {
    return pages_->currentIndex();
}

QString TVavavaRorirListExpFrm::hintText() const {
    return hint_->text();
}

QListWidget* TVavavaRorirListExpFrm::leftList() const {
    // Returns nullptr on the result page, as only three pairs of lists exist.
    return left_.value(step());
}

QListWidget* TVavavaRorirListExpFrm::rightList() const {
    return right_.value(step());
}

// Sets the page, hint, Prior state and the Next caption, which reads Finish on the last page.
void TVavavaRorirListExpFrm::showStep(int s) {
    pages_->setCurrentIndex(s);
    hint_->setText(QString(stepHints().at(s)).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    prior_->setEnabled(s > 0);
    next_->setText(s == 3 ? QStringLiteral("结束(&F)") : QStringLiteral("下一步(&N)"));
    if (s == 1) {
        // Signals are blocked while the combo is rebuilt so fillLists runs once at the end rather
        // than for each added item.
        const QSignalBlocker block(fieldType_);
        const QString current = fieldType_->currentData().toString();
        fieldType_->clear();
        fieldType_->addItem(QStringLiteral("全部"), QString());
        for (const ExportType& t : choice_.exported)
            fieldType_->addItem(t.TableName, t.TableCode);
        // Keeps the previous type when it is still exported; findData gives -1 otherwise and the
        // combo falls back to index 0, the "all" entry with empty data.
        fieldType_->setCurrentIndex(std::max(0, fieldType_->findData(current)));
    }
    fillLists();
}

// Redraws both lists of the current list page from choice_; the result page has no lists.
void TVavavaRorirListExpFrm::fillLists() {
    const int s = step();
    if (s > 2)
        return;
    const auto fill = [](QListWidget* w, const QStringList& texts, const QList<bool>& shown) {
        w->clear();
        for (int i = 0; i < texts.size(); ++i) {
            auto* item = new QListWidgetItem(texts.at(i), w);
            item->setData(Qt::UserRole, i);
            // Items without a flag stay visible, which is how step 0 shows everything by passing
            // empty flag lists.
            item->setHidden(!shown.value(i, true));
        }
    };
    if (s == 0) {
        QStringList l, r;
        for (const ExportType& t : choice_.notExported)
            l << t.TableName;
        for (const ExportType& t : choice_.exported)
            r << t.TableName;
        fill(left_[0], l, {});
        fill(right_[0], r, {});
        return;
    }
    // Type and search filter only the field page; on the code page both are empty, so every field
    // is listed.
    const QString type = s == 1 ? fieldType_->currentData().toString() : QString();
    const QString search = s == 1 ? fieldSearch_->text().trimmed() : QString();
    const auto texts = [&](const QList<ExportField>& fields, QStringList& out, QList<bool>& shown) {
        for (const ExportField& f : fields) {
            out << f.TableName + QStringLiteral("：") + f.FieldName;
            // For example, with type "A" and an empty search only fields whose TableCode is "A"
            // stay visible; the hidden ones remain in choice_ and keep their indexes.
            shown << ((type.isEmpty() || f.TableCode == type) &&
                      (search.isEmpty() || f.FieldName.contains(search, Qt::CaseInsensitive)));
        }
    };
    QStringList l, r;
    QList<bool> ls, rs;
    texts(s == 1 ? choice_.notExportedFields : choice_.descriptionFields, l, ls);
    texts(s == 1 ? choice_.exportedFields : choice_.codeFields, r, rs);
    fill(left_[s], l, ls);
    fill(right_[s], r, rs);
}

// A refused type move shows the reason and changes nothing else; only type and field moves set a
// change flag, because the code page has no later list built from it.
void TVavavaRorirListExpFrm::moveSelected(bool toRight) {
    const int s = step();
    if (s > 2)
        return;
    QListWidget* from = toRight ? left_[s] : right_[s];
    const QList<int> rows = selectedRows(from);
    if (s == 0) {
        const QString refused = moveExportTypes(choice_, rows, toRight);
        if (!refused.isEmpty()) {
            dialogs_.message(refused, windowTitle());
            return;
        }
        typesChanged_ = true;
    } else if (s == 1) {
        if (toRight)
            moveExportFields(choice_.notExportedFields, choice_.exportedFields, rows);
        else
            moveExportFields(choice_.exportedFields, choice_.notExportedFields, rows);
        fieldsChanged_ = true;
    } else {
        if (toRight)
            moveExportFields(choice_.descriptionFields, choice_.codeFields, rows);
        else
            moveExportFields(choice_.codeFields, choice_.descriptionFields, rows);
    }
    fillLists();
}

void TVavavaRorirListExpFrm::NextStepClicked() {
    const int s = step();
    // New types mean new candidate fields from the database, which in turn means the code-field
    // list must be rebuilt at the next step.
    if (s == 0 && typesChanged_) {
        buildExportFields(hub_.ADOConn(), choice_);
        typesChanged_ = false;
        fieldsChanged_ = true;
    } else if (s == 1 && fieldsChanged_) {
        buildCodedFields(choice_);
        fieldsChanged_ = false;
    } else if (s == 2) {
        // Always reopens the grid, so a change made on the code page is picked up every time.
        openResult();
    } else if (s == 3) {
        accept();
        return;
    }
    showStep(s + 1);
}

// Going back changes no choice and clears no flag.
void TVavavaRorirListExpFrm::PriorStepClicked() {
    if (step() > 0)
        showStep(step() - 1);
}

// Refuses to run without exported fields. An empty unit list or one containing "0" adds no
// restriction; otherwise rows are limited to the operator's units or to employees without a unit
// created by this operator, e.g. "... or jc_employee.ORGANIZATION is null and
// jc_employee.CREATEUSER=7" for operator 7.
void TVavavaRorirListExpFrm::openResult() {
    if (choice_.exportedFields.isEmpty())
        throw DbError(QStringLiteral("请先选择导出的信息字段"));
    const QStringList units = hub_.OperatorUnitList(kRightsKey);
    const QString restriction =
        units.isEmpty() || units.contains(QStringLiteral("0"))
            ? QString()
            : hub_.SpellUnitListByRight(units) +
                  QStringLiteral(
                      " or jc_employee.ORGANIZATION is null and jc_employee.CREATEUSER=") +
                  QString::number(hub_.MainApp().currentOperator().id);
    sql_ = exportStatement(choice_, restriction);
    // Coded fields chosen as codes show the code, the others their names.
    const auto isDictionary = [](const ExportField& f) {
        return f.EditName.compare(QStringLiteral("DA_DATADICTIONARY"), Qt::CaseInsensitive) == 0;
    };
    // Dictionary fields chosen as codes are named by their alias column, other coded fields by
    // their own field code.
    QStringList codes;
    for (const ExportField& f : choice_.codeFields)
        codes << (isDictionary(f) ? dictionaryCodeAlias(f) : f.FieldCode);
    // The grid is closed before its connection, SQL and code fields change and opened again
    // afterwards.
    grid_->SetActive(false);
    grid_->SetADOConn(hub_.ADOConn());
    grid_->SetSQL(sql_);
    grid_->SetCodeFields(codes);
    grid_->SetReadOnly(true);
    grid_->SetActive(true);
    // Every column takes the caption the user chose it by: the grid's own catalogue look-up
    // goes by the column name alone and, over two joined tables, may find another table's
    // caption for a name both have (NAME is "姓名" for a person, "名称" elsewhere).
    QSet<QString> asCode;
    // Keys of dictionary fields shown as codes, so the caption loop below names their alias column
    // instead of the field code.
    for (const ExportField& f : choice_.codeFields)
        if (isDictionary(f))
            asCode.insert(f.key());
    for (const ExportField& f : choice_.exportedFields)
        grid_->SetColumnCaption(asCode.contains(f.key()) ? dictionaryCodeAlias(f) : f.FieldCode,
                                f.FieldName);
}

void TVavavaRorirListExpFrm::ExportAs(int format) {
    host::IHostServices& host = hub_.MainApp().services();
    host.ExportGrid(host.GridSourceOf(*grid_), static_cast<host::GridExportFormat>(format),
                    dialogs_);
}

// Leaving adjust mode puts the grid back to read-only and the button text always names the next
// action; before the first click it keeps its initial caption.
void TVavavaRorirListExpFrm::ToggleAdjust() {
    if (grid_->IsAdjusting()) {
        grid_->EndAdjustDisplay();
        grid_->SetReadOnly(true);
        adjust_->setText(QStringLiteral("开始调整(&A)"));
    } else {
        grid_->BeginAdjustDisplay();
        adjust_->setText(QStringLiteral("结束调整(&A)"));
    }
}

// A cancelled input box returns quietly; a blank name only shows a message. The name is saved
// trimmed.
void TVavavaRorirListExpFrm::SaveOptions() {
    const std::optional<QString> name =
        dialogs_.inputBox(QStringLiteral("文件名称"), QStringLiteral("请输入保存的文件名称"));
    if (!name)
        return;
    if (name->trimmed().isEmpty()) {
        dialogs_.message(QStringLiteral("您必须输入保存文件名才可以保存！"), windowTitle());
        return;
    }
    saveExportChoice(hub_.ADOConn(), name->trimmed(), choice_);
    dialogs_.message(QStringLiteral("数据保存成功,您可以结束本次操作！"), windowTitle());
}

// The quick search lists saved conditions from JC_EXPINFOR and returns the chosen ID, or nothing
// on cancel.
void TVavavaRorirListExpFrm::LoadOptions() {
    const std::optional<QString> id = hub_.MainApp().services().CreateQSFrm(
        hub_.ADOConn(), host::qsByStrRes,
        QStringLiteral("Select * From JC_EXPINFOR \rID\rEXPNAME=条件名称\r"), &dialogs_,
        QStringLiteral("快速查找"), this);
    if (!id)
        return;
    choice_ = loadExportChoice(hub_.ADOConn(), id->toInt());
    // Both flags are cleared so the next Next keeps the loaded fields and code fields instead of
    // rebuilding them; the view jumps straight to the field step.
    typesChanged_ = false;
    fieldsChanged_ = false;
    showStep(1);
}

}  // namespace vv::reports
