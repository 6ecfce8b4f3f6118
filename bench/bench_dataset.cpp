// Opens "select * from jc_employee" through the Dataset and through a bare forward-only
// QSqlQuery that reads every value, in the same run, and prints the time ratio and the
// Dataset's bytes per cell beyond the text itself.
//
//   vv_bench_dataset            generate 100,000 persons in a temporary SQLite database
//   vv_bench_dataset URL        measure an existing database
//   vv_bench_dataset --persons N

#include "BenchDatabase.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

const QString kSql = QStringLiteral("select * from jc_employee");

// Reads every value of every row, as a window filling its own cache would have to.
qint64 runBare(vv::Connection& conn, int& rows) {
    QSqlQuery q = conn.newQuery();
    q.setForwardOnly(true);
    if (!q.exec(kSql))
        throw vv::DbError(QStringLiteral("bare query failed"), kSql);
    const int cols = q.record().count();
    qint64 checksum = 0;
    rows = 0;
    while (q.next()) {
        for (int i = 0; i < cols; ++i) {
            const QVariant v = q.value(i);
            checksum += v.isNull() ? 1 : 2;
        }
        ++rows;
    }
    return checksum;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    try {
        const vv::bench::BenchDatabase db(app.arguments().mid(1), err);
        const QString url = db.url();
        auto conn = vv::Connection::open(url);

        // Warm the page cache so neither side pays for the first read from disk.
        int rows = 0;
        runBare(*conn, rows);

        qint64 bestBare = std::numeric_limits<qint64>::max();
        qint64 bestDataset = std::numeric_limits<qint64>::max();
        qint64 bytes = 0;
        int fields = 0;
        int datasetRows = 0;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            t.start();
            runBare(*conn, rows);
            bestBare = std::min(bestBare, t.nsecsElapsed());

            t.restart();
            vv::Dataset ds(*conn);
            ds.setSql(kSql);
            ds.open();
            bestDataset = std::min(bestDataset, t.nsecsElapsed());
            datasetRows = ds.recordCount();
            fields = ds.fieldCount();
            bytes = ds.memoryBytes();
        }
        if (datasetRows != rows)
            throw vv::DbError(QStringLiteral("dataset saw %1 rows, the bare query %2")
                                  .arg(datasetRows)
                                  .arg(rows));

        const double ratio =
            static_cast<double>(bestDataset) / static_cast<double>(std::max<qint64>(bestBare, 1));
        const double cells = static_cast<double>(rows) * fields;
        const double perCell = cells > 0 ? static_cast<double>(bytes) / cells : 0.0;
        out << "database:        " << vv::DbUrl::parse(url).toString() << Qt::endl;
        out << "rows x fields:   " << rows << " x " << fields << Qt::endl;
        out << "bare query:      " << QString::number(bestBare / 1e6, 'f', 1) << " ms" << Qt::endl;
        out << "dataset open:    " << QString::number(bestDataset / 1e6, 'f', 1) << " ms"
            << Qt::endl;
        out << "dataset memory:  " << bytes << " bytes beyond the text" << Qt::endl;
        out << QStringLiteral("rows=%1 dataset_vs_bare=%2 bytes_per_cell=%3")
                   .arg(rows)
                   .arg(ratio, 0, 'f', 2)
                   .arg(perCell, 0, 'f', 1)
            << Qt::endl;
        return 0;
    } catch (const vv::DbError& e) {
        err << "vv_bench_dataset: " << e.message() << Qt::endl;
        return 1;
    }
}
