#pragma once

// The database a benchmark measures: the URL given on the command line, or (without one) a
// temporary SQLite file with --persons N generated persons (100,000 by default), removed when
// the benchmark ends.

#include "db/Connection.h"
#include "schema/Setup.h"
#include "seed/Seed.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

namespace vv::bench {

class BenchDatabase {
public:
    // Throws DbError when the database cannot be made or opened.
    BenchDatabase(const QStringList& args, QTextStream& err) {
        int persons = 100000;
        for (int i = 0; i < args.size(); ++i) {
            if (args.at(i) == QLatin1String("--persons") && i + 1 < args.size())
                persons = args.at(++i).toInt();
            else
                url_ = args.at(i);
        }
        if (!url_.isEmpty())
            return;
        if (!dir_.isValid())
            throw DbError(QStringLiteral("cannot create a temporary folder"));
        url_ = QStringLiteral("sqlite:") + dir_.filePath(QStringLiteral("bench.db"));
        auto conn = Connection::open(url_);
        initializeDatabase(*conn);
        err << "generating " << persons << " persons..." << Qt::endl;
        seed::seedDemo(*conn, persons, 4242u);
    }

    const QString& url() const { return url_; }

private:
    QTemporaryDir dir_;
    QString url_;
};

}  // namespace vv::bench
