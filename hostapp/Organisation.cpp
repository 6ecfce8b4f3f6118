/*
 * Keeps jc_unit in memory as a UnitTable, sorted by code and indexed by parent, and serves the
 * host organisation service from it. That covers sub-unit lists, names, levels, new codes and
 * units, a unit tree in a view, and pickers for units, posts and persons. table() reads the table
 * only when none is held and arranges to drop it at the next turn of the event loop. Entry points
 * that build a list call freshTable() first, so they reflect the database as it is now. The
 * pickers build PickItem lists, pass them to the dialog service and accept only a key that was
 * offered.
 */
#include "hostapp/Organisation.h"

#include "db/Connection.h"
#include "host/Dialogs.h"
#include "hostapp/PickerDialog.h"
#include "hostapp/UnitTreeModel.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace vv::hostapp {

namespace {

// A unit at this INSTLEVEL is a post (isJob); levels chosen for new non-post units stay below it.
constexpr int kPostLevel = 9;
constexpr int kCodeLength = 10;  // jc_unit.UNITCODE is text 10

// True only for a non-empty string of ASCII digits, so "" sorts among the text codes.
bool allDigits(const QString& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// Codes in the order people expect: numbers by value ("2" before "10") ahead of other codes,
// which follow as text.
bool codeLess(const QString& a, const QString& b) {
    const bool da = allDigits(a);
    const bool db = allDigits(b);
    if (da != db)
        return da;
    if (da) {
        // Strip leading zeros but keep the last character, so "000" compares as "0".
        qsizetype za = 0, zb = 0;
        while (za < a.size() - 1 && a[za] == QLatin1Char('0'))
            ++za;
        while (zb < b.size() - 1 && b[zb] == QLatin1Char('0'))
            ++zb;
        const QStringView va = QStringView(a).mid(za);
        const QStringView vb = QStringView(b).mid(zb);
        // Once leading zeros are gone, a longer digit string is the larger number: "10" > "9".
        if (va.size() != vb.size())
            return va.size() < vb.size();
        if (const int c = va.compare(vb); c != 0)
            return c < 0;
        // Equal values such as "1" and "01" are ordered by raw length ("1" first), which keeps the
        // order strict.
        return a.size() < b.size();
    }
    // Non-numeric codes compare as QString, by UTF-16 code units.
    return a < b;
}

// A list of units means every unit when it is empty or holds "0".
QStringList cleanedUnits(const QStringList& units, bool* all) {
    // Trims each entry and drops blank ones. Example: {" 0 ", "12", ""} gives {"12"} with *all
    // true. {"", " "} gives {} with *all true as well.
    QStringList out;
    *all = false;
    for (const QString& u : units) {
        const QString code = u.trimmed();
        if (code == QLatin1String("0"))
            *all = true;
        else if (!code.isEmpty())
            out << code;
    }
    if (out.isEmpty())
        *all = true;
    return out;
}

// Zero-pads to width but never truncates: padded(7, 2) is "07" and padded(123, 2) is "123".
QString padded(qint64 value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Only keys that were offered come back: a scripted or faulty dialog cannot smuggle in a
// unit outside the operator's list, nor a branch of a person tree.
QString offered(const std::optional<QString>& key, const QList<host::PickItem>& candidates) {
    // Gives "" when nothing was chosen, when a branch key came back, or when the key is not among
    // the candidates.
    if (!key || isPickBranch(*key))
        return {};
    for (const host::PickItem& c : candidates)
        if (c.key == *key)
            return *key;
    return {};
}

}  // namespace

void UnitTable::add(Unit unit) {
    // lower_bound with codeLess keeps units in code order. index() then rebuilds both indexes,
    // because every later index has shifted by one.
    const auto at =
        std::lower_bound(units.begin(), units.end(), unit.code,
                         [](const Unit& u, const QString& c) { return codeLess(u.code, c); });
    units.insert(at, std::move(unit));
    index();
}

void UnitTable::index() {
    // Rebuilding from scratch is O(n) per call; both maps hold indexes into units, so they must be
    // rebuilt whenever units changes.
    byCode.clear();
    children.clear();
    byCode.reserve(int(units.size()));
    // With duplicate codes, byCode keeps the first one in code order.
    for (int i = 0; i < int(units.size()); ++i)
        if (!byCode.contains(units[i].code))
            byCode.insert(units[i].code, i);
    for (int i = 0; i < int(units.size()); ++i) {
        Unit& u = units[i];
        // A unit naming itself or an unknown code as parent becomes a top unit; this rewrites its
        // parent field.
        if (u.parent == u.code || !byCode.contains(u.parent))
            u.parent.clear();
        // Children lists inherit the order of units, so siblings come out in code order.
        children[u.parent].push_back(i);
    }
    // A ring of units that name each other as parent (bad data) hangs from no top unit:
    // its first unit becomes a top unit so that every walk reaches it and ends.
    std::vector<char> reached(units.size(), 0);
    // Iterative depth-first walk that flags every unit reachable from the given one.
    const auto mark = [&](int from) {
        std::vector<int> stack{from};
        while (!stack.empty()) {
            const int n = stack.back();
            stack.pop_back();
            reached[n] = 1;
            for (int c : children.value(units[n].code))
                if (!reached[c])
                    stack.push_back(c);
        }
    };
    for (int r : children.value(QString()))
        mark(r);
    // Example: if A has parent B and B has parent A, neither is reached from the top units. A,
    // being first in code order, is detached and made a top unit, and marking it then reaches B.
    for (int i = 0; i < int(units.size()); ++i) {
        if (reached[i])
            continue;
        std::vector<int>& siblings = children[units[i].parent];
        // i was pushed into this list in the loop above, so the find cannot come back with end().
        siblings.erase(std::find(siblings.begin(), siblings.end(), i));
        units[i].parent.clear();
        std::vector<int>& roots = children[QString()];
        // Roots hold indexes into code-sorted units, so inserting at the lower_bound position
        // keeps the top units in code order.
        roots.insert(std::lower_bound(roots.begin(), roots.end(), i), i);
        mark(i);
    }
}

// turn_ is the context object of the reset timer in table(). If this object is destroyed first, Qt
// drops the pending callback.
TOrganisation::TOrganisation(Connection& conn, host::IDialogService& dialogs)
    : conn_(conn), dialogs_(dialogs), turn_(std::make_unique<QObject>()) {}

void TOrganisation::reload() {
    // Only the shared pointer is dropped. Trees built by BuildItemUnitTree hold their own
    // reference and keep working.
    table_.reset();
}

const UnitTable& TOrganisation::freshTable() {
    reload();
    return table();
}

// With no QCoreApplication, no reset is scheduled and the table lives until reload().
const UnitTable& TOrganisation::table() {
    if (table_)
        return *table_;
    // Names looked up row by row while a list is shown come from one reading; the next
    // event (another window, another command) reads again.
    if (QCoreApplication::instance())
        QTimer::singleShot(0, turn_.get(), [this] { table_.reset(); });
    auto t = std::make_shared<UnitTable>();
    // Row order from the query is not relied on; the sort below sets it.
    QSqlQuery q = conn_.select(
        QStringLiteral("select UNITCODE, UNITNAME, PARENTUNIT, INSTLEVEL from jc_unit"));
    while (q.next()) {
        UnitTable::Unit u;
        u.code = q.value(0).toString();
        u.name = q.value(1).toString();
        u.parent = q.value(2).toString();
        u.level = q.value(3).toInt();
        // Post or not is derived from the level alone.
        u.isJob = u.level == kPostLevel;
        t->units.push_back(std::move(u));
    }
    std::sort(t->units.begin(), t->units.end(),
              [](const UnitTable::Unit& a, const UnitTable::Unit& b) {
                  return codeLess(a.code, b.code);
              });
    // index() must run after the sort, because children lists take their order from units.
    t->index();
    table_ = std::move(t);
    return *table_;
}

void TOrganisation::GetSubUnit(const QStringList& units, QStringList& result, bool includeSelf,
                               bool includeJobs, bool recursive) {
    // Re-reads jc_unit, then appends to result; entries already in result are kept and never
    // repeated.
    freshTable();
    subUnits(units, result, includeSelf, includeJobs, recursive);
}

void TOrganisation::subUnits(const QStringList& units, QStringList& result, bool includeSelf,
                             bool includeJobs, bool recursive) {
    const UnitTable& t = table();
    // Seeded from result, so codes the caller already listed are not appended again.
    QSet<QString> listed(result.begin(), result.end());
    // Codes whose children were already pushed. Listing a unit twice, or naming both a unit and
    // its parent, expands each subtree only once.
    QSet<QString> walked;
    const auto add = [&](const QString& code) {
        if (!listed.contains(code)) {
            listed.insert(code);
            result << code;
        }
    };
    // Depth first, so that each unit is followed by its own subtree.
    const auto walk = [&](const QString& from) {
        std::vector<std::pair<QString, bool>> stack{{from, false}};
        while (!stack.empty()) {
            // addSelf is false only for the start code. Its children are always visited, so with
            // recursive false the result holds the direct children only.
            auto [code, addSelf] = stack.back();
            stack.pop_back();
            if (addSelf)
                add(code);
            if ((addSelf && !recursive) || walked.contains(code))
                continue;
            walked.insert(code);
            const std::vector<int>& kids = t.children.value(code);
            // Pushed in reverse so they pop in code order. Example: A with children A1 and A2, and
            // A11 under A1, gives A, A1, A11, A2 when includeSelf and recursive are set.
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
                const UnitTable::Unit& u = t.units[std::size_t(*it)];
                if (!u.isJob || includeJobs)
                    stack.push_back({u.code, true});
            }
        }
    };
    for (const QString& raw : units) {
        const QString code = raw.trimmed();
        if (code.isEmpty())
            continue;
        // "0" means every unit only when no unit has the code "0". The walk then starts at the top
        // units, and includeSelf adds nothing for it.
        if (code == QLatin1String("0") && !t.byCode.contains(code)) {
            walk(QString());  // "0": all units, from the top
            continue;
        }
        // An unknown code is still added when includeSelf is set; its walk finds no children.
        if (includeSelf)
            add(code);
        walk(code);
    }
}

QString TOrganisation::GetUnitName(const QString& code) {
    // Uses the table as held, without re-reading; an unknown code gives "".
    const UnitTable::Unit* u = table().find(code);
    return u ? u->name : QString();
}

int TOrganisation::GetTopAvalidLevel() {
    // The top level switched on in the level settings names the company, whether or not a
    // unit exists there yet; without settings, the top level that units use.
    const QVariant level = conn_.scalar(
        QStringLiteral(
            "select min(INSTLEVEL) from HOST_UNITLEVEL where ISVALID = ? and INSTLEVEL < ?"),
        {QStringLiteral("是"), kPostLevel});
    // min() over no matching rows gives NULL, which leads to the fallback.
    if (level.isValid() && !level.isNull())
        return level.toInt();
    // Fallback: the smallest positive level among non-post units, or 1 when there is none.
    int top = 0;
    for (const UnitTable::Unit& u : table().units)
        if (!u.isJob && u.level > 0 && (top == 0 || u.level < top))
            top = u.level;
    return top == 0 ? 1 : top;
}

std::vector<const UnitTable::Unit*> TOrganisation::unitsWithin(const QStringList& units,
                                                               bool withJobs) {
    const UnitTable& t = table();
    bool all = false;
    // The codes are used only when *all is false. subUnits then widens them to every unit below,
    // themselves included.
    const QStringList codes = cleanedUnits(units, &all);
    QSet<QString> wanted;
    if (!all) {
        QStringList within;
        subUnits(codes, within, true, withJobs, true);
        wanted = QSet<QString>(within.begin(), within.end());
    }
    std::vector<const UnitTable::Unit*> out;
    std::vector<int> stack;
    const std::vector<int>& roots = t.children.value(QString());
    // Walks from the top units in tree order, so a parent always comes before its children in the
    // output.
    stack.assign(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        const UnitTable::Unit& u = t.units[std::size_t(stack.back())];
        stack.pop_back();
        // A post is skipped together with its whole subtree, because its children are never
        // pushed.
        if (u.isJob && !withJobs)
            continue;
        // Codes in wanted that name no unit are never reached, so they produce no output.
        if (all || wanted.contains(u.code))
            out.push_back(&u);
        const std::vector<int>& kids = t.children.value(u.code);
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    return out;
}

void TOrganisation::BuildItemUnitTree(QTreeView* view, const QStringList& units, bool withJobs,
                                      const QList<host::TreeItem>& items, const QString& kind,
                                      bool expandTop, bool checkable) {
    freshTable();
    std::vector<UnitRecord> records;
    // The records are copied out of the table, which freshTable just re-read.
    for (const UnitTable::Unit* u : unitsWithin(units, withJobs))
        records.push_back({u->code, u->name, u->parent, u->level});

    // A rebuilt tree keeps its model, so that a window holding on to it stays valid.
    UnitTreeModel* model = UnitTreeModel::of(view);
    if (!model) {
        model = new UnitTreeModel(view);
        // setModel does not delete the previous selection model, so it is deleted here after the
        // swap.
        QItemSelectionModel* oldSelection = view->selectionModel();
        view->setModel(model);
        delete oldSelection;
    }
    // Captures the shared table_, which freshTable filled, so the lookup keeps working after
    // reload() or the next-turn reset.
    model->setUnitParentLookup([t = table_](const QString& code) -> std::optional<QString> {
        if (const UnitTable::Unit* u = t->find(code))
            return u->parent;
        return std::nullopt;
    });
    model->setCheckable(checkable);
    model->build(records, items, kind);

    view->setUniformRowHeights(true);
    // The header is shown only when at least one column has a non-empty horizontal title.
    bool titled = false;
    for (int c = 0; c < model->columnCount(); ++c)
        titled = titled || !model->headerData(c, Qt::Horizontal).toString().isEmpty();
    view->setHeaderHidden(!titled);
    // Collapse everything first; with expandTop, only the top rows are opened again.
    view->collapseAll();
    if (expandTop)
        for (int r = 0; r < model->rowCount(); ++r)
            view->expand(model->index(r, 0));
    if (model->rowCount() > 0)
        view->setCurrentIndex(model->index(0, 0));
}

QModelIndex TOrganisation::FindNodeInTree(QTreeView* view, const QString& key) {
    // This and the three calls below do nothing on a view without a UnitTreeModel. They return an
    // invalid index or false.
    UnitTreeModel* model = UnitTreeModel::of(view);
    return model ? model->findKey(key) : QModelIndex();
}

QModelIndex TOrganisation::AddItemToTree(QTreeView* view, const host::TreeItem& item) {
    UnitTreeModel* model = UnitTreeModel::of(view);
    return model ? model->addItem(item) : QModelIndex();
}

QModelIndex TOrganisation::UpdateItemInTree(QTreeView* view, const host::TreeItem& item) {
    UnitTreeModel* model = UnitTreeModel::of(view);
    return model ? model->updateItem(item) : QModelIndex();
}

bool TOrganisation::RemoveItemFromTree(QTreeView* view, const QString& key) {
    UnitTreeModel* model = UnitTreeModel::of(view);
    return model && model->removeItem(key);
}

std::vector<TOrganisation::Person> TOrganisation::persons(const QStringList& units, bool activeOnly,
                                                          int operatorId, bool withUnitless) {
    bool all = false;
    // Only the all flag is used here; unitsWithin cleans the list again itself.
    cleanedUnits(units, &all);
    QStringList either;
    QVariantList params;
    const QString noUnit = QStringLiteral("(ORGANIZATION is null or ORGANIZATION = '')");
    if (all) {
        // With all set, this clause matches every person who has a unit.
        either << QStringLiteral("not ") + noUnit;
    } else {
        QStringList marks;
        // Posts are excluded here, so only ORGANIZATION values that are unit codes match.
        for (const UnitTable::Unit* u : unitsWithin(units, false)) {
            marks << QStringLiteral("?");
            params << u->code;
        }
        // When no unit is found, no "in ()" clause is written, because an empty list would be
        // invalid SQL.
        if (!marks.isEmpty())
            either << QStringLiteral("ORGANIZATION in (%1)").arg(marks.join(QLatin1Char(',')));
    }
    // Persons without a unit belong to whoever created them; the administrator sees them all.
    if (withUnitless) {
        // Operator 0 sees every person without a unit; any other operator sees only the ones they
        // created.
        if (operatorId == 0) {
            either << noUnit;
        } else {
            either << QStringLiteral("(%1 and CREATEUSER = ?)").arg(noUnit);
            params << operatorId;
        }
    }
    std::vector<Person> out;
    // Nothing to match (no known unit and withUnitless off): return empty without querying.
    if (either.isEmpty())
        return out;
    // The alternatives are wrapped in parentheses, so the activeOnly condition applies to every
    // one of them.
    QString sql = QStringLiteral(
                      "select EMPID, NAME, EMPLOYEECARD, ORGANIZATION, JOBID from jc_employee "
                      "where (%1)")
                      .arg(either.join(QStringLiteral(" or ")));
    if (activeOnly) {
        sql += QStringLiteral(
            " and STATE in (select STATEVALUE from JC_PERSONSTATE where ISACTIVE = ?)");
        params << QStringLiteral("是");
    }
    sql += QStringLiteral(" order by EMPID");
    QSqlQuery q = conn_.select(sql, params);
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toString(), q.value(4).toString()});
    return out;
}

