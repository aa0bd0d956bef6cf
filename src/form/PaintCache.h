#pragma once
// Painting that many widgets repeat exactly (the form's 55 edit fields, its 45 up-down
// arrows) goes through a pixmap kept in QPixmapCache: the first widget of a size and state
// renders it, the others copy it. The pixmap is drawn by the same style calls, so what shows is
// the same; a painter that scales or rotates is drawn on directly.

#include <QRect>
#include <QString>
#include <functional>

class QPainter;
class QPalette;

namespace corvane {

// draw paints into a rectangle of target's size at (0, 0); key names everything the result
// depends on besides that size and the device's pixel ratio, which the cache adds.
// The colours a style may take from palette, as a short text for a key. Each widget holds its
// own copy of the palette, so its cacheKey() tells copies of the same colours apart.
QString PaletteKey(const QPalette& palette);

void PaintThroughCache(QPainter& painter, const QRect& target, const QString& key,
                       const std::function<void(QPainter&, const QRect&)>& draw);

}  // namespace corvane
