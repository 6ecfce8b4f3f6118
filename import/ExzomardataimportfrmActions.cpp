// The data import window: what its buttons do. Every rule is the import core's; the window
// collects the settings and shows the results.

#include "import/Exzomardataimportfrm.h"

#include "common/ErrorDisplay.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "host/Dialogs.h"
#include "import/Fielddatareflectpanelfrm.h"
#include "import/ImportProgress.h"
#include "import/ThirdDBConnect.h"
#include "import/core/ColumnCatalog.h"
#include "import/core/ImportJournal.h"
#include "import/core/TargetRow.h"
#include "import/core/ZdiSetup.h"
#include "import/core/ZomarDataImportSave.h"
#include "import/sources/ConnectionText.h"
#include "import/sources/FileSource.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vv::import {

namespace {

// Both the save and the load dialogs offer this filter, and both default to the "zdi" suffix.
const QString kZdiFilter = QStringLiteral("Zomar Pavona数据导入配置文件(*.zdi)");
const QString kEmployee = QStringLiteral("JC_EMPLOYEE");
// The preview stops reading once the grid holds this many rows. The read callback returns false
// when rowCount reaches 200.
constexpr int kPreviewRows = 200;

const QString kNoConnection = QStringLiteral("请先在第一步设置原始数据库连接。");
const QString kNoSourceTable = QStringLiteral("请先在第二步选择原始数据库中要导入的表。");
const QString kNoTargetTable = QStringLiteral("请先在第二步选择将要把数据导入到本系统哪个表中。");

// The returned item is owned by whichever table setItem hands it to.
QTableWidgetItem* cell(const QString& text) {
    return new QTableWidgetItem(text);
}

}  // namespace

// Builds a modal checklist of the columns in free, with every item unchecked. Returns nullopt when
// the dialog is not accepted. Otherwise it returns the checked columns in list order. If nothing
// is checked, it returns just the highlighted row, or an empty list when no row is highlighted.
std::optional<QStringList> TexZomarDataImport::chooseColumns(host::IDialogService& dialogs,
                                                             QWidget* parent, const QString& title,
                                                             const QStringList& free) {
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* v = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    for (const QString& column : free) {
        auto* item = new QListWidgetItem(column, list);
        item->setCheckState(Qt::Unchecked);
    }
    v->addWidget(list);
    auto* row = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("全选(&A)"), &dialog);
    auto* choose = new QPushButton(QStringLiteral("选择(&S)"), &dialog);
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"), &dialog);
    row->addWidget(all);
    row->addStretch();
    row->addWidget(choose);
    row->addWidget(close);
    v->addLayout(row);
    // "全选" only checks every item. The dialog stays open until "选择" or a double click accepts it.
    QObject::connect(all, &QPushButton::clicked, list, [list] {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Checked);
    });
    QObject::connect(choose, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    // A double click picks that one column.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog,
                     [&dialog](QListWidgetItem* item) {
                         item->setCheckState(Qt::Checked);
                         dialog.accept();
                     });
    // The list widget belongs to the stack-allocated dialog, so it can still be read after the
    // modal run returns.
    if (dialogs.runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    QStringList chosen;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            chosen << list->item(i)->text();
    // Example: the operator highlights "AGE", checks nothing and presses "选择". The result is
    // {"AGE"}.
    if (chosen.isEmpty() && list->currentItem())
        chosen << list->currentItem()->text();
    return chosen;
}

// Runs f and returns true only if it finished without throwing. ZdiError and DbError are caught
// first and shown by their message(). Any other std::exception goes to common::ShowError.
// Exceptions of other types propagate to the caller.
bool TexZomarDataImport::guarded(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const ZdiError& e) {
        dialogs_.error(e.message());
    } catch (const DbError& e) {
        dialogs_.error(e.message());
    } catch (const std::exception& e) {
        common::ShowError(dialogs_, e);
    }
    return false;
}

