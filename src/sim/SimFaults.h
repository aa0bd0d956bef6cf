#pragma once
// Faults the simulated controller can be told to show. Each is off by default.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace corvane {

struct SimFaults {
    // Answer the configuration command with this status instead of ZC_OK (nothing is stored).
    std::optional<std::uint8_t> commandStatus;
    // Answer the configuration query with this status (the data is still sent).
    std::optional<std::uint8_t> queryStatus;
    // Answer the firmware, splitter status and serial number queries with this status and
    // no records.
    std::optional<std::uint8_t> infoStatus;
    // Accept configurations but never keep them: the query always says ZC_NOT_PROGRAMMED.
    bool neverProgrammed = false;
    // Store a configuration other than the one sent: component 1 of logical zone 91 changes.
    bool alterOnStore = false;
    // The configuration reply's first group names this byte instead of logical zone 91.
    std::optional<std::uint8_t> badGroupByte;
    // The configuration reply is cut to this many payload bytes (0: whole).
    std::size_t configReplyLength = 0;

    // The next n reply frames carry a wrong CRC.
    int badCrcReplies = 0;
    // Bytes outside any frame before every reply.
    bool garbage = false;
    // Every reply frame goes out in pieces of this many bytes, each its own write (0: whole).
    std::size_t splitSize = 0;
    // Every reply is followed, in the same write, by a second frame (a diagnostic text).
    bool twoFrames = false;
    // An ESC STX pair inside every reply frame, which the receiver must drop.
    bool escStxInside = false;

    // Unplug once this many bytes have been sent since the last plug-in (0: never); the cut
    // falls wherever the count runs out, mid-frame included.
    std::uint64_t unplugAfterBytes = 0;
    // Unplug this long after start (zero: never).
    std::chrono::milliseconds unplugAfterTime{0};
    // Come back this long after an unplug (negative: never).
    std::chrono::milliseconds comeBackAfter{2000};

    // Transport pacing (used by the pseudo-terminal server and the in-process device).
    // 19200 baud, 10 bits a byte: about 0.52 ms for every byte in either direction.
    bool wireTiming = false;
    // Pause between the pieces of a split frame, so a reader sees them in separate reads.
    std::chrono::milliseconds splitGap{100};
    // How long the bytes before a byte-count unplug stay readable before the line goes.
    std::chrono::milliseconds unplugLinger{500};
};

}  // namespace corvane