int TOrganisation::pickPerson(const QStringList& units, bool activeOnly, int operatorId,
                              bool withUnitless, bool asTree) {
    // Re-reads the units; persons() and unitsWithin() then use table().
    freshTable();
    const std::vector<Person> people = persons(units, activeOnly, operatorId, withUnitless);
    QList<host::PickItem> candidates;
    QStringList titles;
    // Branch keys are unit codes prefixed with this mark, so they cannot be mistaken for EmpIDs.
    // Person leaves keep the bare EmpID.
    const QChar mark(kPickBranchMark);
    if (asTree) {
        const std::vector<const UnitTable::Unit*> branches = unitsWithin(units, true);
        QSet<QString> shown;
        for (const UnitTable::Unit* u : branches)
            shown.insert(u->code);
        // Each person under the post, else the unit; posts nobody holds are left out.
        QSet<QString> used;
        QList<host::PickItem> leaves;
        bool unassigned = false;
        for (const Person& p : people) {
            QString parent;
            // A person hangs under their post when it is shown, else under their unit, else under
            // "". That gives mark + "" = mark, the unassigned branch.
            if (shown.contains(p.job))
                parent = p.job;
            else if (shown.contains(p.unit))
                parent = p.unit;
            used.insert(parent);
            unassigned = unassigned || parent.isEmpty();
            leaves.push_back({p.empId, p.name, mark + parent, {p.card}});
        }
        // Branches follow unitsWithin's tree order, so each parent is listed before its children.
        // A parent outside the list leaves the branch at the top.
        for (const UnitTable::Unit* u : branches) {
            // Units without anyone are still listed; only posts nobody holds are dropped.
            if (u->isJob && !used.contains(u->code))
                continue;
            const QString parent = shown.contains(u->parent) ? mark + u->parent : QString();
            candidates.push_back({mark + u->code, u->name, parent, {}});
        }
        // The unassigned branch has the bare mark as its key, which is what the leaves without a
        // parent point to.
        if (unassigned)
            candidates.push_back({QString(mark), QStringLiteral("未分配人员"), QString(), {}});
        // Leaves come after every branch.
        candidates += leaves;
        titles = QStringList{QStringLiteral("姓名"), QStringLiteral("员工编号")};
    } else {
        const UnitTable& t = table();
        for (const Person& p : people) {
            // An unknown unit or post code shows an empty name column.
            const UnitTable::Unit* unit = t.find(p.unit);
            const UnitTable::Unit* job = t.find(p.job);
            candidates.push_back(
                {p.empId,
                 p.name,
                 QString(),
                 {p.card, unit ? unit->name : QString(), job ? job->name : QString()}});
        }
        titles = QStringList{QStringLiteral("姓名"), QStringLiteral("员工编号"),
                             QStringLiteral("所属机构"), QStringLiteral("岗位")};
    }
    const QString key =
        offered(dialogs_.pick(QStringLiteral("选择人员"), candidates, asTree, titles), candidates);
    // Cancel, a rejected key or a non-numeric EmpID gives -1; "0012" gives 12.
    bool ok = false;
    const int empId = key.toInt(&ok);
    return ok ? empId : -1;
}

