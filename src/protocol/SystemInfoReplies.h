#pragma once
// Replies to the three system information queries: firmware versions, splitter status and
// splitter serial numbers, shown as output lines. None touches the document.

#include "protocol/Payload.h"

namespace corvane {

class CAppServices;

// Each drops a reply without a status byte and reads only whole bytes of the payload.
void ProcessVersionResp(CAppServices& app, Payload payload);
void ProcessDevStatesResp(CAppServices& app, Payload payload);
void ProcessSerialNumResp(CAppServices& app, Payload payload);

}  // namespace corvane
