#pragma once
// What senders of requests need from the controller link: Send, and the controller-detected
// flag that the main frame keeps. Protocol code depends on this, not on the link itself, so
// tests can record what would go out.

#include <cstddef>
#include <cstdint>

namespace corvane {

class ILinkSender {
  public:
    virtual ~ILinkSender() = default;
    // Frames and writes the payload; 0 when refused (controller not detected: the link shows
    // "Command failed. The Zone Controller was not detected." itself) or when nothing went out.
    virtual std::size_t Send(const std::uint8_t* payload, std::size_t length) = 0;
};

}  // namespace corvane
