#pragma once
// A link for tests: records every payload handed to Send. While "detected" is false it
// refuses as the link does, through the message box service when one is given.

#include <cstdint>
#include <mutex>
#include <vector>

#include "link/LinkSender.h"
#include "ui/MessageBox.h"

namespace corvane::test {

class RecordingLinkSender : public ILinkSender {
  public:
    explicit RecordingLinkSender(IMessageBoxService* boxes = nullptr) : m_boxes(boxes) {}

    std::size_t Send(const std::uint8_t* payload, std::size_t length) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_detected) {
            if (m_boxes != nullptr) {
                m_boxes->MessageBox("Command failed. The Zone Controller was not detected.",
                                    MB_ICONHAND);
            }
            return 0;
        }
        m_sent.emplace_back(payload, payload + length);
        return length;
    }

    void SetDetected(bool detected) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_detected = detected;
    }

    std::vector<std::vector<std::uint8_t>> Sent() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_sent;
    }

  private:
    mutable std::mutex m_mutex;
    IMessageBoxService* m_boxes;
    bool m_detected = true;
    std::vector<std::vector<std::uint8_t>> m_sent;
};

}  // namespace corvane::test
