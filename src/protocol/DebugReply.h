#pragma once
// Diagnostic messages from the controller (type MSG_TYPE_DBG): their text goes to the output.

#include "protocol/Payload.h"

namespace corvane {

class CAppContext;

// Adds the text from byte 5 up to its zero byte, or to the end of the payload when it has
// none. A message without byte 4 is dropped.
void ProcessDebugResp(CAppContext& app, Payload payload);

}  // namespace corvane
