#pragma once
// The link thread's messages to the main frame (0x8001, 0x8002, WM_USER) as Qt events posted
// to the frame's thread. Posting is thread-safe and never waits; the frame handles the event
// on the user-interface thread.

#include <QEvent>
#include <QObject>
#include <atomic>

#include "ui/FramePoster.h"

namespace corvane {

class CFrameMessageEvent : public QEvent {
  public:
    static QEvent::Type EventType();

    explicit CFrameMessageEvent(unsigned message) : QEvent(EventType()), m_nMessage(message) {}
    unsigned Message() const { return m_nMessage; }

  private:
    unsigned m_nMessage;
};

class CQtFramePoster : public IFramePoster {
  public:
    explicit CQtFramePoster(QObject* target = nullptr) : m_pTarget(target) {}

    // Null: later messages are dropped (the frame is going away).
    void SetTarget(QObject* target) { m_pTarget.store(target); }
    void PostMessage(unsigned message) override;

  private:
    std::atomic<QObject*> m_pTarget;
};

}  // namespace corvane
