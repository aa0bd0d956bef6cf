// Frame codec throughput: decoding a stream the way the link's read loop does, assembling
// frames, and the CRC over the longest payload.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "link/FrameCodec.h"

namespace corvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes TypicalPayload() {
    Bytes payload(62);
    payload[0] = 0x00;
    payload[1] = 0xFD;
    payload[2] = 0x05;
    payload[3] = 0x05;
    // The cast keeps the low eight bits, so the values wrap: index 19 stores 247, index 20 gives
    // 260 and stores 4.
    for (std::size_t i = 4; i < payload.size(); ++i) {
        payload[i] = static_cast<std::uint8_t>(i * 13);  // includes an occasional 0x1B
    }
    return payload;
}

// The frame is copied out because the codec that built it ends with this function.
Bytes FrameOf(const Bytes& payload) {
    CFrameCodec codec;
    codec.ResetCodec();
    codec.AssembleFrame(payload.data(), payload.size());
    return Bytes(codec.TransmitBuffer(), codec.TransmitBuffer() + codec.TransmitLength());
}

// A read of many frames: typical ones, worst-case ones and a little garbage in between.
Bytes MixedStream() {
    const Bytes typical = FrameOf(TypicalPayload());
    // Parentheses matter here: they ask for kMaxPayload copies of 0x1B, where braces would make a
    // two-byte list.
    const Bytes worst = FrameOf(Bytes(CFrameCodec::kMaxPayload, 0x1B));
    Bytes stream;
    for (int i = 0; i < 16; ++i) {
        stream.insert(stream.end(), typical.begin(), typical.end());
        // Taken at i = 0, 4, 8 and 12, so the stream holds 16 typical frames and 4 worst-case
        // ones, with four stray bytes after each round.
        if (i % 4 == 0) stream.insert(stream.end(), worst.begin(), worst.end());
        stream.insert(stream.end(), {0x00, 0x41, 0x1B, 0x41});
    }
    return stream;
}

// One codec serves all iterations, so whatever state a pass leaves carries into the next, as
// between successive reads. The byte rate covers the whole stream, stray bytes included.
void BM_DecodeStream(benchmark::State& state) {
    const Bytes stream = MixedStream();
    CFrameCodec codec;
    codec.ResetCodec();
    std::int64_t good = 0;
    for (auto _ : state) {
        codec.Receive(stream.data(), stream.size(), [&](const CFrameCodec::Received& frame) {
            good += frame.fault == CFrameCodec::Received::kGood ? 1 : 0;
        });
    }
    benchmark::DoNotOptimize(good);
    // The count runs over all iterations, so only a run without a single good frame is reported as
    // an error.
    if (good == 0) state.SkipWithError("no frame decoded");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_DecodeStream);

void AssembleLoop(benchmark::State& state, const Bytes& payload) {
    CFrameCodec codec;
    codec.ResetCodec();
    for (auto _ : state) {
        const bool ok = codec.AssembleFrame(payload.data(), payload.size());
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(codec.TransmitBuffer()[codec.TransmitLength() - 1]);
    }
    // The rate counts payload bytes; the length of the framed result is reported apart, as
    // frame_bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(payload.size()));
    state.counters["frame_bytes"] = static_cast<double>(codec.TransmitLength());
}

void BM_AssembleTypical62(benchmark::State& state) {
    AssembleLoop(state, TypicalPayload());
}
BENCHMARK(BM_AssembleTypical62);

void BM_AssembleWorstCase185Esc(benchmark::State& state) {
    AssembleLoop(state, Bytes(CFrameCodec::kMaxPayload, 0x1B));
}
BENCHMARK(BM_AssembleWorstCase185Esc);

void BM_Crc185(benchmark::State& state) {
    Bytes payload(CFrameCodec::kMaxPayload);
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i);
    for (auto _ : state) {
        // Makes the compiler assume the payload may have changed, so the CRC is worked out anew in
        // each iteration.
        benchmark::DoNotOptimize(payload.data());
        // The length is passed as one byte, so this holds only for payloads of up to 255 bytes.
        const std::uint16_t crc =
            CFrameCodec::Crc16(payload.data(), static_cast<std::uint8_t>(payload.size()));
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(payload.size()));
}
BENCHMARK(BM_Crc185);

}  // namespace
}  // namespace corvane
