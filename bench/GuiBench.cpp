// Measurements of the desktop program (run by bench/scripts/gui-measure.sh):
//   corvane_bench_gui startup FILE.cvc
//     milliseconds from main() to the main window's first paint event (the start of the
//     paint pass) and to the end of that pass (a zero timer posted from the paint event), with
//     the built-in simulator, the same from the launch when started through
//     corvane_bench_launch, the peak resident memory by the end of the pass and the window's
//     size (compare corvane_bench_bare_window)
//   corvane_bench_gui send PORT RUNS
//     milliseconds from pressing Send Configuration to the success box against the controller
//     on PORT (corvane-zcsim --wire-timing), RUNS times, and the wire's own time for the bytes:
//     first as the program sends (it looks first and reads back: also the time to the end of
//     the read-back), then with the command handed straight to the link, as before the look
// One line of "key=value" results on standard output.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FirstPaintMark.h"
#include "document/CvcconfigDoc.h"
#include "form/CvcconfigView.h"
#include "link/ControllerLink.h"
#include "link/FrameCodec.h"
#include "protocol/Requests.h"
#include "protocol/SafeSend.h"
#include "shell/CvcconfigApp.h"
#include "shell/MainFrame.h"
#include "shell/SafeSendCommand.h"

using namespace corvane;
using Clock = std::chrono::steady_clock;

namespace {

const Clock::time_point g_start = Clock::now();

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Notes the first paint of the main frame and the moment each message box is shown (and
// answers it, so the next run can start).
class Watcher : public QObject {
  public:
    Clock::time_point firstPaint{};
    Clock::time_point paintDone{};
    std::vector<Clock::time_point> boxes;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && firstPaint == Clock::time_point{} &&
            qobject_cast<CMainFrame*>(watched) != nullptr) {
            firstPaint = Clock::now();
            CorvaneBenchFirstPaint();
            QTimer::singleShot(0, this, [this] {
                paintDone = Clock::now();
                CorvaneBenchPaintDone();
            });
        } else if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                boxes.push_back(Clock::now());
                QTimer::singleShot(0, box, [box] {
                    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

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

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::size_t WireBytes(const std::vector<std::uint8_t>& payload) {
    CFrameCodec codec;
    codec.AssembleFrame(payload.data(), payload.size());
    return codec.TransmitLength();
}

int Startup(const char* file) {
    Watcher watcher;
    qApp->installEventFilter(&watcher);
    CCvcconfigApp::Options options;
    options.simulator = true;
    options.noSplash = true;
    options.file = QString::fromLocal8Bit(file);
    CCvcconfigApp app(options);
    if (!app.InitInstance()) return 1;
    while (watcher.paintDone == Clock::time_point{}) QApplication::processEvents();
    const QWidget* frame = app.MainFrame();
    std::printf(
        "first_paint_ms=%.2f paint_done_ms=%.2f launch_to_paint_ms=%.2f "
        "launch_to_paint_done_ms=%.2f peak_kib=%ld size=%dx%d maximized=%d\n",
        Ms(watcher.firstPaint - g_start), Ms(watcher.paintDone - g_start),
        MsSinceLaunch(watcher.firstPaint), MsSinceLaunch(watcher.paintDone), PeakKib(),
        frame->width(), frame->height(), frame->isMaximized() ? 1 : 0);
    app.ExitInstance(0);
    return 0;
}

int Send(const char* port, int runs) {
    Watcher watcher;
    qApp->installEventFilter(&watcher);
    CCvcconfigApp::Options options;
    options.port = QString::fromLocal8Bit(port);
    options.noSplash = true;
    options.file = QStringLiteral("bench-send.cvc");  // missing: one box, then untitled
    CCvcconfigApp app(options);
    if (!app.InitInstance()) return 1;
    const auto waitFor = [](const std::function<bool()>& done, int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!done() && Clock::now() < end) QApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    };
    if (!waitFor([&] { return app.GetLink() && app.GetLink()->IsControllerDetected(); }, 15000)) {
        std::fprintf(stderr, "not connected\n");
        return 1;
    }
    // Class B, 17 splitters, all 68 background-music zones: the longest configuration.
    CCvcconfigDoc* doc = app.Services().GetCurrentDoc();
    doc->SetAudioClass(1);
    doc->SetSplitterCount(17);
    for (int z = 0; z < 68; ++z) doc->SetBackgroundMusic(z, 1);
    for (int z = 0; z < 9; ++z) doc->SetZoneComponent(z, 0, static_cast<std::uint8_t>(z + 1));
    doc->UpdateAllViews(nullptr);
    auto* send = app.View()->findChild<QPushButton*>(QStringLiteral("sendConfigButton"));
    const CSafeSend& safe = app.SafeSend()->Send();
    // One run, not counted: the controller then holds the setup, as in every run after.
    const auto once = [&](std::vector<double>* toBox, std::vector<double>* toEnd) {
        const std::size_t before = watcher.boxes.size();
        const Clock::time_point pressed = Clock::now();
        send->click();
        if (!waitFor([&] { return watcher.boxes.size() > before; }, 10000)) return false;
        if (toBox != nullptr) toBox->push_back(Ms(watcher.boxes[before] - pressed));
        if (!waitFor([&] { return !safe.Busy(); }, 10000)) return false;
        if (toEnd != nullptr) toEnd->push_back(Ms(Clock::now() - pressed));
        return waitFor([] { return QApplication::activeModalWidget() == nullptr; }, 2000);
    };
    if (!once(nullptr, nullptr)) return 1;
    std::vector<double> times, ends, direct;
    for (int i = 0; i < runs; ++i) {
        if (!once(&times, &ends)) return 1;
    }
    app.View()->SetSendHandler({});  // the command straight to the link, nothing read first
    for (int i = 0; i < runs; ++i) {
        if (!once(&direct, nullptr)) return 1;
    }
    ConfigCommandValues values;
    values.audioClassIndex = 1;
    values.splitters = 17;
    values.backgroundMusic.assign(68, 1);
    values.activeZoneCount = 68;
    const std::size_t request = WireBytes(BuildConfigCommand(values));
    const std::size_t reply = WireBytes({0x00, 0xFD, 5, 5, 0});
    const double wireMs = (request + reply) * 10 * 1000.0 / 19200.0;
    std::printf(
        "runs=%d median_ms=%.1f min_ms=%.1f max_ms=%.1f to_read_back_end_ms=%.1f "
        "straight_median_ms=%.1f straight_min_ms=%.1f straight_max_ms=%.1f "
        "request_wire_bytes=%zu reply_wire_bytes=%zu wire_ms=%.1f\n",
        runs, Median(times), *std::min_element(times.begin(), times.end()),
        *std::max_element(times.begin(), times.end()), Median(ends), Median(direct),
        *std::min_element(direct.begin(), direct.end()),
        *std::max_element(direct.begin(), direct.end()), request, reply, wireMs);
    app.ExitInstance(0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    if (argc >= 3 && std::string(argv[1]) == "startup") return Startup(argv[2]);
    if (argc >= 4 && std::string(argv[1]) == "send") return Send(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: %s startup FILE.cvc | send PORT RUNS\n", argv[0]);
    return 2;
}
