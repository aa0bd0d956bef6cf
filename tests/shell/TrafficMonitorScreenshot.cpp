// Grabs the traffic monitor offscreen for the documentation, after a short session with the
// built-in simulated controller: a firmware query whose reply comes with a bad CRC, the same
// query again, a configuration query and a splitter status query.
// Usage: corvane-traffic-monitor-screenshot OUTPUT.png

#include <QApplication>
#include <QThread>
#include <chrono>
#include <cstdio>

#include "installer_tools/TrafficMonitorDock.h"
#include "link/ControllerLink.h"
#include "protocol/Requests.h"
#include "sim/SimulatedD2xx.h"
#include "support/RecordingMessageBox.h"
#include "ui/FramePoster.h"

using namespace corvane;

namespace {

// Runs a controller link against a simulated device, lets the traffic fill the monitor dock and
// saves a picture of it. main polls the flag that DetectingPoster sets on connection, sends four
// queries with a pause after each, and stops the link before the grab. The exit code is 2 for
// wrong arguments, 1 when the picture cannot be saved and 0 otherwise.
class DetectingPoster : public IFramePoster {
  public:
    void PostMessage(unsigned message) override {
        if (message == WM_CONTROLLER_CONNECTED) connected = true;
    }
    // Atomic so that a message posted from the link's thread can be seen by the polling loop in
    // main.
    std::atomic<bool> connected{false};
};

// Handles events about every 10 ms instead of sleeping through, then refreshes once more so that
// the latest traffic is in the dock.
void Wait(CTrafficMonitorDock& dock, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    dock.Refresh();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    SimSettings settings;
    // One spoilt reply is enough for the first firmware query, which leaves the repeated one a
    // good answer.
    settings.faults.badCrcReplies = 1;
    CSimulatedD2xx device(settings);
    DetectingPoster poster;
    test::RecordingMessageBox boxes;
    CTrafficMonitorDock dock;
    dock.setFloating(true);
    dock.resize(980, 260);
    {
        CControllerLink link(device, poster, boxes);
        dock.SetLink(&link);
        link.Start(50);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Gives up after five seconds and carries on, so a missing connection cannot hang the
        // program.
        while (!poster.connected && std::chrono::steady_clock::now() < deadline)
            QThread::msleep(10);
        link.SetControllerDetected(1);
        const auto send = [&](const std::vector<std::uint8_t>& payload) {
            link.Send(payload.data(), payload.size());
            Wait(dock, 400);
        };
        send(BuildVersionQuery());
        send(BuildVersionQuery());
        send(BuildConfigQuery());
        send(BuildDevStatesQuery());
        link.RequestStop();
        // Allows the link up to five seconds to finish before it is destroyed at the end of this
        // block.
        link.WaitStopped(std::chrono::seconds(5));
    }
    dock.show();
    Wait(dock, 100);
    const bool saved = dock.grab().save(QString::fromLocal8Bit(argv[1]));
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", argv[1]);
    return saved ? 0 : 1;
}
