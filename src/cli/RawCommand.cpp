// corvane raw HEX [HEX...]: sends each payload as it is and prints every good payload that
// comes back, one line of lower-case hex each. Each payload waits for its answer (a payload of
// its type and function code) at most --wait; after the last one's answer, what else comes
// is printed for --wait more, and the whole run ends at --max-time. A controller that keeps
// talking (a trace left on) therefore never keeps the command running.

#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/DeviceSession.h"
#include "cli/RunLog.h"
#include "document/ErrorExcerpt.h"
#include "link/FrameCodec.h"

namespace corvane::cli {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kTypeByteOfRaw = 2;  // the message type
constexpr std::size_t kCodeByteOfRaw = 3;  // the function code

// Gives 0 to 15, or -1 for any other character. ParseHex checks a whole group for -1 before it
// converts, so its arithmetic sees valid digits only.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hex digits, with spaces or colons allowed between bytes. A group between separators is
// one byte when it has one digit, else it must hold whole bytes (an even number of digits):
// "00fd0601", "00 fd 06 01", "0:fd:6:1". Returns an error text, empty on success.
std::string ParseHex(const std::string& text, Bytes& bytes) {
    bytes.clear();
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ' || text[at] == ':') {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != ':') {
            if (HexValue(text[end]) < 0) {
                return "not a hex digit: '" + std::string(1, text[end]) + "' in \"" +
                       ErrorExcerpt(text) + "\"";
            }
            ++end;
        }
        const std::size_t digits = end - at;
        if (digits == 1) {
            bytes.push_back(static_cast<std::uint8_t>(HexValue(text[at])));
        } else if (digits % 2 != 0) {
            return "odd number of hex digits in \"" + ErrorExcerpt(text.substr(at, digits)) +
                   "\": write each byte as two digits";
        } else {
            for (std::size_t i = at; i < end; i += 2) {
                bytes.push_back(
                    static_cast<std::uint8_t>(HexValue(text[i]) * 16 + HexValue(text[i + 1])));
            }
        }
        at = end;
    }
    return {};
}

// Writes the high half of each byte first and keeps leading zeros, so 0x0a becomes "0a" and the
// text has exactly two characters per byte.
std::string ToHex(const std::uint8_t* data, std::size_t length) {
    static const char* kDigits = "0123456789abcdef";
    std::string text;
    text.reserve(2 * length);
    for (std::size_t i = 0; i < length; ++i) {
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 0xF];
    }
    return text;
}

struct RawArguments {
    std::vector<std::string> hex;
    DeviceOptions device;
    double maxSeconds = 0;  // 0: no total bound
};

using Clock = std::chrono::steady_clock;

// An item answers a request when it has the request's message type and function code (the
// type alone for a request too short to have a code).
bool Answers(const InboundItem& item, const Bytes& request) {
    const std::size_t length = item[0];
    const std::uint8_t* payload = item.get() + 1;
    if (length <= kTypeByteOfRaw || payload[kTypeByteOfRaw] != request[kTypeByteOfRaw])
        return false;
    return request.size() <= kCodeByteOfRaw ||
           (length > kCodeByteOfRaw && payload[kCodeByteOfRaw] == request[kCodeByteOfRaw]);
}

// Prints what comes until the deadline; with request, stops at its answer. True when the
// answer came.
bool PrintUntil(CDeviceSession& session, Clock::time_point deadline, const Bytes* request) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        InboundItem item = session.NextItem(left);
        if (!item) continue;
        std::cout << ToHex(item.get() + 1, item[0]) << '\n' << std::flush;
        if (request != nullptr && Answers(item, *request)) return true;
    }
}

int RunRaw(const RawArguments& args) {
    std::vector<Bytes> payloads;
    for (const std::string& text : args.hex) {
        Bytes payload;
        if (const std::string error = ParseHex(text, payload); !error.empty()) {
            PrintError(error);
            return 2;
        }
        if (payload.size() < CFrameCodec::kMinPayload ||
            payload.size() > CFrameCodec::kMaxPayload) {
            PrintError("a payload has 3 to 185 bytes; \"" + ErrorExcerpt(text) + "\" has " +
                       std::to_string(payload.size()));
            return 2;
        }
        payloads.push_back(std::move(payload));
    }

    CDeviceSession session(args.device);
    std::string reason;
    if (!session.WaitConnected(reason)) {
        PrintError("the Zone Controller was not found: " + reason);
        return 1;
    }
    const Clock::time_point end =
        args.maxSeconds > 0 ? Clock::now() + std::chrono::milliseconds(static_cast<long long>(
                                                 std::llround(args.maxSeconds * 1000.0)))
                            : Clock::time_point::max();
    const auto bounded = [&end](Clock::time_point t) { return std::min(t, end); };
    for (const Bytes& payload : payloads) {
        if (Clock::now() >= end) break;
        if (session.Send(payload.data(), payload.size()) == 0) {
            PrintError("the payload " + ToHex(payload.data(), payload.size()) +
                       " could not be sent");
            return 1;
        }
        PrintUntil(session, bounded(Clock::now() + session.Wait()), &payload);
    }
    // What follows the last answer (a second frame, a trace's messages) for one more wait.
    PrintUntil(session, bounded(Clock::now() + session.Wait()), nullptr);
    return 0;
}

}  // namespace

void RegisterRawCommand(CLI::App& app, CliContext& context) {
    auto args = std::make_shared<RawArguments>();
    CLI::App* raw = app.add_subcommand(
        "raw",
        "Send payloads as they are and print every good payload that comes back as one line "
        "of lower-case hex: each payload waits for its answer (same type and function code) at "
        "most --wait, and after the last one's answer what else comes is printed for --wait "
        "more");
    raw->add_option("HEX", args->hex,
                    "A payload of 3 to 185 bytes in hex (\"00fd0601\", \"00 fd 06 01\" or "
                    "\"0:fd:6:1\"); several are sent in turn")
        ->required();
    AddDeviceOptions(*raw, args->device);
    raw->add_option("--max-time", args->maxSeconds,
                    "Seconds the whole run may take at most, however much the controller says "
                    "(default: no bound)")
        ->check(CLI::Range(0.0, 86400.0))
        ->option_text("SECONDS");
    raw->callback([args, &context] { context.exitCode = RunRaw(*args); });
}

}  // namespace corvane::cli
