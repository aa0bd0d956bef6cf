// corvane report --live: the commissioning report, read from the controller in one pass.
#include <ctime>
#include <filesystem>

#include "cli/CommandServices.h"
#include "cli/DeviceRunners.h"
#include "cli/DeviceSession.h"
#include "cli/OutputFile.h"
#include "document/CommissioningReportHtml.h"
#include "document/CommissioningReportJson.h"
#include "document/FileIo.h"
#include "document/SetupFile.h"
#include "protocol/CommissioningReportMaker.h"
#include "protocol/ControllerReadout.h"
#include "protocol/SafeSend.h"

namespace corvane::cli {

namespace {

enum class ReportKind { kNone, kJson, kHtml, kPdf };

ReportKind KindOf(const std::string& path) {
    std::string suffix = std::filesystem::path(path).extension().string();
    for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (suffix == ".json") return ReportKind::kJson;
    if (suffix == ".html" || suffix == ".htm") return ReportKind::kHtml;
    if (suffix == ".pdf") return ReportKind::kPdf;
    return ReportKind::kNone;
}

bool WriteText(const std::string& path, const std::string& text, std::string& error) {
    return WriteFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

// One query after the other; each reply gets the whole wait.
void ReadController(CCommandServices& services, CControllerReadout& readout) {
    services.Router().SetReplyFilter(
        [&readout](Payload payload) { return readout.OnReply(payload); });
    if (readout.Start()) {
        while (readout.Busy()) {
            const int requests = readout.Requests();
            const auto moved = [&readout, requests](const std::vector<std::uint8_t>&) {
                return !readout.Busy() || readout.Requests() != requests;
            };
            if (services.DispatchUntil(moved, services.Session().Wait())) continue;
            if (services.LostController()) {
                readout.OnConnectionLost();
            } else {
                readout.OnTimeout();
            }
        }
    }
    services.Router().SetReplyFilter({});
}

}  // namespace

int RunLiveReport(CDeviceSession& session, const LiveReportOptions& options) {
    CCommandServices services(session);
    std::string error;
    const ReportKind kind = KindOf(options.output);
    if (kind == ReportKind::kNone || (kind == ReportKind::kPdf && !options.writePdf)) {
        services.Error(options.output + ": the commissioning report is written as .json, .html" +
                       (options.writePdf ? " or .pdf" : " (this build writes no PDF)"));
        return 1;
    }
    if (!MayWriteOutput(options.input, options.output, options.force, error)) {
        services.Error(error);
        return 1;
    }
    ReportSetup setup;
    if (!ReadSetupFile(options.input, setup.setup, error)) {
        services.Error(error);
        return 1;
    }
    setup.name =
        options.name.empty() ? std::filesystem::path(options.input).stem().string() : options.name;
    std::error_code fsError;
    setup.path = std::filesystem::absolute(options.input, fsError).lexically_normal().string();
    setup.sha256 = FileSha256(options.input);
    if (!services.Connect()) return 1;

    CControllerReadout readout(services.App());
    ReadController(services, readout);
    if (readout.Requests() == 0) return 1;  // the link said why

    const InstallationParties parties =
        MergeParties(RecordedParties(options.recordPath, readout.Serials()), options.parties);
    if (!RememberParties(options.recordPath, readout.Serials(), parties, error))
        services.Warning("the site, customer and installer were not kept: " + error);
    const CommissioningReport report =
        MakeCommissioningReport(setup, readout, parties, options.recordPath, std::time(nullptr));

    bool written = false;
    switch (kind) {
        case ReportKind::kJson:
            written = WriteText(options.output, CommissioningReportJson(report), error);
            break;
        case ReportKind::kHtml:
            written = WriteText(options.output, CommissioningReportHtml(report), error);
            break;
        case ReportKind::kPdf:
            written = options.writePdf(CommissioningReportHtml(report), options.output, error);
            break;
        case ReportKind::kNone:
            break;
    }
    if (!written) {
        services.Error(error);
        return 1;
    }
    // The verdict on standard output too, so the installer sees it without opening the file.
    services.App().AddOutputLine("Verdict: " + report.verdict.summary);
    for (const std::string& problem : report.verdict.problems)
        services.App().AddOutputLine("- " + problem);
    for (const std::string& remark : report.verdict.remarks)
        services.App().AddOutputLine("Remark: " + remark);
    services.Info("commissioning report written to " + options.output);
    return 0;
}

}  // namespace corvane::cli
