/*
 * Keeps finished painting in QPixmapCache: the first call for a key, size and pixel ratio runs the
 * drawing callback into a pixmap, and later calls copy that pixmap until the cache drops it.
 * PaletteKey supplies the colour part of a caller's key.
 */
#include "form/PaintCache.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QTransform>

namespace corvane {

QString PaletteKey(const QPalette& palette) {
    // FNV-1a over the current group's colours and brush styles.
    quint64 hash = 14695981039346656037ULL;
    const auto mix = [&hash](quint64 value) {
        for (int byte = 0; byte < 8; ++byte) {
            hash ^= (value >> (8 * byte)) & 0xFF;
            hash *= 1099511628211ULL;
        }
    };
    mix(quint64(palette.currentColorGroup()));
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const QBrush& brush = palette.brush(QPalette::ColorRole(role));
        mix(quint64(brush.color().rgba64()));
        mix(quint64(brush.style()));
    }
    return QString::number(hash, 16);
}

void PaintThroughCache(QPainter& painter, const QRect& target, const QString& key,
                       const std::function<void(QPainter&, const QRect&)>& draw) {
    const QPaintDevice* device = painter.device();
    // An empty target would give a null pixmap, which no painter can open.
    if (device == nullptr || target.isEmpty() ||
        painter.transform().type() > QTransform::TxTranslate) {
        draw(painter, target);
        return;
    }
    const qreal ratio = device->devicePixelRatio();
    const QString fullKey =
        QStringLiteral("%1@%2x%3@%4").arg(key).arg(target.width()).arg(target.height()).arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(fullKey, &pixmap)) {
        // Sized in device pixels: a 20 by 10 target at ratio 1.5 gets 30 by 15, while draw still
        // works in 20 by 10.
        pixmap = QPixmap(target.size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter offscreen(&pixmap);
        // A new painter starts with defaults, so the caller's settings are carried over. They are
        // not in the key: a caller that varies them must name them there.
        offscreen.setRenderHints(painter.renderHints());
        offscreen.setFont(painter.font());
        offscreen.setPen(painter.pen());
        offscreen.setBrush(painter.brush());
        draw(offscreen, QRect(QPoint(0, 0), target.size()));
        offscreen.end();
        QPixmapCache::insert(fullKey, pixmap);
    }
    painter.drawPixmap(target.topLeft(), pixmap);
}

}  // namespace corvane
