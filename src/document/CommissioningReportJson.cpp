/*
 * Turns a finished CommissioningReport into one JSON text. CommissioningReportJson builds the
 * document section by section, and the larger sections come from helpers that read the report and
 * return their own value, so they share no state and can be changed one at a time. Keys appear in
 * the order they are added, because the ordered JSON type is used; moving a line here moves the
 * key in the output. A value that is not known is mostly written as null or as a word such as
 * "unknown", so its key stays present.
 */
#include "document/CommissioningReportJson.h"

#include <nlohmann/json.hpp>

#include "document/ActiveMusic.h"
#include "document/Latin1.h"
#include "document/TraceNames.h"

namespace corvane {

namespace {

using Json = nlohmann::ordered_json;

// A string that is present but empty stays "" here; only a missing one becomes null. In the
// overload below, being empty is what makes it null.
Json TextOrNull(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json();
}

Json TextOrNull(const std::string& text) {
    return text.empty() ? Json() : Json(text);
}

const char* ClassLetter(int audioClass) {
    if (audioClass == 0) return "A";
    if (audioClass == 1) return "B";
    return "unknown";
}

Json SetupJson(const CommissioningReport& report) {
    const CSetup& setup = report.setup;
    const int audioClass = setup.settings[kSettingAudioClass];
    const int splitters = setup.settings[kSettingSplitters];
    Json zones = Json::array();
    // All logical zones are listed, active or not; activeZones below tells how many are active.
    for (int z = 0; z < kLogicalZones; ++z) {
        Json components = Json::array();
        // Zero ids are dropped, so slots 12, 0, 7 come out as [12, 7] and the slot positions are
        // not kept.
        for (const std::uint8_t id : setup.zoneComponents[static_cast<std::size_t>(z)])
            if (id != 0) components.push_back(id);
        zones.push_back({{"zone", kFirstLogicalZone + z},
                         {"name", Latin1ToUtf8(setup.zoneNames[static_cast<std::size_t>(z)])},
                         {"components", components}});
    }
    // The active zone count is clamped, so a negative result is written as 0.
    return {{"name", report.setupName},
            {"path", TextOrNull(report.setupPath)},
            {"sha256", TextOrNull(report.setupSha256)},
            {"audioClass", ClassLetter(audioClass)},
            {"splitters", splitters},
            {"activeZones", std::max(0, ActiveZoneCount(audioClass, splitters))},
            {"backgroundMusicZones", ActiveMusicZones(setup)},
            {"logicalZones", zones}};
}

Json ControllerJson(const CommissioningReport& report) {
    std::string held = HeldStateText(report.held);
    // Having read the controller does not yet say whether it agrees, so kRead gives way to the
    // outcome of the comparison: no differences gives "verified", one or more gives "differs".
    // Other states keep their own text.
    if (report.held == HeldState::kRead) held = report.differences.empty() ? "verified" : "differs";
    return {{"held", held},
            {"problem", TextOrNull(report.heldProblem)},
            {"differences", report.differences},
            {"firmware", TextOrNull(report.units.controllerFirmware)}};
}

Json SplittersJson(const CommissioningReport& report) {
    Json list = Json::array();
    for (const SplitterReading& splitter : report.units.splitters) {
        // Explicit empty containers make a splitter without fields come out as {} and [] instead
        // of null.
        Json status = Json::object();
        Json faults = Json::array();
        Json remarks = Json::array();
        for (const UnitField& field : splitter.fields) {
            // status is keyed by name, so a repeated name keeps its last value there, while faults
            // and remarks keep one line for each flagged field.
            status[field.name] = field.value;
            if (field.fault) faults.push_back(field.name + ": " + field.value);
            if (field.remark) remarks.push_back(field.name + ": " + field.value);
        }
        // reachable has three states: false adds this fault, while an unset value is written as
        // null below and adds none.
        if (splitter.reachable && !*splitter.reachable) faults.push_back("not reachable");
        list.push_back({{"unit", splitter.unit},
                        {"firmware", TextOrNull(splitter.firmware)},
                        {"serial", TextOrNull(splitter.serial)},
                        {"reachable", splitter.reachable ? Json(*splitter.reachable) : Json()},
                        {"status", status},
                        {"faults", faults},
                        {"remarks", remarks}});
    }
    return list;
}

Json TracesJson(const CommissioningReport& report) {
    Json list = Json::array();
    // Each trace gets an entry, in bit order; one without a setting reads "not known" and has a
    // null setAt.
    for (int bit = 0; bit < kTraceCount; ++bit) {
        const std::optional<TraceSetting>& trace = report.traces[bit];
        list.push_back({{"name", std::string(TraceCodeName(bit))},
                        {"label", std::string(TraceLabel(bit))},
                        {"state", trace ? (trace->on ? "on" : "off") : "not known"},
                        {"setAt", trace ? Json(TimeWithOffsetText(trace->time)) : Json()}});
    }
    return list;
}

Json LastProgrammingJson(const CommissioningReport& report) {
    if (!report.lastProgramming) return Json();
    const SentSetup& sent = report.lastProgramming->sent;
    // The optional is tested before its value is read, which keeps a read-back that never happened
    // apart from one that differed.
    const char* readBack = !sent.readBackMatched   ? "not read back"
                           : *sent.readBackMatched ? "matched"
                                                   : "differed";
    return {{"time", report.lastProgramming->timeText},
            {"file", sent.path},
            {"sha256", TextOrNull(sent.sha256)},
            {"result", sent.result},
            {"readBack", readBack}};
}

}  // namespace

std::string CommissioningReportJson(const CommissioningReport& report) {
    Json document;
    document["report"] = "commissioning";
    document["site"] = report.parties.site;
    document["customer"] = report.parties.customer;
    document["installer"] = report.parties.installer;
    document["madeAt"] = report.madeAt;
    document["program"] = {{"name", report.programName}, {"version", report.programVersion}};
    document["setup"] = SetupJson(report);
    document["controller"] = ControllerJson(report);
    document["splitters"] = SplittersJson(report);
    document["verdict"] = {{"healthy", report.verdict.healthy},
                           {"summary", report.verdict.summary},
                           {"problems", report.verdict.problems},
                           {"remarks", report.verdict.remarks}};
    document["traces"] = TracesJson(report);
    document["lastProgramming"] = LastProgrammingJson(report);
    // The replace handler writes U+FFFD for bytes that are not valid UTF-8. The default handler
    // throws, so one badly encoded text would cost the whole report.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace corvane
