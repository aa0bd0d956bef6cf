// Measurements of the controller link over a pseudo-terminal, run by hand through
// bench/link_idle_cpu.sh and bench/link_latency.sh (see docs/performance.md).
//
//   corvane_link_measure idle --port PATH [--seconds 20] [--period 250]
//     Connects to a controller (corvane-zcsim) and lets the link poll it, idle, for the
//     given time; prints the process's CPU time and its voluntary context switches (each a
//     wake-up of a thread that had been waiting).
//   corvane_link_measure idle --no-bridge [--seconds 20] [--period 250]
//     The same with no port named and no FTDI bridge plugged in: the link looks for one.
//   corvane_link_measure burst --frames N [--runs 20] [--period 250]
//     Plays the controller on a pseudo-terminal: writes N diagnostic frames in one write at
//     a random moment between ticks and counts those dequeued within one period of it.
//   corvane_link_measure latency [--runs 40] [--period 250]
//     Plays the controller itself on a pseudo-terminal: writes a reply frame at a random
//     moment between ticks and times from the write of its last byte to the dequeue.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "link/ControllerLink.h"
#include "link/FrameCodec.h"
#include "platform/TerminalMessageBox.h"
#include "platform/posix/TtyD2xx.h"
#include "ui/FramePoster.h"

namespace {

using namespace corvane;
using Clock = std::chrono::steady_clock;

class WaitingPoster : public IFramePoster {
  public:
    void PostMessage(unsigned message) override {
        std::lock_guard guard(m_mutex);
        m_messages.push_back(message);
        m_posted.notify_all();
    }
    bool WaitFor(unsigned message, std::chrono::milliseconds timeout) {
        std::unique_lock lock(m_mutex);
        return m_posted.wait_for(lock, timeout, [&] {
            const auto it = std::find(m_messages.begin(), m_messages.end(), message);
            if (it == m_messages.end()) return false;
            m_messages.erase(it);
            return true;
        });
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::vector<unsigned> m_messages;
};

struct Usage {
    double cpuSeconds;
    long voluntarySwitches;
};

Usage ProcessUsage() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& tv) { return tv.tv_sec + tv.tv_usec / 1e6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_nvcsw};
}

int Idle(const std::string& port, double seconds, std::uint32_t period) {
    CTtyD2xx device(port);  // no port: the first FTDI bridge, looked for at every tick
    WaitingPoster poster;
    CTerminalMessageBox boxes;
    CControllerLink link(device, poster, boxes);
    link.Start(period);
    const bool connected =
        poster.WaitFor(WM_CONTROLLER_CONNECTED, std::chrono::seconds(port.empty() ? 1 : 5));
    if (connected == port.empty()) {
        std::cerr << (connected ? "a bridge is plugged in: unplug it to measure\n"
                                : "not connected: " + link.OpenProblem() + '\n');
        return 1;
    }
    link.SetControllerDetected(1);

    const Usage before = ProcessUsage();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const Usage after = ProcessUsage();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();

    link.RequestStop();
    link.WaitStopped(std::chrono::seconds(5));
    const double cpu = after.cpuSeconds - before.cpuSeconds;
    // The sleeping main thread adds one switch; the rest are the link's wake-ups.
    const long wakeups = after.voluntarySwitches - before.voluntarySwitches - 1;
    std::printf(
        "%s, period %u ms, %.1f s idle: CPU %.4f s = %.4f %% of one core, "
        "%ld wake-ups = %.2f per second\n",
        port.empty() ? "no bridge" : "connected", period, wall, cpu, 100.0 * cpu / wall, wakeups,
        wakeups / wall);
    return 0;
}

// A raw pseudo-terminal master, the controller's side; -1 on failure.
int OpenMaster() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::cerr << "cannot open a pseudo-terminal\n";
        if (master >= 0) close(master);
        return -1;
    }
    termios tio{};
    tcgetattr(master, &tio);
    cfmakeraw(&tio);
    tcsetattr(master, TCSANOW, &tio);
    return master;
}

// A diagnostic trace message as the controller frames it.
std::vector<std::uint8_t> TraceFrame(int n) {
    std::vector<std::uint8_t> payload = {0x00, 0xFD, 0x07, 0x08, 0x00};
    const std::string text = "trace line " + std::to_string(n);
    payload.insert(payload.end(), text.begin(), text.end());
    payload.push_back(0);
    CFrameCodec codec;
    codec.ResetCodec();
    codec.AssembleFrame(payload.data(), payload.size());
    return {codec.TransmitBuffer(), codec.TransmitBuffer() + codec.TransmitLength()};
}