// Maps a role to its list inside the live configuration, so callers edit the configuration
// directly. fatTableReflect, and any value outside the switch, falls through to tableReflect.
QList<ZdiFieldPair>& TexZomarDataImport::pairsOf(TFieldAppendTo to) {
    ZdiConfig& c = import_.config();
    switch (to) {
        case fatKeyField:
            return c.keyFields;
        case fatMainKey:
            return c.mainKeyFields;
        case fatTableReflect:
            break;
    }
    return c.tableReflect;
}

// Reports kNoConnection and returns false while no external source is open.
bool TexZomarDataImport::requireConnection() {
    if (import_.source())
        return true;
    dialogs_.message(kNoConnection, windowTitle());
    return false;
}

// Asks the source for its columns on every call. The result is empty when no source is open or no
// source table is chosen.
QStringList TexZomarDataImport::sourceColumns() const {
    QStringList out;
    ExternalSource* source = import_.source();
    if (!source || import_.config().SourceTableName.isEmpty())
        return out;
    for (const SourceColumn& c : source->columns(import_.config().SourceTableName))
        out << c.name;
    return out;
}

// --- section one: the connection -----------------------------------------------------------------

void TexZomarDataImport::chooseConnection() {
    // The connection dialog starts from the current connection text. connectTo shows its own
    // failure message, so its result is not needed here.
    TThirdDBConnect dialog(dialogs_, import_.config().ThirdDBConnecText, this);
    if (dialogs_.runModal(dialog) == QDialog::Accepted)
        connectTo(dialog.connectionText(), dialog.password());
}

// A DbError from parsing, from the own-database check or from opening the source ends in the
// warning and false. Other exception types propagate to the caller.
bool TexZomarDataImport::connectTo(const QString& text, const QString& password) {
    try {
        const SourceSpec spec = SourceSpec::parse(text);
        // Only this system's own connection may open its database file (SQLite keeps its
        // locks per connection).
        if (Connection* system = import_.system()) {
            // own stays empty unless the system database is an on-disk SQLite file. The comparison
            // below therefore only applies file to file. Canonical paths make two spellings of the
            // same file compare equal.
            const QString own =
                system->url().kind == DbUrl::Kind::Sqlite && !system->url().isMemory()
                    ? QFileInfo(system->url().path).canonicalFilePath()
                    : QString();
            if (spec.kind == SourceSpec::Kind::Sqlite && !own.isEmpty() &&
                QFileInfo(spec.path).canonicalFilePath() == own)
                throw DbError(QStringLiteral("不能从本系统自己的数据库导入"));
        }
        // The source is replaced before the text comparison, so reconnecting with the same text
        // reopens the source but keeps every setting.
        import_.setSource(openSource(spec, password));
        ZdiConfig& c = import_.config();
        // The comparison uses the parsed spec's toString(), not the raw input. Two inputs that
        // print the same count as the same database.
        const QString shown = spec.toString();
        if (shown != c.ThirdDBConnecText) {
            // Another database: nothing chosen for the old one still holds.
            const ZdiConfig before = c;
            c = ZdiConfig();
            c.ThirdDBConnecText = shown;
            c.clash = before.clash;
            c.stateCode = before.stateCode;
            c.stateName = before.stateName;
            c.DateFormat = before.DateFormat;
            c.jobAutoBuild = before.jobAutoBuild;
            c.DestTableName = before.DestTableName;
            // The panels are deleted and the list emptied before showConfig runs. This way
            // showConfig never reaches freed panels, and value maps built for the old source are
            // dropped with them.
            qDeleteAll(panels_);
            panels_.clear();
            import_.valueMaps().clear();
        }
        // Runs on both paths so that every section reflects the newly opened source.
        showConfig();
        return true;
    } catch (const DbError& e) {
        dialogs_.message(TThirdDBConnect::failureText() + QLatin1Char('\n') + e.message(),
                         windowTitle(), host::IDialogService::Icon::Warning);
        return false;
    }
}

// --- section two: the tables ---------------------------------------------------------------------

