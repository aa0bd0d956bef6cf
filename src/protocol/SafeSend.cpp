/*
 * Runs one configuration send as a chain of requests in which each awaited reply starts the next:
 * serial numbers, the held configuration, the command and, if the settings ask for it, a
 * read-back. m_step names the one reply being waited for, and OnReply leaves other payloads to the
 * ordinary handlers. A held configuration that can be read is backed up before the command goes
 * out. Most paths end in Finish, but a command whose answer is lost rests in kLost until
 * OnConnected queries the controller or a new Start replaces it.
 */
#include "protocol/SafeSend.h"

#include <filesystem>

#include "document/AppContext.h"
#include "document/Backups.h"
#include "document/ControllerChanges.h"
#include "document/FileIo.h"
#include "document/InstallationRecord.h"
#include "document/SetupLogText.h"
#include "document/Sha256.h"
#include "log/LogFile.h"
#include "protocol/ConfigCommandReply.h"
#include "protocol/ControllerSetup.h"
#include "protocol/MessageCodes.h"
#include "protocol/RecordedSetup.h"
#include "protocol/Requests.h"
#include "ui/MessageBox.h"

namespace corvane {

namespace {

// The size test comes first and covers the status byte too, so whoever gets true may read bytes 2
// to 4 unchecked.
bool IsQueryReply(Payload payload, std::uint8_t code) {
    return payload.size() > kStatusByte && payload[kTypeByte] == MSG_TYPE_QRY &&
           payload[kCodeByte] == code;
}

bool IsCommandReply(Payload payload) {
    return payload.size() > kStatusByte && payload[kTypeByte] == MSG_TYPE_CMD;
}

// Each line brings its own leading break, so the result can follow a colon directly: "a" and "b"
// give "\n- a\n- b", and no lines give nothing.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n- " + line;
    return text;
}

std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// The reply must reach the status byte; the two reply tests above ensure that before OnReply
// passes a payload on.
std::string StatusText(Payload reply) {
    return GetStatusCodeName(reply[kStatusByte]);
}

}  // namespace

// Empty when there is no path or the file cannot be read, so a caller comparing hashes must rule
// out the empty string itself.
std::string FileSha256(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (path.empty() || !ReadWholeFile(path, bytes, error)) return {};
    return Sha256Hex(bytes);
}

// An unknown outcome has its own status because the controller may or may not have been
// programmed. Refused, cancelled and not sent all give 1, and so does a read-back that differs,
// although the command was accepted.
int SafeSendExitStatus(SafeSendOutcome outcome) {
    switch (outcome) {
        case SafeSendOutcome::kProgrammed:
            return 0;
        case SafeSendOutcome::kUnknown:
            return 3;
        default:
            return 1;
    }
}

CSafeSend::CSafeSend(CAppContext& app, SafeSendSettings settings, Confirm confirm, Timer timer)
    : m_app(app),
      m_settings(std::move(settings)),
      m_confirm(std::move(confirm)),
      m_timer(std::move(timer)) {}

void CSafeSend::Line(const std::string& text) const {
    m_app.AddOutputLine(text);
}

void CSafeSend::Box(const std::string& text, unsigned type) const {
    m_app.MessageBox(text, type);
}