int Burst(int frames, int runs, std::uint32_t period) {
    const int master = OpenMaster();
    if (master < 0) return 1;
    CTtyD2xx device(ptsname(master));
    WaitingPoster poster;
    CTerminalMessageBox boxes;
    CControllerLink link(device, poster, boxes);
    link.Start(period);
    if (!poster.WaitFor(WM_CONTROLLER_CONNECTED, std::chrono::seconds(5))) {
        std::cerr << "not connected: " << link.OpenProblem() << '\n';
        return 1;
    }
    std::vector<std::uint8_t> burst;
    for (int n = 0; n < frames; ++n) {
        const auto frame = TraceFrame(n);
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> offset(0, static_cast<int>(period) - 1);
    long inTime = 0, total = 0;
    std::vector<double> lastMs;
    for (int run = 0; run < runs; ++run) {
        std::this_thread::sleep_for(std::chrono::milliseconds(offset(random)));
        if (write(master, burst.data(), burst.size()) != static_cast<ssize_t>(burst.size())) {
            std::cerr << "write failed\n";
            return 1;
        }
        const auto written = Clock::now();
        const auto limit = written + std::chrono::milliseconds(period);
        for (int n = 0; n < frames; ++n) {
            // Generous: with one frame a tick the last of 40 comes ten seconds later.
            if (!poster.WaitFor(WM_USER, std::chrono::seconds(60)) || !link.Dequeue()) {
                std::cerr << "frame " << n << " of run " << run << " never came\n";
                return 1;
            }
            ++total;
            if (Clock::now() <= limit) ++inTime;
        }
        lastMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - written).count());
    }
    link.RequestStop();
    link.WaitStopped(std::chrono::seconds(5));
    close(master);
    std::sort(lastMs.begin(), lastMs.end());
    std::printf(
        "burst of %d frames (%zu bytes), period %u ms, %d runs: %ld of %ld frames dequeued "
        "within one period = %.3f; last frame of a burst: median %.1f ms, max %.1f ms\n",
        frames, burst.size(), period, runs, inTime, total, double(inTime) / double(total),
        lastMs[lastMs.size() / 2], lastMs.back());
    return 0;
}

int Latency(int runs, std::uint32_t period) {
    const int master = OpenMaster();
    if (master < 0) return 1;

    CTtyD2xx device(ptsname(master));
    WaitingPoster poster;
    CTerminalMessageBox boxes;
    CControllerLink link(device, poster, boxes);
    link.Start(period);
    if (!poster.WaitFor(WM_CONTROLLER_CONNECTED, std::chrono::seconds(5))) {
        std::cerr << "not connected: " << link.OpenProblem() << '\n';
        return 1;
    }
    link.SetControllerDetected(1);
    // The link hands on only replies it waits for: each run asks first, as a program would.
    const std::vector<std::uint8_t> query = {0x00, 0xFD, 0x06, 0x01};

    // A firmware versions reply, framed as the controller sends it.
    const std::vector<std::uint8_t> frame = {0x1B, 0x02, 0x01, 0x0E, 0x00, 0xFD, 0x06,
                                             0x01, 0x00, 0x00, 0x02, 0x07, 0x01, 0x01,
                                             0x04, 0x02, 0x01, 0x04, 0xE2, 0x78};
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> offset(0, static_cast<int>(period) - 1);
    std::vector<double> latencies;
    // Beyond the wait for the next tick: the write lands `wait` ms after a dequeue, which
    // itself follows a tick, so the next tick is about period - wait ms away.
    std::vector<double> excess;
    for (int run = 0; run < runs; ++run) {
        if (link.Send(query.data(), query.size()) == 0) {
            std::cerr << "the query was refused\n";
            return 1;
        }
        const int wait = offset(random);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        tcflush(master, TCIFLUSH);  // the query, read by the controller we play
        if (write(master, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) {
            std::cerr << "write failed\n";
            return 1;
        }
        const auto written = Clock::now();
        if (!poster.WaitFor(WM_USER, std::chrono::seconds(5)) || !link.Dequeue()) {
            std::cerr << "no item for run " << run << '\n';
            return 1;
        }
        latencies.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - written).count());
        excess.push_back(latencies.back() - (static_cast<double>(period) - wait));
    }
    link.RequestStop();
    link.WaitStopped(std::chrono::seconds(5));
    close(master);

    std::sort(latencies.begin(), latencies.end());
    std::sort(excess.begin(), excess.end());
    const auto at = [&](const std::vector<double>& v, double q) {
        return v[static_cast<std::size_t>(q * (runs - 1))];
    };
    std::printf(
        "period %u ms, %d runs: latency min %.2f ms, median %.2f ms, 90th %.2f ms, "
        "max %.2f ms; beyond the wait for the next tick: median %.2f ms, max %.2f ms\n",
        period, runs, latencies.front(), at(latencies, 0.5), at(latencies, 0.9), latencies.back(),
        at(excess, 0.5), excess.back());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Measurements of the controller link over a pseudo-terminal"};
    app.require_subcommand(1);
    std::string port;
    double seconds = 20;
    int runs = 40;
    std::uint32_t period = CControllerLink::kPeriodMs;
    auto* idle =
        app.add_subcommand("idle", "CPU and wake-ups of a link polling an idle controller");
    bool noBridge = false;
    auto* portOption =
        idle->add_option("--port", port, "The controller's terminal (corvane-zcsim's path)");
    idle->add_flag("--no-bridge", noBridge, "No port named, no bridge plugged in")
        ->excludes(portOption);
    idle->add_option("--seconds", seconds, "How long to measure (default 20)");
    idle->add_option("--period", period, "Link period in ms (default 250)");
    auto* latency = app.add_subcommand("latency", "From a reply's last byte to its dequeue");
    latency->add_option("--runs", runs, "Number of replies (default 40)")
        ->check(CLI::PositiveNumber);
    latency->add_option("--period", period, "Link period in ms (default 250)");
    int frames = 1;
    auto* burst = app.add_subcommand("burst", "Frames of a burst dequeued within one period");
    burst->add_option("--frames", frames, "Frames written at once")
        ->required()
        ->check(CLI::Range(1, 100));
    burst->add_option("--runs", runs, "Number of bursts (default 40)")->check(CLI::PositiveNumber);
    burst->add_option("--period", period, "Link period in ms (default 250)");
    CLI11_PARSE(app, argc, argv);
    if (idle->parsed()) {
        if (port.empty() && !noBridge) {
            std::cerr << "idle: --port PATH or --no-bridge\n";
            return 2;
        }
        return Idle(port, seconds, period);
    }
    if (burst->parsed()) return Burst(frames, runs, period);
    return Latency(runs, period);
}
