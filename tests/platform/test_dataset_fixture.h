/*
 * Builds a fresh three-table schema on the backend under test for each dataset test, and offers
 * helpers that open datasets over it and read back what they stored. SetUp runs first. It creates
 * DS_PERSON, DS_UNIT and DS_EDU with column types taken from the connection's dialect, then
 * inserts three persons, two units and three education levels. Tests then call open or persons to
 * get an opened Dataset, and dump or stored to compare table contents through plain queries.
 */
#pragma once

// Small tables shared by the dataset tests: persons with every field type, units and
// education levels for lookups and dictionary selectors.

#include "TestDb.h"

#include "dataset/Dataset.h"
#include "util/DateSerial.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

namespace vv::test {

class DatasetTest : public BackendTest {
protected:
    // Overridden to false; SetUp then creates every table these tests read.
    bool wantSchema() const override { return false; }

    void SetUp() override {
        BackendTest::SetUp();
        // When the base setup has skipped the test, no tables are created and the test body does
        // not run.
        if (IsSkipped())
            return;
        const SqlDialect& d = conn().dialect();
        // The integer type is built once and reused for DS_PERSON.ID, EDUCATION and DS_EDU.ID, so
        // EDUCATION has the same type as the DS_EDU key it is looked up by.
        const QString integer = d.typeName(ColType::Integer, 0, 0);
        conn().exec(QStringLiteral("create table DS_PERSON (ID %1 not null primary key, "
                                   "NAME %2 not null, UNITCODE %3, BIRTHDAY %4, SALARY %5, "
                                   "EDUCATION %1, ISLEADER %6, NOTE %7, PHOTO %8)")
                        .arg(integer, d.typeName(ColType::Text, 30, 0),
                             d.typeName(ColType::Text, 10, 0), d.typeName(ColType::DateTime, 0, 0),
                             d.typeName(ColType::Numeric, 10, 2), d.typeName(ColType::Text, 2, 0),
                             d.typeName(ColType::Memo, 0, 0), d.typeName(ColType::Blob, 0, 0)));
        conn().exec(QStringLiteral("create table DS_UNIT (UNITCODE %1 not null primary key, "
                                   "UNITNAME %2)")
                        .arg(d.typeName(ColType::Text, 10, 0), d.typeName(ColType::Text, 50, 0)));
        conn().exec(QStringLiteral("create table DS_EDU (ID %1 not null primary key, NAME %2)")
                        .arg(integer, d.typeName(ColType::Text, 20, 0)));

        const QString person = QStringLiteral(
            "insert into DS_PERSON (ID, NAME, UNITCODE, BIRTHDAY, SALARY, EDUCATION, ISLEADER) "
            "values (?, ?, ?, ?, ?, ?, ?)");
        // The rows cover each case the tests trace. Person 1 has every field. Person 2 has no
        // birthday. Person 3 has no salary, education or leader flag. Persons 1 and 3 share unit
        // U1.
        conn().exec(person,
                    {1, QStringLiteral("张三"), QStringLiteral("U1"),
                     QDateTime(QDate(1980, 5, 1), QTime(0, 0)), 1234.5, 1, QStringLiteral("是")});
        conn().exec(person, {2, QStringLiteral("李四"), QStringLiteral("U2"), QVariant(), 800, 2,
                             QStringLiteral("否")});
        conn().exec(person, {3, QStringLiteral("王五"), QStringLiteral("U1"),
                             QDateTime(QDate(1992, 11, 30), QTime(8, 15)), QVariant(), QVariant(),
                             QVariant()});
        const QString unit =
            QStringLiteral("insert into DS_UNIT (UNITCODE, UNITNAME) values (?, ?)");
        conn().exec(unit, {QStringLiteral("U1"), QStringLiteral("总公司")});
        conn().exec(unit, {QStringLiteral("U2"), QStringLiteral("分公司")});
        const QString edu = QStringLiteral("insert into DS_EDU (ID, NAME) values (?, ?)");
        conn().exec(edu, {1, QStringLiteral("本科")});
        conn().exec(edu, {2, QStringLiteral("硕士")});
        conn().exec(edu, {3, QStringLiteral("博士")});
    }

    // Creates, configures and opens the dataset in that order, and hands ownership to the caller.
    // Key fields default to ID, which suits DS_PERSON and DS_EDU; callers over DS_UNIT pass
    // UNITCODE.
    std::unique_ptr<Dataset> open(const QString& sql,
                                  const QStringList& keys = {QStringLiteral("ID")}) {
        auto ds = std::make_unique<Dataset>(conn());
        ds->setSql(sql);
        ds->setKeyFields(keys);
        ds->open();
        return ds;
    }
    // Ordered by ID, so record numbers 0, 1 and 2 are persons 1, 2 and 3.
    std::unique_ptr<Dataset> persons() {
        return open(QStringLiteral("select * from DS_PERSON order by ID"));
    }

    // The rows of a query as "a|b|c" lines, read with a plain query, so that what the
    // dataset wrote is checked independently of the dataset. Dates print as ISO text on
    // both backends, null as "-".
    QString dump(const QString& sql) {
        QStringList lines;
        QSqlQuery q = conn().select(sql);
        while (q.next()) {
            QStringList cells;
            const int columns = q.record().count();
            for (int i = 0; i < columns; ++i) {
                const QVariant v = q.value(i);
                if (v.isNull())
                    cells << QStringLiteral("-");
                else if (v.typeId() == QMetaType::QDateTime)
                    cells << DateSerial::toIsoText(v.toDateTime());
                else
                    cells << v.toString();
            }
            lines << cells.join(QLatin1Char('|'));
        }
        return lines.join(QLatin1Char('\n'));
    }
    // Reads the given DS_PERSON columns in ID order; on the fixture rows, stored("ID, NAME") gives
    // "1|张三\n2|李四\n3|王五".
    QString stored(const QString& columns) {
        return dump(QStringLiteral("select %1 from DS_PERSON order by ID").arg(columns));
    }
};

}  // namespace vv::test
