/*
 * Prints a debug message's text as one output line.
 */
#include "protocol/DebugReply.h"

#include <algorithm>
#include <string>

#include "document/AppContext.h"

namespace corvane {

void ProcessDebugResp(CAppContext& app, Payload payload) {
    // At least five bytes remain after this, so begin cannot pass the end; exactly five give an
    // empty line.
    if (payload.size() <= kStatusByte || !app.HasOutputList()) return;
    const auto begin = payload.begin() + kDataByte;
    const auto end = std::find(begin, payload.end(), std::uint8_t{0});
    app.AddOutputLine(std::string(begin, end));
}

}  // namespace corvane