// True means only that the first query is on its way; the result arrives later through OnReply,
// OnTimeout or OnConnectionLost. A call refused because another send is busy leaves that send's
// state untouched.
bool CSafeSend::Start(const std::string& path, const std::string& sha256, const CSetup& fileSetup,
                      std::vector<std::uint8_t> command) {
    // A send whose answer was lost waits for the controller's return only until the next
    // send: that one reads what the controller holds anyway, and a controller that never
    // comes back must not hold up every send after it.
    if (Busy() && m_step != Step::kLost) {
        Box("Send Configuration is still waiting for the Zone Controller.", MB_ICONEXCLAMATION);
        return false;
    }
    m_step = Step::kIdle;
    // Kept whole, so the record means the same file from any working folder.
    std::error_code fsError;
    m_path =
        path.empty() ? path : std::filesystem::absolute(path, fsError).lexically_normal().string();
    // If no absolute path can be formed, the path is kept as it was given.
    if (fsError) m_path = path;
    m_sha256 = sha256;
    g_LogFile.LogMsg("Send Configuration of setup %s", SetupLogText(m_path, m_sha256).c_str());
    m_command = std::move(command);
    // Decoded from the command bytes rather than copied from fileSetup, so later comparisons are
    // with what is really sent. The names are added from the file because the controller keeps
    // none.
    m_sent = SetupFromConfigCommand(m_command);
    m_sent.zoneNames = fileSetup.zoneNames;
    m_serials.clear();
    // -1 stands for a count not known, as distinct from 0, which means the controller said it has
    // no splitters.
    m_nControllerSplitters = -1;
    m_backupPath.clear();
    m_differences.clear();
    m_outcome = SafeSendOutcome::kNone;
    // Request changes m_step only when it succeeds, so after a failure the send is still idle and
    // needs no Finish.
    if (!Request(BuildSerialNumQuery(), Step::kSerials)) {
        m_outcome = SafeSendOutcome::kNotSent;
        return false;
    }
    return true;
}

// The step moves on and the timer starts only once the link has taken the payload. On false the
// old step is still set, so the caller must settle it.
bool CSafeSend::Request(const std::vector<std::uint8_t>& payload, Step next) {
    if (m_app.SendRequest(payload) == 0) return false;  // the link said why
    ++m_nRequests;
    m_step = next;
    if (m_timer) m_timer(true);
    return true;
}

std::string CSafeSend::SplitterCountsText() const {
    const std::string setup = std::to_string(m_sent.settings[kSettingSplitters]);
    if (m_nControllerSplitters < 0)
        return "Splitters: the setup has " + setup +
               "; the Zone Controller did not say how many it detects.";
    return "Splitters: the setup has " + setup + ", the Zone Controller detects " +
           std::to_string(m_nControllerSplitters) + ".";
}

// Back in kIdle, OnReply takes nothing more, so a late reply goes to its ordinary handler.
void CSafeSend::Finish(SafeSendOutcome outcome, const std::string& how) {
    g_LogFile.LogMsg("Send Configuration result: %s", how.c_str());
    m_outcome = outcome;
    m_step = Step::kIdle;
    if (m_timer) m_timer(false);
}

// True means the payload was used here. A reply of another kind returns false and leaves both the
// step and the running timer as they are.
bool CSafeSend::OnReply(Payload payload) {
    switch (m_step) {
        case Step::kSerials:
            if (!IsQueryReply(payload, QRY_DEV_SNUM)) return false;
            m_serials = SerialNumbersFromReply(payload);
            // With ZC_OK the count is the number of serial numbers, so three of them give 3;
            // ZC_NO_DEVICES gives 0 and any other status -1. The send goes on in each case, since
            // the count is only used to explain a refusal.
            m_nControllerSplitters = payload[kStatusByte] == ZC_OK
                                         ? static_cast<int>(m_serials.size())
                                     : payload[kStatusByte] == ZC_NO_DEVICES ? 0
                                                                             : -1;
            if (!Request(BuildConfigQuery(), Step::kHeld))
                Finish(SafeSendOutcome::kNotSent, "the link did not take the configuration query");
            return true;
        case Step::kHeld:
            if (!IsQueryReply(payload, QRY_CODE_CFG)) return false;
            Look(payload);
            return true;
        case Step::kResult:
            if (!IsCommandReply(payload)) return false;
            OnResult(payload);
            return true;
        case Step::kReadBack:
        case Step::kRecover:
            if (!IsQueryReply(payload, QRY_CODE_CFG)) return false;
            // The same kind of reply ends two different waits, so the flag tells OnReadBack which
            // of them this was.
            OnReadBack(payload, m_step == Step::kRecover);
            return true;
        case Step::kIdle:
        case Step::kLost:
            return false;
    }
    return false;
}

// Empty when there is nothing useful to add to the question: no serial numbers, no readable
// record, no earlier send, or an earlier send from this same path.
std::string CSafeSend::LastProgrammedText() const {
    if (m_serials.empty() || m_settings.recordPath.empty()) return {};
    CInstallationRecord record(m_settings.recordPath);
    std::string error;
    if (!record.Load(error)) return {};
    const SentSetup* last = record.LastSent(m_serials);
    if (last == nullptr || last->path == m_path) return {};
    return "This installation was last programmed from " + FileName(last->path) + " on " +
           RecordTimeText(last->time);
}

