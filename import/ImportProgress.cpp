/*
 * Provides a modal progress dialog that an import loop drives by calling update() after rows. Each
 * painting call pumps the event queue, so a click on "取消" can run in the middle of the import and
 * set the flag that update() then returns. Repaints are throttled against a clock started in the
 * constructor, and timeLeft() turns elapsed time and rows done into a rounded-up estimate by
 * linear extrapolation.
 */
#include "import/ImportProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vv::import {

TImportProgress::TImportProgress(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("正在导入"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lblProgress"));
    bar_ = new QProgressBar(this);
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    resize(360, 120);
    clock_.start();
}

// Assumes every row costs the same. For example, 10000 ms for 25 of 100 rows gives 10000*75/25 =
// 30000 ms, and (30000+999)/1000 rounds up to 30 s. Nothing done yet shows the estimating text;
// done reaching a positive total shows "0 秒".
QString TImportProgress::timeLeft(qint64 elapsedMs, int done, int total) {
    if (done <= 0 || total <= done)
        return done >= total && total > 0 ? QStringLiteral("0 秒") : QStringLiteral("正在估算");
    const qint64 seconds = (elapsedMs * (total - done) / done + 999) / 1000;
    if (seconds >= 3600)
        return QStringLiteral("约 %1 小时 %2 分").arg(seconds / 3600).arg(seconds % 3600 / 60);
    if (seconds >= 60)
        return QStringLiteral("约 %1 分 %2 秒").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("约 %1 秒").arg(seconds);
}

bool TImportProgress::update(int done, int total) {
    const qint64 now = clock_.elapsed();
    // Painting every row would cost more than the row itself.
    if (done == 0 || done >= total || lastPaint_ < 0 || now - lastPaint_ >= 100) {
        lastPaint_ = now;
        // A total of 0 would give a 0..0 range, which QProgressBar draws as a busy indicator.
        bar_->setRange(0, std::max(total, 1));
        bar_->setValue(done);
        label_->setText(QStringLiteral("已导入 %1/%2 条记录，剩余时间：%3")
                            .arg(done)
                            .arg(total)
                            .arg(timeLeft(now, done, total)));
        QCoreApplication::processEvents();
    }
    return !cancelled_;
}

QString TImportProgress::text() const {
    return label_->text();
}

}  // namespace vv::import
