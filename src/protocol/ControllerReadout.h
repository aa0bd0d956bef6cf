#pragma once
// What a commissioning report needs from the controller, read in one pass: the splitters'
// serial numbers (which installation this is), the firmware versions, the splitters' status
// and the configuration the controller holds. One query at a time; an unanswered query is
// noted and the next one asked. Both programs hand it every reply first
// (CReplyRouter::SetReplyFilter) and tell it when a reply is overdue or the connection went.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/CommissioningReport.h"
#include "protocol/Payload.h"

namespace corvane {

class CAppContext;

class CControllerReadout {
  public:
    // Armed while a reply is awaited; the program calls OnTimeout when it runs out.
    using Timer = std::function<void(bool armed)>;

    explicit CControllerReadout(CAppContext& app, Timer timer = {});

    // Sends the first query; false when the link refused it (and said why).
    bool Start();
    // Every inbound payload comes here first; true when it was the awaited reply.
    bool OnReply(Payload payload);
    // The awaited reply did not come: that query counts as unanswered, the next is asked.
    void OnTimeout();
    // Nothing more can be asked: what is still to come counts as unanswered.
    void OnConnectionLost();

    bool Busy() const { return m_step != Step::kIdle; }
    int Requests() const { return m_nRequests; }
    bool ConnectionLost() const { return m_bLost; }

    const UnitsReading& Units() const { return m_units; }
    // The installation's serial numbers in unit order ("Invalid" for a record without one).
    const std::vector<std::string>& Serials() const { return m_serials; }
    // The replies as they came; empty when one did not come.
    const std::optional<std::vector<std::uint8_t>>& ConfigReply() const { return m_config; }
    const std::optional<std::vector<std::uint8_t>>& FirmwareReply() const { return m_firmware; }
    const std::optional<std::vector<std::uint8_t>>& StatusReply() const { return m_status; }

  private:
    enum class Step { kIdle, kSerials, kFirmware, kStatus, kConfig };

    void Ask(Step step);
    void Next();
    void Finish();

    CAppContext& m_app;
    Timer m_timer;
    Step m_step = Step::kIdle;
    int m_nRequests = 0;
    bool m_bLost = false;
    UnitsReading m_units;
    std::vector<std::string> m_serials;
    std::optional<std::vector<std::uint8_t>> m_config;
    std::optional<std::vector<std::uint8_t>> m_firmware;
    std::optional<std::vector<std::uint8_t>> m_status;
};

}  // namespace corvane
