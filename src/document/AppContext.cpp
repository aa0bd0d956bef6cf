/*
 * Passes requests, message boxes and output lines on to the services it was given, and takes the
 * zone count from the current document. The output list, the link and the document may each be
 * null: the call then does nothing or gives 0. The message box service is held by reference, so it
 * must outlive the context.
 */
#include "document/AppContext.h"

#include "document/CvcconfigDoc.h"
#include "link/LinkSender.h"
#include "ui/MessageBox.h"
#include "ui/OutputList.h"

namespace corvane {

CAppContext::CAppContext(IMessageBoxService& messageBoxes, IOutputList* outputList,
                         ILinkSender* link)
    : m_messageBoxes(messageBoxes), m_pOutputList(outputList), m_pLink(link) {}

int CAppContext::GetActiveZoneCount() const {
    // The document's own count: it saturates where a file's values would overflow.
    return m_pCurrentDoc == nullptr ? 0 : m_pCurrentDoc->GetActiveZoneCount();
}

std::size_t CAppContext::SendRequest(const std::vector<std::uint8_t>& payload) const {
    // An empty payload never reaches the link, and its 0 looks the same to the caller as a missing
    // link.
    if (m_pLink == nullptr || payload.empty()) return 0;
    return m_pLink->Send(payload.data(), payload.size());
}

int CAppContext::MessageBox(const std::string& text, unsigned type) const {
    return m_messageBoxes.MessageBox(text, type);
}

void CAppContext::AddOutputLine(const std::string& line) const {
    if (m_pOutputList != nullptr) m_pOutputList->AddOutputLine(line);
}

void CAppContext::AddOutputLine(const std::string& line, LineMark mark) const {
    if (m_pOutputList != nullptr) m_pOutputList->AddMarkedOutputLine(line, mark);
}

}  // namespace corvane
