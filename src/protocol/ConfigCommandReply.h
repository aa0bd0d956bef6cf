#pragma once
// The reply to the configuration command: one box telling whether the controller took it.

#include "protocol/Payload.h"

namespace corvane {

class CAppServices;

// Every reply of type MSG_TYPE_CMD, whatever its function code. A reply without a status
// byte is dropped.
void ProcessCommandResp(CAppServices& app, Payload payload);

}  // namespace corvane
