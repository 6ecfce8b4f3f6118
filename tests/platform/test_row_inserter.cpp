// The bulk inserter stores what Qt's own binding stores, whatever the value's type, on each
// backend: straight to SQLite, or several rows to a statement elsewhere.

#include "TestDb.h"
#include "db/Connection.h"
#include "db/RowInserter.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

namespace vv::test {
namespace {

class RowInserterTest : public BackendTest {
protected:
    // Returns false from wantSchema; this suite makes its own two tables with createTable instead.
    bool wantSchema() const override { return false; }

    // Builds each column type from the dialect's type names, so one statement gives matching
    // tables on every backend: an integer key plus one column each of big integer, double, text of
    // size 20, memo, date-time and blob.
    void createTable(const QString& name) {
        const SqlDialect& d = conn().dialect();
        conn().exec(QStringLiteral("create table %1 (ID %2 primary key, N %3, F %4, S %5, M %6, "
                                   "W %7, B %8)")
                        .arg(name, d.typeName(ColType::Integer, 0, 0),
                             d.typeName(ColType::BigInt, 0, 0), d.typeName(ColType::Double, 0, 0),
                             d.typeName(ColType::Text, 20, 0), d.typeName(ColType::Memo, 0, 0),
                             d.typeName(ColType::DateTime, 0, 0), d.typeName(ColType::Blob, 0, 0)));
    }

    // Renders each row, ordered by ID, as its cells joined by '|'. A null cell is "<null>"; any
    // other cell is its text plus ":" and its byte count, so "张三" as UTF-8 text reads "张三:6". Two
    // values with the same text but different stored bytes therefore still differ.
    QStringList rows(const QString& table) {
        QStringList out;
        QSqlQuery q = conn().select(QStringLiteral("select * from %1 order by ID").arg(table));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull()
                              ? QStringLiteral("<null>")
                              : q.value(i).toString() + QLatin1Char(':') +
                                    QString::number(q.value(i).toByteArray().size()));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

// The three rows go into VIA_QT through Qt's own binding and into VIA_INSERTER through
// RowInserter, and the two tables must render alike.
TEST_P(RowInserterTest, StoresWhatQtsBindingStoresAndFailsWithTheDatabasesMessage) {
    createTable(QStringLiteral("VIA_QT"));
    createTable(QStringLiteral("VIA_INSERTER"));
    // The first row holds 2^40, past 32 bits, plus non-ASCII text, a newline, a leap-day date-time
    // and a blob with a zero byte. The third holds an empty string, quotes and a backslash, a date
    // with no time and a null blob.
    const QList<QVariantList> values = {
        {1, qlonglong(1) << 40, 1.5, QStringLiteral("张三"), QStringLiteral("多行\n文本"),
         QDateTime(QDate(2024, 2, 29), QTime(8, 30, 5)), QByteArray("\x00\x01\xff", 3)},
        // Null in each of its forms: a null variant, a null text, an invalid date.
        {2, QVariant(), QVariant(), QString(), QString(), QDateTime(), QByteArray()},
        {3, 7, -2.25, QStringLiteral(""), QStringLiteral("it's \"quoted\" \\"), QDate(1899, 12, 30),
         QVariant()},
    };
    const QStringList columns = {QStringLiteral("ID"), QStringLiteral("N"), QStringLiteral("F"),
                                 QStringLiteral("S"),  QStringLiteral("M"), QStringLiteral("W"),
                                 QStringLiteral("B")};
    for (const QVariantList& row : values)
        conn().exec(QStringLiteral("insert into VIA_QT (ID, N, F, S, M, W, B) values "
                                   "(?, ?, ?, ?, ?, ?, ?)"),
                    row);
    {
        // Two rows to a statement: one full statement and one row left for flush().
        RowInserter inserter(conn(), QStringLiteral("VIA_INSERTER"), columns, 2);
        // add gets a pointer to the row's values, which are in the same order as columns. With two
        // rows to a statement, the third row is still held after the loop.
        for (const QVariantList& row : values)
            inserter.add(row.constData());
        // Writes the one held row; without this call the comparison below would see only two rows.
        inserter.flush();
        EXPECT_EQ(rows(QStringLiteral("VIA_INSERTER")), rows(QStringLiteral("VIA_QT")));

        // Reuses ID 1, which is already stored, so the database must reject the row, whether at
        // add or at flush.
        const QVariantList again = values.first();
        try {
            inserter.add(again.constData());
            inserter.flush();
            ADD_FAILURE() << "a second row with the same key was stored";
        } catch (const DbError& e) {
            EXPECT_FALSE(e.message().trimmed().isEmpty());
        }
    }
    // Only the three first rows are stored; the rejected duplicate added nothing, even once the
    // inserter has gone out of scope.
    EXPECT_EQ(rows(QStringLiteral("VIA_INSERTER")).size(), 3);
}

VV_INSTANTIATE_BACKENDS(RowInserterTest);

}  // namespace
}  // namespace vv::test
