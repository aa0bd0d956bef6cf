// The yardstick for the desktop program's start-up (bench/scripts/startup-ratio.sh): a bare
// Qt main window with a menu bar, a status bar and a label, nothing else linked in, given the
// size and state the program gives its main window (its normal size, then maximized).
//   corvane_bench_bare_window
// Prints first_paint_ms (from main() to the window's first paint event, where the paint pass
// begins), paint_done_ms (to the end of that pass: a zero timer posted from the paint event),
// the same two from the launch when started through corvane_bench_launch, peak_kib (the peak
// resident memory by the end of the pass) and the window's size, in the form
// corvane_bench_gui startup prints them.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "FirstPaintMark.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point g_start = Clock::now();

long PeakKib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmHWM:" && status >> value) return value;
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

class Window : public QMainWindow {
  public:
    Clock::time_point firstPaint{};
    Clock::time_point paintDone{};

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Paint && firstPaint == Clock::time_point{}) {
            firstPaint = Clock::now();
            CorvaneBenchFirstPaint();
            QTimer::singleShot(0, this, [this] {
                paintDone = Clock::now();
                CorvaneBenchPaintDone();
            });
        }
        return QMainWindow::event(event);
    }
};

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    for (const char* title : {"&File", "&Edit", "&View", "&Help"})
        window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.setCentralWidget(new QLabel(QStringLiteral("A bare window")));
    // As the program's main frame: 900 x 1200 at most, less a title bar, at the top left of
    // the screen's free area, then maximized.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
        window.resize(QSize(900, 1200).boundedTo(QSize(room.width(), room.height() - titleBar)));
        window.move(room.topLeft());
    }
    window.showMaximized();
    while (window.paintDone == Clock::time_point{}) QApplication::processEvents();
    std::printf(
        "first_paint_ms=%.2f paint_done_ms=%.2f launch_to_paint_ms=%.2f "
        "launch_to_paint_done_ms=%.2f peak_kib=%ld size=%dx%d maximized=%d\n",
        Ms(window.firstPaint - g_start), Ms(window.paintDone - g_start),
        MsSinceLaunch(window.firstPaint), MsSinceLaunch(window.paintDone), PeakKib(),
        window.width(), window.height(), window.isMaximized() ? 1 : 0);
    return 0;
}
