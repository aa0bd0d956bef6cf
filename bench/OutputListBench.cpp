// The output list under a long session, through the main form shown offscreen: what one more
// line costs, and a burst of 100, with 10^3 to 10^6 lines already in the list; a page scroll at
// the same lengths; the memory each line keeps; and the share of a core a session takes while
// lines arrive at the wire's full diagnostic rate. Every line also goes to the activity log, as
// in the program.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <ctime>
#include <string>

#include "document/AppContext.h"
#include "form/ControlIds.h"
#include "form/CvcconfigView.h"
#include "form/OutputListModel.h"
#include "log/LogFile.h"
#include "ui/MessageBox.h"

namespace {

using namespace corvane;

class SilentBoxes : public IMessageBoxService {
  public:
    int MessageBox(const std::string&, unsigned) override { return IDOK; }
};

struct Form {
    SilentBoxes boxes;
    CAppContext app{boxes};
    CCvcconfigView view{app};
    Form() {
        view.resize(900, 700);
        view.show();
        QApplication::processEvents();
    }
    QAbstractItemView* List() const {
        return qobject_cast<QAbstractItemView*>(view.Control(IDC_OUTPUT_LIST));
    }
};

// A trace line as the controller sends them (about 40 characters), numbered.
std::string Line(long i) {
    return "\nSplitter " + std::to_string(i % 17 + 1) + " serial number: 00" +
           std::to_string(100000 + i);
}

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// Fills the list to `count` lines the way a session does (through AddOutputLine, each line
// logged), lets it lay out and paint, and gives the heap that the lines keep.
std::size_t Fill(Form& form, long count) {
    const std::size_t before = HeapInUse();
    for (long i = 0; i < count; ++i) form.view.AddOutputLine(Line(i));
    QApplication::processEvents();
    g_LogFile.FlushPending();
    return HeapInUse() - before;
}

void SetLength(benchmark::State& state, std::size_t bytes, long count) {
    state.counters["lines"] = static_cast<double>(count);
    state.counters["heap_bytes_per_line"] = static_cast<double>(bytes) / static_cast<double>(count);
}

// One more line (burst 1) or a burst of 100 handled in one pass of the event loop, until the
// list has been laid out and painted again. The list grows by at most a tenth while measured.
void BM_MoreLines(benchmark::State& state) {
    const long count = state.range(0);
    const long burst = state.range(1);
    Form form;
    SetLength(state, Fill(form, count), count);
    long next = count;
    for (auto _ : state) {
        for (long i = 0; i < burst; ++i) form.view.AddOutputLine(Line(next++));
        QApplication::processEvents();
        state.PauseTiming();
        g_LogFile.FlushPending();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * burst);
}
BENCHMARK(BM_MoreLines)
    ->ArgNames({"lines", "burst"})
    ->ArgsProduct({{1000, 10000, 100000, 1000000}, {1}})
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_MoreLines)
    ->ArgNames({"lines", "burst"})
    ->ArgsProduct({{10000, 100000, 1000000}, {100}})
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// A page scroll and the repaint it causes.
void BM_PageScroll(benchmark::State& state) {
    const long count = state.range(0);
    Form form;
    SetLength(state, Fill(form, count), count);
    QScrollBar* bar = form.List()->verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        bar->setValue((step++ * bar->pageStep()) % (bar->maximum() + 1));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PageScroll)
    ->ArgNames({"lines"})
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A session with traces on: lines arrive one by one at `rate` a second for five seconds (the
// wire carries 1,920 bytes a second; the shortest diagnostic frame is 11 bytes, so at most 174
// arrive a second, and about 37 of 51 bytes, a trace of 40 characters), the log written once a
// second as the program does. Reports the process's CPU time over the wall time, as a share of
// one core. With add:0 the timer wakes the event loop as often but adds nothing: what the
// wake-ups alone cost, to tell the list's own share.
void BM_SessionAtRate(benchmark::State& state) {
    const long count = state.range(0);
    const int rate = static_cast<int>(state.range(1));
    const bool add = state.range(2) != 0;
    Form form;
    SetLength(state, Fill(form, count), count);
    long next = count;
    double share = 0;
    for (auto _ : state) {
        QTimer lines;
        lines.setTimerType(Qt::PreciseTimer);
        QTimer log;
        QObject::connect(&lines, &QTimer::timeout, [&] {
            if (add) form.view.AddOutputLine(Line(next++));
        });
        QObject::connect(&log, &QTimer::timeout, [] { g_LogFile.FlushPending(); });
        lines.start(1000 / rate);
        log.start(1000);
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = ProcessCpuSeconds();
        loop.exec();
        share = (ProcessCpuSeconds() - cpu0) / (static_cast<double>(wall.nsecsElapsed()) * 1e-9);
    }
    state.counters["core_percent"] = share * 100.0;
    state.counters["lines_added"] = static_cast<double>(next - count);
}
BENCHMARK(BM_SessionAtRate)
    ->ArgNames({"lines", "rate", "add"})
    ->ArgsProduct({{1000, 1000000}, {37, 174}, {1}})
    ->Args({1000, 37, 0})
    ->Args({1000, 174, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir logDir;
    g_LogFile.StartLog(logDir.path().toStdString());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_LogFile.FlushPending();
    return 0;
}