// Chooses between sending at once, asking first and stopping. Each path either leads to
// SendCommand or ends the send through Finish.
void CSafeSend::Look(Payload reply) {
    // With nothing held there is nothing to overwrite or back up, so neither a question nor a
    // backup is needed.
    if (SaysNeverProgrammed(reply)) {
        Line("Send Configuration: the Zone Controller holds no configuration yet.");
        SendCommand();
        return;
    }
    const std::string file = m_path.empty() ? std::string("this setup") : FileName(m_path);
    std::vector<std::string> problems;
    const bool carries = CarriesConfiguration(reply);
    // Even a reply that carries a configuration counts as unreadable if decoding it reports a
    // problem, because a partly read setup would make a false backup.
    const CSetup held = carries ? SetupFromConfigReply(reply, &problems) : CSetup{};
    if (!carries || !problems.empty()) {
        // A controller that cannot report its configuration may be the one most in need of
        // programming: the installer decides, knowing there is no backup.
        std::string question =
            "The configuration the Zone Controller holds could not be read (" +
            (carries ? std::string("its reply was refused") : StatusText(reply)) +
            "), so it cannot be kept as a backup." + Joined(problems) + "\n\nSend " + file +
            " anyway?";
        // Without a confirm function the answer counts as no, so nothing is overwritten unasked.
        if (!m_confirm || !m_confirm(question)) {
            Line("Send Configuration cancelled: the Zone Controller was not changed.");
            Finish(SafeSendOutcome::kCancelled, "cancelled at the question");
            return;
        }
        SendCommand();
        return;
    }
    if (SameOnController(held, m_sent)) {
        Line("Send Configuration: the Zone Controller already holds this configuration.");
        // Nothing would change, so no question is asked, but the backup is still required and the
        // command is still sent.
        if (KeepBackup(held)) SendCommand();
        return;
    }
    const std::vector<std::string> changes = ControllerChanges(held, m_sent);
    std::string question = "The Zone Controller holds another configuration. Sending " +
                           (m_path.empty() ? std::string("this setup") : FileName(m_path)) +
                           " changes:" + Joined(changes);
    if (const std::string last = LastProgrammedText(); !last.empty()) {
        question += "\n\n" + last + ".";
    }
    question += "\n\nWhat the Zone Controller holds now is kept as a backup first.";
    if (!m_confirm || !m_confirm(question)) {
        Line("Send Configuration cancelled: the Zone Controller was not changed.");
        Finish(SafeSendOutcome::kCancelled, "cancelled at the question");
        return;
    }
    // KeepBackup has already shown its box and called Finish when it returns false, so nothing is
    // left to do here.
    if (KeepBackup(held)) SendCommand();
}

// Takes its own copy because the zone names are filled in before saving. False means the send has
// been ended and the command must not go out.
bool CSafeSend::KeepBackup(CSetup held) {
    // The controller keeps no names: they come from the setup last sent here, when that is
    // what it still holds.
    if (const auto recorded = LastSentMatching(m_settings.recordPath, m_serials, held))
        held.zoneNames = recorded->setup.zoneNames;
    // The first serial number marks the installation: "123" gives "controller-123", and without
    // serial numbers the name is just "controller".
    const std::string name =
        "controller" + (m_serials.empty() ? std::string() : "-" + m_serials.front());
    const std::string folder = m_settings.backupsFolder ? m_settings.backupsFolder() : "";
    const std::time_t now = m_settings.clock ? m_settings.clock() : std::time(nullptr);
    std::string error;
    // An empty folder skips SaveBackup and leaves error empty, so the box then shows no reason in
    // brackets.
    if (folder.empty() || !SaveBackup(folder, name, held, now, m_backupPath, error)) {
        m_backupPath.clear();
        Box("What the Zone Controller holds could not be kept as a backup" +
                (error.empty() ? std::string() : " (" + error + ")") + "; nothing was sent.",
            MB_ICONHAND);
        Finish(SafeSendOutcome::kNotSent, "no backup could be kept");
        return false;
    }
    Line("What the Zone Controller held was kept as a backup in " + m_backupPath);
    return true;
}

