#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

class QAction;
class QListView;

namespace vv {
class Dataset;
}

namespace vv::host {
class TFormatGridEdit;
}

namespace vv::hub {
class TVavavaRoriDM;
}

namespace vv::employee {

// The section of the user tables: the list of the tables in use (JC_EmployeeTables) and the
// grid of the chosen table's rows of the shown person. Choosing a table stores a waiting row
// of the previous one first; new rows belong to the person and get a hidden row key.
class UserTableSection : public QWidget {
    Q_OBJECT
public:
    // empId gives the shown person (null: none); add and del are the window's row commands;
    // registryPrefix names the stored grid layouts (followed by the table name).
    UserTableSection(hub::TVavavaRoriDM& hub, Dataset& tableNames, std::function<QVariant()> empId,
                     QAction* add, QAction* del, const QString& registryPrefix,
                     QWidget* parent = nullptr);

    QListView* list() const { return list_; }
    host::TFormatGridEdit* grid() const { return grid_; }
    // The rows of the table shown; nullptr while none is.
    Dataset* rows() const;
    bool isRowEditing() const;

    // Shows a table of the list for the shown person (-1: the chosen one again); nothing
    // without a person or without tables.
    void ShowUserTable(int row);
    // Stores a waiting row, giving it the person when it has none; false when none waited.
    bool storeRow();
    // Drops a waiting row.
    void cancelRow();
    void addRow();
    // Deletes the current row (a stored one after asking).
    void deleteRow();
    void setReadOnly(bool readOnly);

signals:
    // The rows of the shown table went into or out of editing.
    void editingChanged();

private:
    hub::TVavavaRoriDM& hub_;
    Dataset& tableNames_;
    std::function<QVariant()> empId_;
    QString registryPrefix_;
    QListView* list_ = nullptr;
    host::TFormatGridEdit* grid_ = nullptr;
    bool readOnly_ = false;
};

}  // namespace vv::employee
