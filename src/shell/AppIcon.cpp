#include "shell/AppIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <map>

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

namespace {

// The sizes offered to platforms that take a list (X11 sends them all with the window).
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Draws a size when it is first asked for, at exactly that size. Drawing all seven at start
// cost more than the rest of the frame's set-up, and the large ones started Qt's painting
// thread pool; most platforms ask for one or two sizes, some for none.
class CDrawnIconEngine : public QIconEngine {
  public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const QPixmap drawn = Drawn(Side(size));
        if (mode == QIcon::Normal || mode == QIcon::Active || qApp == nullptr) return drawn;
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, drawn, &option);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = Side(size);
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int side : kSizes) sizes.append(QSize(side, side));
        return sizes;
    }

    QIconEngine* clone() const override { return new CDrawnIconEngine(*this); }
    QString key() const override { return QStringLiteral("corvane-drawn"); }

  private:
    static int Side(const QSize& size) {
        return std::clamp(std::min(size.width(), size.height()), 1, 1024);
    }

    QPixmap Drawn(int side) {
        auto found = m_drawn.find(side);
        if (found == m_drawn.end()) found = m_drawn.emplace(side, DrawApplicationIcon(side)).first;
        return found->second;
    }

    std::map<int, QPixmap> m_drawn;
};

}  // namespace

QIcon ApplicationIcon() {
    return QIcon(new CDrawnIconEngine);
}

}  // namespace corvane
