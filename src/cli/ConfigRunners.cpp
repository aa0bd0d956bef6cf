// corvane send and corvane get.
#include <ctime>
#include <filesystem>
#include <system_error>

#include "cli/CommandServices.h"
#include "cli/DeviceRunners.h"
#include "cli/DeviceSession.h"
#include "cli/SendValues.h"
#include "cli/VerifySend.h"
#include "document/ActiveMusic.h"
#include "document/Backups.h"
#include "document/CvcconfigDoc.h"
#include "document/InstallationRecord.h"
#include "document/SetupFile.h"
#include "document/SetupRules.h"
#include "log/LogFile.h"
#include "platform/Paths.h"
#include "platform/Terminal.h"
#include "protocol/GetConfigNames.h"
#include "protocol/MessageCodes.h"
#include "protocol/Requests.h"
#include "protocol/SafeSend.h"
#include "ui/MessageBox.h"

namespace corvane::cli {

namespace {

// Runs send, verify and get on a device session. RunSend and RunVerify turn a setup file into the
// configuration command for the controller: the first hands it to CSafeSend and feeds it the
// replies, the second compares it with what the controller holds. RunGet works the other way,
// letting the reply change a document that is then written to a file. In all three the document
// becomes the app's current one before Connect, and the functions report through CCommandServices
// and return the exit status.
std::string Seconds(std::chrono::milliseconds wait) {
    const double seconds = static_cast<double>(wait.count()) / 1000.0;
    std::string text = std::to_string(seconds);
    // std::to_string gives six decimals, so trailing zeros go first and then a bare point: 5000 ms
    // is "5.000000", then "5.", then "5 s", while 1500 ms ends as "1.5 s".
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text + " s";
}

std::string NoReply(CDeviceSession& session) {
    return "no reply from the Zone Controller within " + Seconds(session.Wait());
}

// equivalent() asks the file system, so links and different spellings of one existing file match.
// It yields false when a file is missing, and then the resolved paths are compared instead.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    return std::filesystem::weakly_canonical(a, error) ==
           std::filesystem::weakly_canonical(b, error);
}

// Counts the document's refreshes: ApplyConfigResp ends with one when it wrote the reply,
// which it does only in full.
class AppliedView : public IDocumentView {
  public:
    void OnUpdate() override { ++updates; }
    int updates = 0;
};

// The base's setup as it stood goes to the backups folder before the reply changes it.
CAppContext::BeforeApplyConfig BackupBeforeGet(CCommandServices& services) {
    // The hook keeps a reference to services for its messages, so services must still exist
    // whenever the hook runs. The text it reports is a place when saved is true and a reason when
    // it is false.
    return MakeBackupHook([] { return BackupsFolder(); }, [] { return std::time(nullptr); },
                          [&services](bool saved, const std::string& text) {
                              if (saved) {
                                  services.Info("backup of the setup saved to " + text);
                              } else {
                                  services.Warning("no backup of the setup: " + text);
                              }
                          });
}

}  // namespace

// Returns 1 itself when the file cannot be read, breaks a rule or no connection comes about; after
// that the status follows from CSafeSend's outcome. The file is judged before Connect, so a bad
// one fails without waiting for the controller.
int RunSend(CDeviceSession& session, const std::string& file, bool verify) {
    CCommandServices services(session);
    g_LogFile.LogMsg("OnSendConfig");  // as the form's Send Configuration logs it
    CCvcconfigDoc doc;
    CSetup setup;
    std::string error;
    if (!ReadSetupFile(file, setup, error)) {
        services.Error(error);
        return 1;
    }
    // A setup that breaks a rule is never sent; the list says what to put right.
    const std::vector<std::string> problems = DescribeSetupProblems(setup);
    if (!problems.empty()) {
        for (const std::string& problem : problems) services.Error(file + ": " + problem);
        services.Error("the setup was not sent");
        return 1;
    }
    // Flags beyond the active zones are not sent (nor judged by --verify): say so.
    if (const std::string note = InactiveMusicNote(setup); !note.empty())
        services.Info(file + ": " + note);
    const std::string sha256 = FileSha256(file);
    doc.ReplaceSetup(setup);
    doc.SetPathName(file);
    services.App().SetCurrentDoc(&doc);
    if (!services.Connect()) return 1;

    // As the form sends it: the count first, then the values.
    const int activeZoneCount = services.App().GetActiveZoneCount();
    // The values depend on the active zone count, which is taken from the app only after Connect
    // has succeeded.
    const ConfigCommandValues values = ConfigValuesForSetup(doc, activeZoneCount);
    std::vector<std::uint8_t> command = BuildConfigCommand(values);

    SafeSendSettings settings;
    settings.verify = verify;
    settings.recordPath = CInstallationRecord::DefaultPath();
    settings.backupsFolder = [] { return BackupsFolder(); };
    settings.clock = [] { return std::time(nullptr); };
    // The list is always printed; without a terminal to ask, the send goes ahead as it
    // always did, so scripts keep working.
    const auto confirm = [&session](const std::string& question) {
        // Without a question to answer, the box is shown with no Cancel choice and its result is
        // ignored, so the text still appears and the send goes on. Otherwise only IDOK lets it
        // proceed.
        if (session.MessageBox().AssumeYes() || !StandardInputIsTerminal()) {
            session.Boxes().MessageBox(question, MB_ICONEXCLAMATION);
            return true;
        }
        return session.Boxes().MessageBox(question, MB_SENDCANCEL | MB_ICONEXCLAMATION) == IDOK;
    };
    CSafeSend send(services.App(), settings, confirm);
    // The filter refers to the local send object, so it is taken out again below before that
    // object goes away.
    services.Router().SetReplyFilter([&send](Payload payload) { return send.OnReply(payload); });
    // When Start returns false the loop is skipped, and the outcome alone decides the exit status.
    if (send.Start(file, sha256, doc.Setup(), std::move(command))) {
        // Waiting for a reconnection also ends the loop: this command does not stay for the
        // controller to come back.
        while (send.Busy() && !send.AwaitingReconnect()) {
            // Each request's reply gets the whole wait.
            const int requests = send.Requests();
            // The request count is copied before the wait, so a reply that triggers the next
            // request ends this wait and the loop begins a fresh one. With a 5 s wait, a reply
            // after 4 s still leaves 5 s for the next request.
            const auto moved = [&send, requests](const std::vector<std::uint8_t>&) {
                return !send.Busy() || send.AwaitingReconnect() || send.Requests() != requests;
            };
            if (services.DispatchUntil(moved, session.Wait())) continue;
            // A wait that ended without progress is either a lost connection or silence, and
            // CSafeSend is told which, since the two can lead to different outcomes.
            if (services.LostController()) {
                send.OnConnectionLost();
            } else {
                send.OnTimeout();
            }
        }
    }
    services.Router().SetReplyFilter({});
    return SafeSendExitStatus(send.Outcome());
}

