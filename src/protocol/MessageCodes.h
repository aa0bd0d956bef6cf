#pragma once
// The codes carried in payload bytes 2 (message type), 3 (function code) and 4 (status code
// of a reply), the audio class codes, and the names shown for them.

#include <cstdint>
#include <string>

namespace corvane {

// Message types (payload byte 2).
inline constexpr std::uint8_t MSG_TYPE_CMD = 5;
inline constexpr std::uint8_t MSG_TYPE_QRY = 6;
inline constexpr std::uint8_t MSG_TYPE_DBG = 7;

// Function codes (payload byte 3).
inline constexpr std::uint8_t QRY_CODE_NONE = 0;
inline constexpr std::uint8_t QRY_CODE_VERS = 1;
inline constexpr std::uint8_t QRY_CODE_CFG = 2;
inline constexpr std::uint8_t QRY_DEV_STATES = 3;
inline constexpr std::uint8_t QRY_DEV_SNUM = 4;
inline constexpr std::uint8_t CMD_CODE_CFG = 5;
inline constexpr std::uint8_t CMD_SOFT_RESET = 6;
inline constexpr std::uint8_t CMD_HARD_RESET = 7;
inline constexpr std::uint8_t DBG_CODE_COM1 = 8;
inline constexpr std::uint8_t DBG_CODE_COM2 = 9;
inline constexpr std::uint8_t DBG_CODE_LED = 10;
inline constexpr std::uint8_t DBG_CODE_AUD = 11;
inline constexpr std::uint8_t DBG_CODE_LVL1 = 12;
inline constexpr std::uint8_t DBG_CODE_LVL2 = 13;
inline constexpr std::uint8_t DBG_CODE_USB = 14;
inline constexpr std::uint8_t DBG_CODE_DTMF = 15;
inline constexpr std::uint8_t FCODE_NO_OF_CODES = 16;  // count of function codes; never sent

// Status codes (payload byte 4 of a reply).
inline constexpr std::uint8_t ZC_OK = 0;
inline constexpr std::uint8_t ZC_NOT_SUPPORTED = 1;
inline constexpr std::uint8_t ZC_NO_DEVICES = 2;
inline constexpr std::uint8_t ZC_BAD_DATA = 3;
inline constexpr std::uint8_t ZC_CLASS_MISMATCH = 4;
inline constexpr std::uint8_t ZC_NUM_DEVICES_MISMATCH = 5;
inline constexpr std::uint8_t ZC_SHORT_CIRCUIT = 6;
inline constexpr std::uint8_t ZC_GND_FAULT = 7;
inline constexpr std::uint8_t ZC_OPEN_CIRCUIT = 8;
inline constexpr std::uint8_t ZC_SYS_CFG_PROB = 9;
inline constexpr std::uint8_t ZC_FLASH_WRITE_FAILED = 10;
inline constexpr std::uint8_t ZC_FLASH_READ_FAILED = 11;
inline constexpr std::uint8_t ZC_NOT_PROGRAMMED = 12;
inline constexpr std::uint8_t ZC_NET_CFG_PROB = 13;

// Audio class of wiring.
inline constexpr std::uint8_t CLASS_A = 0;
inline constexpr std::uint8_t CLASS_B = 1;

// The code's name, or "Unknown function code." / "Unknown status code." /
// "Unknown class mode code." for a value without one.
std::string GetFunctionCodeName(unsigned code);
std::string GetStatusCodeName(unsigned code);
std::string GetClassModeName(unsigned code);

}  // namespace corvane