int TOrganisation::GetEmpIDFromTree(const QStringList& units, bool activeOnly, bool, int operatorId,
                                    bool withUnitless) {
    return pickPerson(units, activeOnly, operatorId, withUnitless, true);
}

int TOrganisation::GetEmpIDFromList(const QStringList& units, bool activeOnly, bool, int operatorId,
                                    bool withUnitless) {
    return pickPerson(units, activeOnly, operatorId, withUnitless, false);
}

// Re-reads the units and offers the chosen subtrees; returns "" on cancel.
QString TOrganisation::pickUnit(const QStringList& units, bool withJobs, bool asTree) {
    QList<host::PickItem> candidates;
    QSet<QString> shown;
    const UnitTable& t = freshTable();
    for (const UnitTable::Unit* u : unitsWithin(units, withJobs)) {
        // shown holds only codes already emitted. A unit whose parent is outside the offered set
        // becomes a tree root.
        if (asTree) {
            candidates.push_back(
                {u->code, u->name, shown.contains(u->parent) ? u->parent : QString(), {u->code}});
        } else {
            const UnitTable::Unit* parent = t.find(u->parent);
            candidates.push_back(
                {u->code, u->name, QString(), {u->code, parent ? parent->name : QString()}});
        }
        shown.insert(u->code);
    }
    QStringList titles{QStringLiteral("机构名称"), QStringLiteral("机构编码")};
    if (!asTree)
        titles << QStringLiteral("上级机构");
    const QString title = withJobs ? QStringLiteral("选择机构或岗位") : QStringLiteral("选择机构");
    return offered(dialogs_.pick(title, candidates, asTree, titles), candidates);
}

