#pragma once

#include "dataset/DatasetTypes.h"

#include <QAbstractTableModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace vv::reminders {

// One column of an in-memory table.
struct ClientFieldDef {
    QString name;  // upper case
    FieldType type = FieldType::Text;
    int size = 0;
};

// Rows kept in memory only (the probation list is filtered row by row in code, so it cannot
// be a query): field definitions, then rows appended and filled by field name.
class TClientTable : public QObject {
    Q_OBJECT
public:
    explicit TClientTable(QObject* parent = nullptr) : QObject(parent) {}

    bool isActive() const { return active_; }
    // Deletes every row, drops the field definitions and closes the table.
    void clear();
    void addFieldDef(const ClientFieldDef& def);
    const QList<ClientFieldDef>& fieldDefs() const { return defs_; }
    // Opens the table empty with the field definitions given so far.
    void createDataSet();

    int fieldIndex(const QString& name) const;  // -1 when none
    int recordCount() const { return static_cast<int>(rows_.size()); }
    // Appends a row of nulls and returns its index; views learn of it at post().
    int appendRow();
    // Stores a value in a row; DatasetError for an unknown field or a closed table.
    void setValue(int row, const QString& field, const QVariant& value);
    // The rows appended or changed are complete: views reread them.
    void post() { emit changed(); }
    QVariant value(int row, const QString& field) const;
    QVariant valueAt(int row, int field) const { return rows_.at(row).at(field); }

signals:
    // The definitions or the rows changed; views reread everything.
    void changed();

private:
    QList<ClientFieldDef> defs_;
    QList<QVariantList> rows_;
    bool active_ = false;
};

// A grid's read-only view of an in-memory table: the fields shown, in order, with captions.
// Dates show as yyyy-MM-dd.
class TClientTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TClientTableModel(TClientTable& table, QObject* parent = nullptr);

    // Fields shown in this order; names the table does not have show empty cells.
    void setFields(const QStringList& fields, const QStringList& captions);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void relink();

    QPointer<TClientTable> table_;
    QStringList fields_;
    QStringList captions_;
    QList<int> columns_;  // column -> field index in the table, -1 when missing
};

}  // namespace vv::reminders
