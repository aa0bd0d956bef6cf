// The output list under a long session: adding 100,000 result lines to a shown main form, and
// scrolling through them afterwards. Runs offscreen; each line is also logged, as in the
// program.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "form/ControlIds.h"
#include "form/CvcconfigView.h"
#include "form/OutputListModel.h"
#include "log/LogFile.h"
#include "platform/MessageBox.h"
#include "protocol/AppServices.h"

namespace {

using namespace corvane;

constexpr int kLines = 100000;

class SilentBoxes : public IMessageBoxService {
  public:
    int MessageBox(const std::string&, unsigned) override { return IDOK; }
};

struct Form {
    SilentBoxes boxes;
    CAppServices app{boxes};
    CCvcconfigView view{app};
    Form() {
        view.resize(900, 700);
        view.show();
        QApplication::processEvents();
    }
    QListView* List() const { return qobject_cast<QListView*>(view.Control(IDC_OUTPUT_LIST)); }
};

std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        lines.push_back("Splitter " + std::to_string(i % 17 + 1) + " serial number: 00" +
                        std::to_string(100000 + i));
    }
    return lines;
}

void BM_AddOutputLines100k(benchmark::State& state) {
    const std::vector<std::string> lines = Lines();
    for (auto _ : state) {
        state.PauseTiming();
        Form form;
        state.ResumeTiming();
        for (const std::string& line : lines) form.view.AddOutputLine(line);
        QApplication::processEvents();  // the list lays out and paints what is visible
        benchmark::DoNotOptimize(form.view.OutputList().rowCount());
        state.PauseTiming();
        g_LogFile.FlushPending();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_AddOutputLines100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// With 100 or 100,000 lines present, what the user feels: one more line arriving (addLine 1), or
// a page scroll (addLine 0), each until the list has been painted again.
void BM_UpdateWithLines(benchmark::State& state) {
    const bool add = state.range(0) != 0;
    const auto count = static_cast<std::size_t>(state.range(1));
    Form form;
    const std::vector<std::string> lines = Lines();
    for (std::size_t i = 0; i < count; ++i) form.view.AddOutputLine(lines[i]);
    QApplication::processEvents();
    g_LogFile.FlushPending();
    QScrollBar* bar = form.List()->verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        if (add) {
            form.view.AddOutputLine("Zone Controller firmware version 1.0");
        } else {
            bar->setValue((step++ * bar->pageStep()) % (bar->maximum() + 1));
        }
        QApplication::processEvents();
        form.List()->viewport()->repaint();
    }
    g_LogFile.FlushPending();
}
BENCHMARK(BM_UpdateWithLines)
    ->ArgNames({"addLine", "lines"})
    ->ArgsProduct({{0, 1}, {100, kLines}})
    ->Unit(benchmark::kMicrosecond)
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
