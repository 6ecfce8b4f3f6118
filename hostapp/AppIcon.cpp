/*
 * Paints the application icon with QPainter at several pixel sizes and gathers them into one
 * QIcon, so each size is drawn sharp rather than scaled from a single bitmap.
 */
#include "hostapp/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vv::hostapp {

namespace {

// Drawn on a 128 x 128 grid, as packaging/vavavarori.svg.
QPixmap drawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling the painter lets every coordinate below stay on the 128 grid whatever the pixel
    // size; at 16 pixels, for example, one grid unit is 0.125 px.
    p.scale(size / 128.0, size / 128.0);
    p.setPen(Qt::NoPen);
    const QColor blue(0x2f, 0x6d, 0xb3);
    p.setBrush(blue);
    p.drawRoundedRect(QRectF(8, 8, 112, 112), 18, 18);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(26, 22, 76, 86), 6, 6);
    p.setBrush(blue);
    p.drawEllipse(QPointF(64, 50), 14, 14);
    QPainterPath body;
    body.moveTo(40, 94);
    body.cubicTo(40, 74, 88, 74, 88, 94);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(0xf2, 0xb1, 0x34));
    p.drawRoundedRect(QRectF(26, 22, 76, 10), 5, 5);
    return pixmap;
}

}  // namespace

QIcon applicationIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(drawIcon(size));
    return icon;
}

}  // namespace vv::hostapp
