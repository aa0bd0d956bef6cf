/*
 * Translates function, status and class codes into their constant names through tables indexed by
 * code. The three public functions share NameOf, which checks the range, so any unsigned value may
 * be passed.
 */
#include "protocol/MessageCodes.h"

#include <array>
#include <string_view>

namespace corvane {

namespace {

// Indexed by code, in the order of the constants in the header.
constexpr std::array<std::string_view, FCODE_NO_OF_CODES + 1> kFunctionCodeNames = {
    "QRY_CODE_NONE", "QRY_CODE_VERS",     "QRY_CODE_CFG",   "QRY_DEV_STATES", "QRY_DEV_SNUM",
    "CMD_CODE_CFG",  "CMD_SOFT_RESET",    "CMD_HARD_RESET", "DBG_CODE_COM1",  "DBG_CODE_COM2",
    "DBG_CODE_LED",  "DBG_CODE_AUD",      "DBG_CODE_LVL1",  "DBG_CODE_LVL2",  "DBG_CODE_USB",
    "DBG_CODE_DTMF", "FCODE_NO_OF_CODES",
};

// The order must follow the values of the ZC_ constants, since the position alone links a code to
// its name.
constexpr std::array<std::string_view, ZC_NET_CFG_PROB + 1> kStatusCodeNames = {
    "ZC_OK",
    "ZC_NOT_SUPPORTED",
    "ZC_NO_DEVICES",
    "ZC_BAD_DATA",
    "ZC_CLASS_MISMATCH",
    "ZC_NUM_DEVICES_MISMATCH",
    "ZC_SHORT_CIRCUIT",
    "ZC_GND_FAULT",
    "ZC_OPEN_CIRCUIT",
    "ZC_SYS_CFG_PROB",
    "ZC_FLASH_WRITE_FAILED",
    "ZC_FLASH_READ_FAILED",
    "ZC_NOT_PROGRAMMED",
    "ZC_NET_CFG_PROB",
};

constexpr std::array<std::string_view, CLASS_B + 1> kClassModeNames = {"CLASS_A", "CLASS_B"};

// These checks stop the build if a name left out or added earlier in a table has shifted the entry
// tested.
static_assert(kFunctionCodeNames[DBG_CODE_USB] == "DBG_CODE_USB");
static_assert(kStatusCodeNames[ZC_SYS_CFG_PROB] == "ZC_SYS_CFG_PROB");

// N comes from the table, so the limit follows its size: function code 16 still gives
// "FCODE_NO_OF_CODES", 17 the unknown text.
template <std::size_t N>
std::string NameOf(const std::array<std::string_view, N>& names, unsigned code,
                   std::string_view unknown) {
    return std::string(code < N ? names[code] : unknown);
}

}  // namespace

std::string GetFunctionCodeName(unsigned code) {
    return NameOf(kFunctionCodeNames, code, "Unknown function code.");
}

std::string GetStatusCodeName(unsigned code) {
    return NameOf(kStatusCodeNames, code, "Unknown status code.");
}

std::string GetClassModeName(unsigned code) {
    return NameOf(kClassModeNames, code, "Unknown class mode code.");
}

}  // namespace corvane