// Once the link has taken the command the controller may change at any moment, which is why a loss
// after this point is reported as unknown and not as nothing sent.
void CSafeSend::SendCommand() {
    if (!Request(m_command, Step::kResult))
        Finish(SafeSendOutcome::kNotSent, "the link did not take the command");
}

void CSafeSend::OnResult(Payload reply) {
    // The return value tells whether the user has already seen a box for this status; the one
    // below is shown only if not, so a refusal is never silent or reported twice.
    const bool shown = ProcessCommandResp(m_app, reply);  // the result's own box
    const std::uint8_t status = reply[kStatusByte];
    if (status != ZC_OK) {
        if (!shown) {
            Box("The Zone Controller answered the configuration with status " +
                    GetStatusCodeName(status) + "; it was not programmed.",
                MB_ICONHAND);
        }
        // For these two statuses the line puts both counts side by side, such as 4 in the setup
        // and 3 detected.
        if (status == ZC_NUM_DEVICES_MISMATCH || status == ZC_SYS_CFG_PROB)
            Line(SplitterCountsText());
        Record("refused: " + GetStatusCodeName(status), std::nullopt, true);
        Finish(SafeSendOutcome::kRefused, "refused with status " + GetStatusCodeName(status));
        return;
    }
    // Recorded before the read-back, so the entry stands even if that is never answered. The empty
    // optional means not compared; OnReadBack fills it in later.
    Record("programmed", std::nullopt, true);
    if (!m_settings.verify) {
        Finish(SafeSendOutcome::kProgrammed, "programmed; not read back");
        return;
    }
    // The controller has already accepted the command, so failing to ask for the read-back does
    // not alter the outcome.
    if (!Request(BuildConfigQuery(), Step::kReadBack))
        Finish(SafeSendOutcome::kProgrammed, "programmed; the link did not take the read-back");
}

// Handles both the check straight after programming and the query after a lost answer. A match
// means no lines in m_differences; a reply that cannot be read leaves at least one, so it never
// passes as a match.
void CSafeSend::OnReadBack(Payload reply, bool recovering) {
    std::vector<std::string> problems;
    const bool readable = reply[kStatusByte] == ZC_OK && CarriesConfiguration(reply);
    const CSetup held = readable ? SetupFromConfigReply(reply, &problems) : CSetup{};
    if (!readable) {
        m_differences = {"the Zone Controller answered " + StatusText(reply)};
    } else if (!problems.empty()) {
        m_differences = problems;  // nothing was read, so nothing to compare
    } else {
        // What was sent comes first here and what is held second, the reverse of the call in Look,
        // where the held setup is the one to be replaced.
        m_differences = ControllerChanges(m_sent, held, "sent", "held");
    }
    const bool matched = m_differences.empty();
    // After a lost answer it was never known whether the command took effect, so this comparison
    // decides between programmed and not programmed, and replaces the "unknown" in the record.
    if (recovering) {
        if (matched) {
            Line("The Zone Controller is back: it holds the new configuration.");
            Record("programmed", true, false);
            Finish(SafeSendOutcome::kProgrammed,
                   "programmed; found after the connection came back");
        } else {
            Box("The Zone Controller is back: it does not hold the new configuration." +
                    Joined(m_differences),
                MB_ICONEXCLAMATION);
            Record("not programmed", false, false);
            Finish(SafeSendOutcome::kNotProgrammed,
                   "not programmed; found after the connection came back");
        }
        return;
    }
    // Updates the entry OnResult added, so one send leaves one entry. The result stays
    // "programmed" on a mismatch too, because the controller accepted the command; matched holds
    // the difference.
    Record("programmed", matched, false);
    if (matched) {
        Line("Read back: the Zone Controller holds exactly the configuration that was sent.");
        Finish(SafeSendOutcome::kProgrammed, "programmed; read back: verified");
    } else {
        Box("Read back: the Zone Controller does not hold the configuration that was sent "
            "(sent, held):" +
                Joined(m_differences),
            MB_ICONHAND);
        Finish(SafeSendOutcome::kReadBackDiffers, "programmed; read back: mismatch");
    }
}

