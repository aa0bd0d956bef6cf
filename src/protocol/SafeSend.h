#pragma once
// Send Configuration as a step the installer can check first and undo afterwards, in both
// programs. It asks for the splitters' serial numbers (which installation this is) and for
// the configuration the controller holds; when that is neither empty nor what is about to be
// sent it asks first, listing what would change. Before anything is replaced, what the
// controller held is kept as a backup. After the controller accepted, the configuration is
// read back and compared; when the connection goes or the controller stops answering after
// the command went out, the outcome is said to be unknown and is found out by a read-back
// once the controller is there again. Each send is kept in the installation record.
//
// The programs hand it every reply first (CReplyRouter::SetReplyFilter) and tell it when
// the connection comes and goes and when a reply is overdue.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/Setup.h"
#include "protocol/Payload.h"

namespace corvane {

class CAppContext;

inline constexpr const char* kOutcomeUnknownText =
    "The connection was lost before the Zone Controller answered; it may or may not hold the "
    "new configuration.";

struct SafeSendSettings {
    bool verify = true;      // read back after a success reply
    std::string recordPath;  // the installation record; empty: none is kept
    std::function<std::string()> backupsFolder;
    std::function<std::time_t()> clock;
};

enum class SafeSendOutcome {
    kNone,             // nothing finished yet
    kNotSent,          // stopped before the command went out (no answer, no backup, ...)
    kCancelled,        // the installer said no at the question
    kRefused,          // the controller answered the command with an error status
    kProgrammed,       // accepted (and, when read back, found as sent)
    kReadBackDiffers,  // accepted, but the read-back differs from what was sent
    kUnknown,          // the command went out and no answer came; nothing known since
    kNotProgrammed     // after a lost answer: the read-back shows the old configuration
};

class CSafeSend {
  public:
    // The question, with the changes inside its text; true: send.
    using Confirm = std::function<bool(const std::string& question)>;
    // Armed while a reply is awaited; the program calls OnTimeout when it runs out.
    using Timer = std::function<void(bool armed)>;

    CSafeSend(CAppContext& app, SafeSendSettings settings, Confirm confirm, Timer timer = {});

    void SetVerify(bool verify) { m_settings.verify = verify; }
    bool Verify() const { return m_settings.verify; }

    // Starts a send of command, built from fileSetup (whose names the lists use), read from
    // path with the file's SHA-256 (empty when the form holds unsaved changes). False when it
    // did not start (a reply still awaited, or the link refused the first query and said
    // why). A send still waiting for the controller's return after a lost answer is given up.
    bool Start(const std::string& path, const std::string& sha256, const CSetup& fileSetup,
               std::vector<std::uint8_t> command);

    // Every inbound payload comes here first; true when it was this send's reply.
    bool OnReply(Payload payload);
    void OnConnectionLost();
    void OnConnected();
    void OnTimeout();

    // A reply or the controller's return is awaited.
    bool Busy() const { return m_step != Step::kIdle; }
    bool AwaitingReconnect() const { return m_step == Step::kLost; }
    // Requests sent so far; each one's reply gets a wait of its own.
    int Requests() const { return m_nRequests; }
    // The last finished send's outcome (kUnknown while the controller's return is awaited).
    SafeSendOutcome Outcome() const { return m_outcome; }
    // The installation's serial numbers, as the last send read them.
    const std::vector<std::string>& Serials() const { return m_serials; }
    // The backup the last send wrote; empty when none.
    const std::string& BackupPath() const { return m_backupPath; }
    // What the last read-back found different (sent -> held).
    const std::vector<std::string>& Differences() const { return m_differences; }

  private:
    enum class Step { kIdle, kSerials, kHeld, kResult, kReadBack, kLost, kRecover };

    void Look(Payload reply);
    bool KeepBackup(CSetup held);
    void SendCommand();
    void OnResult(Payload reply);
    void OnReadBack(Payload reply, bool recovering);
    bool Request(const std::vector<std::uint8_t>& payload, Step next);
    // how: the outcome as the log gives it ("programmed; read back: verified").
    void Finish(SafeSendOutcome outcome, const std::string& how);
    // After a splitter-count refusal: the setup's count and the controller's.
    std::string SplitterCountsText() const;
    void Record(const std::string& result, std::optional<bool> matched, bool add);
    std::string LastProgrammedText() const;
    void Line(const std::string& text) const;
    void Box(const std::string& text, unsigned type) const;

    CAppContext& m_app;
    SafeSendSettings m_settings;
    Confirm m_confirm;
    Timer m_timer;

    Step m_step = Step::kIdle;
    int m_nRequests = 0;
    SafeSendOutcome m_outcome = SafeSendOutcome::kNone;
    std::string m_path;
    std::string m_sha256;
    CSetup m_sent;  // what the command carries, with the file's names
    std::vector<std::uint8_t> m_command;
    std::vector<std::string> m_serials;
    int m_nControllerSplitters = -1;  // records of the serial numbers reply; -1: not known
    std::string m_backupPath;
    std::vector<std::string> m_differences;
};

// The SHA-256 of a file's bytes, empty when it cannot be read.
std::string FileSha256(const std::string& path);

// The exit status of `corvane send` for an outcome: 0 programmed, 3 unknown, else 1.
int SafeSendExitStatus(SafeSendOutcome outcome);

}  // namespace corvane
