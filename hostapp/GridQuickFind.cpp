#include "hostapp/GridQuickFind.h"

#include "dataset/Dataset.h"
#include "dataset/DatasetModel.h"
#include "hostapp/CodedValues.h"
#include "hostapp/FormatGridEditModels.h"
#include "hostapp/GridExport.h"
#include "util/DateSerial.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace vv::hostapp {

namespace {

// One column of the quick find: whether a row's cell shows a text containing the needle,
// without asking the models for every cell. Numbers and dates show only digits, '-' (and for
// doubles '.', 'e', '+'), so a needle with any other character never matches them; coded
// columns match when their code's name holds the needle, or, for a value that is none of the
// codes, when the value as stored does; plain texts are searched where they are kept. What
// cannot be decided so is asked of the grid's models.
class FindColumn {
public:
    FindColumn(const GridDisplayProxy& display, const Dataset& ds, int column,
               const QString& needle)
        : display_(display), ds_(ds), column_(column), needle_(needle) {
        if (const auto* model = qobject_cast<const DatasetModel*>(display.sourceModel()))
            field_ = model->fieldOfColumn(column);
        if (field_ < 0 || ds.fieldKind(field_) != FieldKind::Data)
            return;
        codes_ = display.codesOf(column);
        const auto only = [&](QStringView allowed) {
            return std::all_of(needle.begin(), needle.end(),
                               [&](QChar c) { return allowed.contains(c); });
        };
        switch (ds.fieldType(field_)) {
            case FieldType::Text:
                kind_ = codes_ ? Kind::CodedText : Kind::Text;
                break;
            case FieldType::Integer:
                kind_ = Kind::Number;
                numeric_ = only(u"0123456789-");
                break;
            case FieldType::DateTime:
                if (!codes_) {
                    kind_ = Kind::Day;
                    numeric_ = only(u"0123456789-");
                }
                break;
            case FieldType::Double:
                if (!codes_ && !only(u"0123456789-.e+"))
                    kind_ = Kind::Never;
                break;
            default:
                break;
        }
        if (!codes_)
            return;
        // The codes whose name holds the needle.
        for (const CodeItem& item : codes_->items()) {
            if (!item.display.contains(needle))
                continue;
            const QString key = CodeMap::keyOf(item.stored);
            bool ok = false;
            const qlonglong n = key.toLongLong(&ok);
            if (ok && QString::number(n) == key)
                numberKeys_.insert(n);
            textKeys_ << key;
        }
    }

    bool matches(int row) const {
        switch (kind_) {
            case Kind::Never:
                return false;
            case Kind::Text:
                return ds_.textAt(row, field_).contains(needle_);
            case Kind::CodedText: {
                const QStringView text = ds_.textAt(row, field_);
                if (text.isEmpty())
                    return false;
                const QStringView key = text.trimmed();
                for (const QString& k : textKeys_)
                    if (key == k)
                        return true;
                // A text that is none of the codes shows as stored.
                if (!text.contains(needle_))
                    return false;
                return !codes_->display(text.toString()).has_value();
            }
            case Kind::Number: {
                const QVariant v = ds_.valueAt(row, field_);
                if (v.isNull())
                    return false;
                const qlonglong n = v.toLongLong();
                if (codes_) {
                    if (numberKeys_.contains(n))
                        return true;
                    if (!numeric_ || codes_->indexOf(v) >= 0)
                        return false;
                }
                return numeric_ && QString::number(n).contains(needle_);
            }
            case Kind::Day: {
                if (!numeric_)
                    return false;
                const double serial = ds_.serialAt(row, field_);
                return serial != 0 &&
                       DateSerial::dayText(DateSerial::toDate(serial)).contains(needle_);
            }
            case Kind::Generic:
                break;
        }
        return shownText(row).contains(needle_);
    }

    QString shownText(int row) const {
        return GridCellText(display_, display_.index(row, column_));
    }

private:
    enum class Kind { Generic, Never, Text, CodedText, Number, Day };

    const GridDisplayProxy& display_;
    const Dataset& ds_;
    int column_;
    const QString& needle_;
    int field_ = -1;
    Kind kind_ = Kind::Generic;
    bool numeric_ = false;
    std::shared_ptr<const CodeMap> codes_;
    QSet<qlonglong> numberKeys_;
    QStringList textKeys_;
};

}  // namespace

int FindInGrid(const GridDisplayProxy& display, const QList<GridFindColumn>& wanted,
               const QString& text, const GridFindHit& hit) {
    const auto* model = qobject_cast<const DatasetModel*>(display.sourceModel());
    const Dataset* ds = model ? model->dataset() : nullptr;
    if (text.isEmpty() || !ds || !ds->isOpen())
        return 0;
    std::vector<FindColumn> columns;
    for (const GridFindColumn& c : wanted)
        columns.emplace_back(display, *ds, c.column, text);
    // Column by column (the cache keeps columns together), each row taking the first column
    // in the order given that holds the text.
    const int rows = display.rowCount();
    std::vector<int> first(static_cast<std::size_t>(rows), -1);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const FindColumn& column = columns[i];
        for (int r = 0; r < rows; ++r) {
            int& at = first[static_cast<std::size_t>(r)];
            if (at < 0 && column.matches(r))
                at = static_cast<int>(i);
        }
    }
    int found = 0;
    for (int r = 0; r < rows; ++r) {
        const int i = first[static_cast<std::size_t>(r)];
        if (i < 0)
            continue;
        ++found;
        if (hit)
            hit(r, wanted.at(i).field, columns[static_cast<std::size_t>(i)].shownText(r));
    }
    return found;
}

}  // namespace vv::hostapp
