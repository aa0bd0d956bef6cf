#pragma once
// A frame poster for tests: records every posted message in order and lets a test wait, with a
// deadline, until a message has arrived. Safe to call from any thread.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "ui/FramePoster.h"

namespace corvane::test {

class RecordingPoster : public IFramePoster {
  public:
    void PostMessage(unsigned message) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_messages.push_back(message);
        m_changed.notify_all();
    }

    std::vector<unsigned> Messages() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_messages;
    }

    std::size_t Count(unsigned message) const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return CountLocked(message);
    }

    void Clear() {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_messages.clear();
    }

    // True once message has been posted at least count times, false at the deadline.
    bool WaitFor(unsigned message, std::chrono::milliseconds timeout, std::size_t count = 1) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return CountLocked(message) >= count; });
    }

  private:
    std::size_t CountLocked(unsigned message) const {
        return static_cast<std::size_t>(std::count(m_messages.begin(), m_messages.end(), message));
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<unsigned> m_messages;
};

}  // namespace corvane::test
