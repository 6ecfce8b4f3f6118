#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

namespace vv::import {

// Rows done, the total and the time left while an import runs; "取消(&C)" stops it (the
// import then rolls back everything it wrote).
class TImportProgress : public QDialog {
    Q_OBJECT
public:
    explicit TImportProgress(QWidget* parent = nullptr);

    // Shows the state and lets the window breathe; false once the operator cancelled.
    bool update(int done, int total);
    void cancel() { cancelled_ = true; }
    QString text() const;

    // "约 1 分 5 秒" and the like, from the time so far and the rows done.
    static QString timeLeft(qint64 elapsedMs, int done, int total);

private:
    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QElapsedTimer clock_;
    qint64 lastPaint_ = -1;
    bool cancelled_ = false;
};

}  // namespace vv::import
