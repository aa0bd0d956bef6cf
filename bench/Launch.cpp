// corvane_bench_launch PROGRAM [ARGS...]
// Notes the monotonic clock in CORVANE_BENCH_LAUNCH_NS and replaces itself with PROGRAM, so
// that a start-up benchmark can count from its launch, the loading and linking of its
// libraries included, and not only from main() (bench/scripts/startup-ratio.sh).

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const std::string ns =
        std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    if (setenv("CORVANE_BENCH_LAUNCH_NS", ns.c_str(), 1) != 0) return 2;
    execv(argv[1], argv + 1);
    std::fprintf(stderr, "%s: cannot run %s: %s\n", argv[0], argv[1], std::strerror(errno));
    return 2;
}
