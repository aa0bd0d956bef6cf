/*
 * Puts the commissioning report together from a setup, a finished readout and the installation
 * record, and keeps the parties in that record. MakeCommissioningReport first copies the setup,
 * units and serials, and the helpers then fill in the rest. That order matters: ReadHeld compares
 * against report.setup, and ReadRecord looks the installation up by report.serials. A missing
 * reply or an unloadable record does not stop the report; the part concerned says so or keeps its
 * defaults.
 */
#include "protocol/CommissioningReportMaker.h"

#include "document/ControllerChanges.h"
#include "document/InstallationRecord.h"
#include "document/Utf8.h"
#include "product/Product.h"
#include "protocol/ControllerReadout.h"
#include "protocol/ControllerSetup.h"
#include "protocol/HealthVerdict.h"
#include "protocol/MessageCodes.h"

namespace corvane {

namespace {

// Sorts the configuration reply into one of four states, leaving at the first that fits: not read,
// never programmed, unreadable, read. The differences are filled in for kRead alone, so an empty
// list in another state does not mean that controller and setup agree.
void ReadHeld(CommissioningReport& report, const CControllerReadout& readout) {
    if (!readout.ConfigReply()) {
        report.held = HeldState::kNotRead;
        report.heldProblem = "no answer to the configuration query";
        return;
    }
    const Payload reply(*readout.ConfigReply());
    if (SaysNeverProgrammed(reply)) {
        report.held = HeldState::kNeverProgrammed;
        return;
    }
    std::vector<std::string> problems;
    // A reply without a configuration is not parsed; the empty setup stands in for it and is never
    // compared, because the next test returns first.
    const CSetup held =
        CarriesConfiguration(reply) ? SetupFromConfigReply(reply, &problems) : CSetup{};
    if (!CarriesConfiguration(reply) || !problems.empty()) {
        report.held = HeldState::kUnreadable;
        // The length is checked before the status byte is read. Parsing problems follow the
        // status, so two of them read "status; first; second".
        report.heldProblem = reply.size() > kStatusByte ? GetStatusCodeName(reply[kStatusByte])
                                                        : std::string("a reply without a status");
        for (const std::string& problem : problems) report.heldProblem += "; " + problem;
        return;
    }
    report.held = HeldState::kRead;
    // A configuration that disagrees with the wiring is still what it holds; the status says.
    if (reply[kStatusByte] != ZC_OK) report.heldProblem = GetStatusCodeName(reply[kStatusByte]);
    report.differences = ControllerChanges(held, report.setup, "controller", "setup");
}

void ReadRecord(CommissioningReport& report, const std::string& recordPath) {
    if (recordPath.empty() || report.serials.empty()) return;
    CInstallationRecord record(recordPath);
    std::string error;
    if (!record.Load(error)) return;
    const Installation* installation = record.Known(report.serials);
    if (installation == nullptr) return;
    report.recordKnown = true;
    for (std::size_t bit = 0; bit < kRecordedTraces; ++bit)
        report.traces[bit] = installation->traces[bit];
    // The last entry counts as the latest programming, so the order kept in the record decides,
    // not the times. back() needs the list not to be empty.
    if (!installation->sent.empty()) {
        const SentSetup& last = installation->sent.back();
        report.lastProgramming = LastProgramming{last, TimeWithOffsetText(last.time)};
    }
}

// The one health rule, on the replies as they came.
UnitsVerdict JudgeUnits(const CControllerReadout& readout) {
    // A missing reply is handed to the health rule as no answer instead of being skipped, so that
    // silence does not pass unnoticed.
    CHealthVerdict health;
    if (readout.StatusReply()) {
        health.AddStatusReply(Payload(*readout.StatusReply()));
    } else {
        health.AddNoAnswer("splitter status");
    }
    if (readout.FirmwareReply()) {
        health.AddFirmwareReply(Payload(*readout.FirmwareReply()));
    } else {
        health.AddNoAnswer("firmware");
    }
    if (!readout.Units().serialsAnswered) health.AddNoAnswer("serial numbers");
    UnitsVerdict verdict;
    if (readout.ConnectionLost())
        verdict.problems.push_back("The connection was lost during the readout");
    // Faults become problems, and findings of other severities become remarks, which leave the
    // units healthy. A lost connection was added to the problems above, so it makes the verdict
    // unhealthy even without a fault.
    for (const HealthFinding& finding : health.Findings())
        (finding.severity == Health::kFault ? verdict.problems : verdict.remarks)
            .push_back(finding.text);
    verdict.healthy = verdict.problems.empty();
    verdict.summary = health.StatusSummary() + ".";
    return verdict;
}

}  // namespace

CommissioningReport MakeCommissioningReport(const ReportSetup& setup,
                                            const CControllerReadout& readout,
                                            const InstallationParties& parties,
                                            const std::string& recordPath, std::time_t now) {
    CommissioningReport report;
    report.parties = {ValidUtf8(parties.site), ValidUtf8(parties.customer),
                      ValidUtf8(parties.installer)};
    report.setupName = ValidUtf8(setup.name);
    report.setupPath = ValidUtf8(setup.path);
    report.setupSha256 = setup.sha256;
    report.setup = setup.setup;
    report.units = readout.Units();
    report.serials = readout.Serials();
    ReadHeld(report, readout);
    report.verdict = JudgeUnits(readout);
    ReadRecord(report, recordPath);
    report.programName = kApplicationTitle;
    report.programVersion = kVersionText;
    report.madeAt = TimeWithOffsetText(now);
    return report;
}

// Empty parties come back alike for no path, no serials, a record that does not load and an
// unknown installation; the caller cannot tell these apart.
InstallationParties RecordedParties(const std::string& recordPath,
                                    const std::vector<std::string>& serials) {
    if (recordPath.empty() || serials.empty()) return {};
    CInstallationRecord record(recordPath);
    std::string error;
    if (!record.Load(error)) return {};
    const Installation* installation = record.Known(serials);
    return installation == nullptr ? InstallationParties{} : installation->parties;
}

// Recorded site "Hall" and customer "A", with customer "B" given, become "Hall" and "B". An empty
// given field leaves the recorded one, so a field cannot be cleared this way.
InstallationParties MergeParties(const InstallationParties& recorded,
                                 const InstallationParties& given) {
    InstallationParties merged = recorded;
    if (!given.site.empty()) merged.site = given.site;
    if (!given.customer.empty()) merged.customer = given.customer;
    if (!given.installer.empty()) merged.installer = given.installer;
    return merged;
}

// True also when nothing was written: there was no record or installation to write to, or the
// record already held these parties.
bool RememberParties(const std::string& recordPath, const std::vector<std::string>& serials,
                     const InstallationParties& parties, std::string& error) {
    if (recordPath.empty() || serials.empty()) return true;
    CInstallationRecord record(recordPath);
    // A damaged record is replaced by one that holds at least this (as a send does).
    std::string loadError;
    record.Load(loadError);
    const Installation* known = record.Known(serials);
    // Unchanged parties return before Save, so the record is not rewritten for nothing.
    if (known != nullptr && known->parties == parties) return true;
    record.SetParties(serials, parties);
    return record.Save(error);
}

}  // namespace corvane
