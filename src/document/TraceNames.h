#pragma once
// The eight diagnostic traces of the trace flags (bits 0..7): the function code name each
// bit stands for and the label of its check box.

#include <string_view>

namespace corvane {

inline constexpr int kTraceCount = 8;

// "DBG_CODE_COM1" .. "DBG_CODE_DTMF"; "" outside 0..7.
std::string_view TraceCodeName(int bit);
// "RS485 COM1" .. "DTMF"; "" outside 0..7.
std::string_view TraceLabel(int bit);
// The bit of a code name or of a check-box label (exact spelling); -1 when none matches.
int TraceBitFromCodeName(std::string_view codeName);
int TraceBitFromLabel(std::string_view label);
// Either form.
int TraceBitFromName(std::string_view name);

}  // namespace corvane