// Builds the command with the same two functions as RunSend, so the comparison is with what a send
// of this file would carry for the current active zone count.
int RunVerify(CDeviceSession& session, const std::string& file) {
    CCommandServices services(session);
    CCvcconfigDoc doc;
    CSetup setup;
    std::string error;
    if (!ReadSetupFile(file, setup, error)) {
        services.Error(error);
        return 1;
    }
    doc.ReplaceSetup(setup);
    services.App().SetCurrentDoc(&doc);
    if (!services.Connect()) return 1;
    const int activeZoneCount = services.App().GetActiveZoneCount();
    const ConfigCommandValues values = ConfigValuesForSetup(doc, activeZoneCount);
    return VerifySentConfiguration(services, BuildConfigCommand(values));
}

int RunGet(CDeviceSession& session, const GetOptions& options) {
    CCommandServices services(session);
    g_LogFile.LogMsg("OnGetConfig");  // as the form's Get Configuration logs it
    std::error_code fsError;
    // Writing back over the base is what the user asked for by naming it twice, so that case needs
    // no --force.
    const bool outIsBase = !options.base.empty() && SameFile(options.out, options.base);
    if (std::filesystem::exists(options.out, fsError) && !outIsBase && !options.force) {
        services.Error(options.out + " exists; use --force to overwrite it");
        return 1;
    }

    CCvcconfigDoc doc;
    // Filled when the base is read and handed to WriteSetupFile at the end; without a base it
    // keeps its default state.
    SetupFileLayout layout;
    std::string error;
    if (!options.base.empty()) {
        CSetup setup;
        if (!ReadSetupFile(options.base, setup, error, &layout)) {
            services.Error(error);
            return 1;
        }
        doc.ReplaceSetup(setup);
    }
    doc.SetPathName(options.out);
    doc.SetModifiedFlag(false);
    AppliedView view;
    // The view joins after the base is loaded, so loading it cannot count as an applied reply.
    doc.AddView(&view);
    services.App().SetCurrentDoc(&doc);
    // Only a base holds an existing setup worth a backup; a new setup has none.
    if (!options.base.empty()) services.App().SetBeforeApplyConfig(BackupBeforeGet(services));

    // The zones are named as the setup last sent to this installation names them, when the
    // controller still holds it.
    CGetConfigNames names(services.App(), CInstallationRecord::DefaultPath());
    services.Router().SetReplyFilter([&names](Payload payload) { return names.OnReply(payload); });
    services.App().SetAfterApplyConfig([&names](bool inFull) { names.OnConfigApplied(inFull); });
    const auto serialsDone = [&names](const std::vector<std::uint8_t>&) {
        return !names.AwaitingSerials();
    };

    // Failure is the starting value, and only a completed write changes it to 0.
    int result = 1;
    if (services.Connect() && names.Start()) {
        // Missing serials do not end the command: the names object gives up on them and the wait
        // for the configuration follows, with its own full time.
        if (!services.DispatchUntil(serialsDone, session.Wait())) names.GiveUpSerials();
        const auto isConfig = [](const std::vector<std::uint8_t>& p) {
            return IsQueryReply(p, QRY_CODE_CFG);
        };
        if (!services.DispatchUntil(isConfig, session.Wait())) {
            services.ReportNoReply(NoReply(session));
        } else if (view.updates == 0) {
            // A configuration reply did arrive here, but no refresh followed, so it was not
            // applied in full and OUT is left untouched.
            services.Error("the configuration was not applied; " + options.out +
                           " was not written");
        } else if (!WriteSetupFile(options.out, doc.Setup(), error, &layout)) {
            services.Error(error);
        } else {
            services.Info("configuration written to " + options.out);
            result = 0;
        }
    }
    // These callbacks and the view refer to locals of this function, so they are detached before
    // it returns. Any new return placed after they are installed must do the same.
    services.Router().SetReplyFilter({});
    services.App().SetAfterApplyConfig({});
    doc.RemoveView(&view);
    return result;
}

}  // namespace corvane::cli
