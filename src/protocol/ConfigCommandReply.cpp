/*
 * Turns the controller's reply to a programming command into a message box. The reply's status
 * byte is looked up in a table that pairs a status with an icon and a text, and the matching row
 * is shown through the app.
 */
#include "protocol/ConfigCommandReply.h"

#include "document/AppContext.h"
#include "protocol/MessageCodes.h"
#include "ui/MessageBox.h"

namespace corvane {

namespace {

struct CommandResult {
    std::uint8_t status;
    unsigned type;
    const char* text;
};

// The search stops at the first match, so a second row for the same status would never be shown. A
// status gets its message by having a row here; no other code needs to know it.
constexpr CommandResult kResults[] = {
    {ZC_OK, MB_ICONINFORMATION, "Zone Controller was successfully programmed."},
    {ZC_NO_DEVICES, MB_ICONHAND,
     "No splitters were detected. Unable to program the Zone Controller."},
    {ZC_BAD_DATA, MB_ICONHAND,
     "Zone Controller received bad zone configuration data. Unable to program the Zone "
     "Controller."},
    {ZC_CLASS_MISMATCH, MB_ICONHAND,
     "Detected an Audio Class of wiring mismatch. Unable to program the Zone Controller."},
    {ZC_NUM_DEVICES_MISMATCH, MB_ICONHAND,
     "Detected number of splitters mismatch. Unable to program the Zone Controller."},
    {ZC_SYS_CFG_PROB, MB_ICONHAND,
     "Detected an Audio Class of wiring and number of splitters mismatch. Unable to program "
     "the Zone Controller."},
    {ZC_FLASH_WRITE_FAILED, MB_ICONHAND,
     "Zone Controller failed to store configuration data. Unable to program the Zone "
     "Controller."},
    {ZC_FLASH_READ_FAILED, MB_ICONHAND,
     "Zone Controller failed to read back the stored configuration data.\nUnable to "
     "successfully configure Background music zones."},
};

}  // namespace

// True means that a box was shown, not that programming succeeded: ZC_BAD_DATA gives true just as
// ZC_OK does. A reply too short to hold a status gives false, as does a status without a row.
bool ProcessCommandResp(CAppContext& app, Payload payload) {
    if (payload.size() <= kStatusByte) return false;
    const std::uint8_t status = payload[kStatusByte];
    for (const CommandResult& result : kResults) {
        if (result.status == status) {
            app.MessageBox(result.text, result.type);
            return true;
        }
    }
    // Other statuses are passed over silently.
    return false;
}

}  // namespace corvane
