#pragma once

#include <QString>

namespace vv {
class Connection;
class Dataset;
}  // namespace vv

namespace vv::host {
class IMainApp;
class TAppManager;
}  // namespace vv::host

namespace vv::hub {

// What a row of JC_EMPLOYEECHANGES records (its ACTION column).
enum ChangeAction : int {
    kChangeModified = 0,  // the values before a modification
    kChangeDeleted = 1,   // the values at deletion
};

// Creates JC_EMPLOYEECHANGES (the employee change table: ID, ACTION, then every column of
// jc_employee with its type) and its column-label rows in PBCATCOL, when the table does not
// exist yet. Errors end the sequence silently; start-up goes on.
void CreateRunTimeTables(Connection& conn);

// The post category of a post (jc_UnitAddress.RelationID of the post's code); -1 unless
// exactly one row names the post.
int GetJobCoID(Connection& conn, const QString& unitCode);

// The report text of a post-category change: "LogJobCoHistory", the operator's yes/no flag
// ("TRUE"/"FALSE"), the person, the category and the whole day of the date, separated by "\r".
QString JobCoHistoryText(bool operatorFlag, int empId, int jobCoId, double date);

// Sends the post-category report to the host's server. Nothing is sent, and true is
// returned, when no server is configured; false when the server could not be reached.
bool LogJobCoHistory(host::TAppManager& app, int empId, int jobCoId, double date);

// The employee change log: copies of employee rows taken before they are overwritten or
// deleted, and putting such a copy back. The hub keeps one for its lifetime; the list of
// columns that jc_employee and the change table share is read at the first log call and
// kept, so a column added to jc_employee later is not logged until the next start.
class ChangeLog {
public:
    ChangeLog(Connection& conn, host::IMainApp& app);

    Connection& connection() const { return conn_; }
    host::IMainApp& mainApp() const { return app_; }

    // Logs the row of jc_employee with this EMPID as the database holds it; CREATEUSER of the
    // change row is the current operator. A person without a row logs nothing. Database
    // errors reach the caller (whose save then does not happen).
    void VavavaRorirChangeLog(int empId, int action);
    // Logs the current row of an open query instead: its non-null fields that the change
    // table also has.
    void VavavaRorirChangeLog(const Dataset& dataSet, int action);

    // Copies the change row at source's cursor into target: appended as a new row for a
    // deletion, over target's current row for a modification, then posted through target's
    // own save path. False when target holds unsaved work (the operator is told) or the copy
    // failed (target is then left in its editing state); true otherwise.
    bool VavavaRorirRestore(Dataset& source, Dataset& target);

    // The shared column list, empty before the first log call.
    const QString& commonColumns() const { return columns_; }

private:
    void buildColumnList();

    Connection& conn_;
    host::IMainApp& app_;
    QString columns_;
};

}  // namespace vv::hub
