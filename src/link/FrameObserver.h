#pragma once
// Told of every frame the link sends or receives, for a traffic monitor. Called on the thread
// that moved the frame (the user-interface thread for sent frames, the link thread for
// received ones), so an observer must be quick, must not block and must be thread-safe.

#include <cstddef>
#include <cstdint>

namespace corvane {

struct FrameEvent {
    enum Direction : std::uint8_t { kSent, kReceived };
    enum Fault : std::uint8_t { kGood, kBadCrc, kBadLength };

    Direction direction = kSent;
    Fault fault = kGood;
    const std::uint8_t* payload = nullptr;  // valid only during the call
    std::size_t length = 0;                 // 0 for a frame dropped for its length
    std::uint8_t lengthByte = 0;            // what such a frame gave as its length
};

class IFrameObserver {
  public:
    virtual ~IFrameObserver() = default;
    virtual void OnFrame(const FrameEvent& event) noexcept = 0;
};

}  // namespace corvane