void TexZomarDataImport::findSourceTable() {
    // Searches case-insensitively, starting just after the current entry and wrapping around.
    // Repeated presses therefore walk through all matches.
    if (!requireConnection())
        return;
    const QString text = findTable_->text().trimmed();
    if (text.isEmpty())
        return;
    // Example: with 5 tables, current index 3, and matches at 1 and 4, the first press selects 4
    // and the next selects 1. With no current entry (-1) the search starts at 0. An empty combo
    // box skips the loop, so the modulo never divides by zero.
    const int start = sourceTable_->currentIndex() + 1;
    for (int i = 0; i < sourceTable_->count(); ++i) {
        const int index = (start + i) % sourceTable_->count();
        if (sourceTable_->itemText(index).contains(text, Qt::CaseInsensitive)) {
            sourceTable_->setCurrentIndex(index);
            return;
        }
    }
}

// Fills the preview grid with the first kPreviewRows rows of the chosen source table. Any error
// from the source is shown by guarded.
void TexZomarDataImport::previewSource() {
    if (!requireConnection())
        return;
    const QString table = import_.config().SourceTableName;
    if (table.isEmpty()) {
        dialogs_.message(kNoSourceTable, windowTitle());
        return;
    }
    guarded([&] {
        ExternalSource& source = *import_.source();
        // The name requireTable returns is the one used for the column list, the row read and the
        // caption.
        const QString real = source.requireTable(table);
        QStringList headers;
        for (const SourceColumn& c : source.columns(real))
            headers << c.name;
        // clear() also drops the header labels, so the headers are set again after it.
        preview_->clear();
        preview_->setRowCount(0);
        preview_->setColumnCount(static_cast<int>(headers.size()));
        preview_->setHorizontalHeaderLabels(headers);
        // "select * from" the table, the first rows of it.
        source.readRows(real, [&](const QVariantList& row) {
            const int r = preview_->rowCount();
            preview_->insertRow(r);
            for (int c = 0; c < row.size(); ++c)
                preview_->setItem(r, c, cell(reportValueText(row.at(c))));
            return preview_->rowCount() < kPreviewRows;
        });
        previewCaption_->setText(QStringLiteral("导入数据来源表【%1】的数据：").arg(real));
        previewCaption_->show();
        preview_->show();
    });
}

// showing_ keeps showConfig's own filling of the combo box from rewriting the configuration.
// Choosing the table already set does nothing.
void TexZomarDataImport::sourceTableChosen() {
    if (showing_)
        return;
    ZdiConfig& c = import_.config();
    const QString table = sourceTable_->currentText();
    if (table == c.SourceTableName)
        return;
    // The rows name columns of the old table.
    c.SourceTableName = table;
    c.keyFields.clear();
    c.mainKeyFields.clear();
    c.tableReflect.clear();
    c.panels.clear();
    qDeleteAll(panels_);
    panels_.clear();
    import_.valueMaps().clear();
    previewCaption_->hide();
    preview_->hide();
    showPairs();
    showPanels();
}

// The table name comes from the entry's data, not its displayed text. The stored name is therefore
// independent of the caption shown.
void TexZomarDataImport::targetTableChosen() {
    if (showing_)
        return;
    ZdiConfig& c = import_.config();
    const QString table = targetTable_->currentData().toString();
    if (table == c.DestTableName)
        return;
    // Without a system connection only an empty choice is accepted. The combo box is reset to its
    // first entry with signals blocked, so this handler is not re-entered.
    if (!table.isEmpty() && !import_.system()) {
        dialogs_.message(QStringLiteral("没有设置本系统的数据库连接对象，请联系开发人员。"),
                         windowTitle(), host::IDialogService::Icon::Warning);
        const QSignalBlocker block(targetTable_);
        targetTable_->setCurrentIndex(0);
        return;
    }
    c.DestTableName = table;
    // Target columns of another table no longer hold; the person link names persons.
    for (QList<ZdiFieldPair>* pairs : {&c.keyFields, &c.tableReflect})
        for (ZdiFieldPair& p : *pairs) {
            p.DestFieldCode.clear();
            p.DestFieldName.clear();
            p.ImportMethord = zmDirect;
        }
    if (!isPersonRelated(table))
        c.mainKeyFields.clear();
    c.panels.clear();
    qDeleteAll(panels_);
    panels_.clear();
    import_.valueMaps().clear();
    showPairs();
    showPanels();
}

