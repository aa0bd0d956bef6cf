/*
 * Turns a configuration query reply into what the user is told and, where allowed, into new
 * document contents. ProcessConfigResp reads the status and hands the reply, with its class and
 * splitter count, to the function for that status. That function prints lines, shows a box, or
 * goes on to ApplyConfigResp, directly or after a Yes. ApplyConfigResp checks the groups and music
 * numbers first and only then writes. No state is kept here between replies; results live in app
 * and its current document.
 */
#include "protocol/ConfigQueryReply.h"

#include <string>
#include <vector>

#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "protocol/ConfigReplyCheck.h"
#include "protocol/MessageCodes.h"
#include "ui/MessageBox.h"

namespace corvane {

namespace {

constexpr std::size_t kClassByte = 5;
constexpr std::size_t kSplittersByte = 6;
constexpr std::size_t kFirstGroupByte = 7;
constexpr std::size_t kGroupSize = 6;
constexpr std::size_t kFixedPart = 61;  // bytes 0..60; background music follows
// Replies of 52 to 60 bytes are still judged and may prompt, but they cannot be applied: 52 bytes
// hold seven whole groups, the last at bytes 43 to 48, so two zones are missing.
constexpr std::size_t kMinJudged = 52;  // shorter replies of the judged statuses are ignored

constexpr unsigned kPrompt = MB_YESNO | MB_ICONHAND;

bool ClassValid(std::uint8_t c) {
    return c == CLASS_A || c == CLASS_B;
}
bool SplittersValid(std::uint8_t n) {
    return n >= 1 && n <= 17;
}

// The mismatch statuses share one pattern and differ only in their texts.
struct MismatchTexts {
    std::uint8_t status;
    const char* secondLine;
    const char* prompt;
};

constexpr MismatchTexts kMismatch[] = {
    {ZC_CLASS_MISMATCH, "Detected an Audio Class of wiring mismatch.",
     "Error. Detected an Audio Class of wiring mismatch with the Zone Controller "
     "configuration.\nDisplay Zone Controller system configuration anyway?"},
    {ZC_NUM_DEVICES_MISMATCH, "Detected a number of splitters mismatch.",
     "Error. Detected a number of splitters mismatch with the Zone Controller "
     "configuration.\nDisplay Zone Controller configuration anyway?"},
    {ZC_SYS_CFG_PROB, "Detected an Audio Class of wiring and number of splitters mismatch.",
     "Error. Detected an Audio Class of wiring and number of splitters mismatch with the Zone "
     "Controller configuration.\nDisplay Zone Controller system configuration anyway?"},
};

void PromptThenApply(CAppContext& app, Payload payload, const char* prompt) {
    if (app.MessageBox(prompt, kPrompt) == IDYES) ApplyConfigResp(app, payload);
}

// The class is judged before the count, so a reply wrong in both gets only the class line. A false
// from ApplyConfigResp adds nothing here, since a refusal has already shown its own box.
void OnStatusOk(CAppContext& app, Payload payload, std::uint8_t c, std::uint8_t n) {
    if (!ClassValid(c)) {
        app.AddOutputLine(
            "Get Configuration Result: Error. Detected an invalid Audio Class of wiring.");
    } else if (SplittersValid(n)) {
        if (ApplyConfigResp(app, payload)) {
            app.MessageBox("Successfully downloaded configuration from the Zone Controller.",
                           MB_ICONINFORMATION);
        }
    } else {
        app.AddOutputLine(
            "Get Configuration Result: Error. The number of splitters are out of range.");
    }
}

void OnNoDevices(CAppContext& app, Payload payload, std::uint8_t c, std::uint8_t n) {
    // Tested before the class check, so that class 255 with 0 splitters is reported as never
    // programmed and not as an invalid class.
    if (c > 1 && n == 0) {
        app.MessageBox(
            "Zone Controller was never previously programmed. No splitters were detected.",
            MB_ICONHAND);
    } else if (!ClassValid(c)) {
        app.AddOutputLine("Get Configuration Result: No splitters were detected.");
        app.AddOutputLine("Error. Detected an invalid Audio Class of wiring.");
    } else if (SplittersValid(n)) {
        PromptThenApply(
            app, payload,
            "Error. No splitters were detected. Display retrieved configuration anyway?");
    } else {
        app.AddOutputLine("Get Configuration Result: No splitters were detected.");
        app.AddOutputLine("Error: The number of splitters are out of range.");
    }
}

void OnNotProgrammed(CAppContext& app, Payload payload, std::uint8_t c, std::uint8_t n) {
    if (!ClassValid(c)) {
        app.AddOutputLine(
            "Get Configuration Result: Zone Controller was never previously programmed.");
        app.AddOutputLine("Error: Detected an Audio Class of wiring mismatch.");
    } else if (SplittersValid(n)) {
        PromptThenApply(app, payload,
                        "Zone Controller was never previously programmed.\nDisplay Zone "
                        "Controller system configuration anyway?");
    } else {
        app.AddOutputLine(
            "Get Configuration Result: Zone Controller was never previously programmed.");
        app.AddOutputLine("Error: The number of splitters are out of range.");
    }
}

void OnMismatch(CAppContext& app, Payload payload, const MismatchTexts& texts, std::uint8_t c,
                std::uint8_t n) {
    if (ClassValid(c) && SplittersValid(n)) {
        PromptThenApply(app, payload, texts.prompt);
        return;
    }
    app.AddOutputLine("Get Configuration Result: Error. Invalid configuration on Zone Controller.");
    app.AddOutputLine(texts.secondLine);
}

// The pointer goes into the constant table and stays valid for the whole run; nullptr means the
// status is not a mismatch.
const MismatchTexts* FindMismatch(std::uint8_t status) {
    for (const MismatchTexts& texts : kMismatch) {
        if (texts.status == status) return &texts;
    }
    return nullptr;
}

constexpr const char* kLinePrefix = "Get Configuration Result: Error. ";

// The reasons a reply was refused: each as a line of the output list, and together in one
// box, so the user who missed the list still learns why the form did not change.
void ReportRefused(CAppContext& app, const std::vector<std::string>& problems) {
    std::string box = "The configuration from the Zone Controller was not applied:";
    for (const std::string& problem : problems) {
        app.AddOutputLine(kLinePrefix + problem);
        box += "\n" + problem;
    }
    app.MessageBox(box, MB_ICONHAND);
}

}  // namespace

void ProcessConfigResp(CAppContext& app, Payload payload) {
    if (payload.size() <= kStatusByte) return;
    const std::uint8_t status = payload[kStatusByte];
    const MismatchTexts* mismatch = FindMismatch(status);
    const bool judged = status == ZC_OK || status == ZC_NO_DEVICES || status == ZC_NOT_PROGRAMMED ||
                        mismatch != nullptr;
    if (!judged) {
        app.AddOutputLine("Get Configuration Result: status code: " + GetStatusCodeName(status) +
                          ".");
        return;
    }
    // Without an output list a judged reply is dropped whole, boxes included. The length test also
    // guarantees that bytes 5 and 6 can be read below.
    if (!app.HasOutputList() || payload.size() < kMinJudged) return;

    const std::uint8_t c = payload[kClassByte];
    const std::uint8_t n = payload[kSplittersByte];
    if (status == ZC_OK) {
        OnStatusOk(app, payload, c, n);
    } else if (status == ZC_NO_DEVICES) {
        OnNoDevices(app, payload, c, n);
    } else if (status == ZC_NOT_PROGRAMMED) {
        OnNotProgrammed(app, payload, c, n);
    } else {
        // mismatch is not null here: judged was true and the branches above took the other three
        // statuses.
        OnMismatch(app, payload, *mismatch, c, n);
    }
}

bool ApplyConfigResp(CAppContext& app, Payload payload) {
    CCvcconfigDoc* doc = app.GetCurrentDoc();
    // The length test covers only the class and splitter bytes. Their values are not checked in
    // this function, so a caller that needs them in range has to check first.
    if (doc == nullptr || payload.size() <= kSplittersByte) return false;
    // All or nothing: a reply that would leave some zones as they were, or drop values it
    // cannot hold, is not the controller's setup, and the form keeps the one it showed.
    const std::vector<std::string> problems = ConfigReplyProblems(payload);
    if (!problems.empty()) {
        ReportRefused(app, problems);
        return false;
    }
    // What the form shows goes into the document first: the backup then holds the setup as
    // the user saw it, and the names, which the reply does not carry, survive the refresh.
    doc->StoreViewEdits();
    app.NotifyBeforeApplyConfig(*doc);
    doc->SetAudioClass(payload[kClassByte]);
    doc->SetSplitterCount(payload[kSplittersByte]);
    // An empty problem list means nine whole groups, so no read passes the end. The zone comes
    // from the group's first byte, not from its position, so the groups may come in any order.
    for (std::size_t at = kFirstGroupByte; at + kGroupSize <= kFixedPart; at += kGroupSize) {
        const int z = payload[at] - kFirstLogicalZone;
        for (int comp = 0; comp < kComponentsPerZone; ++comp)
            doc->SetZoneComponent(z, comp, payload[at + 1 + static_cast<std::size_t>(comp)]);
    }
    // The reply names only the music zones that are on. Without clearing first, a zone that is off
    // on the controller would stay on here. A 63-byte reply ending in 2 and 5 sets indexes 1 and
    // 4.
    for (int j = 0; j < kBackgroundMusicZones; ++j) doc->SetBackgroundMusic(j, 0);
    for (std::size_t at = kFixedPart; at < payload.size(); ++at)
        doc->SetBackgroundMusic(payload[at] - 1, 1);

    doc->UpdateAllViews();
    // Comes last so that the hook meets a fully written document.
    app.NotifyAfterApplyConfig(true);
    return true;
}

}  // namespace corvane
