/*
 * Keeps one table of the eight traces, in which the position of an entry is its bit number.
 * Lookups by bit index the table, and lookups by text search it from bit 0 up, so reordering the
 * entries would change the meaning of stored flags.
 */
#include "document/TraceNames.h"

#include <array>

namespace corvane {

namespace {

struct TraceName {
    std::string_view code;
    std::string_view label;
};

// Bit order of the trace flags.
constexpr std::array<TraceName, kTraceCount> kTraces{{
    {"DBG_CODE_COM1", "RS485 COM1"},
    {"DBG_CODE_COM2", "RS485 COM2"},
    {"DBG_CODE_LED", "LED"},
    {"DBG_CODE_AUD", "Audio"},
    {"DBG_CODE_LVL1", "App Level 1"},
    {"DBG_CODE_LVL2", "App Level 2"},
    {"DBG_CODE_USB", "USB"},
    {"DBG_CODE_DTMF", "DTMF"},
}};

bool IsBit(int bit) {
    return bit >= 0 && bit < kTraceCount;
}

}  // namespace

std::string_view TraceCodeName(int bit) {
    // The range test comes before the array access, so a -1 from a failed search gives an empty
    // text.
    return IsBit(bit) ? kTraces[bit].code : "";
}

std::string_view TraceLabel(int bit) {
    return IsBit(bit) ? kTraces[bit].label : "";
}

int TraceBitFromCodeName(std::string_view codeName) {
    for (int bit = 0; bit < kTraceCount; ++bit) {
        if (kTraces[bit].code == codeName) return bit;
    }
    return -1;
}

int TraceBitFromLabel(std::string_view label) {
    for (int bit = 0; bit < kTraceCount; ++bit) {
        if (kTraces[bit].label == label) return bit;
    }
    return -1;
}

int TraceBitFromName(std::string_view name) {
    // Code names are tried first. "DTMF" matches no code name, so the label search finds it and
    // gives 7.
    const int bit = TraceBitFromCodeName(name);
    return bit >= 0 ? bit : TraceBitFromLabel(name);
}

}  // namespace corvane