// --- sections three and seven: the correspondence tables ----------------------------------------

void TexZomarDataImport::addPairs(TFieldAppendTo to) {
    // Offers only the source columns not already paired in this role, compared case-insensitively.
    if (import_.config().SourceTableName.isEmpty()) {
        dialogs_.message(kNoSourceTable, windowTitle());
        return;
    }
    guarded([&] {
        QList<ZdiFieldPair>& pairs = pairsOf(to);
        QSet<QString> used;
        for (const ZdiFieldPair& p : pairs)
            used.insert(p.SourceFieldCode.toUpper());
        // Example: with an existing pair on "name" and source columns "NAME" and "AGE", only "AGE"
        // is offered.
        QStringList free;
        for (const QString& column : sourceColumns())
            if (!used.contains(column.toUpper()))
                free << column;
        if (free.isEmpty()) {
            dialogs_.message(QStringLiteral("所有的列都已经被选择了。"), windowTitle());
            return;
        }
        const std::optional<QStringList> chosen =
            chooseColumns(dialogs_, this, QStringLiteral("选择原始数据列"), free);
        if (!chosen)
            return;
        // Only columns that were offered are appended. Each new pair uses the column as both code
        // and name, has an empty target and imports directly.
        for (const QString& column : *chosen)
            if (free.contains(column))
                pairs.append({column, column, QString(), QString(), zmDirect});
        showPairs();
        // Selects the last row, which is the last appended pair. With an empty list this passes
        // -1, which leaves no row selected.
        pairGrid(to)->setCurrentRow(static_cast<int>(pairs.size()) - 1);
    });
}

void TexZomarDataImport::removePair(TFieldAppendTo to) {
    QList<ZdiFieldPair>& pairs = pairsOf(to);
    // Grid row r always shows pairs[r], because showPairs fills rows in list order. The grid's
    // current row therefore indexes the list directly.
    const int row = pairGrid(to)->currentRow();
    if (row < 0 || row >= pairs.size())
        return;
    pairs.removeAt(row);
    showPairs();
}

// Main key pairs choose among JC_EMPLOYEE's columns, and the other roles among the destination
// table's columns. The picker lists the table as a root entry with its columns beneath it.
void TexZomarDataImport::chooseDestField(TFieldAppendTo to) {
    const ZdiConfig& c = import_.config();
    if (c.DestTableName.isEmpty()) {
        dialogs_.message(kNoTargetTable, windowTitle());
        return;
    }
    QList<ZdiFieldPair>& pairs = pairsOf(to);
    const int row = pairGrid(to)->currentRow();
    if (row < 0 || row >= pairs.size())
        return;
    guarded([&] {
        const QString table = to == fatMainKey ? kEmployee : c.DestTableName;
        QList<host::PickItem> items;
        items.append({table, targetCaption(table), QString(), {}});
        const QList<TargetColumn> columns = targetColumns(*import_.system(), table);
        for (const TargetColumn& t : columns)
            items.append({t.name, t.caption, table, {t.name}});
        const QString title =
            QStringLiteral("为 [%1] 选择对照列：(Enter键搜索/Ctrl+Enter选择/Esc键取消)")
                .arg(pairs.at(row).SourceFieldName);
        const std::optional<QString> key = dialogs_.pick(title, items, true);
        if (!key)
            return;
        // A chosen key that names no column, such as the table's own entry, leaves the pair
        // unchanged.
        for (const TargetColumn& t : columns)
            if (t.name == *key) {
                pairs[row].DestFieldCode = t.name;
                pairs[row].DestFieldName = t.caption;
            }
        showPairs();
    });
}