QString TOrganisation::GetUnitCodeFromTree(const QStringList& units, bool withJobs) {
    return pickUnit(units, withJobs, true);
}

QString TOrganisation::GetUnitCodeFromList(const QStringList& units, bool withJobs) {
    return pickUnit(units, withJobs, false);
}

// Offers only the posts directly under the unit, not those further down. The title names the unit
// when its name is known.
QString TOrganisation::GetJobCodeFromTree(const QString& unitCode) {
    const UnitTable& t = freshTable();
    QList<host::PickItem> candidates;
    for (int i : t.children.value(unitCode.trimmed())) {
        const UnitTable::Unit& u = t.units[std::size_t(i)];
        if (u.isJob)
            candidates.push_back({u.code, u.name, QString(), {u.code}});
    }
    const QString unitName = GetUnitName(unitCode.trimmed());
    const QString title = unitName.isEmpty() ? QStringLiteral("选择岗位")
                                             : QStringLiteral("选择岗位（%1）").arg(unitName);
    return offered(dialogs_.pick(title, candidates, true,
                                 {QStringLiteral("岗位名称"), QStringLiteral("岗位编码")}),
                   candidates);
}

bool TOrganisation::codeTaken(const QString& code) {
    // The memory copy may be stale: another workstation may have added units meanwhile.
    return table().byCode.contains(code) ||
           conn_.scalar(QStringLiteral("select count(*) from jc_unit where UNITCODE = ?"), {code})
                   .toInt() > 0;
}

