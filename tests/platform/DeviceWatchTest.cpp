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
#include "platform/TtyD2xx.h"
#include "platform/WatchedDiscovery.h"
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
    FakePorts ports;
    auto watch = std::make_unique<FakeWatch>();
    FakeWatch& events = *watch;
    auto discovery =
        std::make_shared<CWatchedDiscovery>([&] { return ports.Find(); }, std::move(watch));
    CTtyD2xx device({}, [discovery] { return discovery->Ports(); });
    test::RecordingPoster poster;
    test::RecordingMessageBox boxes;
    CControllerLink link(device, poster, boxes);
    link.OnThreadStart();

    // No bridge: every tick tries to open, the system is asked once.
    for (int i = 0; i < 20; ++i) link.OnThreadTick();
    EXPECT_EQ(ports.Asked(), 1);
    EXPECT_TRUE(poster.Messages().empty());
    EXPECT_EQ(link.OpenProblem(), "no FTDI serial port found");

    // Plugged in: the watch tells, and the next tick connects, once.
    auto bridge = std::make_unique<test::PtyPair>();
    ASSERT_TRUE(bridge->Ok());
    ports.Set({{bridge->SlavePath(), "", "FT232R USB UART", "A1"}});
    events.Emit();
    link.OnThreadTick();
    EXPECT_EQ(poster.Messages(), std::vector<unsigned>{WM_CONTROLLER_CONNECTED});
    EXPECT_EQ(ports.Asked(), 2);
    for (int i = 0; i < 5; ++i) link.OnThreadTick();  // connected: nobody looks for ports
    EXPECT_EQ(ports.Asked(), 2);

    // Unplugged: the next tick disconnects; the watch's removal makes it look once more.
    bridge.reset();
    ports.Set({});
    link.OnThreadTick();
    EXPECT_EQ(poster.Count(WM_CONTROLLER_DISCONNECTED), 1u);
    events.Emit();
    for (int i = 0; i < 20; ++i) link.OnThreadTick();
    EXPECT_EQ(ports.Asked(), 3);
    EXPECT_EQ(poster.Messages().size(), 2u);

    // And back again.
    bridge = std::make_unique<test::PtyPair>();
    ports.Set({{bridge->SlavePath(), "", "FT232R USB UART", "A1"}});
    events.Emit();
    link.OnThreadTick();
    EXPECT_EQ(poster.Count(WM_CONTROLLER_CONNECTED), 2u);
    link.OnThreadEnd();
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST(WatchedDiscoveryTest, TheLinkThreadSeesABridgePluggedInFromAnotherThread) {
    using namespace std::chrono_literals;
    FakePorts ports;
    auto watch = std::make_unique<FakeWatch>();
    FakeWatch& events = *watch;
    auto discovery =
        std::make_shared<CWatchedDiscovery>([&] { return ports.Find(); }, std::move(watch));
    CTtyD2xx device({}, [discovery] { return discovery->Ports(); });
    test::RecordingPoster poster;
    test::RecordingMessageBox boxes;
    CControllerLink link(device, poster, boxes);
    ASSERT_TRUE(link.Start(5));
    test::PtyPair bridge;
    ASSERT_TRUE(bridge.Ok());
    ports.Set({{bridge.SlavePath(), "", "FT232R USB UART", "A1"}});
    events.Emit();
    EXPECT_TRUE(poster.WaitFor(WM_CONTROLLER_CONNECTED, 5s));
    link.RequestStop();
    EXPECT_TRUE(link.WaitStopped(5s));
    EXPECT_LE(ports.Asked(), 2);  // at the first tick, and once more if it came before Emit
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
