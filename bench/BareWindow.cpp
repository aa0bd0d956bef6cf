// The yardstick for the desktop program's start-up (bench/scripts/startup-ratio.sh): a bare
// Qt main window with a menu bar, a status bar and a label, nothing else linked in.
//   corvane_bench_bare_window
// Prints first_paint_ms (from main() to the window's first paint), launch_to_paint_ms (from
// the launch, when started through corvane_bench_launch) and peak_kib (the peak resident
// memory by then) in the form corvane_bench_gui startup prints them.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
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

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Paint && firstPaint == Clock::time_point{}) {
            firstPaint = Clock::now();
            CorvaneBenchFirstPaint();
        }
        return QMainWindow::event(event);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    for (const char* title : {"&File", "&Edit", "&View", "&Help"})
        window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.setCentralWidget(new QLabel(QStringLiteral("A bare window")));
    window.resize(800, 600);
    window.show();
    while (window.firstPaint == Clock::time_point{}) QApplication::processEvents();
    std::printf("first_paint_ms=%.2f launch_to_paint_ms=%.2f peak_kib=%ld\n",
                std::chrono::duration<double, std::milli>(window.firstPaint - g_start).count(),
                MsSinceLaunch(window.firstPaint), PeakKib());
    return 0;
}
