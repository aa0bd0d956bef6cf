#pragma once
// Finding the bridge without cost while nothing changes: the ports found last time are kept
// and the system is asked again only when the device watch saw a serial device come or go.
// Asking enumerates every tty on the system, far too much for each of the link's polls while
// no bridge is plugged in.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/DeviceWatch.h"
#include "platform/SerialPortDiscovery.h"

namespace corvane {

class CWatchedDiscovery {
  public:
    using Discovery = std::function<std::vector<SerialPortInfo>()>;

    CWatchedDiscovery(Discovery discover, std::unique_ptr<IDeviceWatch> watch);

    // The ports, asked afresh only after a change. Any thread.
    std::vector<SerialPortInfo> Ports();

  private:
    const Discovery m_discover;
    std::mutex m_lock;  // guards the watch and the ports; held while asking
    std::unique_ptr<IDeviceWatch> m_watch;
    std::vector<SerialPortInfo> m_ports;
};

// A discovery function for CTtyD2xx over the FTDI ports and the platform's device watch.
std::function<std::vector<SerialPortInfo>()> WatchedFtdiDiscovery();

}  // namespace corvane
