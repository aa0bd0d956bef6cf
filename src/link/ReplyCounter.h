#pragma once
// The replies the program waits for, counted by kind: the message type and function code of a
// command (type 5) or query (type 6). A request that goes out adds one of its kind; a reply of
// that kind takes one. A reply nobody waits for is unasked: it is counted under its kind and
// goes no further, so a controller that talks without being asked fills no queue and raises no
// box. Items of other types (diagnostic traces) are always let in.
//
// Safe to call from any thread: Expect on the sender's, Admit on the link thread.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "link/InboundItem.h"

namespace corvane {

class CReplyCounter {
  public:
    struct Kind {
        std::uint8_t type;
        std::uint8_t code;
        auto operator<=>(const Kind&) const = default;
    };
    struct Unasked {
        Kind kind;
        std::size_t count;
    };

    // A request went out: one more reply of its kind is waited for. Other payloads: nothing.
    void Expect(const std::uint8_t* payload, std::size_t length);
    // Takes back an Expect whose request did not go out after all.
    void Forget(const std::uint8_t* payload, std::size_t length);
    // True for an item to hand on: not a reply, or a reply waited for (then one less is).
    bool Admit(const InboundItem& item);
    // A connection ended or began: no reply is waited for any more.
    void Reset();
    // The unasked replies since the last call, by kind.
    std::vector<Unasked> TakeUnasked();
    std::size_t Waiting() const;

  private:
    mutable std::mutex m_lock;  // guards the maps
    std::map<Kind, std::size_t> m_waiting;
    std::map<Kind, std::size_t> m_unasked;
};

}  // namespace corvane
