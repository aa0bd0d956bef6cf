/*
 * Judges a configuration query reply by its status and, where allowed, writes it into the current
 * document. ProcessConfigResp reads the status byte and hands the audio class and splitter count
 * to a handler chosen by that status. The handlers report unusable values in lines or a box;
 * usable ones go on to ApplyConfigResp, directly for ZC_OK and after a yes/no prompt for the other
 * judged statuses. ApplyConfigResp stores both values without checking them again, so a new caller
 * has to check them first.
 */
#include "protocol/ConfigQueryReply.h"

#include <string>

#include "document/CvcconfigDoc.h"
#include "platform/MessageBox.h"
#include "protocol/AppServices.h"
#include "protocol/MessageCodes.h"

namespace corvane {

namespace {

constexpr std::size_t kClassByte = 5;
constexpr std::size_t kSplittersByte = 6;
constexpr std::size_t kFirstGroupByte = 7;
constexpr std::size_t kGroupSize = 6;
// Nine groups of 6 bytes starting at byte 7 end at 7 + 54 = 61.
constexpr std::size_t kFixedPart = 61;  // bytes 0..60; background music follows
// Lower than kFixedPart, so a reply of 52 to 60 bytes is still judged; ApplyConfigResp then leaves
// out the groups it lacks and reports them.
constexpr std::size_t kMinJudged = 52;  // shorter replies of the judged statuses are ignored

constexpr unsigned kPrompt = MB_YESNO | MB_ICONHAND;

bool ClassValid(std::uint8_t c) {
    return c == CLASS_A || c == CLASS_B;
}
bool SplittersValid(std::uint8_t n) {
    return n >= 1 && n <= 17;
}
// Refuses 69, 70 and everything from 88 up.
bool ComponentValid(std::uint8_t v) {
    return v <= 68 || (v >= 71 && v <= 87);
}

// The mismatch statuses share one pattern and differ only in their texts.
struct MismatchTexts {
    // A row's prompt is used when class and splitter count are both valid, its secondLine when
    // either is not.
    std::uint8_t status;
    const char* secondLine;
    const char* prompt;
};

// A status listed here counts as judged in ProcessConfigResp through FindMismatch, so a new row
// needs no further branch there.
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

// The result of ApplyConfigResp is not needed: it has already added a line for each error it
// counted, and no success box follows on this path.
void PromptThenApply(CAppServices& app, Payload payload, const char* prompt) {
    if (app.MessageBox(prompt, kPrompt) == IDYES) ApplyConfigResp(app, payload);
}

void OnStatusOk(CAppServices& app, Payload payload, std::uint8_t c, std::uint8_t n) {
    if (!ClassValid(c)) {
        app.AddOutputLine(
            "Get Configuration Result: Error. Detected an invalid Audio Class of wiring.");
    } else if (SplittersValid(n)) {
        // The success box depends on a true result, so it does not appear after error lines or
        // when there is no current document.
        if (ApplyConfigResp(app, payload)) {
            app.MessageBox("Successfully downloaded configuration from the Zone Controller.",
                           MB_ICONINFORMATION);
        }
    } else {
        app.AddOutputLine(
            "Get Configuration Result: Error. The number of splitters are out of range.");
    }
}

void OnNoDevices(CAppServices& app, Payload payload, std::uint8_t c, std::uint8_t n) {
    // This test has to come before ClassValid: a class above 1 is also invalid, so the general
    // branch would otherwise take it. Class 255 with 0 splitters gives the box, class 255 with 4
    // splitters the invalid-class lines, and class 0 with 0 splitters the out-of-range lines.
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

void OnNotProgrammed(CAppServices& app, Payload payload, std::uint8_t c, std::uint8_t n) {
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

void OnMismatch(CAppServices& app, Payload payload, const MismatchTexts& texts, std::uint8_t c,
                std::uint8_t n) {
    if (ClassValid(c) && SplittersValid(n)) {
        PromptThenApply(app, payload, texts.prompt);
        return;
    }
    app.AddOutputLine("Get Configuration Result: Error. Invalid configuration on Zone Controller.");
    app.AddOutputLine(texts.secondLine);
}

// The pointer refers to an entry of the constant table, so it stays valid for the whole run; null
// means the status is not a mismatch.
const MismatchTexts* FindMismatch(std::uint8_t status) {
    for (const MismatchTexts& texts : kMismatch) {
        if (texts.status == status) return &texts;
    }
    return nullptr;
}

// Lists the zones whose entry is false, which includes a zone whose group was refused for its ID
// byte. The caller uses it only below 61 bytes, where at most eight whole groups fit, so at least
// one of the nine zones is listed and the text never lacks a number.
std::string CutShortLine(const bool (&named)[kLogicalZones]) {
    std::string zones;
    int count = 0;
    for (int z = 0; z < kLogicalZones; ++z) {
        if (named[z]) continue;
        // The count before the increment decides the separator: none before the first zone, a
        // comma before each later one. The final count then picks singular or plural.
        if (count++ > 0) zones += ", ";
        zones += std::to_string(kFirstLogicalZone + z);
    }
    return "Get Configuration Result: Error. The reply was cut short: logical zone" +
           std::string(count == 1 ? " " : "s ") + zones + (count == 1 ? " was" : " were") +
           " not received.";
}

}  // namespace

void ProcessConfigResp(CAppServices& app, Payload payload) {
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
    // From here bytes 5 and 6 exist, since the reply has at least 52 bytes.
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
        // Only a mismatch status is left at this point, so the pointer is not null.
        OnMismatch(app, payload, *mismatch, c, n);
    }
}

bool ApplyConfigResp(CAppServices& app, Payload payload) {
    CCvcconfigDoc* doc = app.GetCurrentDoc();
    // Returning here comes before both notifications, so they are sent as a pair or not at all.
    if (doc == nullptr || payload.size() <= kSplittersByte) return false;
    // What the form shows goes into the document first: the backup then holds the setup as
    // the user saw it, and the names, which the reply does not carry, survive the refresh.
    doc->StoreViewEdits();
    app.NotifyBeforeApplyConfig(*doc);
    bool ok = true;
    doc->SetAudioClass(payload[kClassByte]);
    doc->SetSplitterCount(payload[kSplittersByte]);

    // Groups sit at fixed places; a refused group byte moves on by a whole group so the scan
    // stays in step with the layout and never reads into the background-music part. A group
    // cut short by the end of a short reply is left out.
    const std::size_t groupsEnd = std::min(payload.size(), kFixedPart);
    bool named[kLogicalZones] = {};
    // The condition asks for a whole group, so the component reads below stay inside the reply.
    // With 52 bytes the last group read starts at 43; the next would need bytes 49 to 54.
    for (std::size_t at = kFirstGroupByte; at + kGroupSize <= groupsEnd; at += kGroupSize) {
        const std::uint8_t b = payload[at];
        if (b < kFirstLogicalZone || b >= kFirstLogicalZone + kLogicalZones) {
            app.AddOutputLine(
                "Get Configuration Result: Error. Expected logical zone ID, received: " +
                std::to_string(b));
            ok = false;
            continue;
        }
        const int z = b - kFirstLogicalZone;
        // Marks the zone by its ID, not by the group's position, so groups may come in any order.
        // If an ID comes twice, the later group overwrites the components it holds valid values
        // for.
        named[z] = true;
        for (int comp = 0; comp < kComponentsPerZone; ++comp) {
            const std::uint8_t v = payload[at + 1 + comp];
            // A refused component keeps the document's earlier value; it adds no line and leaves
            // the result unchanged.
            if (ComponentValid(v)) doc->SetZoneComponent(z, comp, v);
        }
    }

    // A reply too short for the nine groups leaves some logical zones as they were: the
    // setup is then not the controller's, and the user is told which zones are missing.
    if (payload.size() < kFixedPart) {
        app.AddOutputLine(CutShortLine(named));
        ok = false;
    }

    // The reply lists only the zones that are on, so the flags are cleared first; otherwise zones
    // switched on earlier would stay on.
    for (int j = 0; j < kBackgroundMusicZones; ++j) doc->SetBackgroundMusic(j, 0);
    for (std::size_t at = kFixedPart; at < payload.size(); ++at) {
        const std::uint8_t b = payload[at];
        // Zone numbers start at 1 and flags at 0: byte 3 sets flag 2. A repeated number sets the
        // same flag again, while 0 is reported as invalid.
        if (b >= 1 && b <= kBackgroundMusicZones) {
            doc->SetBackgroundMusic(b - 1, 1);
        } else {
            app.AddOutputLine(
                "Get Configuration Result: Error. Received an invalid Background music zone " +
                std::to_string(b) + ".");
            ok = false;
        }
    }

    // The views are refreshed once, after the last write, and before the closing notification
    // carries the result.
    doc->UpdateAllViews();
    app.NotifyAfterApplyConfig(ok);
    return ok;
}

}  // namespace corvane
