// The inbound queue under a controller that talks without being asked: the cost of one more
// push once the queue holds `queued` items, all of them replies (a flood of unasked ZC_OK
// command replies) or all diagnostics.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "link/InboundQueue.h"

namespace corvane {
namespace {

InboundItem Item(std::uint8_t type) {
    const std::uint8_t payload[] = {0x00, 0xFD, type, 0x05, 0x00};
    return MakeInboundItem(payload, sizeof payload);
}

void PushPast(benchmark::State& state, std::uint8_t type) {
    CInboundQueue queue;
    for (std::int64_t i = 0; i < state.range(0); ++i) queue.Push(Item(type));
    for (auto _ : state) {
        queue.Push(Item(type));
        state.PauseTiming();
        // Back to the same fill, so every push meets the same queue.
        while (queue.Size() > static_cast<std::size_t>(state.range(0))) queue.Pop();
        state.ResumeTiming();
    }
    state.counters["held"] = static_cast<double>(queue.Size());
}

void BM_PushReplyPast(benchmark::State& state) {
    PushPast(state, 5);
}
void BM_PushDiagnosticPast(benchmark::State& state) {
    PushPast(state, 7);
}
BENCHMARK(BM_PushReplyPast)->Arg(4096)->Arg(16384)->Arg(65536);
BENCHMARK(BM_PushDiagnosticPast)->Arg(4096)->Arg(16384)->Arg(65536);

}  // namespace
}  // namespace corvane

BENCHMARK_MAIN();
