// The serial backends' shared handle table and device naming, on every platform: the tty
// backend's tests need a pseudo-terminal and the COM port's a peer, and neither can see how
// often a port was given back to the system.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "platform/PortTable.h"
#include "platform/SerialD2xx.h"

namespace corvane {
namespace {

// A port of the test's own: it counts how often the table gave it back.
struct CountedPort {
    std::atomic<int>* closes = nullptr;
    std::atomic<bool>* inCall = nullptr;  // set by a call in progress, when one watches
    std::atomic<bool>* closedInCall = nullptr;
};

void CloseCounted(CountedPort& port) {
    if (port.inCall != nullptr && port.inCall->load()) port.closedInCall->store(true);
    port.closes->fetch_add(1);
}

using Table = CPortTable<CountedPort>;

// Opens the table's one named port as port; the handle, or null when the open failed.
FT_HANDLE OpenAs(Table& table, CountedPort port) {
    FT_HANDLE handle = nullptr;
    const FT_STATUS status = table.Open(0, "PORT", {}, &handle, [&](const std::string& name) {
        EXPECT_EQ(name, "PORT");
        return PortOpening<CountedPort>{FT_OK, port, {}};
    });
    EXPECT_EQ(status, FT_OK);
    return handle;
}

TEST(PortTableTest, HandlesAreNeverGivenTwiceAndAClosedOneIsRefused) {
    std::atomic<int> closes{0};
    Table table(&CloseCounted);
    std::set<FT_HANDLE> seen;
    FT_HANDLE kept = OpenAs(table, {&closes});
    seen.insert(kept);
    // Open and close over and over beside one that stays open, as the link's reconnects do.
    for (int i = 0; i < 50; ++i) {
        const FT_HANDLE handle = OpenAs(table, {&closes});
        EXPECT_NE(handle, nullptr);
        EXPECT_TRUE(seen.insert(handle).second) << "handle given twice, round " << i;
        ASSERT_EQ(table.Close(handle), FT_OK);
        EXPECT_EQ(table.Close(handle), FT_INVALID_HANDLE) << "closed twice, round " << i;
        EXPECT_EQ(table.With(handle, [](CountedPort&) { return FT_OK; }), FT_INVALID_HANDLE);
    }
    EXPECT_EQ(closes.load(), 50) << "each port is given back once";
    EXPECT_EQ(table.With(kept, [](CountedPort&) { return FT_OTHER_ERROR; }), FT_OTHER_ERROR)
        << "the call's own status comes back";

    for (const FT_HANDLE unknown :
         {static_cast<FT_HANDLE>(nullptr), reinterpret_cast<FT_HANDLE>(std::uintptr_t{999})}) {
        EXPECT_EQ(table.Close(unknown), FT_INVALID_HANDLE);
        EXPECT_EQ(table.With(unknown, [](CountedPort&) { return FT_OK; }), FT_INVALID_HANDLE);
    }
    EXPECT_EQ(closes.load(), 50);
}

TEST(PortTableTest, TheTableGivesBackWhatIsStillOpenWhenItGoes) {
    std::atomic<int> closes{0};
    {
        Table table(&CloseCounted);
        const FT_HANDLE closed = OpenAs(table, {&closes});
        OpenAs(table, {&closes});
        OpenAs(table, {&closes});
        ASSERT_EQ(table.Close(closed), FT_OK);
        EXPECT_EQ(closes.load(), 1);
    }
    EXPECT_EQ(closes.load(), 3);
}

TEST(PortTableTest, WhyTheLastOpenFailedIsKeptUntilAPortOpens) {
    std::atomic<int> closes{0};
    Table table(&CloseCounted);
    EXPECT_EQ(table.OpenProblem(), "");
    int opens = 0;
    const auto inUse = [&](const std::string& name) {
        ++opens;
        return PortOpening<CountedPort>{FT_DEVICE_NOT_OPENED, {}, name + " is in use"};
    };
    FT_HANDLE handle = nullptr;
    EXPECT_EQ(table.Open(0, "PORT", {}, nullptr, inUse), FT_INVALID_PARAMETER);
    EXPECT_EQ(opens, 0) << "nowhere to put the handle: nothing opened";
    EXPECT_EQ(table.Open(0, "PORT", {}, &handle, inUse), FT_DEVICE_NOT_OPENED);
    EXPECT_EQ(table.OpenProblem(), "PORT is in use");
    EXPECT_EQ(table.Open(1, "PORT", {}, &handle, inUse), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(opens, 1) << "no such device: nothing opened";
    EXPECT_EQ(table.OpenProblem(), NoPortProblem());
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(closes.load(), 0) << "a port that did not open is not given back";

    handle = OpenAs(table, {&closes});
    EXPECT_EQ(table.OpenProblem(), "");
    ASSERT_EQ(table.Close(handle), FT_OK);
    EXPECT_EQ(table.OpenProblem(), "") << "a close is no failed open";
}

TEST(PortTableTest, ACloseWaitsForTheCallInProgressOnAnotherThread) {
    std::atomic<int> closes{0};
    std::atomic<bool> inCall{false}, closedInCall{false}, entered{false}, release{false};
    Table table(&CloseCounted);
    const FT_HANDLE handle = OpenAs(table, {&closes, &inCall, &closedInCall});

    std::thread caller([&] {
        table.With(handle, [&](CountedPort&) {
            inCall = true;
            entered = true;
            while (!release) std::this_thread::yield();
            inCall = false;
            return FT_OK;
        });
    });
    while (!entered) std::this_thread::yield();
    std::thread closer([&] { EXPECT_EQ(table.Close(handle), FT_OK); });
    // Time enough for a close that does not wait to give the port back under the call.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
    caller.join();
    closer.join();

    EXPECT_FALSE(closedInCall.load());
    EXPECT_EQ(closes.load(), 1);
    EXPECT_EQ(table.With(handle, [](CountedPort&) { return FT_OK; }), FT_INVALID_HANDLE);
}

TEST(FindPortNameTest, DeviceNIsTheGivenNameOrTheNthPortFound) {
    struct Row {
        const char* what;
        std::string given;
        int deviceNumber;
        std::size_t found;  // ports discovery finds; 99: no discovery at all
        FT_STATUS status;
        std::string name;
        int asked;  // times discovery was asked
    };
    const std::vector<Row> rows = {
        {"the given name is device 0", "PORT", 0, 2, FT_OK, "PORT", 0},
        {"and the only one", "PORT", 1, 2, FT_DEVICE_NOT_FOUND, "", 0},
        {"no device below 0 (given)", "PORT", -1, 2, FT_DEVICE_NOT_FOUND, "", 0},
        {"the first port found", "", 0, 2, FT_OK, "port-a", 1},
        {"the second port found", "", 1, 2, FT_OK, "port-b", 1},
        {"past the ports found", "", 2, 2, FT_DEVICE_NOT_FOUND, "", 1},
        {"no device below 0", "", -1, 2, FT_DEVICE_NOT_FOUND, "", 0},
        {"none found", "", 0, 0, FT_DEVICE_NOT_FOUND, "", 1},
        {"no discovery", "", 0, 99, FT_DEVICE_NOT_FOUND, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        int asked = 0;
        std::function<std::vector<SerialPortInfo>()> discover;
        if (row.found != 99) {
            discover = [&] {
                ++asked;
                std::vector<SerialPortInfo> ports = {{"port-a", "", "", ""},
                                                     {"port-b", "", "", ""}};
                ports.resize(row.found);
                return ports;
            };
        }
        std::string name, problem;
        EXPECT_EQ(FindPortName(row.deviceNumber, row.given, discover, &name, &problem), row.status);
        EXPECT_EQ(name, row.name);
        EXPECT_EQ(problem, row.status == FT_OK ? "" : NoPortProblem());
        EXPECT_EQ(asked, row.asked);
    }
}

}  // namespace
}  // namespace corvane
