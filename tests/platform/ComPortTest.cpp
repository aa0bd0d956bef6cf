// The Windows serial backend against a real port: under Wine, the Linux simulator's
// pseudo-terminal mapped as the COM port named by CORVANE_TEST_COM_PORT. scripts/windows-e2e
// starts the simulator and runs each group with the peer it needs; without the variable
// there is no port to test and the program says so and fails.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "link/FrameCodec.h"
#include "platform/SerialD2xx.h"
#include "platform/win32/ComOpen.h"
#include "protocol/Requests.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string PortName() {
    const char* name = std::getenv("CORVANE_TEST_COM_PORT");
    return name != nullptr ? name : "";
}

class ComPort : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(m_name.empty()) << "CORVANE_TEST_COM_PORT is not set"; }

    // Opens the port through the backend, as the link does.
    FT_HANDLE Open() {
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(m_device->FT_Open(0, &handle), FT_OK) << m_device->OpenProblem();
        return handle;
    }

    const std::string m_name = PortName();
    std::unique_ptr<ID2xx> m_device = MakeSerialD2xx(m_name);
};

// Peer: the simulator, answering.
TEST_F(ComPort, OpensExclusivelyAt19200EightNoneOneWithoutFlowControl) {
    win32::ComOpenResult opened = win32::OpenCom(m_name);
    ASSERT_EQ(opened.status, FT_OK) << opened.problem;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    ASSERT_TRUE(GetCommState(opened.port.handle, &dcb));
    EXPECT_EQ(dcb.BaudRate, 19200u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_FALSE(dcb.fOutxCtsFlow);
    EXPECT_FALSE(dcb.fOutxDsrFlow);
    EXPECT_FALSE(dcb.fOutX);
    EXPECT_FALSE(dcb.fInX);
    COMMTIMEOUTS timeouts{};
    ASSERT_TRUE(GetCommTimeouts(opened.port.handle, &timeouts));
    EXPECT_EQ(timeouts.ReadIntervalTimeout, MAXDWORD);
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 0u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, win32::kComWriteTimeoutMs);

    // A second open while the first holds the port is refused with a reason.
    win32::ComOpenResult second = win32::OpenCom(m_name);
    EXPECT_EQ(second.status, FT_DEVICE_NOT_OPENED);
    EXPECT_NE(second.problem.find(m_name), std::string::npos) << second.problem;
    win32::CloseCom(second.port);
    win32::CloseCom(opened.port);

    // Released on close: the next open succeeds.
    opened = win32::OpenCom(m_name);
    EXPECT_EQ(opened.status, FT_OK) << opened.problem;
    win32::CloseCom(opened.port);
}

TEST_F(ComPort, ReadsWhatIsWaitingWithoutBlocking) {
    FT_HANDLE handle = Open();
    ASSERT_NE(handle, nullptr);
    std::uint32_t rx = 99, tx = 99, events = 99;
    ASSERT_EQ(m_device->FT_GetStatus(handle, &rx, &tx, &events), FT_OK);
    EXPECT_EQ(rx, 0u) << "nothing asked, nothing waiting";

    // A read of an empty line returns at once with nothing.
    std::uint8_t buffer[512];
    std::uint32_t got = 99;
    auto start = Clock::now();
    ASSERT_EQ(m_device->FT_Read(handle, buffer, sizeof buffer, &got), FT_OK);
    EXPECT_EQ(got, 0u);
    EXPECT_LT(Clock::now() - start, 200ms);

    CFrameCodec codec;
    const std::vector<std::uint8_t> request = BuildVersionQuery();
    ASSERT_TRUE(codec.AssembleFrame(request.data(), request.size()));
    std::uint32_t sent = 0;
    ASSERT_EQ(m_device->FT_Write(handle, codec.TransmitBuffer(),
                                 static_cast<std::uint32_t>(codec.TransmitLength()), &sent),
              FT_OK);
    EXPECT_EQ(sent, codec.TransmitLength());

    // The reply arrives; the waiting count says so, and a read takes exactly what waits.
    const auto deadline = Clock::now() + 5s;
    int frames = 0;
    std::uint32_t total = 0;
    while (frames == 0 && Clock::now() < deadline) {
        ASSERT_EQ(m_device->FT_GetStatus(handle, &rx, &tx, &events), FT_OK);
        if (rx == 0) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        start = Clock::now();
        ASSERT_EQ(m_device->FT_Read(handle, buffer, sizeof buffer, &got), FT_OK);
        EXPECT_LT(Clock::now() - start, 200ms);
        EXPECT_GE(got, std::min<std::uint32_t>(rx, sizeof buffer)) << "what was counted is read";
        total += got;
        codec.Receive(buffer, got, [&](const CFrameCodec::Received& frame) {
            EXPECT_EQ(frame.fault, CFrameCodec::Received::kGood);
            ++frames;
        });
    }
    EXPECT_GE(frames, 1) << total << " bytes came back";
    EXPECT_EQ(m_device->FT_Close(handle), FT_OK);
    EXPECT_EQ(m_device->FT_GetStatus(handle, &rx, &tx, &events), FT_INVALID_HANDLE);
}

// Peer: the simulator, set to unplug a few seconds after it started.
TEST_F(ComPort, ARemovedDeviceFailsTheStatusCall) {
    FT_HANDLE handle = Open();
    ASSERT_NE(handle, nullptr);
    std::uint32_t rx = 0, tx = 0, events = 0;
    FT_STATUS status = FT_OK;
    const auto deadline = Clock::now() + 30s;
    while (status == FT_OK && Clock::now() < deadline) {
        status = m_device->FT_GetStatus(handle, &rx, &tx, &events);
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(status, FT_IO_ERROR) << "the unplug was never seen";
    EXPECT_EQ(m_device->FT_Close(handle), FT_OK);
}

// Peer: a simulator that has stopped reading (the script stops the process).
TEST_F(ComPort, AWriteNobodyReadsFailsWithinItsBound) {
    FT_HANDLE handle = Open();
    ASSERT_NE(handle, nullptr);
    const std::vector<std::uint8_t> block(4096, 0x55);
    std::chrono::milliseconds longest{};
    FT_STATUS status = FT_OK;
    std::uint64_t written = 0;
    const auto deadline = Clock::now() + 60s;
    while (status == FT_OK && Clock::now() < deadline) {
        const auto start = Clock::now();
        std::uint32_t sent = 0;
        status = m_device->FT_Write(handle, block.data(), static_cast<std::uint32_t>(block.size()),
                                    &sent);
        written += sent;
        longest = std::max(
            longest, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start));
    }
    EXPECT_EQ(status, FT_IO_ERROR) << written << " bytes went out and no write failed";
    EXPECT_LT(longest, 2s);
    std::printf("[ figures  ] %llu bytes went out before a write failed; longest write %lld ms\n",
                static_cast<unsigned long long>(written), static_cast<long long>(longest.count()));
    EXPECT_EQ(m_device->FT_Close(handle), FT_OK);
}

}  // namespace
}  // namespace corvane