// autoMatchPairs edits the role's list in place against the same target columns that
// chooseDestField would offer.
void TexZomarDataImport::autoMatch(TFieldAppendTo to) {
    const ZdiConfig& c = import_.config();
    if (c.DestTableName.isEmpty()) {
        dialogs_.message(kNoTargetTable, windowTitle());
        return;
    }
    guarded([&] {
        const QString table = to == fatMainKey ? kEmployee : c.DestTableName;
        autoMatchPairs(pairsOf(to), targetColumns(*import_.system(), table));
        showPairs();
    });
}

// Called from the grid's combo box signal. A row outside the list is ignored. The combo box
// already shows the new value, so no refresh is needed.
void TexZomarDataImport::methodChosen(TFieldAppendTo to, int row, int method) {
    QList<ZdiFieldPair>& pairs = pairsOf(to);
    if (row >= 0 && row < pairs.size())
        pairs[row].ImportMethord = method;
}

// Recalculates methods for the reflect pairs against the destination table and for the main key
// pairs against JC_EMPLOYEE. Key field pairs are left unchanged.
void TexZomarDataImport::AutoCalculateImportMethord() {
    const ZdiConfig& c = import_.config();
    if (c.DestTableName.isEmpty()) {
        dialogs_.message(kNoTargetTable, windowTitle());
        return;
    }
    guarded([&] {
        import::AutoCalculateImportMethord(*import_.system(), c.DestTableName,
                                           import_.config().tableReflect);
        import::AutoCalculateImportMethord(*import_.system(), kEmployee,
                                           import_.config().mainKeyFields);
        showPairs();
    });
}

// --- sections four to eight: single choices ----------------------------------------------------

void TexZomarDataImport::clashChosen() {
    if (showing_)
        return;
    // Each radio button's object name ends in its method number. Example: "rbClash2" minus the 7
    // characters of "rbClash" leaves "2", so clash becomes 2. A non-numeric tail gives 0.
    for (QRadioButton* rb : clash_)
        if (rb->isChecked())
            import_.config().clash = static_cast<TDataClashProcessMethord>(
                rb->objectName().mid(QStringLiteral("rbClash").size()).toInt());
}

void TexZomarDataImport::stateChosen() {
    if (showing_)
        return;
    ZdiConfig& c = import_.config();
    // A null state code means no state was chosen. The stored name is then empty rather than the
    // combo box text.
    c.stateCode = state_->currentData();
    c.stateName = c.stateCode.isNull() ? QString() : state_->currentText();
}

void TexZomarDataImport::jobChoiceChosen() {
    if (!showing_)
        import_.config().jobAutoBuild = jobBuild_->currentData().toBool();
}

// --- section nine: the value maps ----------------------------------------------------------------

void TexZomarDataImport::extractManualColumns() {
    if (!requireConnection())
        return;
    if (import_.config().DestTableName.isEmpty()) {
        dialogs_.message(kNoTargetTable, windowTitle());
        return;
    }
    guarded([&] {
        // Mappings already made survive a new extraction.
        if (!import_.valueMaps().empty())
            import_.storePanels();
        // The panels are deleted only after storePanels has copied their mappings back, so
        // buildValueMaps can keep them.
        qDeleteAll(panels_);
        panels_.clear();
        import_.buildValueMaps();
        showPanels();
        if (import_.valueMaps().empty())
            dialogs_.message(QStringLiteral("没有可以进行手工对照的列"), windowTitle());
    });
}

void TexZomarDataImport::fuzzyCurrent() {
    // qobject_cast returns null for any tab that is not a value map panel, and then nothing
    // happens.
    if (auto* panel = qobject_cast<TFieldDataReflect*>(panelTabs_->currentWidget()))
        panel->fuzzyNext();
}

void TexZomarDataImport::fuzzyAll() {
    for (TFieldDataReflect* panel : panels_)
        panel->fuzzyNext();
}

// --- section ten: the import
// ----------------------------------------------------------------------