// An empty or unknown parent gets the top level. Otherwise it is the next enabled level above the
// parent's and below posts, else parent level + 1 capped below posts. Example: a parent at 3 with
// no settings gives 4, and a parent at 8 gives 8.
int TOrganisation::levelForNewUnit(const QString& parentCode) {
    const UnitTable::Unit* parent = table().find(parentCode);
    if (!parent)
        return GetTopAvalidLevel();
    const QVariant next = conn_.scalar(
        QStringLiteral("select min(INSTLEVEL) from HOST_UNITLEVEL where ISVALID = ? and "
                       "INSTLEVEL > ? and INSTLEVEL < ?"),
        {QStringLiteral("是"), parent->level, kPostLevel});
    if (next.isValid() && !next.isNull())
        return next.toInt();
    return std::min(parent->level + 1, kPostLevel - 1);
}

// New codes follow the siblings of the same kind (units or posts):
//  - siblings written as the parent code plus a serial of fixed width ("100101", "100102")
//    get the next serial; without siblings a post or sub-unit gets the parent code plus "01";
//  - siblings numbered on their own ("1001", "1002" under "1000"; top units "1", "2") get
//    the next number of the same width;
// and a code that is taken, longer than ten characters or not derivable falls back to the
// next number after the highest numeric code in the table.
QString TOrganisation::newCode(const QString& parentCode, bool isJob) {
    const UnitTable& t = table();
    QStringList siblings;
    // Only siblings of the same kind count; posts and sub-units are numbered apart.
    for (int i : t.children.value(parentCode))
        if (t.units[std::size_t(i)].isJob == isJob)
            siblings << t.units[std::size_t(i)].code;

    if (!parentCode.isEmpty()) {
        bool prefixed = true;
        QHash<int, int> widths;  // serial width -> how many siblings use it
        for (const QString& s : siblings) {
            const QString rest = s.mid(parentCode.size());
            // A sibling not made of the parent code plus at most nine digits switches the prefix
            // scheme off. The nine-digit limit keeps toLongLong in range.
            if (!s.startsWith(parentCode) || !allDigits(rest) || rest.size() > 9) {
                prefixed = false;
                break;
            }
            ++widths[int(rest.size())];
        }
        if (prefixed) {
            // Starts at 2 and moves only to a width strictly more siblings use. With no siblings
            // it stays 2, which gives parent + "01".
            int width = 2;
            for (auto it = widths.cbegin(); it != widths.cend(); ++it)
                if (it.value() > widths.value(width))
                    width = it.key();
            // Example: parent "1001" with siblings "100101" and "100102" gives serial 2, so
            // "100103" is tried first.
            qint64 serial = 0;
            for (const QString& s : siblings)
                if (s.size() - parentCode.size() == width)
                    serial = std::max(serial, s.mid(parentCode.size()).toLongLong());
            // 10^width: width 2 allows serials 01 to 99, and the search stops before wrapping to
            // three digits.
            qint64 limit = 1;
            for (int i = 0; i < width; ++i)
                limit *= 10;
            // When parent plus serial would exceed ten characters, the loop never runs and the
            // next scheme is tried. Example: a nine-character parent with width 2.
            for (qint64 n = serial + 1; n < limit && parentCode.size() + width <= kCodeLength;
                 ++n) {
                const QString code = parentCode + padded(n, width);
                if (!codeTaken(code))
                    return code;
            }
        }
    }
    // Top units always qualify; under a parent, at least one sibling is needed. Example: "1001"
    // and "1002" under "1000" fail the prefix test but give "1003" here.
    const bool numbered = std::all_of(siblings.begin(), siblings.end(), allDigits) &&
                          (!siblings.isEmpty() || parentCode.isEmpty());
    if (numbered) {
        qint64 top = 0;
        int width = 1;
        for (const QString& s : siblings) {
            top = std::max(top, s.toLongLong());
            width = std::max(width, int(s.size()));
        }
        // Pads to the widest sibling. At the top with no siblings, top is 0 and width is 1, which
        // gives "1".
        for (qint64 n = top + 1, tries = 0; tries < 1000; ++n, ++tries) {
            const QString code = padded(n, width);
            if (code.size() > kCodeLength)
                break;
            if (!codeTaken(code))
                return code;
        }
    }
    // Last scheme: one past the highest all-digit code of at most ten characters anywhere in the
    // table.
    qint64 top = 0;
    for (const UnitTable::Unit& u : t.units)
        if (allDigits(u.code) && u.code.size() <= kCodeLength)
            top = std::max(top, u.code.toLongLong());
    for (qint64 n = top + 1, tries = 0; tries < 1000; ++n, ++tries) {
        const QString code = QString::number(n);
        if (code.size() > kCodeLength)
            break;
        if (!codeTaken(code))
            return code;
    }
    // Every number above the highest is too long: take the first gap from the bottom.
    for (qint64 n = 1; n <= qint64(t.units.size()) + 1000; ++n)
        if (!codeTaken(QString::number(n)))
            return QString::number(n);
    throw DbError(QStringLiteral("无法为新机构生成编码。"));
}

