/*
 * Pins the numeric values of the protocol's function, status, class mode and message type
 * constants, and the text each name lookup returns for them. Function and status codes are checked
 * through tables whose row index is the expected code, so a row's position is part of the check.
 * Codes outside a table must give the fixed "Unknown ..." text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/MessageCodes.h"

namespace corvane {
namespace {

struct NameRow {
    unsigned code;
    std::string name;
};

TEST(MessageCodes, FunctionCodeNames) {
    // Rows stay in numeric order without gaps: a row put in or moved shifts the index every later
    // code is compared with. The closing FCODE_NO_OF_CODES is 16 and has a name of its own.
    const std::vector<NameRow> rows = {
        {QRY_CODE_NONE, "QRY_CODE_NONE"},         {QRY_CODE_VERS, "QRY_CODE_VERS"},
        {QRY_CODE_CFG, "QRY_CODE_CFG"},           {QRY_DEV_STATES, "QRY_DEV_STATES"},
        {QRY_DEV_SNUM, "QRY_DEV_SNUM"},           {CMD_CODE_CFG, "CMD_CODE_CFG"},
        {CMD_SOFT_RESET, "CMD_SOFT_RESET"},       {CMD_HARD_RESET, "CMD_HARD_RESET"},
        {DBG_CODE_COM1, "DBG_CODE_COM1"},         {DBG_CODE_COM2, "DBG_CODE_COM2"},
        {DBG_CODE_LED, "DBG_CODE_LED"},           {DBG_CODE_AUD, "DBG_CODE_AUD"},
        {DBG_CODE_LVL1, "DBG_CODE_LVL1"},         {DBG_CODE_LVL2, "DBG_CODE_LVL2"},
        {DBG_CODE_USB, "DBG_CODE_USB"},           {DBG_CODE_DTMF, "DBG_CODE_DTMF"},
        {FCODE_NO_OF_CODES, "FCODE_NO_OF_CODES"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].code, i) << rows[i].name;  // constants carry the table's values
        EXPECT_EQ(GetFunctionCodeName(rows[i].code), rows[i].name);
    }
    // 17 is the first code past the table. 256 would come back as QRY_CODE_NONE if the lookup cut
    // its argument to a byte, and 0xFFFFFFFF would be -1 if taken as signed.
    for (unsigned code : {17u, 255u, 256u, 0xFFFFFFFFu}) {
        EXPECT_EQ(GetFunctionCodeName(code), "Unknown function code.") << code;
    }
}

TEST(MessageCodes, StatusCodeNames) {
    const std::vector<NameRow> rows = {
        {ZC_OK, "ZC_OK"},
        {ZC_NOT_SUPPORTED, "ZC_NOT_SUPPORTED"},
        {ZC_NO_DEVICES, "ZC_NO_DEVICES"},
        {ZC_BAD_DATA, "ZC_BAD_DATA"},
        {ZC_CLASS_MISMATCH, "ZC_CLASS_MISMATCH"},
        {ZC_NUM_DEVICES_MISMATCH, "ZC_NUM_DEVICES_MISMATCH"},
        {ZC_SHORT_CIRCUIT, "ZC_SHORT_CIRCUIT"},
        {ZC_GND_FAULT, "ZC_GND_FAULT"},
        {ZC_OPEN_CIRCUIT, "ZC_OPEN_CIRCUIT"},
        {ZC_SYS_CFG_PROB, "ZC_SYS_CFG_PROB"},
        {ZC_FLASH_WRITE_FAILED, "ZC_FLASH_WRITE_FAILED"},
        {ZC_FLASH_READ_FAILED, "ZC_FLASH_READ_FAILED"},
        {ZC_NOT_PROGRAMMED, "ZC_NOT_PROGRAMMED"},
        {ZC_NET_CFG_PROB, "ZC_NET_CFG_PROB"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].code, i) << rows[i].name;
        EXPECT_EQ(GetStatusCodeName(rows[i].code), rows[i].name);
    }
    // The fourteen rows end at 13, so 14 is the first code without a name.
    for (unsigned code : {14u, 16u, 255u, 0xFFFFFFFFu}) {
        EXPECT_EQ(GetStatusCodeName(code), "Unknown status code.") << code;
    }
}

TEST(MessageCodes, ClassModeNames) {
    EXPECT_EQ(CLASS_A, 0);
    EXPECT_EQ(CLASS_B, 1);
    EXPECT_EQ(GetClassModeName(CLASS_A), "CLASS_A");
    EXPECT_EQ(GetClassModeName(CLASS_B), "CLASS_B");
    for (unsigned code : {2u, 255u, 0xFFFFFFFFu}) {
        EXPECT_EQ(GetClassModeName(code), "Unknown class mode code.") << code;
    }
}

TEST(MessageCodes, MessageTypes) {
    EXPECT_EQ(MSG_TYPE_CMD, 5);
    EXPECT_EQ(MSG_TYPE_QRY, 6);
    EXPECT_EQ(MSG_TYPE_DBG, 7);
}

}  // namespace
}  // namespace corvane
