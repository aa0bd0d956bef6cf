/*
 * Keeps the last ports found and refreshes them under one mutex, so concurrent callers wait for a
 * single search.
 */
#include "platform/WatchedDiscovery.h"

#include <utility>

namespace corvane {

CWatchedDiscovery::CWatchedDiscovery(Discovery discover, std::unique_ptr<IDeviceWatch> watch)
    : m_discover(std::move(discover)), m_watch(std::move(watch)) {}

std::vector<SerialPortInfo> CWatchedDiscovery::Ports() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_watch->TakeChange()) m_ports = m_discover();
    return m_ports;
}

std::function<std::vector<SerialPortInfo>()> WatchedFtdiDiscovery() {
    auto watched =
        std::make_shared<CWatchedDiscovery>(&FindFtdiSerialPorts, MakeSerialDeviceWatch());
    // The shared pointer keeps watch and cached ports alive while any copy of the function exists.
    return [watched] { return watched->Ports(); };
}

}  // namespace corvane
