#pragma once
// The program's side of the line for simulator tests: frames requests with the project's
// codec and decodes whatever the simulator sends back.

#include <cstdint>
#include <vector>

#include "link/FrameCodec.h"
#include "sim/ZoneControllerSim.h"

namespace corvane::test {

using Bytes = std::vector<std::uint8_t>;

struct DecodedFrame {
    bool good = false;
    std::uint8_t header = 0;
    Bytes payload;
};

class ProgramSide {
  public:
    ProgramSide() { m_codec.ResetCodec(); }

    Bytes Frame(const Bytes& payload) {
        m_codec.AssembleFrame(payload.data(), payload.size());
        return Bytes(m_codec.TransmitBuffer(), m_codec.TransmitBuffer() + m_codec.TransmitLength());
    }

    std::vector<DecodedFrame> Decode(const Bytes& raw) {
        std::vector<DecodedFrame> frames;
        m_codec.Receive(raw.data(), raw.size(), [&](const CFrameCodec::Received& received) {
            DecodedFrame frame;
            frame.good = received.fault == CFrameCodec::Received::kGood;
            frame.header = m_codec.HeaderByte();
            if (frame.good)
                frame.payload.assign(received.payload, received.payload + received.length);
            frames.push_back(frame);
        });
        return frames;
    }

  private:
    CFrameCodec m_codec;
};

inline Bytes Concat(const std::vector<SimChunk>& chunks) {
    Bytes all;
    for (const SimChunk& chunk : chunks)
        all.insert(all.end(), chunk.bytes.begin(), chunk.bytes.end());
    return all;
}

// Sends one request to the simulator and returns every frame of its answer.
inline std::vector<DecodedFrame> Exchange(CZoneControllerSim& sim, ProgramSide& program,
                                          const Bytes& request) {
    const Bytes frame = program.Frame(request);
    sim.Receive(frame.data(), frame.size());
    return program.Decode(Concat(sim.TakeOutput()));
}

// A configuration command: class, splitters, groups 91..99 with the given first component
// (others 0), then the background-music zones.
inline Bytes ConfigCommand(std::uint8_t audioClass, std::uint8_t splitters,
                           std::uint8_t firstComponent = 0, const Bytes& music = {}) {
    Bytes payload = {0x00, 0xFD, 5, 5, audioClass, splitters};
    for (int z = 0; z < 9; ++z) {
        payload.push_back(static_cast<std::uint8_t>(91 + z));
        payload.insert(payload.end(), {firstComponent, 0, 0, 0, 0});
    }
    payload.insert(payload.end(), music.begin(), music.end());
    return payload;
}

}  // namespace corvane::test
