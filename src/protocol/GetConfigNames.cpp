/*
 * Runs two queries in order and then one document update. Start asks for the serials, OnReply or
 * GiveUpSerials moves on to the configuration, and OnConfigApplied puts in the recorded names. The
 * two flags mark which answer is awaited, so each step acts at most once per Start.
 */
#include "protocol/GetConfigNames.h"

#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "protocol/ControllerSetup.h"
#include "protocol/MessageCodes.h"
#include "protocol/RecordedSetup.h"
#include "protocol/Requests.h"

namespace corvane {

CGetConfigNames::CGetConfigNames(CAppContext& app, std::string recordPath)
    : m_app(app), m_recordPath(std::move(recordPath)) {}

bool CGetConfigNames::Start() {
    m_serials.clear();
    m_bAwaitingConfig = false;
    m_bAwaitingSerials = m_app.SendRequest(BuildSerialNumQuery()) != 0;
    return m_bAwaitingSerials;
}

bool CGetConfigNames::OnReply(Payload payload) {
    if (!m_bAwaitingSerials || payload.size() <= kStatusByte ||
        payload[kTypeByte] != MSG_TYPE_QRY || payload[kCodeByte] != QRY_DEV_SNUM)
        return false;
    m_serials = SerialNumbersFromReply(payload);  // none when refused: names stay as they are
    AskConfiguration();
    return true;
}

void CGetConfigNames::GiveUpSerials() {
    if (m_bAwaitingSerials) AskConfiguration();
}

void CGetConfigNames::AskConfiguration() {
    // Cleared before sending, so a late serials answer is not taken and cannot ask for the
    // configuration twice.
    m_bAwaitingSerials = false;
    m_bAwaitingConfig = m_app.SendRequest(BuildConfigQuery()) != 0;
}

void CGetConfigNames::OnConfigApplied(bool inFull) {
    // Only the answer to this Get Configuration's query, and only a configuration written whole.
    if (!m_bAwaitingConfig) return;
    // Cleared before the checks, so when they fail, a later configuration from another source does
    // not change the names.
    m_bAwaitingConfig = false;
    CCvcconfigDoc* doc = m_app.GetCurrentDoc();
    if (!inFull || doc == nullptr) return;
    const auto recorded = LastSentMatching(m_recordPath, m_serials, doc->Setup());
    if (!recorded) return;
    for (int z = 0; z < kLogicalZones; ++z)
        doc->SetZoneName(recorded->setup.zoneNames[static_cast<std::size_t>(z)], z);
    doc->UpdateAllViews();
    m_app.AddOutputLine(NamesFromRecordText(*recorded));
}

}  // namespace corvane
