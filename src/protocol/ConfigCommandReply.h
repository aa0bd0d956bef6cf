#pragma once
// The reply to the configuration command: one box telling whether the controller took it.

#include "protocol/Payload.h"

namespace corvane {

class CAppContext;

// Every reply of type MSG_TYPE_CMD, whatever its function code. A reply without a status
// byte is dropped.
// True when it showed a box (other statuses are passed over).
bool ProcessCommandResp(CAppContext& app, Payload payload);

}  // namespace corvane
