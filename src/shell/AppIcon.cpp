#include "shell/AppIcon.h"

#include <QPainter>

namespace corvane {

QPixmap DrawApplicationIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);  // drawn on the 64 x 64 grid of the SVG

    QLinearGradient tile(0, 0, 64, 64);
    tile.setColorAt(0.0, QColor(0x1c, 0x52, 0x64));
    tile.setColorAt(1.0, QColor(0x0e, 0x26, 0x3a));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    QPen arc(QColor(0x78, 0xc8, 0xd7), 4.0);
    arc.setCapStyle(Qt::RoundCap);
    p.setPen(arc);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const double r = 14.0 + 9.0 * i;
        p.drawArc(QRectF(16 - r, 32 - r, 2 * r, 2 * r), -55 * 16, 110 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0xb4, 0x46));
    p.drawRoundedRect(QRectF(8, 25, 16, 14), 3, 3);
    p.end();
    return pixmap;
}

QIcon ApplicationIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(DrawApplicationIcon(size));
    }
    return icon;
}

}  // namespace corvane
