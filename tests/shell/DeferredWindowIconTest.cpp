// The window icon comes after the main window's first paint, once, or after the fallback delay
// when the window is never painted.

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include "shell/DeferredWindowIcon.h"

using namespace corvane;

namespace {

QIcon RedSquare() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

// Notes whether the application had an icon when the window's first paint came.
class PaintWatcher : public QWidget {
  public:
    int paints = 0;
    bool iconAtFirstPaint = false;

  protected:
    void paintEvent(QPaintEvent*) override {
        if (paints++ == 0) iconAtFirstPaint = !QApplication::windowIcon().isNull();
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

}  // namespace

class DeferredWindowIconTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { QApplication::setWindowIcon(QIcon()); }

    void iconFollowsTheFirstPaintOnce() {
        PaintWatcher window;
        int drawn = 0;
        auto* deferred = new CDeferredWindowIcon(
            window,
            [&] {
                ++drawn;
                return RedSquare();
            },
            60000);
        window.resize(120, 80);
        window.show();
        QTRY_VERIFY(deferred->IsApplied());
        QVERIFY(window.paints >= 1);
        QVERIFY(!window.iconAtFirstPaint);
        QVERIFY(!QApplication::windowIcon().isNull());
        QCOMPARE(window.windowIcon().pixmap(16).toImage().pixel(8, 8), QColor(Qt::red).rgb());
        // Later paints draw it no more.
        window.repaint();
        window.hide();
        window.show();
        QTest::qWait(50);
        QCOMPARE(drawn, 1);
    }

    void aWindowNeverPaintedGetsItAfterTheFallback() {
        QWidget window;  // never shown
        auto* deferred = new CDeferredWindowIcon(window, RedSquare, 50);
        QVERIFY(!deferred->IsApplied());
        QTRY_VERIFY_WITH_TIMEOUT(deferred->IsApplied(), 5000);
        QVERIFY(!QApplication::windowIcon().isNull());
    }

    void aWindowGoneFirstTakesItsIconSetterWithIt() {
        auto* window = new QWidget;
        new CDeferredWindowIcon(*window, RedSquare, 20);
        delete window;
        QTest::qWait(100);
        QVERIFY(QApplication::windowIcon().isNull());
    }
};

QTEST_MAIN(DeferredWindowIconTest)
#include "DeferredWindowIconTest.moc"
