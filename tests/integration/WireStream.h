#pragma once
// Streams of frames for the end-to-end fault tests: frames encoded by the test itself, noise
// laid over them, and the reference result of feeding the whole stream, byte after byte, to
// one receiver as the link's read loop does. However the bytes are cut into reads and ticks,
// the link must deliver exactly the reference's good payloads, in the same order.

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "link/FrameCodec.h"

namespace corvane::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes EncodeFrame(std::uint8_t header, const Bytes& payload) {
    Bytes out{0x1B, 0x02};
    auto stuff = [&](std::uint8_t b) {
        out.push_back(b);
        if (b == 0x1B) out.push_back(b);
    };
    stuff(header);
    stuff(static_cast<std::uint8_t>(payload.size()));
    for (std::uint8_t b : payload) stuff(b);
    const std::uint16_t crc =
        CFrameCodec::Crc16(payload.data(), static_cast<std::uint8_t>(payload.size()));
    stuff(static_cast<std::uint8_t>(crc >> 8));
    stuff(static_cast<std::uint8_t>(crc & 0xFF));
    return out;
}

// The good payloads one receiver takes from the stream, in order.
inline std::vector<Bytes> ReferenceDecode(const Bytes& stream) {
    CFrameCodec codec;
    codec.ResetCodec();
    std::vector<Bytes> good;
    codec.Receive(stream.data(), stream.size(), [&](const CFrameCodec::Received& frame) {
        if (frame.fault == CFrameCodec::Received::kGood)
            good.emplace_back(frame.payload, frame.payload + frame.length);
    });
    return good;
}

struct NoisyStream {
    Bytes bytes;
    std::vector<Bytes> sent;  // every payload, in order
    std::vector<bool> hit;    // whether noise touched that frame
};

struct NoiseProfile {
    int frames = 200;
    double byteErrorRate = 0;  // chance that a frame byte is replaced by another value
    bool escInside = false;    // ESC STX / ESC + other inside frames (the receiver drops them)
    bool garbage = false;      // noise bytes between frames
};

// Payload: a diagnostic text reply whose bytes 5..6 carry the frame's sequence number, so
// each one is unique; the rest is random with plenty of ESC bytes to escape.
inline NoisyStream MakeNoisyStream(const NoiseProfile& noise, std::uint32_t seed) {
    std::mt19937 rng(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::bernoulli_distribution error(noise.byteErrorRate);
    NoisyStream s;
    for (int f = 0; f < noise.frames; ++f) {
        if (noise.garbage) {
            for (int g = uniform(0, 6); g > 0; --g) s.bytes.push_back(uniform(0, 255));
        }
        Bytes payload{0x00,
                      0xFD,
                      7,
                      1,
                      0,
                      static_cast<std::uint8_t>(f >> 8),
                      static_cast<std::uint8_t>(f & 0xFF)};
        for (int n = uniform(0, 60); n > 0; --n) {
            payload.push_back(uniform(0, 3) == 0 ? 0x1B
                                                 : static_cast<std::uint8_t>(uniform(0, 255)));
        }
        Bytes frame = EncodeFrame(static_cast<std::uint8_t>(uniform(0, 255)), payload);
        if (noise.escInside) {
            // Between two whole bytes of the escaped form, so no ESC ESC pair is split.
            const std::size_t want = 2 + static_cast<std::size_t>(uniform(0, 3));
            std::size_t at = 2;
            while (at < want) at += frame[at] == 0x1B ? 2 : 1;
            const std::uint8_t second = uniform(0, 1) ? 0x02 : 0x41;
            frame.insert(frame.begin() + static_cast<std::ptrdiff_t>(at), {0x1B, second});
        }
        bool touched = false;
        for (std::uint8_t& b : frame) {
            if (error(rng)) {
                b = static_cast<std::uint8_t>(b ^ uniform(1, 255));
                touched = true;
            }
        }
        s.bytes.insert(s.bytes.end(), frame.begin(), frame.end());
        s.sent.push_back(std::move(payload));
        s.hit.push_back(touched);
    }
    return s;
}

}  // namespace corvane::test
