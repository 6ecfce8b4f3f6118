#pragma once

#include "reminders/ReminderRules.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QAbstractItemModel;
class QLabel;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace vv {
class DateEdit;
class DatasetModel;
}  // namespace vv

namespace vv::host {
class IDialogService;
class IMainApp;
}  // namespace vv::host

namespace vv::reminders {

class TReminderQueries;

// The common frame of the three reminder windows: a top panel with the date fields and the
// buttons query (SpeedButton1), print preview (SpeedButton2), close (SpeedButton3) and save
// the no-notify date (SpeedButton4), and below it the list with a count of the persons.
//
// The window stays on top, opens centred with at least 615 x 384 pixels; Esc closes (hides)
// it, F5 reads the list again, a right click on the list with no modifier key opens the
// host's grid menu. The list shows the reminder's shared query, so the rows a start-up check
// found are what the window shows; a window that opens without them runs its own query when
// it is first shown. The unit list of the operator is read each time the window queries.
class TReminderFrm : public QWidget {
    Q_OBJECT
public:
    TReminderFrm(ReminderKind kind, TReminderQueries& queries, host::IMainApp* app,
                 QWidget* parent = nullptr);
    ~TReminderFrm() override;

    ReminderKind kind() const { return kind_; }
    DateEdit* deEnd = nullptr;
    DateEdit* deNoNotify = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QTableView* grid() const { return grid_; }
    QLabel* countLabel() const { return count_; }

    // Query: the list for the window's dates.
    void SpeedButton1Click();
    // Print preview of the list.
    void SpeedButton2Click();
    void SpeedButton3Click() { close(); }
    // Writes the no-notify date into the reminder's file (nothing when the field is empty).
    void SpeedButton4Click();
    // F5: the list's query again, as it was last run.
    void RefreshList();

    // The start-up check filled the list: the first show keeps those rows.
    void setShowsStartupRows() { fresh_ = false; }

protected:
    // The list's query for the window's dates.
    virtual void runQuery() = 0;
    // The model over the list and the number of persons in it.
    virtual QAbstractItemModel* listModel() = 0;
    virtual int personCount() const = 0;

    // Lays out a caption whose runs of blanks stand for the editors, in order.
    QWidget* captionWithEditors(const QString& text, const QList<QWidget*>& editors);
    // The top panel's first row; the window adds its date caption there.
    QVBoxLayout* panelLayout() const { return panel_; }
    // Call at the end of the subclass constructor: the list, its columns and the layout.
    void finishLayout();
    // The list's fields and their captions, in the order the list shows them.
    struct ListFields {
        QStringList fields;
        QStringList captions;
    };
    ListFields listFields() const;
    // A read-only dataset model over the list's rows that shows the list's columns.
    void showListColumns(DatasetModel& model) const;
    // Runs a handler; database errors go to the host's error display.
    void guarded(const std::function<void()>& work);

    TReminderQueries& queries_;
    host::IMainApp* app_;
    // The operator's units for the window's command, read each time a list is built: a grant
    // changed meanwhile applies to the next query.
    QStringList units() const;

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateCount();
    void restoreLayout();
    void saveLayout();

    ReminderKind kind_;
    QVBoxLayout* panel_ = nullptr;
    QTableView* grid_ = nullptr;
    QLabel* count_ = nullptr;
    bool fresh_ = true;
    bool placed_ = false;
    bool layoutRestored_ = false;
    bool userLayout_ = false;  // the columns as the user arranged them (or stored)
    bool arranging_ = false;   // our own sizing, not the user's
};

}  // namespace vv::reminders
