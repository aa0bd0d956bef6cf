// Setup files: parsing and serializing the worked example in memory, and reading and writing
// it on disk (the write includes the temporary file, fsync and rename).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "document/SetupFile.h"
#include "document/SetupFileFormat.h"
#include "document/SetupJson.h"

namespace {

using namespace corvane;

// The one input for all benchmarks here, so their times can be compared. Whatever is not set keeps
// the value a new CSetup gives it.
CSetup WorkedExample() {
    CSetup setup;
    setup.settings[kSettingAudioClass] = 1;
    setup.settings[kSettingSplitters] = 2;
    setup.backgroundMusic[0] = 1;
    setup.backgroundMusic[2] = 1;
    setup.zoneNames[0] = "Lobby";
    setup.zoneComponents[0] = {1, 2, 0, 0, 0};
    return setup;
}

// The process id keeps two runs at once from sharing a file. Within one process the path is the
// same on every call, so each benchmark that uses it removes the file when done.
std::string TempPath() {
    return (std::filesystem::temp_directory_path() /
            ("corvane-bench-" + std::to_string(::getpid()) + ".cvc"))
        .string();
}

void BM_ParseWorkedExample(benchmark::State& state) {
    // Serialized once, outside the timed loop, so only parsing is measured.
    const auto bytes = SerializeSetup(WorkedExample());
    CSetup setup;
    std::string error;
    for (auto _ : state) {
        bool ok = ParseSetup(bytes, "bench.cvc", setup, error);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(setup);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ParseWorkedExample);

void BM_SerializeWorkedExample(benchmark::State& state) {
    const CSetup setup = WorkedExample();
    for (auto _ : state) {
        // The result is created and destroyed in each pass, so its allocation is part of the time.
        auto bytes = SerializeSetup(setup);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_SerializeWorkedExample);

void BM_JsonRoundTrip(benchmark::State& state) {
    const CSetup setup = WorkedExample();
    CSetup back;
    SetupFileLayout layout;
    std::string error;
    for (auto _ : state) {
        // Both directions fall in one timing; the text is built anew each pass, while the outputs
        // of the parse are reused.
        const std::string json = SetupToJson(setup);
        bool ok = SetupFromJson(json, back, layout, error);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_JsonRoundTrip);

void BM_ReadSetupFile(benchmark::State& state) {
    const std::string path = TempPath();
    std::string error;
    // The file is written once before timing starts. If that fails, the benchmark is marked as
    // failed and returns without entering the loop.
    if (!WriteSetupFile(path, WorkedExample(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    CSetup setup;
    for (auto _ : state) {
        bool ok = ReadSetupFile(path, setup, error);
        benchmark::DoNotOptimize(ok);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadSetupFile);

void BM_WriteSetupFile(benchmark::State& state) {
    const std::string path = TempPath();
    const CSetup setup = WorkedExample();
    std::string error;
    for (auto _ : state) {
        if (!WriteSetupFile(path, setup, error)) {
            state.SkipWithError(error.c_str());
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
    }
    // Removing a file that does not exist is no error, so this also holds after a failed first
    // write.
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteSetupFile)->Unit(benchmark::kMicrosecond);

}  // namespace
