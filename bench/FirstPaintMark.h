#pragma once
// Shared by the start-up benchmarks (corvane_bench_gui startup, corvane_bench_bare_window).

#include <chrono>
#include <cstdlib>
#include <string>

// Called once at the first paint event of the window a start-up benchmark watches (the start
// of the paint pass, before its children paint), and once when that pass has ended (a zero
// timer posted from the paint event), so that callgrind can count the instructions up to
// either moment:
//   valgrind --tool=callgrind --dump-before=CorvaneBenchPaintDone PROGRAM
// (the first dump holds everything before it). They do nothing else.
extern "C" [[gnu::noinline]] inline void CorvaneBenchFirstPaint() {
    asm volatile("");
}
extern "C" [[gnu::noinline]] inline void CorvaneBenchPaintDone() {
    asm volatile("");
}

// Milliseconds from the launch noted by corvane_bench_launch to `when`, or -1 when the
// program was not started through it.
inline double MsSinceLaunch(std::chrono::steady_clock::time_point when) {
    const char* launch = std::getenv("CORVANE_BENCH_LAUNCH_NS");
    if (launch == nullptr || *launch == '\0') return -1;
    const std::chrono::nanoseconds start{std::stoll(launch)};
    return std::chrono::duration<double, std::milli>(when.time_since_epoch() - start).count();
}