void TexZomarDataImport::showReport(const QList<ZdiRowReport>& rows) {
    report_->setRowCount(0);
    // Columns by their captions: the operator never reads a column's internal name.
    ColumnCatalog catalog(*import_.system(), import_.config().DestTableName.toUpper());
    const auto add = [this](const ZdiRowReport& row, const QString& column, const QString& old,
                            const QString& now) {
        const int r = report_->rowCount();
        report_->insertRow(r);
        report_->setItem(r, 0, cell(QString::number(row.row)));
        report_->setItem(r, 1, cell(reportActionText(row.action)));
        report_->setItem(r, 2, cell(column));
        report_->setItem(r, 3, cell(old));
        report_->setItem(r, 4, cell(now));
    };
    for (const ZdiRowReport& row : rows) {
        if (row.changes.isEmpty())
            add(row, QString(), QString(), QString());
        for (const ZdiRowReport::Change& c : row.changes)
            add(row, catalog.caption(c.column), reportValueText(c.oldValue),
                reportValueText(c.newValue));
    }
}

// The EMPID prompt is shown only when the target is not JC_EMPLOYEE, no main key pairs are set,
// and the target table has an EMPID column. Answering no ends the import before anything runs.
void TexZomarDataImport::ImportData(bool dryRun) {
    if (!canImport())
        return;
    const ZdiConfig& c = import_.config();
    guarded([&] {
        if (c.DestTableName.compare(kEmployee, Qt::CaseInsensitive) != 0 &&
            c.mainKeyFields.isEmpty() &&
            TargetTableInfo(*import_.system(), c.DestTableName)
                .hasColumn(QStringLiteral("EMPID")) &&
            !dialogs_.yesNo(
                QStringLiteral(
                    "您没有设置导入数据与人员数据的对应关系，而您导入的是与具体人员相关的数据"
                    "（联系人信息、学历信息等），将因为无法找到对应的人员而致使导入失败，"
                    "（可以在第三步的第二部分设置），您确定要继续导入吗？"),
                QStringLiteral("提示")))
            return;
        // The maps follow the correspondence as it is now; mappings made are kept.
        if (!import_.valueMaps().empty())
            import_.storePanels();
        // The value maps are rebuilt from the current pairs, so a run never uses maps built for an
        // older correspondence.
        qDeleteAll(panels_);
        panels_.clear();
        import_.buildValueMaps();
        showPanels();

        QList<ZdiRowReport> rows;
        ZomarImport::Options options;
        options.dryRun = dryRun;
        options.operatorId = operatorId_;
        // rows and progress live inside this lambda, so the callbacks never outlive what they
        // capture.
        options.report = [&rows](const ZdiRowReport& row) { rows << row; };
        TImportProgress progress(this);
        // The value returned by progress.update becomes the progress callback's result, which run
        // receives.
        options.progress = [&progress](int done, int total) {
            return progress.update(done, total);
        };
        progress.show();
        ImportResult result;
        try {
            result = import_.run(options);
        } catch (const ImportCancelled&) {
            progress.hide();
            dialogs_.message(QStringLiteral("导入已取消，本次导入的数据已全部撤销。"),
                             windowTitle());
            return;
        } catch (const DbError& e) {
            progress.hide();
            dialogs_.error(QStringLiteral("导入失败！\n") + e.message());
            return;
        }
        progress.hide();
        showReport(rows);
        const QString counts =
            QStringLiteral("共读取 %1 条记录：新增 %2 条，更新 %3 条，跳过 %4 条。")
                .arg(result.read)
                .arg(result.inserted)
                .arg(result.updated)
                .arg(result.skipped);
        // A dry run leaves lastBatch_ unchanged, so "撤销导入" keeps offering the last committed
        // batch.
        if (dryRun) {
            status_->setText(QStringLiteral("试导入：") + counts);
            dialogs_.message(QStringLiteral("试导入完成，数据库中的数据没有任何改变。\n") + counts,
                             windowTitle());
            return;
        }
        lastBatch_ = import_.lastBatch();
        status_->setText(counts + QStringLiteral("导入批次号：%1").arg(lastBatch_));
        dialogs_.message(QStringLiteral("导入成功！\n") + counts +
                             QStringLiteral("\n导入批次号：%1").arg(lastBatch_),
                         windowTitle());
    });
}