// What can be said depends on the step: before the command nothing has changed, while it is
// unanswered the result is in doubt, and after its acceptance only the check is missing.
void CSafeSend::OnConnectionLost() {
    switch (m_step) {
        case Step::kSerials:
        case Step::kHeld:
            Box("The connection was lost before the Zone Controller's configuration was read; "
                "nothing was sent.",
                MB_ICONHAND);
            Finish(SafeSendOutcome::kNotSent,
                   "not sent; the connection was lost before the configuration was read");
            break;
        case Step::kResult:
            // Adds the entry now, so that OnReadBack can later update it with what is found, and
            // it stays "unknown" if the controller never returns.
            Record("unknown", std::nullopt, true);
            g_LogFile.LogMsg("%s", "Send Configuration result: unknown; no answer to the command");
            // Finish is not used because it would set kIdle, and OnConnected asks again only from
            // kLost.
            m_outcome = SafeSendOutcome::kUnknown;
            m_step = Step::kLost;
            if (m_timer) m_timer(false);
            Box(kOutcomeUnknownText, MB_ICONEXCLAMATION);
            break;
        case Step::kReadBack:
            Line(
                "The Zone Controller accepted the configuration; the connection was lost "
                "before it could be read back.");
            Finish(SafeSendOutcome::kProgrammed, "programmed; read back: the connection was lost");
            break;
        case Step::kRecover:
            // The outcome remains unknown and the next connection tries the query again.
            m_step = Step::kLost;
            if (m_timer) m_timer(false);
            break;
        case Step::kIdle:
        case Step::kLost:
            break;
    }
}

// Before the command or after its acceptance silence ends the send; while the command itself is
// unanswered it starts a recovery.
void CSafeSend::OnTimeout() {
    switch (m_step) {
        case Step::kSerials:
        case Step::kHeld:
            Box("The Zone Controller did not answer; nothing was sent.", MB_ICONHAND);
            Finish(SafeSendOutcome::kNotSent, "not sent; no answer from the Zone Controller");
            break;
        case Step::kResult:
            // Still connected, but no answer: the same doubt; ask once now, and again when
            // the controller comes back.
            OnConnectionLost();
            // Must follow OnConnectionLost, which sets the kLost step this call needs; in any
            // other step it returns at once.
            OnConnected();
            break;
        case Step::kReadBack:
            Line(
                "The Zone Controller accepted the configuration but did not answer the "
                "read-back.");
            Finish(SafeSendOutcome::kProgrammed, "programmed; read back: no answer");
            break;
        case Step::kRecover:
            // A second silence sends no further query, so a mute controller is not asked over and
            // over; only a new connection tries again.
            m_step = Step::kLost;
            if (m_timer) m_timer(false);
            break;
        case Step::kIdle:
        case Step::kLost:
            break;
    }
}

// Connecting matters only to a send whose answer was lost. The query asks what the controller
// holds and does not repeat the command, so recovery cannot program it a second time.
void CSafeSend::OnConnected() {
    if (m_step != Step::kLost) return;
    if (!Request(BuildConfigQuery(), Step::kRecover)) m_step = Step::kLost;
}

// With add a new entry is made; without it the last one for these serial numbers is changed, so an
// adding call must come first. Installations are told apart by serial numbers, so without any
// nothing is recorded.
void CSafeSend::Record(const std::string& result, std::optional<bool> matched, bool add) {
    if (m_serials.empty() || m_settings.recordPath.empty()) return;
    CInstallationRecord record(m_settings.recordPath);
    std::string error;
    // A record that cannot be loaded does not stop the entry from being written, and a failed save
    // below is only reported: neither alters the outcome of the send.
    if (!record.Load(error)) Line("The installation record was started again: " + error);
    if (add) {
        SentSetup sent;
        sent.path = m_path;
        sent.sha256 = m_sha256;
        sent.time = m_settings.clock ? m_settings.clock() : std::time(nullptr);
        sent.result = result;
        sent.readBackMatched = matched;
        record.AddSent(m_serials, std::move(sent));
    } else {
        record.UpdateLast(m_serials, result, matched);
    }
    if (!record.Save(error)) Line("The installation record was not saved: " + error);
}

}  // namespace corvane
