// The controller link over a real pseudo-terminal with the tty backend, fed by the test:
// noise at several rates, reads split into small pieces or many frames merged into one
// write, ESC STX and ESC + other inside frames. Whatever the cuts, the link must deliver
// exactly what one receiver fed the whole stream would take (every good frame once, in
// order), never a payload that was not sent, and every frame when there is no noise.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "WireStream.h"
#include "link/ControllerLink.h"
#include "platform/posix/TtyD2xx.h"
#include "support/PtyPair.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingPoster.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

enum class Cut { kWholeFrames, kSmallPieces, kMerged };

struct Row {
    const char* name;
    NoiseProfile noise;
    Cut cut;
};

// Writes the stream to the terminal's master side in pieces, from its own thread so a full
// terminal buffer only slows it down.
void WriteInPieces(PtyPair& pty, const NoisyStream& stream, Cut cut, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::size_t at = 0;
    std::size_t frame = 0;
    while (at < stream.bytes.size()) {
        std::size_t n = 0;
        switch (cut) {
            case Cut::kSmallPieces:
                n = std::uniform_int_distribution<std::size_t>(1, 7)(rng);
                break;
            case Cut::kMerged:
                n = 2000;
                break;
            case Cut::kWholeFrames: {
                // Up to the next lead-in (or the end).
                n = 1;
                while (at + n < stream.bytes.size() &&
                       !(stream.bytes[at + n] == 0x1B && at + n + 1 < stream.bytes.size() &&
                         stream.bytes[at + n + 1] == 0x02)) {
                    ++n;
                }
                ++frame;
                break;
            }
        }
        n = std::min(n, stream.bytes.size() - at);
        const Bytes piece(stream.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          stream.bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        std::size_t done = 0;
        while (done < piece.size()) {
            const ssize_t w = ::write(pty.Master(), piece.data() + done, piece.size() - done);
            if (w > 0) {
                done += static_cast<std::size_t>(w);
            } else {
                std::this_thread::sleep_for(1ms);
            }
        }
        at += n;
        // Gaps let the link's reads fall between pieces.
        if (cut == Cut::kSmallPieces && rng() % 4 == 0) std::this_thread::sleep_for(300us);
        if (cut == Cut::kWholeFrames && frame % 8 == 0) std::this_thread::sleep_for(1ms);
    }
}

TEST(LinkNoise, DeliversExactlyTheGoodFramesInOrder) {
    const Row rows[] = {
        {"clean, one write a frame", {200, 0, false, false}, Cut::kWholeFrames},
        {"clean, pieces of 1..7 bytes", {200, 0, false, false}, Cut::kSmallPieces},
        {"clean, frames merged into 2000-byte writes", {200, 0, false, false}, Cut::kMerged},
        {"ESC STX and ESC + other inside frames", {200, 0, true, false}, Cut::kSmallPieces},
        {"noise 0.1% and garbage", {200, 0.001, true, true}, Cut::kSmallPieces},
        {"noise 1% and garbage", {200, 0.01, true, true}, Cut::kMerged},
        {"noise 5% and garbage", {200, 0.05, true, true}, Cut::kSmallPieces},
        {"noise 20%", {200, 0.20, false, true}, Cut::kMerged},
    };
    std::uint32_t seed = 1000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ++seed;
        const NoisyStream stream = MakeNoisyStream(row.noise, seed);
        const std::vector<Bytes> expected = ReferenceDecode(stream.bytes);

        PtyPair pty;
        ASSERT_TRUE(pty.Ok());
        CTtyD2xx device(pty.SlavePath());
        RecordingPoster poster;
        RecordingMessageBox boxes;
        CControllerLink link(device, poster, boxes);
        ASSERT_TRUE(link.Start(2));
        ASSERT_TRUE(poster.WaitFor(WM_CONTROLLER_CONNECTED, 5s)) << link.OpenProblem();

        std::thread writer([&] { WriteInPieces(pty, stream, row.cut, seed); });
        std::vector<Bytes> delivered;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (delivered.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
            if (InboundItem item = link.Dequeue()) {
                delivered.emplace_back(item.get() + 1, item.get() + 1 + item[0]);
            } else {
                std::this_thread::sleep_for(1ms);
            }
        }
        writer.join();
        // Nothing more may come once the whole stream has been read.
        std::this_thread::sleep_for(50ms);
        while (InboundItem item = link.Dequeue()) {
            delivered.emplace_back(item.get() + 1, item.get() + 1 + item[0]);
        }
        link.RequestStop();
        ASSERT_TRUE(link.WaitStopped(5s));

        EXPECT_EQ(delivered, expected);
        for (const Bytes& p : delivered) {
            EXPECT_NE(std::find(stream.sent.begin(), stream.sent.end(), p), stream.sent.end())
                << "a payload nobody sent was delivered";
        }
        const auto hit =
            static_cast<std::size_t>(std::count(stream.hit.begin(), stream.hit.end(), true));
        if (hit == 0) {
            EXPECT_EQ(delivered, stream.sent);
        }
        EXPECT_TRUE(boxes.Calls().empty());
        EXPECT_EQ(poster.Count(WM_USER), delivered.size());
        std::printf(
            "[ figures  ] %s: %zu frames sent, %zu hit by noise, %zu delivered, %zu "
            "dropped, %zu stream bytes\n",
            row.name, stream.sent.size(), hit, delivered.size(),
            stream.sent.size() - delivered.size(), stream.bytes.size());
    }
}

}  // namespace
}  // namespace corvane::test