// Creates a unit or post under parent (empty = top) and returns its code.
QString TOrganisation::CreateUnit(const QString& parentCode, const QString& name, bool isJob) {
    const QString parent = parentCode.trimmed();
    // Another workstation may have added the parent or siblings meanwhile.
    if (!parent.isEmpty() && !freshTable().find(parent))
        throw DbError(QStringLiteral("上级机构 %1 不存在。").arg(parent));
    // Posts always get the post level.
    const int level = isJob ? kPostLevel : levelForNewUnit(parent);
    const QString code = newCode(parent, isJob);
    // A top unit is stored with a NULL PARENTUNIT rather than "".
    conn_.exec(
        QStringLiteral("insert into jc_unit (UNITCODE, UNITNAME, PARENTUNIT, INSTLEVEL) "
                       "values (?, ?, ?, ?)"),
        {code, name, parent.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(parent),
         level});
    // table_ is non-null here, set by the table() calls above. Adding the unit keeps later calls
    // in the same turn in step: a second CreateUnit under the same parent counts it among the
    // siblings.
    table_->add({code, name, parent, level, isJob});
    return code;
}

// Factory returning the organisation service behind the host interface.
std::unique_ptr<host::TUnitInstitution> UnitInstitution(Connection& conn,
                                                        host::IDialogService& dialogs) {
    return std::make_unique<TOrganisation>(conn, dialogs);
}

}  // namespace vv::hostapp
