/*
 * Reads the controller through a fixed chain of queries: serials, firmware, status, configuration.
 * Start sends the first; a matching OnReply stores its result and calls Next, OnTimeout calls Next
 * without storing, and Next has Ask send the following query or ends the pass. m_step is the
 * shared state: it tells which reply is awaited, or with kIdle that none is.
 */
#include "protocol/ControllerReadout.h"

#include "document/AppContext.h"
#include "protocol/ControllerSetup.h"
#include "protocol/MessageCodes.h"
#include "protocol/Requests.h"
#include "protocol/UnitReadings.h"

namespace corvane {

namespace {

bool IsQueryReply(Payload payload, std::uint8_t code) {
    // Only type and code decide, so a reply with an error status still counts as the answer.
    return payload.size() > kStatusByte && payload[kTypeByte] == MSG_TYPE_QRY &&
           payload[kCodeByte] == code;
}

}  // namespace

CControllerReadout::CControllerReadout(CAppContext& app, Timer timer)
    : m_app(app), m_timer(std::move(timer)) {}

bool CControllerReadout::Start() {
    // A running pass also gives false, and its results stay untouched. m_nRequests is not reset
    // below, so it adds up over several passes.
    if (Busy()) return false;
    m_units = {};
    m_serials.clear();
    m_config.reset();
    m_firmware.reset();
    m_status.reset();
    m_bLost = false;
    if (m_app.SendRequest(BuildSerialNumQuery()) == 0) return false;  // the link said why
    ++m_nRequests;
    m_step = Step::kSerials;
    if (m_timer) m_timer(true);
    return true;
}

void CControllerReadout::Ask(Step step) {
    std::vector<std::uint8_t> request;
    switch (step) {
        case Step::kFirmware:
            request = BuildVersionQuery();
            break;
        case Step::kStatus:
            request = BuildDevStatesQuery();
            break;
        case Step::kConfig:
            request = BuildConfigQuery();
            break;
        case Step::kSerials:
        case Step::kIdle:
            return;
    }
    m_step = step;
    if (m_app.SendRequest(request) == 0) {
        // The link refused (it said why): nothing more will go out on this connection.
        OnConnectionLost();
        return;
    }
    ++m_nRequests;
    // After a reply in time this arms the timer again with no false in between, so the callback
    // has to restart the wait on each true.
    if (m_timer) m_timer(true);
}

void CControllerReadout::Next() {
    switch (m_step) {
        case Step::kSerials:
            Ask(Step::kFirmware);
            return;
        case Step::kFirmware:
            Ask(Step::kStatus);
            return;
        case Step::kStatus:
            Ask(Step::kConfig);
            return;
        case Step::kConfig:
        case Step::kIdle:
            Finish();
            return;
    }
}

void CControllerReadout::Finish() {
    m_step = Step::kIdle;
    if (m_timer) m_timer(false);
}

// A late answer to a query already given up does not match m_step; it gives false and is left to
// the other handlers.
bool CControllerReadout::OnReply(Payload payload) {
    switch (m_step) {
        case Step::kSerials:
            if (!IsQueryReply(payload, QRY_DEV_SNUM)) return false;
            ReadSerialsReply(payload, m_units);
            m_serials = SerialNumbersFromReply(payload);
            break;
        case Step::kFirmware:
            if (!IsQueryReply(payload, QRY_CODE_VERS)) return false;
            ReadFirmwareReply(payload, m_units);
            m_firmware.emplace(payload.begin(), payload.end());
            break;
        case Step::kStatus:
            if (!IsQueryReply(payload, QRY_DEV_STATES)) return false;
            ReadStatusReply(payload, m_units);
            m_status.emplace(payload.begin(), payload.end());
            break;
        case Step::kConfig:
            if (!IsQueryReply(payload, QRY_CODE_CFG)) return false;
            m_config.emplace(payload.begin(), payload.end());
            break;
        case Step::kIdle:
            return false;
    }
    Next();
    return true;
}

void CControllerReadout::OnTimeout() {
    if (Busy()) Next();
}

// Answers already stored are kept. Ask comes here too when the link refuses a send.
void CControllerReadout::OnConnectionLost() {
    if (!Busy()) return;
    m_bLost = true;
    Finish();
}

}  // namespace corvane
