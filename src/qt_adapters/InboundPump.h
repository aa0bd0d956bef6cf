#pragma once
// Runs the inbound dispatcher from the user-interface thread's event loop: each request (a
// WM_USER from the link) schedules one pass behind the events already waiting, and a pass
// that handled an item schedules the next, so every queued reply is dispatched soon after it
// arrived, one per pass, without waiting for some unrelated event. A pass that starts while a
// reply's box is open starts nothing; the pass that opened the box schedules the next one.

#include <QObject>

namespace corvane {

class CInboundDispatcher;

class CInboundPump : public QObject {
    Q_OBJECT

  public:
    CInboundPump(CInboundDispatcher& dispatcher, QObject* parent = nullptr);

    void Schedule();
    bool IsScheduled() const { return m_bScheduled; }

  private:
    void RunPass();

    CInboundDispatcher& m_dispatcher;
    bool m_bScheduled = false;
};

}  // namespace corvane
