/*
 * Gives the protocol code its way to message boxes, the output list, the current document and the
 * link, and routes incoming replies. A reply passes from ProcessIncomming to
 * ProcessIncommingPayload, where a filter may claim it before a handler is chosen by message type;
 * query replies are divided once more by function code. The output list, the link and the document
 * may be null: the calls that need them then do nothing or return 0.
 */
#include "protocol/AppServices.h"

#include "document/CvcconfigDoc.h"
#include "link/LinkSender.h"
#include "platform/MessageBox.h"
#include "platform/OutputList.h"
#include "protocol/ConfigCommandReply.h"
#include "protocol/ConfigQueryReply.h"
#include "protocol/DebugReply.h"
#include "protocol/MessageCodes.h"
#include "protocol/SystemInfoReplies.h"

namespace corvane {

CAppServices::CAppServices(IMessageBoxService& messageBoxes, IOutputList* outputList,
                           ILinkSender* link)
    : m_messageBoxes(messageBoxes), m_pOutputList(outputList), m_pLink(link) {}

int CAppServices::GetActiveZoneCount() const {
    // The document's own count: it saturates where a file's values would overflow.
    return m_pCurrentDoc == nullptr ? 0 : m_pCurrentDoc->GetActiveZoneCount();
}

std::size_t CAppServices::SendRequest(const std::vector<std::uint8_t>& payload) const {
    if (m_pLink == nullptr || payload.empty()) return 0;
    return m_pLink->Send(payload.data(), payload.size());
}

int CAppServices::MessageBox(const std::string& text, unsigned type) const {
    return m_messageBoxes.MessageBox(text, type);
}

void CAppServices::AddOutputLine(const std::string& line) const {
    if (m_pOutputList != nullptr) m_pOutputList->AddOutputLine(line);
}

// The result is 0 whatever becomes of the reply, so it does not tell whether a handler understood
// it.
int CAppServices::ProcessIncomming(const std::uint8_t* item) {
    ProcessIncommingPayload(PayloadOf(item));
    return 0;
}

void CAppServices::ProcessIncommingPayload(Payload payload) {
    // Replies too short to carry a message type are dropped without a line.
    if (payload.size() <= kTypeByte) return;
    // The filter comes before the type is looked at, so a reply it claims reaches no handler here,
    // and even an unknown type then leaves no output line.
    if (m_replyFilter && m_replyFilter(payload)) return;
    switch (payload[kTypeByte]) {
        case MSG_TYPE_CMD:
            ProcessCommandResp(*this, payload);
            break;
        case MSG_TYPE_QRY:
            ProcessQueryResp(payload);
            break;
        case MSG_TYPE_DBG:
            ProcessDebugResp(*this, payload);
            break;
        default:
            AddOutputLine("ProcessIncomming: invalid message type.");
            break;
    }
}

void CAppServices::ProcessQueryResp(Payload payload) {
    // The code is read by index, so the reply must be longer than kCodeByte; a shorter one is
    // dropped without a line.
    if (payload.size() <= kCodeByte) return;
    switch (payload[kCodeByte]) {
        // An accepted code that needs no work; without this case it would be reported as invalid.
        case QRY_CODE_NONE:
            break;
        case QRY_CODE_VERS:
            ProcessVersionResp(*this, payload);
            break;
        case QRY_CODE_CFG:
            ProcessConfigResp(*this, payload);
            break;
        case QRY_DEV_STATES:
            ProcessDevStatesResp(*this, payload);
            break;
        case QRY_DEV_SNUM:
            ProcessSerialNumResp(*this, payload);
            break;
        default:
            AddOutputLine("ProcessQueryResp: invalid function code.");
            break;
    }
}

}  // namespace corvane
