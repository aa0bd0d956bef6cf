/*
 * Keeps a list of installations, each known by its splitters' serials, and stores it as one JSON
 * file. The order carries meaning: the installation programmed last stands first, while within an
 * installation the newest sent setup stands last, and the size limits drop entries from the old
 * end. The methods work on the list in memory, so a caller loads first, changes, then saves;
 * nothing reaches the disk before Save. A programming is entered with AddSent, and UpdateLast then
 * fills in its outcome. KeepTraceSent does the whole round for a single trace.
 */
#include "document/InstallationRecord.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "document/FileIo.h"
#include "document/JsonParse.h"
#include "platform/LocalClock.h"
#include "platform/Paths.h"

namespace corvane {

namespace {

using nlohmann::json;

// Save writes this number; Load does not look at it.
constexpr int kFormatVersion = 1;

json ToJson(const SentSetup& sent) {
    json entry = {{"path", sent.path},
                  {"sha256", sent.sha256},
                  {"time", static_cast<long long>(sent.time)},
                  {"result", sent.result}};
    // null stands for a setup that was not read back, which is different from false, a read-back
    // that did not match.
    entry["readBackMatched"] = sent.readBackMatched ? json(*sent.readBackMatched) : json(nullptr);
    return entry;
}

// Entries of the wrong shape are passed over: a hand-edited file costs those entries only.
std::optional<SentSetup> SentFromJson(const json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto path = entry.find("path");
    const auto sha = entry.find("sha256");
    const auto time = entry.find("time");
    const auto result = entry.find("result");
    // These four fields are required with exactly these types; a time of 1.5, for example, is not
    // an integer and loses the entry.
    if (path == entry.end() || !path->is_string() || sha == entry.end() || !sha->is_string() ||
        time == entry.end() || !time->is_number_integer() || result == entry.end() ||
        !result->is_string())
        return std::nullopt;
    SentSetup sent;
    sent.path = path->get<std::string>();
    sent.sha256 = sha->get<std::string>();
    sent.time = static_cast<std::time_t>(time->get<long long>());
    sent.result = result->get<std::string>();
    // Optional: a missing field, null or another type leaves it unset, so the null written by
    // ToJson comes back as it was.
    const auto matched = entry.find("readBackMatched");
    if (matched != entry.end() && matched->is_boolean())
        sent.readBackMatched = matched->get<bool>();
    return sent;
}

// A value of the wrong type is left empty, as a missing one.
std::string TextField(const json& entry, const char* key) {
    const auto found = entry.find(key);
    return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void PartiesFromJson(const json& entry, InstallationParties& parties) {
    const auto found = entry.find("parties");
    // Without a parties object the fields stay empty and the installation is still kept.
    if (found == entry.end() || !found->is_object()) return;
    parties.site = TextField(*found, "site");
    parties.customer = TextField(*found, "customer");
    parties.installer = TextField(*found, "installer");
}

void TracesFromJson(const json& entry, Installation& installation) {
    const auto found = entry.find("traces");
    if (found == entry.end() || !found->is_array()) return;
    // The position in the array is the trace's bit. [null, {"on": true, "time": 100}] therefore
    // sets only traces[1]. A shorter array leaves the remaining traces unset, and items beyond
    // kRecordedTraces are ignored.
    for (std::size_t bit = 0; bit < kRecordedTraces && bit < found->size(); ++bit) {
        const json& item = (*found)[bit];
        if (!item.is_object()) continue;
        const auto on = item.find("on");
        const auto time = item.find("time");
        if (on == item.end() || !on->is_boolean() || time == item.end() ||
            !time->is_number_integer())
            continue;
        installation.traces[bit] =
            TraceSetting{on->get<bool>(), static_cast<std::time_t>(time->get<long long>())};
    }
}

// Unset traces are written as null and not left out, since leaving one out would shift the later
// ones to a wrong bit.
json TracesToJson(const Installation& installation) {
    json traces = json::array();
    for (const std::optional<TraceSetting>& trace : installation.traces) {
        traces.push_back(
            trace ? json{{"on", trace->on}, {"time", static_cast<long long>(trace->time)}}
                  : json(nullptr));
    }
    return traces;
}

std::optional<Installation> InstallationFromJson(const json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto serials = entry.find("serials");
    const auto sent = entry.find("sent");
    if (serials == entry.end() || !serials->is_array() || serials->empty() || sent == entry.end() ||
        !sent->is_array())
        return std::nullopt;
    Installation installation;
    for (const json& serial : *serials) {
        // The serials are the key, so one bad serial drops the whole installation: a shortened
        // list could match a different one. A bad sent entry below costs only itself.
        if (!serial.is_string()) return std::nullopt;
        installation.serials.push_back(serial.get<std::string>());
    }
    for (const json& item : *sent) {
        if (auto one = SentFromJson(item)) installation.sent.push_back(std::move(*one));
    }
    PartiesFromJson(entry, installation.parties);
    TracesFromJson(entry, installation);
    // The newest entries are at the back, so the surplus is cut from the front: three over the
    // limit removes the first three. The size test also keeps end() minus the limit from pointing
    // before begin().
    if (installation.sent.size() > CInstallationRecord::kMaxSentPerInstallation) {
        installation.sent.erase(
            installation.sent.begin(),
            installation.sent.end() -
                static_cast<std::ptrdiff_t>(CInstallationRecord::kMaxSentPerInstallation));
    }
    return installation;
}

}  // namespace

std::string CInstallationRecord::DefaultPath() {
    return StateFolder() + "/installations.json";
}

// Only stores the path; the record is empty until Load is called.
CInstallationRecord::CInstallationRecord(std::string path) : m_path(std::move(path)) {}

bool CInstallationRecord::Load(std::string& error) {
    // Cleared before anything can fail, so after an error the record is empty and holds nothing
    // from an earlier load.
    m_installations.clear();
    std::error_code fsError;
    // A file that does not exist yet is a normal first start: the record is empty and Load
    // succeeds. The error_code overload reports a file system error without throwing.
    if (!std::filesystem::exists(m_path, fsError)) return true;
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(m_path, bytes, error, kMaxFileBytes)) return false;
    json root;
    if (!ParseJsonBounded(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), root,
            error)) {
        // The parser sees only bytes, so the path is put in front here. ReadWholeFile's errors
        // already start with it.
        error = m_path + ": " + error;
        return false;
    }
    const auto list = root.is_object() ? root.find("installations") : root.end();
    if (!root.is_object() || list == root.end() || !list->is_array()) {
        error = m_path + ": not a record of installations";
        return false;
    }
    for (const json& entry : *list) {
        // Installations are stored with the latest programmed first, so stopping at the limit
        // leaves out the oldest. Entries that could not be read do not count towards it.
        if (m_installations.size() == kMaxInstallations) break;
        if (auto installation = InstallationFromJson(entry))
            m_installations.push_back(std::move(*installation));
    }
    return true;
}

