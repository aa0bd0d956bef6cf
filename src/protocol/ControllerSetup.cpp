/*
 * Reads payloads into CSetup values by running ApplyConfigResp on a throwaway document. A command
 * is first given the layout of a reply, so both can be compared as setups. The other functions
 * read the reply's bytes directly and build no document.
 */
#include "protocol/ControllerSetup.h"

#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "protocol/ConfigQueryReply.h"
#include "protocol/MessageCodes.h"
#include "protocol/SystemInfoReplies.h"
#include "ui/MessageBox.h"
#include "ui/OutputList.h"

namespace corvane {

namespace {

constexpr std::size_t kSerialRecord = 8;

// Nothing is asked and nothing is shown: the caller reports what it found itself.
struct NoBoxes : IMessageBoxService {
    int MessageBox(const std::string&, unsigned) override { return IDNO; }
};
struct CollectedLines : IOutputList {
    void AddOutputLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

}  // namespace

// A refused reply leaves doc unwritten, so the result is a new document's setup, and problems
// tells the two cases apart. A reply of six bytes or fewer gives that setup too, but with no line.
// The status byte is not looked at.
CSetup SetupFromConfigReply(Payload reply, std::vector<std::string>* problems) {
    NoBoxes boxes;
    CollectedLines lines;
    CAppContext scratch(boxes, &lines);
    CCvcconfigDoc doc;
    scratch.SetCurrentDoc(&doc);
    ApplyConfigResp(scratch, reply);
    if (problems != nullptr) *problems = lines.lines;
    return doc.Setup();
}

CSetup SetupFromConfigCommand(const std::vector<std::uint8_t>& command) {
    // The reply's layout is the command's with the status inserted at byte 4.
    std::vector<std::uint8_t> asReply(command);
    // A 60-byte command becomes a 61-byte reply. One shorter than four bytes has no place for the
    // status and is passed on as it is.
    if (asReply.size() >= kStatusByte)
        asReply.insert(asReply.begin() + static_cast<std::ptrdiff_t>(kStatusByte), ZC_OK);
    return SetupFromConfigReply(Payload(asReply));
}

bool SaysNeverProgrammed(Payload reply) {
    if (reply.size() <= kStatusByte) return false;
    const std::uint8_t status = reply[kStatusByte];
    if (status == ZC_NOT_PROGRAMMED) return true;
    // The same test as in OnNoDevices in ConfigQueryReply.cpp.
    return status == ZC_NO_DEVICES && reply.size() > 6 && reply[5] > 1 && reply[6] == 0;
}

std::vector<std::string> SerialNumbersFromReply(Payload reply) {
    std::vector<std::string> serials;
    if (reply.size() <= kStatusByte || reply[kStatusByte] != ZC_OK) return serials;
    for (std::size_t at = kDataByte; at + kSerialRecord <= reply.size(); at += kSerialRecord) {
        const std::string text = SerialNumberText(reply.data() + at);
        serials.push_back(text.empty() ? "Invalid" : text);
    }
    return serials;
}

bool CarriesConfiguration(Payload reply) {
    // Byte 60 ends the ninth group. The groups themselves are not judged here, so ApplyConfigResp
    // can still refuse a reply that passes.
    if (reply.size() < 61) return false;
    switch (reply[kStatusByte]) {
        case ZC_OK:
        case ZC_NO_DEVICES:
        case ZC_CLASS_MISMATCH:
        case ZC_NUM_DEVICES_MISMATCH:
        case ZC_SYS_CFG_PROB:
            return reply[5] <= 1 && reply[6] >= 1 && reply[6] <= 17;
        default:
            return false;
    }
}

}  // namespace corvane
