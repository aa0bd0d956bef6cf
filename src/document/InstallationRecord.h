#pragma once
// What this user has sent to which installation: a small JSON file in the state folder. An
// installation is known by its splitters' serial numbers, in unit order; for each, the setups
// sent to it, oldest first (path, SHA-256 of the file, time, result, whether the read-back
// matched), who it is for (site, customer, installer: the commissioning report's, entered
// once) and each diagnostic trace as last switched through these programs. The file is read with a
// bound and written whole through the safe writer; a damaged or missing file is an empty record,
// never a reason not to program.

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct SentSetup {
    std::string path;
    std::string sha256;
    std::time_t time = 0;
    // "programmed", "refused: STATUS", "unknown" (the connection was lost before the answer)
    std::string result;
    std::optional<bool> readBackMatched;  // empty: not read back
};

// Free text as typed (UTF-8); never part of a setup file.
struct InstallationParties {
    std::string site;
    std::string customer;
    std::string installer;

    bool operator==(const InstallationParties&) const = default;
};

// A trace request as it was sent: the controller cannot be asked which traces are on.
struct TraceSetting {
    bool on = false;
    std::time_t time = 0;
};

inline constexpr std::size_t kRecordedTraces = 8;

struct Installation {
    std::vector<std::string> serials;
    std::vector<SentSetup> sent;
    InstallationParties parties;
    // By trace flag bit; empty: never switched through these programs.
    std::optional<TraceSetting> traces[kRecordedTraces];
};

class CInstallationRecord {
  public:
    // Bounds that keep the file small whatever happens.
    static constexpr std::size_t kMaxInstallations = 200;
    static constexpr std::size_t kMaxSentPerInstallation = 20;
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    // StateFolder() + "/installations.json".
    static std::string DefaultPath();

    explicit CInstallationRecord(std::string path);

    // Reads the file; false with the reason when it exists but cannot be used (the record is
    // then empty). A missing file is an empty record and true.
    bool Load(std::string& error);
    bool Save(std::string& error) const;

    // The installation of these serial numbers, or null.
    const Installation* Known(const std::vector<std::string>& serials) const;
    // The last setup sent to the installation, or null.
    const SentSetup* LastSent(const std::vector<std::string>& serials) const;
    // Adds a send (the oldest beyond the bound goes); the installation moves to the front.
    void AddSent(const std::vector<std::string>& serials, SentSetup sent);
    // Changes the result of the last send to that installation (after a late read-back).
    void UpdateLast(const std::vector<std::string>& serials, const std::string& result,
                    std::optional<bool> readBackMatched);

    // Who the installation is for; an installation not yet known is added (it does not move
    // ahead of those programmed since).
    void SetParties(const std::vector<std::string>& serials, InstallationParties parties);
    // A trace request sent to the installation (bit 0..7; others are ignored).
    void SetTrace(const std::vector<std::string>& serials, int bit, TraceSetting setting);

    const std::vector<Installation>& Installations() const { return m_installations; }
    const std::string& Path() const { return m_path; }

  private:
    Installation* Find(const std::vector<std::string>& serials);
    Installation& FindOrAdd(const std::vector<std::string>& serials);

    std::string m_path;
    std::vector<Installation> m_installations;  // most recently programmed first
};

// Keeps a trace request sent to the installation of these serial numbers in the record at
// path (a damaged record is started again, as a send does). False with error when it cannot
// be written, or when serials is empty (no installation to keep it for).
bool KeepTraceSent(const std::string& path, const std::vector<std::string>& serials, int bit,
                   bool on, std::time_t when, std::string& error);

// "2027-01-03 14:02", local time.
std::string RecordTimeText(std::time_t when);

}  // namespace corvane