// Writes the list in its present order, which Load relies on. The whole file is replaced, so
// entries that Load passed over are not in the new one.
bool CInstallationRecord::Save(std::string& error) const {
    json list = json::array();
    for (const Installation& installation : m_installations) {
        json sent = json::array();
        for (const SentSetup& one : installation.sent) sent.push_back(ToJson(one));
        const InstallationParties& parties = installation.parties;
        list.push_back({{"serials", installation.serials},
                        {"sent", sent},
                        {"parties",
                         {{"site", parties.site},
                          {"customer", parties.customer},
                          {"installer", parties.installer}}},
                        {"traces", TracesToJson(installation)}});
    }
    const json root = {{"version", kFormatVersion}, {"installations", list}};
    // Typed text that is not UTF-8 (a terminal set to another encoding) is kept readable.
    const std::string text = root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    return WriteFileAtomically(
        m_path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

// The serials must be equal in number and order: {"1", "2"} and {"2", "1"} are two installations.
// The pointer leads into the vector, so adding or removing an installation can make it invalid.
Installation* CInstallationRecord::Find(const std::vector<std::string>& serials) {
    const auto found = std::find_if(m_installations.begin(), m_installations.end(),
                                    [&](const Installation& i) { return i.serials == serials; });
    return found == m_installations.end() ? nullptr : &*found;
}

const Installation* CInstallationRecord::Known(const std::vector<std::string>& serials) const {
    // The cast only lets the const method share the search; Find changes nothing.
    return const_cast<CInstallationRecord*>(this)->Find(serials);
}

Installation& CInstallationRecord::FindOrAdd(const std::vector<std::string>& serials) {
    if (Installation* installation = Find(serials)) return *installation;
    // Behind those programmed: a report alone does not make an installation the latest.
    if (m_installations.size() == kMaxInstallations) m_installations.pop_back();
    Installation added;
    added.serials = serials;
    m_installations.push_back(std::move(added));
    return m_installations.back();
}

// Replaces all the parties at once and leaves the installation's place in the list alone. Without
// serials there is no key to store them under, so the call does nothing.
void CInstallationRecord::SetParties(const std::vector<std::string>& serials,
                                     InstallationParties parties) {
    if (serials.empty()) return;
    FindOrAdd(serials).parties = std::move(parties);
}

void CInstallationRecord::SetTrace(const std::vector<std::string>& serials, int bit,
                                   TraceSetting setting) {
    // The range check protects the index into traces; a bit outside 0 to kRecordedTraces - 1 is
    // ignored and adds no installation.
    if (serials.empty() || bit < 0 || bit >= static_cast<int>(kRecordedTraces)) return;
    FindOrAdd(serials).traces[bit] = setting;
}

// Null both for an unknown installation and for one that has only parties or traces and was not
// programmed yet.
const SentSetup* CInstallationRecord::LastSent(const std::vector<std::string>& serials) const {
    const Installation* installation = Known(serials);
    return installation == nullptr || installation->sent.empty() ? nullptr
                                                                 : &installation->sent.back();
}

// Moves the installation to the front: with A, B, C in the list, a setup sent to C gives C, A, B.
// Its parties and traces travel along.
void CInstallationRecord::AddSent(const std::vector<std::string>& serials, SentSetup sent) {
    Installation moved;
    if (Installation* installation = Find(serials)) {
        // The content is moved out before the erase, which destroys the element and makes the
        // pointer invalid. Subtracting data() turns the pointer into the index that erase needs.
        moved = std::move(*installation);
        m_installations.erase(m_installations.begin() + (installation - m_installations.data()));
    } else {
        moved.serials = serials;
    }
    moved.sent.push_back(std::move(sent));
    // One entry was added to a list that Load and this method keep within the limit, so removing
    // the first is enough.
    if (moved.sent.size() > kMaxSentPerInstallation) moved.sent.erase(moved.sent.begin());
    m_installations.insert(m_installations.begin(), std::move(moved));
    if (m_installations.size() > kMaxInstallations) m_installations.pop_back();
}

// Changes only the newest sent setup, so AddSent must come first; with nothing sent it does
// nothing. An unset readBackMatched overwrites an earlier value.
void CInstallationRecord::UpdateLast(const std::vector<std::string>& serials,
                                     const std::string& result,
                                     std::optional<bool> readBackMatched) {
    Installation* installation = Find(serials);
    if (installation == nullptr || installation->sent.empty()) return;
    installation->sent.back().result = result;
    installation->sent.back().readBackMatched = readBackMatched;
}

bool KeepTraceSent(const std::string& path, const std::vector<std::string>& serials, int bit,
                   bool on, std::time_t when, std::string& error) {
    // SetTrace would silently ignore empty serials, so this case is reported here, before the file
    // is touched.
    if (serials.empty()) {
        error = "the Zone Controller named no splitters";
        return false;
    }
    CInstallationRecord record(path);
    std::string loadError;
    record.Load(loadError);
    record.SetTrace(serials, bit, TraceSetting{on, when});
    return record.Save(error);
}

// Local time to the minute, so 14:05:59 is shown as 14:05. With a four-digit year the text has 16
// characters and fits the buffer.
std::string RecordTimeText(std::time_t when) {
    const std::tm local = ToLocalTime(when);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

}  // namespace corvane
