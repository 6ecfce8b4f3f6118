#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace vv {
class Connection;
}

namespace vv::hostapp {

// One value of a coded column: what is stored and what the user reads.
struct CodeItem {
    QVariant stored;
    QString display;
};

// The values of one edit style, in the order a drop-down offers them.
class CodeMap {
public:
    void add(const QVariant& stored, const QString& display);
    const QList<CodeItem>& items() const { return items_; }
    bool isEmpty() const { return items_.isEmpty(); }
    // The text shown for a stored value; nothing when the value is not one of the codes.
    std::optional<QString> display(const QVariant& stored) const;
    // Index in items() of a stored value, or -1.
    int indexOf(const QVariant& stored) const;

    // Stored values compare as text: 5, 5.0 and "5" are the same code, surrounding blanks
    // do not count.
    static QString keyOf(const QVariant& value);

private:
    // The items_ index of a value, or -1; numbers go by value without making a text key.
    int find(const QVariant& stored) const;

    QList<CodeItem> items_;
    QHash<QString, int> index_;     // keyOf(stored) -> items_ index
    QHash<qlonglong, int> number_;  // the same for keys that are whole numbers
};

// The PBCATEDT edit styles of one connection, resolved into code maps and kept for the
// life of the connection (grids open and close often; the dictionaries rarely change):
//  - type 87, a fixed list: display texts at the even sequence numbers, stored values at
//    the odd ones after them (sequence 1 is the list header);
//  - type 88, a lookup: table at sequence 1, key column at 2, display column at 3; the
//    data dictionary is read for the category the style name gives (WHERECODE="XX").
// Other styles (check boxes, masks) do not code their values.
class CodedValues {
public:
    static CodedValues& of(Connection& conn);
    // Drops what was read for a connection (after a dictionary or a style was edited).
    static void forget(const Connection& conn);

    // The codes of a style; nullptr when the style does not code its values, is unknown,
    // or names a table the database does not have (a warning is logged then).
    std::shared_ptr<const CodeMap> map(const QString& styleName);

private:
    explicit CodedValues(Connection& conn) : conn_(conn) {}
    struct StyleRow {
        int type = 0;
        QHash<int, QString> values;  // sequence -> PBE_EDIT
    };
    void loadStyles();
    std::shared_ptr<const CodeMap> resolve(const QString& name, const StyleRow& style);
    std::shared_ptr<const CodeMap> readLookup(const QString& table, const QString& keyColumn,
                                              const QString& displayColumn,
                                              const QString& category);

    Connection& conn_;
    bool stylesLoaded_ = false;
    QHash<QString, StyleRow> styles_;                      // upper-case style name
    QHash<QString, std::shared_ptr<const CodeMap>> maps_;  // upper-case style name
};

}  // namespace vv::hostapp
