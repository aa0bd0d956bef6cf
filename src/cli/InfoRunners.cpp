// corvane firmware, status, serials, trace and monitor.
#include <algorithm>
#include <cctype>
#include <ctime>
#include <iostream>
#include <string_view>

#include "cli/CommandServices.h"
#include "cli/DeviceRunners.h"
#include "cli/DeviceSession.h"
#include "cli/InfoJson.h"
#include "document/CvcconfigDoc.h"
#include "document/InstallationRecord.h"
#include "document/SetupFile.h"
#include "document/TraceNames.h"
#include "log/LogFile.h"
#include "protocol/ControllerSetup.h"
#include "protocol/HealthVerdict.h"
#include "protocol/MessageCodes.h"
#include "protocol/Requests.h"

namespace corvane::cli {

namespace {

using std::chrono::milliseconds;

// After the first diagnostic message, a trace command stops once the line has been quiet
// this long (or at the end of the wait), so it does not always take the whole wait.
constexpr milliseconds kTraceQuiet{1000};
constexpr milliseconds kMonitorPoll{200};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The controller cannot be asked which traces are on, so each request sent is kept for the
// installation, known by its splitters' serial numbers (asked after the request went out).
void KeepTraceInRecord(CCommandServices& services, int bit, bool on) {
    std::vector<std::uint8_t> reply;
    const auto isSerials = [](const std::vector<std::uint8_t>& p) {
        return IsQueryReply(p, QRY_DEV_SNUM);
    };
    // Taken here: the installer asked for a trace, not for the serial numbers' lines.
    services.Router().SetReplyFilter([&reply](Payload payload) {
        if (payload.size() <= kStatusByte || payload[kTypeByte] != MSG_TYPE_QRY ||
            payload[kCodeByte] != QRY_DEV_SNUM)
            return false;
        reply.assign(payload.begin(), payload.end());
        return true;
    });
    const bool asked = services.Send(BuildSerialNumQuery()) &&
                       services.DispatchUntil(isSerials, services.Session().Wait());
    services.Router().SetReplyFilter({});
    const std::vector<std::string> serials =
        asked ? SerialNumbersFromReply(reply) : std::vector<std::string>{};
    std::string error;
    if (!KeepTraceSent(CInstallationRecord::DefaultPath(), serials, bit, on, std::time(nullptr),
                       error))
        services.Warning("the trace is not kept in the installation record: " + error);
}

}  // namespace

int RunInfo(CDeviceSession& session, InfoQuery query, bool check) {
    CCommandServices services(session);
    std::uint8_t code = QRY_CODE_VERS;
    std::vector<std::uint8_t> request = BuildVersionQuery();
    if (query == InfoQuery::kStatus) {
        code = QRY_DEV_STATES;
        request = BuildDevStatesQuery();
    } else if (query == InfoQuery::kSerials) {
        code = QRY_DEV_SNUM;
        request = BuildSerialNumQuery();
    }
    if (!services.Connect() || !services.Send(request)) return 1;
    if (query == InfoQuery::kFirmware) {
        // As the System Info menu logs it, once the query went out.
        g_LogFile.LogMsg("%s, line %d: (next)", __FILE__, __LINE__);
        g_LogFile.LogMsg("%s", "OnSysteminfoFirmware");
    }

    std::vector<std::uint8_t> reply;
    const auto isAnswer = [code](const std::vector<std::uint8_t>& p) {
        return IsQueryReply(p, code);
    };
    if (!services.DispatchUntil(isAnswer, session.Wait(), &reply)) {
        services.ReportNoReply("no reply from the Zone Controller within the wait");
        return 1;
    }
    if (session.Json()) std::cout << InfoReplyJson(query, reply) << std::flush;
    const int status = ReplyStatus(reply);
    if (status != ZC_OK) {
        services.Error("the Zone Controller answered with status " +
                       (status < 0 ? std::string("(none)") : GetStatusCodeName(status)));
        return 1;
    }
    if (!check || query == InfoQuery::kSerials) return 0;
    CHealthVerdict verdict;
    if (query == InfoQuery::kStatus) {
        verdict.AddStatusReply(reply);
    } else {
        verdict.AddFirmwareReply(reply);
    }
    for (const HealthFinding& finding : verdict.Findings()) services.Error(finding.text);
    return verdict.PassesCheck() ? 0 : 1;
}

int TraceBitFromArgument(const std::string& name) {
    for (int bit = 0; bit < kTraceCount; ++bit) {
        if (EqualsIgnoringCase(name, TraceCodeName(bit)) ||
            EqualsIgnoringCase(name, TraceLabel(bit))) {
            return bit;
        }
    }
    return -1;
}

int RunTrace(CDeviceSession& session, const TraceOptions& options) {
    CCommandServices services(session);
    CSetup setup;
    SetupFileLayout layout;
    std::string error;
    if (!options.file.empty() && !ReadSetupFile(options.file, setup, error, &layout)) {
        services.Error(error);
        return 1;
    }
    if (!services.Connect()) return 1;

    const auto code = static_cast<std::uint8_t>(DBG_CODE_COM1 + options.bit);
    const std::string text = FormatTraceText(code, options.on);
    // Logged as the diagnostics page logs each request: where, then the text itself.
    g_LogFile.LogMsg("%s, line %d: (next)", __FILE__, __LINE__);
    g_LogFile.LogMsg("%s", text.c_str());
    if (!services.Send(BuildTraceRequest(code, options.on))) return 1;

    // Record the state that was asked for, as the page does once it has sent.
    if (!options.file.empty()) {
        CCvcconfigDoc doc;
        doc.ReplaceSetup(setup);
        doc.SetTraceFlag(options.bit, options.on);
        if (!WriteSetupFile(options.file, doc.Setup(), error, &layout)) {
            services.Error(error);
            return 1;
        }
    }

    const auto isDiagnostic = [](const std::vector<std::uint8_t>& p) {
        return IsReplyOfType(p, MSG_TYPE_DBG);
    };
    if (!services.DispatchUntil(isDiagnostic, session.Wait())) {
        services.ReportNoReply("no diagnostic message from the Zone Controller within the wait");
        const bool lost = services.LostController();
        // The request did go out, and the file already holds the state asked for.
        std::string note = "the trace request was sent";
        if (!options.file.empty())
            note += "; the new state (" + std::string(options.on ? "on" : "off") +
                    ") is recorded in " + options.file;
        services.Info(note);
        if (!lost) KeepTraceInRecord(services, options.bit, options.on);
        return 1;
    }
    const auto deadline = std::chrono::steady_clock::now() + session.Wait();
    while (std::chrono::steady_clock::now() < deadline &&
           services.DispatchUntil(isDiagnostic, kTraceQuiet)) {
    }
    KeepTraceInRecord(services, options.bit, options.on);
    return 0;
}

int RunMonitor(CDeviceSession& session, const std::function<bool()>& stop, std::ostream* notice) {
    CCommandServices services(session);
    if (!services.Connect()) return 1;
    if (notice) {
        *notice << "listening on " << session.Where()
                << " for diagnostic messages and other replies; Ctrl+C stops\n"
                << std::flush;
    }
    bool connected = true;
    services.DispatchWhile(
        [&] {
            if (session.IsConnected() != connected) {
                connected = !connected;
                if (connected) {
                    services.Info("the Zone Controller is connected again");
                } else {
                    services.Warning("the Zone Controller was disconnected");
                }
            }
            return !stop();
        },
        kMonitorPoll);
    return 0;
}

}  // namespace corvane::cli
