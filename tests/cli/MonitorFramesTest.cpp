// corvane monitor --frames in-process: the lines for a request and its reply, and a reply
// the simulator sends with a bad CRC; the link carrying on while the lines cannot be written,
// and the line for frames that did not fit in the printer's queue.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <streambuf>
#include <thread>

#include "cli/DeviceSession.h"
#include "cli/FramePrinter.h"
#include "cli/MonitorFrames.h"
#include "link/ControllerLink.h"
#include "protocol/MessageCodes.h"
#include "protocol/Requests.h"
#include "sim/SimulatedD2xx.h"

namespace corvane::cli {
namespace {

// The printer writes from the link thread while the test reads what came so far: a stream
// that takes its own lock for both.
class LockedText : public std::streambuf {
  public:
    std::string Text() const {
        std::lock_guard guard(m_mutex);
        return m_text;
    }

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        std::lock_guard guard(m_mutex);
        m_text.push_back(traits_type::to_char_type(c));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::lock_guard guard(m_mutex);
        m_text.append(s, static_cast<std::size_t>(n));
        return n;
    }

  private:
    mutable std::mutex m_mutex;
    std::string m_text;
};

// Standard error read by a reader that stopped reading: every write waits until Release, or
// until kStallLimit has passed (so a printer that writes from the link thread makes the test
// fail rather than hang), and the threads that wrote are noted.
class StalledText : public std::streambuf {
  public:
    static constexpr std::chrono::seconds kStallLimit{5};

    void Release() {
        {
            std::lock_guard guard(m_mutex);
            m_bReleased = true;
        }
        m_released.notify_all();
    }
    std::string Text() const {
        std::lock_guard guard(m_mutex);
        return m_text;
    }
    std::set<std::thread::id> Writers() const {
        std::lock_guard guard(m_mutex);
        return m_writers;
    }

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        Write(&ch, 1);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        Write(s, static_cast<std::size_t>(n));
        return n;
    }

