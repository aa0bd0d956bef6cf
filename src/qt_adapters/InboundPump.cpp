/*
 * Folds repeated requests into one pending zero-delay timer, whose pass handles one item.
 */
#include "qt_adapters/InboundPump.h"

#include <QTimer>

#include "protocol/InboundDispatcher.h"

namespace corvane {

CInboundPump::CInboundPump(CInboundDispatcher& dispatcher, QObject* parent)
    : QObject(parent), m_dispatcher(dispatcher) {}

void CInboundPump::Schedule() {
    if (m_bScheduled) return;
    m_bScheduled = true;
    QTimer::singleShot(0, this, &CInboundPump::RunPass);
}

void CInboundPump::RunPass() {
    // Cleared before dispatching, so a request made during the dispatch can queue a new pass.
    m_bScheduled = false;
    if (m_dispatcher.DispatchNext()) Schedule();
}

}  // namespace corvane
