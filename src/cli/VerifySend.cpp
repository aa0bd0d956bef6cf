/*
 * Checks a sent configuration by reading it back. A query goes out, AwaitConfigReply picks its
 * reply from the incoming items, and reply and command are both decoded into setups and compared.
 * No reply, a status other than ZC_OK, an unreadable configuration or a difference each end with
 * 1, so 0 means that the comparison took place and found nothing.
 */
#include "cli/VerifySend.h"

#include <iostream>
#include <string>

#include "cli/CommandServices.h"
#include "cli/DeviceSession.h"
#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "document/SetupDiff.h"
#include "protocol/ControllerSetup.h"
#include "protocol/MessageCodes.h"
#include "protocol/Requests.h"
#include "ui/MessageBox.h"
#include "ui/OutputList.h"

namespace corvane::cli {

namespace {

using Clock = std::chrono::steady_clock;

// The next configuration query reply within the wait; every other item is handled as usual.
bool AwaitConfigReply(CCommandServices& services, std::vector<std::uint8_t>& reply) {
    CDeviceSession& session = services.Session();
    // Fixed once, so a stream of other items cannot prolong the wait; the steady clock ignores
    // changes of the system time.
    const auto deadline = Clock::now() + session.Wait();
    while (Clock::now() < deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        InboundItem item = session.NextItem(left);
        // An empty item does not end the wait; the loop's deadline does.
        if (!item) continue;
        // The first byte of an item is the length of the payload after it: 3, a, b, c gives a, b,
        // c.
        const std::vector<std::uint8_t> payload(item.get() + 1, item.get() + 1 + item[0]);
        if (IsQueryReply(payload, QRY_CODE_CFG)) {
            reply = payload;
            return true;
        }
        services.Router().ProcessIncomming(item);
    }
    return false;
}

}  // namespace

int VerifySentConfiguration(CCommandServices& services, const std::vector<std::uint8_t>& command) {
    if (!services.Send(BuildConfigQuery())) return 1;
    std::vector<std::uint8_t> reply;
    if (!AwaitConfigReply(services, reply)) {
        services.Error("cannot verify: no reply to the configuration query");
        return 1;
    }
    // A negative status has no code name to look up and is shown as "(none)".
    const int status = ReplyStatus(reply);
    if (status != ZC_OK) {
        services.Error(
            "cannot verify: the Zone Controller answered the configuration query "
            "with status " +
            (status < 0 ? std::string("(none)") : GetStatusCodeName(status)));
        return 1;
    }
    std::vector<std::string> problems;
    const CSetup held = SetupFromConfigReply(Payload(reply), &problems);
    if (!problems.empty()) {
        // A refused read-back writes nothing: there is no held setup to compare with.
        for (const std::string& problem : problems) services.Error(problem);
        services.Error("verify failed: the Zone Controller's configuration could not be read");
        return 1;
    }

    // The command is decoded into a setup too, so both sides are compared in the same form. Sent
    // comes first and held second, the order that "sent -> held" in the error below announces.
    const std::vector<SetupDifference> differences =
        DiffSetups(SetupFromConfigCommand(command), held, SetupDiffScope::kControllerSide);
    for (const SetupDifference& difference : differences)
        std::cout << FormatDifference(difference) << "\n";
    // Pushes the differences out before the summary is reported.
    std::cout.flush();
    if (!differences.empty()) {
        services.Error(
            "verify failed: the Zone Controller does not hold the configuration "
            "that was sent (" +
            std::to_string(differences.size()) +
            (differences.size() == 1 ? " difference, sent -> held)"
                                     : " differences, sent -> held)"));
        return 1;
    }
    services.Info("verified: the Zone Controller holds exactly the configuration that was sent");
    return 0;
}

}  // namespace corvane::cli
