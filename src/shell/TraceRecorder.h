#pragma once
// Keeps each trace request the diagnostics page sent in the installation record, for the
// installation the controller names by its splitters' serial numbers, which it is asked for
// once the request went out (its answer is taken here, not shown). The controller cannot be
// asked which traces are on, so this is what the commissioning report shows.

#include <QObject>
#include <QTimer>
#include <ctime>
#include <vector>

#include "protocol/Payload.h"

namespace corvane {

class CAppContext;
class CMainFrame;

class CTraceRecorder : public QObject {
    Q_OBJECT

  public:
    static constexpr int kReplyWaitMs = 5000;

    CTraceRecorder(CMainFrame& frame, CAppContext& services);

    // A request that went out: bit 0..7, the state asked for.
    void OnTraceSent(int bit, bool on);
    // Every inbound payload, before its handler; true when it was the awaited serial numbers.
    bool OnReply(Payload payload);
    bool Waiting() const { return !m_pending.empty(); }

  private:
    struct Pending {
        int bit;
        bool on;
        std::time_t when;
    };
    void GiveUp(const char* why);

    CAppContext& m_services;
    std::vector<Pending> m_pending;
    bool m_bAsked = false;
    QTimer m_timer;
};

}  // namespace corvane
