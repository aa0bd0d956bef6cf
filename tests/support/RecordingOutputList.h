#pragma once
// An output list for tests: records every line in arrival order. Safe to call from any thread.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "ui/OutputList.h"

namespace corvane::test {

class RecordingOutputList : public IOutputList {
  public:
    void AddOutputLine(const std::string& line) override {
        AddMarkedOutputLine(line, LineMark::kNone);
    }
    void AddMarkedOutputLine(const std::string& line, LineMark mark) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_lines.push_back(line);
        m_marks.push_back(mark);
        m_changed.notify_all();
    }

    // The mark of each line, beside Lines().
    std::vector<LineMark> Marks() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_marks;
    }

    std::vector<std::string> Lines() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_lines;
    }

    std::size_t Count() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_lines.size();
    }

    void Clear() {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_lines.clear();
        m_marks.clear();
    }

    // True once at least count lines have arrived, false at the deadline.
    bool WaitForCount(std::size_t count, std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_lines.size() >= count; });
    }

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    std::vector<LineMark> m_marks;
};

}  // namespace corvane::test
