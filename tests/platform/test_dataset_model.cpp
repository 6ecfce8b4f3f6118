// The grid model over a dataset: rows, captions, edits through the model, the view's cursor.

#include "test_dataset_fixture.h"

#include "dataset/DatasetModel.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <string>
#include <vector>

using namespace vv;
using vv::test::DatasetTest;

namespace {

// Checks a DatasetModel's column choice, captions, display and edit roles, and read-only
// calculated columns. It also checks that row signals follow dataset changes and that cell edits
// go through the dataset.
TEST_P(DatasetTest, ModelShowsRowsAndEditsThroughTheDataset) {
    auto ds = persons();
    ds->addCalcField(QStringLiteral("TAG"),
                     [](const Dataset&) { return QVariant(QStringLiteral("t")); });
    DatasetModel model(*ds);
    // Six names give five columns: "name" resolves to NAME, and MISSING, which matches no field,
    // is dropped.
    model.setFields({QStringLiteral("ID"), QStringLiteral("name"), QStringLiteral("BIRTHDAY"),
                     QStringLiteral("SALARY"), QStringLiteral("TAG"), QStringLiteral("MISSING")});
    // The provider is called with the field's own spelling, NAME, though the field was listed as
    // "name". An empty caption falls back to the field name, as column 0 shows.
    model.setCaptionProvider([](const QString& f) {
        return f == QLatin1String("NAME") ? QStringLiteral("姓名") : QString();
    });
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("姓名"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID"));
    // Dates display as yyyy-MM-dd text and null as an invalid variant, while EditRole gives the
    // QDate itself.
    EXPECT_EQ(model.index(0, 2).data().toString(), QStringLiteral("1980-05-01"));
    EXPECT_FALSE(model.index(1, 2).data().isValid());
    EXPECT_EQ(model.index(2, 2).data().toString(), QStringLiteral("1992-11-30"));
    EXPECT_EQ(model.index(2, 2).data(Qt::EditRole).toDate(), QDate(1992, 11, 30));
    EXPECT_EQ(model.index(0, 3).data().toString(), QStringLiteral("1234.5"));
    // The calculated TAG column is read-only, while plain fields are editable.
    EXPECT_FALSE(model.flags(model.index(0, 4)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    std::vector<std::string> log;
    QObject::connect(
        &model, &QAbstractItemModel::rowsInserted,
        [&log](const QModelIndex&, int first, int) { log.push_back("+" + std::to_string(first)); });
    QObject::connect(
        &model, &QAbstractItemModel::rowsRemoved,
        [&log](const QModelIndex&, int first, int) { log.push_back("-" + std::to_string(first)); });
    QObject::connect(&model, &QAbstractItemModel::modelReset,
                     [&log] { log.emplace_back("reset"); });
    ASSERT_TRUE(ds->append());
    EXPECT_EQ(model.rowCount(), 4);
    ds->cancel();
    EXPECT_EQ(model.rowCount(), 3);
    ASSERT_TRUE(ds->locate(QStringLiteral("ID"), 3));
    ASSERT_TRUE(ds->remove());
    EXPECT_EQ(model.rowCount(), 2);
    ASSERT_TRUE(ds->refresh());
    // Expected sequence: append inserts row 3, cancel removes it, deleting person 3 removes row 2,
    // and refresh resets the whole model.
    EXPECT_EQ(log, (std::vector<std::string>{"+3", "-3", "-2", "reset"}));

    // A cell edit moves the cursor, edits the field; posting stores it.
    ASSERT_TRUE(model.setData(model.index(1, 1), QStringLiteral("李四新")));
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_EQ(ds->state(), DatasetState::Edit);
    EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("李四新"));
    // Another row's cell: the pending edit is posted on the way.
    ASSERT_TRUE(model.setData(model.index(0, 2), QDate(1981, 6, 1)));
    EXPECT_EQ(ds->recNo(), 0);
    ASSERT_TRUE(ds->post());
    // Person 3 was deleted, so only persons 1 and 2 remain; person 2's birthday stays null.
    EXPECT_EQ(stored(QStringLiteral("ID, NAME, BIRTHDAY")),
              QStringLiteral("1|张三|1981-06-01 00:00:00\n2|李四新|-"));
    // Writing to the calculated column is refused by returning false, not by throwing.
    EXPECT_FALSE(model.setData(model.index(0, 4), QStringLiteral("x")));
}

// Checks the two-way link between the selection's current index and the dataset's record number.
TEST_P(DatasetTest, ModelKeepsViewAndCursorTogether) {
    auto ds = persons();
    DatasetModel model(*ds);
    QItemSelectionModel selection(&model);
    model.setSelectionModel(&selection);
    EXPECT_EQ(selection.currentIndex().row(), 0);
    ds->last();
    EXPECT_EQ(selection.currentIndex().row(), 2);
    selection.setCurrentIndex(model.index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(ds->recNo(), 1);

    // A refused post keeps the dataset on its row, and the view comes back to it.
    QObject::connect(ds.get(), &Dataset::beforePost, [](Veto& v) { v.abort(); });
    ds->edit();
    ds->field(QStringLiteral("NAME")).setValue(QStringLiteral("x"));
    selection.setCurrentIndex(model.index(0, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(ds->recNo(), 1);
    // The view is moved back only once queued events run, so the check follows processEvents.
    QCoreApplication::processEvents();
    EXPECT_EQ(selection.currentIndex().row(), 1);
}

}  // namespace
