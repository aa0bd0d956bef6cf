// Painting through the pixmap cache shows what painting directly shows: the edit fields'
// panels under the caching style, in each state and size, and any drawing through the cache.

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QTest>
#include <memory>

#include "form/CachedPanelStyle.h"
#include "form/PaintCache.h"

using namespace corvane;

namespace {

// The largest difference of any channel of any pixel; -1 when the sizes differ.
int LargestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            largest =
                std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

void RoundedPanel(QPainter& painter, const QRect& rect) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(40, 90, 160));
    painter.setBrush(QColor(250, 240, 200, 180));
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

QImage OnBackground(const QSize& size, const std::function<void(QPainter&)>& paint) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(210, 215, 220));
    QPainter painter(&image);
    paint(painter);
    return image;
}

}  // namespace

class PaintCacheTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { QPixmapCache::clear(); }

    // Each state and size against the style the cache wraps: a key that left something out
    // would show the first field's panel on a field that looks otherwise.
    void fieldPanelsLookAsTheStyleDrawsThem() {
        const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
        CCachedPanelStyle cached;
        struct Case {
            const char* name;
            QSize size;
            bool enabled;
            bool readOnly;
            QColor base;  // invalid: the palette as it is
        };
        const Case cases[] = {
            {"plain", {60, 24}, true, false, {}},
            {"plain again, from the cache", {60, 24}, true, false, {}},
            {"wider", {90, 24}, true, false, {}},
            {"taller", {60, 30}, true, false, {}},
            {"disabled", {60, 24}, false, false, {}},
            {"read-only", {60, 24}, true, true, {}},
            {"another base colour", {60, 24}, true, false, QColor(255, 200, 200)},
            {"plain after the others", {60, 24}, true, false, {}},
        };
        for (const Case& c : cases) {
            const auto grab = [&c](QStyle* style) {
                QLineEdit edit(QStringLiteral("93"));
                edit.setStyle(style);
                edit.setAlignment(Qt::AlignRight);
                edit.setEnabled(c.enabled);
                edit.setReadOnly(c.readOnly);
                if (c.base.isValid()) {
                    QPalette palette = edit.palette();
                    palette.setColor(QPalette::Base, c.base);
                    edit.setPalette(palette);
                }
                edit.resize(c.size);
                return edit.grab().toImage();
            };
            const QImage expected = grab(plain.get());
            const QImage seen = grab(&cached);
            QVERIFY2(LargestDifference(expected, seen) == 0, c.name);
        }
    }

    // The size is part of the key; a scaled painter is drawn on directly.
    void drawingThroughTheCacheIsDrawingDirectly() {
        for (const QSize size : {QSize(40, 20), QSize(70, 26), QSize(40, 20)}) {
            const QRect target(QPoint(5, 3), size);
            const QImage direct = OnBackground({100, 40}, [&](QPainter& painter) {
                painter.translate(target.topLeft());
                RoundedPanel(painter, QRect(QPoint(0, 0), size));
            });
            const QImage cached = OnBackground({100, 40}, [&](QPainter& painter) {
                PaintThroughCache(painter, target, QStringLiteral("test-panel"), RoundedPanel);
            });
            // A translucent fill is blended once into the pixmap and once onto the
            // background: a channel may round one step apart, never more.
            const int difference = LargestDifference(direct, cached);
            QVERIFY(difference >= 0 && difference <= 1);
        }
        int drawn = 0;
        const QImage scaled = OnBackground({100, 40}, [&](QPainter& painter) {
            painter.scale(2, 2);
            PaintThroughCache(painter, QRect(0, 0, 40, 20), QStringLiteral("test-panel"),
                              [&drawn](QPainter& target, const QRect& rect) {
                                  ++drawn;
                                  RoundedPanel(target, rect);
                              });
        });
        QCOMPARE(drawn, 1);
        const QImage direct = OnBackground({100, 40}, [](QPainter& painter) {
            painter.scale(2, 2);
            RoundedPanel(painter, QRect(0, 0, 40, 20));
        });
        QCOMPARE(LargestDifference(direct, scaled), 0);
    }

    // Drawn once a key and size, then copied.
    void eachLookIsDrawnOnce() {
        int drawn = 0;
        const auto count = [&drawn](QPainter& target, const QRect& rect) {
            ++drawn;
            RoundedPanel(target, rect);
        };
        OnBackground({100, 40}, [&](QPainter& painter) {
            for (int i = 0; i < 5; ++i)
                PaintThroughCache(painter, QRect(i, 0, 30, 20), QStringLiteral("once"), count);
            PaintThroughCache(painter, QRect(0, 0, 31, 20), QStringLiteral("once"), count);
            PaintThroughCache(painter, QRect(0, 0, 30, 20), QStringLiteral("other"), count);
        });
        QCOMPARE(drawn, 3);
    }
};

QTEST_MAIN(PaintCacheTest)
#include "PaintCacheTest.moc"
