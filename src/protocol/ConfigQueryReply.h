#pragma once
// The reply to the configuration query: judged by status, audio class and splitter count,
// reported in lines, boxes or prompts, and, where allowed, written into the current document.

#include "protocol/Payload.h"

namespace corvane {

class CAppContext;

// The handler of query replies with function code QRY_CODE_CFG.
void ProcessConfigResp(CAppContext& app, Payload payload);

// Writes the reply's class, splitters, groups and background-music zones into the current
// document and refreshes its views, all or nothing: a reply that ConfigReplyProblems refuses
// writes nothing and gives its reasons as output lines and in one box. True when the reply
// was written; false also when there is no current document (nothing is written then).
bool ApplyConfigResp(CAppContext& app, Payload payload);

}  // namespace corvane
