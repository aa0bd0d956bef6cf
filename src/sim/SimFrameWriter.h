#pragma once
// Frames reply payloads as the controller puts them on the wire: ESC STX, its own header
// byte, length, payload and CRC, each 0x1B after the lead-in doubled. Unlike the program's
// transmit side it can also build the faulty frames the simulator is asked for.

#include <cstdint>
#include <vector>

#include "sim/SimReplies.h"

namespace corvane {

struct SimFrameOptions {
    bool corruptCrc = false;    // send a CRC that does not match the payload
    bool escStxInside = false;  // put an ESC STX pair inside the payload
};

std::vector<std::uint8_t> BuildSimFrame(std::uint8_t header, const SimPayload& payload,
                                        SimFrameOptions options = {});

// Bytes that belong to no frame and cannot start one: they include an ESC followed by a
// byte other than ESC or STX, and they do not end in an unpaired ESC.
const std::vector<std::uint8_t>& SimGarbageBytes();

}  // namespace corvane