  private:
    void Write(const char* s, std::size_t n) {
        std::unique_lock lock(m_mutex);
        m_released.wait_for(lock, kStallLimit, [this] { return m_bReleased; });
        m_text.append(s, n);
        m_writers.insert(std::this_thread::get_id());
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_bReleased = false;
    std::string m_text;
    std::set<std::thread::id> m_writers;
};

std::string Monitor(SimSettings settings, int requests) {
    DeviceOptions options;
    options.simulator = true;
    options.waitSeconds = 2;
    CDeviceSession session(options, std::make_unique<CSimulatedD2xx>(settings));
    LockedText text;
    std::ostream out(&text);
    int sent = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    const int code = RunMonitorFrames(
        session,
        [&] {
            const std::string sofar = text.Text();
            std::size_t received = 0;
            for (std::size_t at = 0; (at = sofar.find("received", at)) != std::string::npos; ++at)
                ++received;
            if (sent < requests) {
                const auto query = BuildConfigQuery();
                session.Link().Send(query.data(), query.size());
                ++sent;
            }
            return received >= static_cast<std::size_t>(requests) ||
                   std::chrono::steady_clock::now() > deadline;
        },
        out);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    return text.Text();
}

TEST(MonitorFramesTest, RequestAndReplyLines) {
    SimSettings settings;
    const std::string text = Monitor(settings, 1);
    const std::regex request(
        R"( +\d+ ms  sent      MSG_TYPE_QRY QRY_CODE_CFG, 5 bytes +\|  00 FD 06 02 01\n)");
    const std::regex reply(
        R"( +\d+ ms  received  MSG_TYPE_QRY QRY_CODE_CFG ZC_NOT_PROGRAMMED, \d+ bytes +\|  00 FD 06 02 0C( [0-9A-F]{2})+\n)");
    EXPECT_TRUE(std::regex_search(text, request)) << text;
    EXPECT_TRUE(std::regex_search(text, reply)) << text;
    EXPECT_LT(text.find(" sent "), text.find(" received ")) << text;
}

TEST(MonitorFramesTest, BadCrcReplyIsShownAndMarked) {
    SimSettings settings;
    settings.faults.badCrcReplies = 1;
    const std::string text = Monitor(settings, 2);
    EXPECT_NE(text.find("received  BAD CRC, dropped: MSG_TYPE_QRY QRY_CODE_CFG ZC_NOT_PROGRAMMED"),
              std::string::npos)
        << text;
    // The second reply comes through good.
    EXPECT_NE(text.find("received  MSG_TYPE_QRY QRY_CODE_CFG ZC_NOT_PROGRAMMED"), std::string::npos)
        << text;
}

// With the lines on the same stream, a frame's line comes before the lines its reply made.
TEST(MonitorFramesTest, AFramesLineComesBeforeTheLinesOfItsReply) {
    DeviceOptions options;
    options.simulator = true;
    options.waitSeconds = 2;
    CDeviceSession session(options, std::make_unique<CSimulatedD2xx>());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    bool sent = false;
    int polls = 0;
    const int code = RunMonitorFrames(
        session,
        [&] {
            if (!sent && session.IsConnected()) {
                const auto request = BuildTraceRequest(DBG_CODE_USB, true);
                sent = session.Link().Send(request.data(), request.size()) != 0;
            }
            return ++polls > 15;  // 200 ms apart: the reply has come long before
        },
        std::cout);
    const std::string text = ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    const std::size_t frame = text.find("received  MSG_TYPE_DBG DBG_CODE_USB");
    const std::size_t line = text.find("Zone Controller: trace DBG_CODE_USB is On.");
    ASSERT_NE(frame, std::string::npos) << text;
    ASSERT_NE(line, std::string::npos) << text;
    EXPECT_LT(frame, line) << text;
}

// The lines are written by the command's thread only: while nobody takes them, the link still
// reads the reply and queues it, and they come out in order once the output moves again.
TEST(MonitorFramesTest, TheLinkAnswersWhileTheFrameOutputIsStalled) {
    DeviceOptions options;
    options.simulator = true;
    options.waitSeconds = 5;
    CDeviceSession session(options, std::make_unique<CSimulatedD2xx>());
    std::string reason;
    ASSERT_TRUE(session.WaitConnected(reason)) << reason;
    StalledText stalled;
    std::ostream out(&stalled);
    CFramePrinter printer(session, out);

    const auto start = std::chrono::steady_clock::now();
    const auto stalledFor = [&] { return std::chrono::steady_clock::now() - start; };
    const auto query = BuildConfigQuery();
    ASSERT_GT(session.Link().Send(query.data(), query.size()), 0u);
    InboundItem reply;
    while (!(reply = session.Link().Dequeue()) && stalledFor() < StalledText::kStallLimit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(reply) << "the link stopped while the output was stalled";
    EXPECT_LT(stalledFor(), StalledText::kStallLimit) << "the reply waited for the output";
    EXPECT_EQ(stalled.Text(), "");

    stalled.Release();
    printer.Print();
    const std::string text = stalled.Text();
    const std::size_t sentAt = text.find("sent      MSG_TYPE_QRY QRY_CODE_CFG");
    const std::size_t receivedAt = text.find("received  MSG_TYPE_QRY QRY_CODE_CFG");
    ASSERT_NE(sentAt, std::string::npos) << text;
    ASSERT_NE(receivedAt, std::string::npos) << text;
    EXPECT_LT(sentAt, receivedAt) << text;
    EXPECT_EQ(stalled.Writers(), std::set{std::this_thread::get_id()});
}

// The session's waits write the lines as they come, a frame that brings no item (a bad CRC)
// included, not only when the printer goes.
TEST(MonitorFramesTest, TheCommandsWaitWritesTheLines) {
    SimSettings settings;
    settings.faults.badCrcReplies = 1;
    DeviceOptions options;
    options.simulator = true;
    CDeviceSession session(options, std::make_unique<CSimulatedD2xx>(settings));
    std::string reason;
    ASSERT_TRUE(session.WaitConnected(reason)) << reason;
    std::ostringstream out;
    CFramePrinter printer(session, out);
    const auto query = BuildConfigQuery();
    ASSERT_GT(session.Link().Send(query.data(), query.size()), 0u);
    EXPECT_FALSE(session.NextItem(std::chrono::milliseconds(1500)));
    EXPECT_NE(out.str().find("sent      MSG_TYPE_QRY QRY_CODE_CFG"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("received  BAD CRC, dropped"), std::string::npos) << out.str();
}

// Frames past the queue's capacity are not held: one line says how many went, after the lines
// that were kept, and the count starts again after it.
TEST(MonitorFramesTest, FramesPastTheQueueAreCountedInOneLine) {
    DeviceOptions options;
    options.simulator = true;
    CDeviceSession session(options, std::make_unique<CSimulatedD2xx>());
    std::ostringstream out;
    CFramePrinter printer(session, out, 2);
    const std::uint8_t payload[] = {0x00, 0xFD, 0x06, 0x02, 0x01};
    for (int i = 0; i < 5; ++i)
        printer.OnFrame({FrameEvent::kSent, FrameEvent::kGood, payload, sizeof payload, 0});
    printer.Print();
    const std::regex frame(R"( +\d+ ms  sent      MSG_TYPE_QRY QRY_CODE_CFG.*\n)");
    const std::string first = out.str();
    EXPECT_TRUE(std::regex_match(
        first, std::regex(R"(( +\d+ ms  sent  [^\n]*\n){2}\(3 frames not shown: [^\n]*\)\n)")))
        << first;

    out.str("");
    printer.OnFrame({FrameEvent::kSent, FrameEvent::kGood, payload, sizeof payload, 0});
    printer.Print();
    EXPECT_TRUE(std::regex_match(out.str(), frame)) << out.str();
}

// A frame dropped for its length names the length byte that came, as the link reported it.
TEST(MonitorFramesTest, BadLengthLineShowsTheLengthByte) {
    DeviceOptions options;
    options.simulator = true;
    CDeviceSession session(options, std::make_unique<CSimulatedD2xx>());
    std::ostringstream out;
    {
        CFramePrinter printer(session, out);
        printer.OnFrame({FrameEvent::kReceived, FrameEvent::kBadLength, nullptr, 0, 200});
    }
    EXPECT_NE(out.str().find("received  BAD LENGTH, dropped: length byte 200 outside 3 to 185"),
              std::string::npos)
        << out.str();
}

}  // namespace
}  // namespace corvane::cli
