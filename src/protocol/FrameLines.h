#pragma once
// One line of text per frame for the traffic monitor (the desktop program's dock and
// `corvane monitor --frames`): time, direction, decoding (padded to a column), then the
// payload bytes in hex:
//   "    12345 ms  sent      MSG_TYPE_QRY QRY_CODE_CFG, 5 bytes ...  |  00 FD 06 02 01"
//   "    12400 ms  received  BAD CRC, dropped: MSG_TYPE_QRY ...      |  00 FD 06 02 00 ..."
//   "    12500 ms  received  BAD LENGTH, dropped: length byte 2 outside 3 to 185  |  --"

#include <cstdint>
#include <string>

#include "link/FrameMonitor.h"

namespace corvane {

std::string FormatFrameLine(const FrameRecord& record);

// The line that says how many frames the monitor could not keep up with.
std::string FormatDroppedLine(std::uint64_t dropped);

// "MSG_TYPE_CMD", "MSG_TYPE_QRY", "MSG_TYPE_DBG", or "type N".
std::string MessageTypeName(unsigned type);

}  // namespace corvane
