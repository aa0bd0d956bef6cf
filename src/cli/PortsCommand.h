#pragma once
// corvane ports, apart from its parsing, so tests can give it a port list of their own.

#include <iosfwd>

#include "platform/PortList.h"

namespace corvane::cli {

// Prints every serial port discovered with its description, serial number, by-id name (where
// the system has such names: byIdNames) and its state: whether an FTDI bridge can be opened (the
// reason when not), why another port is left alone. 0 when at least one FTDI bridge is present,
// else 1 with the reason on err (after the other ports, if any).
// With json, one JSON document instead (see docs/protocol.md), an empty list included; its
// "byId" is there on every system, null where a port has none.
int RunPorts(std::ostream& out, std::ostream& err, const PortDiscovery& discover,
             const PortProbe& probe, bool json = false,
             bool byIdNames = SerialPortsHaveByIdNames());

}  // namespace corvane::cli
