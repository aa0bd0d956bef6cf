// Finding the bridge through the device watch: the system is asked for its ports only when a
// serial device came or went, and a bridge plugged in is still connected at the next tick.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "link/ControllerLink.h"
#include "platform/DeviceWatch.h"
#include "platform/WatchedDiscovery.h"
#include "platform/posix/TtyD2xx.h"
#include "support/PtyPair.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingPoster.h"

namespace corvane {
namespace {

// A watch that reports what the test says came or went.
class FakeWatch : public IDeviceWatch {
  public:
    void Emit() { m_bPending = true; }
    bool TakeChange() override { return m_bPending.exchange(false); }

  private:
    std::atomic<bool> m_bPending{true};  // the first call always looks
};

// The system's ports as the test sets them, counting how often they were asked for.
class FakePorts {
  public:
    void Set(std::vector<SerialPortInfo> ports) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_ports = std::move(ports);
    }
    std::vector<SerialPortInfo> Find() {
        std::lock_guard<std::mutex> guard(m_lock);
        ++m_nAsked;
        return m_ports;
    }
    int Asked() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_nAsked;
    }

  private:
    std::mutex m_lock;
    std::vector<SerialPortInfo> m_ports;
    int m_nAsked = 0;
};

// The tty backend finding its ports through the watched discovery, with the fakes, and a link
// on it whose notices and boxes are recorded.
struct WatchedLink {
    FakePorts ports;
    std::unique_ptr<FakeWatch> ownedWatch = std::make_unique<FakeWatch>();
    FakeWatch& events = *ownedWatch;
    std::shared_ptr<CWatchedDiscovery> discovery =
        std::make_shared<CWatchedDiscovery>([this] { return ports.Find(); }, std::move(ownedWatch));
    CTtyD2xx device{{}, [found = discovery] { return found->Ports(); }};
    test::RecordingPoster poster;
    test::RecordingMessageBox boxes;
    CControllerLink link{device, poster, boxes};
};

TEST(WatchedDiscoveryTest, AsksTheSystemOnlyAfterAChange) {
    FakePorts ports;
    auto watch = std::make_unique<FakeWatch>();
    FakeWatch& events = *watch;
    CWatchedDiscovery discovery([&] { return ports.Find(); }, std::move(watch));

    EXPECT_TRUE(discovery.Ports().empty());
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(discovery.Ports().empty());
    EXPECT_EQ(ports.Asked(), 1);

    ports.Set({{"/dev/ttyUSB3", "", "FT232R USB UART", "A1"}});
    EXPECT_TRUE(discovery.Ports().empty());  // nothing said it changed: the old answer
    events.Emit();
    ASSERT_EQ(discovery.Ports().size(), 1u);
    EXPECT_EQ(discovery.Ports()[0].devnode, "/dev/ttyUSB3");  // kept without asking again
    EXPECT_EQ(ports.Asked(), 2);
}

TEST(WatchedDiscoveryTest, PluggingAndUnpluggingTheBridgeWhileTheLinkWaits) {
    WatchedLink w;
    w.link.OnThreadStart();

    // No bridge: every tick tries to open, the system is asked once.
    for (int i = 0; i < 20; ++i) w.link.OnThreadTick();
    EXPECT_EQ(w.ports.Asked(), 1);
    EXPECT_TRUE(w.poster.Messages().empty());
    EXPECT_EQ(w.link.OpenProblem(), "no FTDI serial port found");

    // Plugged in: the watch tells, and the next tick connects, once.
    auto bridge = std::make_unique<test::PtyPair>();
    ASSERT_TRUE(bridge->Ok());
    w.ports.Set({{bridge->SlavePath(), "", "FT232R USB UART", "A1"}});
    w.events.Emit();
    w.link.OnThreadTick();
    EXPECT_EQ(w.poster.Messages(), std::vector<unsigned>{WM_CONTROLLER_CONNECTED});
    EXPECT_EQ(w.ports.Asked(), 2);
    for (int i = 0; i < 5; ++i) w.link.OnThreadTick();  // connected: nobody looks for ports
    EXPECT_EQ(w.ports.Asked(), 2);

    // Unplugged: the next tick disconnects; the watch's removal makes it look once more.
    bridge.reset();
    w.ports.Set({});
    w.link.OnThreadTick();
    EXPECT_EQ(w.poster.Count(WM_CONTROLLER_DISCONNECTED), 1u);
    w.events.Emit();
    for (int i = 0; i < 20; ++i) w.link.OnThreadTick();
    EXPECT_EQ(w.ports.Asked(), 3);
    EXPECT_EQ(w.poster.Messages().size(), 2u);

    // And back again.
    bridge = std::make_unique<test::PtyPair>();
    w.ports.Set({{bridge->SlavePath(), "", "FT232R USB UART", "A1"}});
    w.events.Emit();
    w.link.OnThreadTick();
    EXPECT_EQ(w.poster.Count(WM_CONTROLLER_CONNECTED), 2u);
    w.link.OnThreadEnd();
    EXPECT_EQ(w.boxes.Count(), 0u);
}

TEST(WatchedDiscoveryTest, TheLinkThreadSeesABridgePluggedInFromAnotherThread) {
    using namespace std::chrono_literals;
    WatchedLink w;
    ASSERT_TRUE(w.link.Start(5));
    test::PtyPair bridge;
    ASSERT_TRUE(bridge.Ok());
    w.ports.Set({{bridge.SlavePath(), "", "FT232R USB UART", "A1"}});
    w.events.Emit();
    EXPECT_TRUE(w.poster.WaitFor(WM_CONTROLLER_CONNECTED, 5s));
    w.link.RequestStop();
    EXPECT_TRUE(w.link.WaitStopped(5s));
    EXPECT_LE(w.ports.Asked(), 2);  // at the first tick, and once more if it came before Emit
}

TEST(WatchedDiscoveryTest, ThePlatformWatchAnswersAtOnce) {
    // Whatever the system (a udev monitor, or none in a bare container), the first call
    // looks, and later calls never wait.
    std::unique_ptr<IDeviceWatch> watch = MakeSerialDeviceWatch();
    ASSERT_TRUE(watch);
    EXPECT_TRUE(watch->TakeChange());
    for (int i = 0; i < 100; ++i) watch->TakeChange();
}

}  // namespace
}  // namespace corvane
