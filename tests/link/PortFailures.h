#pragma once
// The port's failure sink for tests: each reported failure is recorded in a RecordingMessageBox
// (text, MB_OK | MB_ICONHAND), so a test reads failures the way it reads boxes.

#include <string>

#include "link/UsbPort.h"
#include "support/RecordingMessageBox.h"

namespace corvane::test {

inline CUsbPort::FailureSink BoxFor(RecordingMessageBox& failures) {
    return [&failures](const std::string& text) { failures.MessageBox(text, MB_OK | MB_ICONHAND); };
}

}  // namespace corvane::test