// Asks for a batch number, prefilled with the last committed batch if any. Only a positive integer
// is accepted.
void TexZomarDataImport::undoImport() {
    if (!import_.system())
        return;
    const std::optional<QString> text =
        dialogs_.inputBox(QStringLiteral("撤销导入"), QStringLiteral("请输入要撤销的导入批次号："),
                          lastBatch_ > 0 ? QString::number(lastBatch_) : QString());
    if (!text)
        return;
    bool ok = false;
    const int batch = text->trimmed().toInt(&ok);
    if (!ok || batch <= 0) {
        dialogs_.message(QStringLiteral("导入批次号无效。"), windowTitle());
        return;
    }
    if (!dialogs_.yesNo(QStringLiteral("确定要撤销第 %1 批导入的数据吗？").arg(batch),
                        QStringLiteral("提示")))
        return;
    guarded([&] {
        // The first pass does not force. Rows changed after the import come back in r.changed. If
        // the operator agrees, a forced second pass runs and its count is added.
        UndoResult r = ::vv::import::undoImport(*import_.system(), batch, false);
        int undone = r.undone;
        if (!r.changed.isEmpty() &&
            dialogs_.yesNo(QStringLiteral("以下数据在导入后已被修改，没有撤销：\n%1\n"
                                          "是否仍然撤销这些数据？")
                               .arg(r.changed.join(QLatin1Char('\n'))),
                           QStringLiteral("提示"))) {
            r = ::vv::import::undoImport(*import_.system(), batch, true);
            undone += r.undone;
        }
        // r is the forced pass's result when one ran, so the "未撤销" list shows only what is still
        // not undone. Example: 8 undone, 2 listed, then the forced pass undoes 2, giving "撤销 10
        // 条。"
        QString text =
            QStringLiteral("已撤销第 %1 批导入的数据：撤销 %2 条").arg(batch).arg(undone);
        if (!r.changed.isEmpty())
            text += QStringLiteral("，未撤销 %1 条：\n").arg(r.changed.size()) +
                    r.changed.join(QLatin1Char('\n'));
        else
            text += QStringLiteral("。");
        // Only the first line goes to the status bar. The full list appears in the message.
        status_->setText(text.section(QLatin1Char('\n'), 0, 0));
        dialogs_.message(text, windowTitle());
    });
}

// --- configuration files -------------------------------------------------------------------------

void TexZomarDataImport::SaveToFile(const QString& name) {
    // Errors propagate to the caller. saveConfiguration reports them through guarded.
    TZomarDataImportSave(&import_).SaveToFile(name);
}

void TexZomarDataImport::LoadFromFile(const QString& name) {
    // The panels are deleted before loading because a load replaces the configuration they were
    // built from.
    qDeleteAll(panels_);
    panels_.clear();
    try {
        if (TZomarDataImportSave(&import_).LoadFromFile(name))
            showConfig();
    } catch (...) {
        showPanels();  // the settings stay as they were
        throw;
    }
}

void TexZomarDataImport::saveConfiguration() {
    const std::optional<QString> name =
        dialogs_.saveFile(QStringLiteral("保存配置"), kZdiFilter, QStringLiteral("zdi"));
    if (!name)
        return;
    // The status line changes only when guarded reports that the save finished without an error.
    if (guarded([&] { SaveToFile(*name); }))
        status_->setText(QStringLiteral("配置已保存到 %1").arg(QFileInfo(*name).fileName()));
}

void TexZomarDataImport::loadConfiguration() {
    const std::optional<QString> name =
        dialogs_.openFile(QStringLiteral("载入配置"), kZdiFilter, QStringLiteral("zdi"));
    if (!name)
        return;
    // Load errors, including those LoadFromFile rethrows, are shown by guarded.
    guarded([&] { LoadFromFile(*name); });
}

}  // namespace vv::import
