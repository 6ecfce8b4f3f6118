/*
 * Keeps one shared notice window and a nesting counter. SHOWINFOR raises the counter and, in a
 * widget application, creates or reuses the frame, sets its text, centres it and forces it to
 * paint. ENDSHOWINFOR lowers the counter and deletes the frame only when the count returns to
 * zero. The QPointer clears itself when the frame is deleted, so the next SHOWINFOR builds a fresh
 * one.
 */
#include "hostapp/BusyNotice.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace vv::hostapp {

namespace {

int g_busyDepth = 0;
QPointer<QFrame> g_busyNotice;

bool haveGui() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

QFrame* busyNotice() {
    // Reused while it lives, so a nested call only replaces the text.
    if (g_busyNotice)
        return g_busyNotice;
    auto* frame =
        new QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    frame->setObjectName(QStringLiteral("vvBusyNotice"));
    frame->setAttribute(Qt::WA_ShowWithoutActivating);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 16, 24, 16);
    auto* label = new QLabel(frame);
    label->setObjectName(QStringLiteral("text"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    g_busyNotice = frame;
    return frame;
}

void placeNotice(QFrame* frame) {
    frame->adjustSize();
    QRect area;
    // Centred over the active window, else over the primary screen's free area; with neither, the
    // frame keeps its last position.
    if (QWidget* w = QApplication::activeWindow())
        area = w->frameGeometry();
    else if (QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    if (area.isValid())
        frame->move(area.center() - frame->rect().center());
}

}  // namespace

void SHOWINFOR(const QString& text) {
    // Counted before the GUI check, so ENDSHOWINFOR stays balanced in command-line use too.
    ++g_busyDepth;
    if (!haveGui())
        return;
    QFrame* frame = busyNotice();
    frame->findChild<QLabel*>(QStringLiteral("text"))->setText(text);
    placeNotice(frame);
    frame->show();
    frame->raise();
    // The caller is about to block the event loop: let the notice appear first.
    frame->repaint();
    // User input is held back, so no click is handled while the caller's work is pending.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ENDSHOWINFOR() {
    // An unmatched ENDSHOWINFOR is ignored instead of driving the count below zero.
    if (g_busyDepth == 0)
        return;
    if (--g_busyDepth > 0)
        return;
    delete g_busyNotice.data();
}

}  // namespace vv::hostapp
