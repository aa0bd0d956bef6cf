#pragma once
// A message box service for tests: records every box (text and MB_* type) and answers from a
// queue of scripted answers; with the queue empty it answers IDNO to yes/no questions and IDOK
// to everything else. Safe to call from any thread.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "ui/MessageBox.h"

namespace corvane::test {

class RecordingMessageBox : public IMessageBoxService {
  public:
    struct Call {
        std::string text;
        unsigned type = 0;
    };

    int MessageBox(const std::string& text, unsigned type) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_calls.push_back({text, type});
        m_changed.notify_all();
        if (!m_answers.empty()) {
            int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        }
        return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    }

    // Answers for the next boxes, in order.
    void QueueAnswer(int answer) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_answers.push_back(answer);
    }

    std::vector<Call> Calls() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_calls;
    }

    std::vector<std::string> Texts() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        std::vector<std::string> texts;
        for (const Call& call : m_calls) texts.push_back(call.text);
        return texts;
    }

    std::size_t Count() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_calls.size();
    }

    void Clear() {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_calls.clear();
    }

    // True once at least count boxes have been shown, false at the deadline.
    bool WaitForCount(std::size_t count, std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_calls.size() >= count; });
    }

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Call> m_calls;
    std::deque<int> m_answers;
};

}  // namespace corvane::test
