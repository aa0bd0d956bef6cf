/*
 * Feeds hand-built configuration replies to the reply handling and checks what reaches the
 * document, the output list, the message boxes and the view. ConfigReply builds a well-formed
 * reply, a test may then alter or cut it, and Deliver from the fixture sends it through. The
 * outcome is judged against a snapshot of the setup taken in the fixture's constructor, so a test
 * that loops over several replies must put that setup back and empty the recorders first. The
 * tests cover the choice by status code, whole-reply validation, the length limits, and a missing
 * output list or document.
 */
#include <gtest/gtest.h>

#include <optional>

#include "ReplyFixture.h"
#include "protocol/ConfigQueryReply.h"
#include "protocol/MessageCodes.h"

namespace corvane::test {
namespace {

// Component c of logical zone index z in the replies below: all valid, all distinct.
std::uint8_t ReplyComponent(int z, int c) {
    // Runs from 1 (z 0, c 0) to 45 (z 8, c 4), so a value found in the document tells which group
    // and position it came from.
    return static_cast<std::uint8_t>(5 * z + c + 1);
}

// A configuration reply: nine groups for 91..99 in order, then the background-music zones.
Bytes ConfigReply(std::uint8_t status, std::uint8_t c, std::uint8_t n, const Bytes& music = {}) {
    // Status is at offset 4, c at 5 and n at 6. Group g starts at 7 + 6 * g with its zone number,
    // and its five components follow from 8 + 6 * g. The tests below patch replies by these
    // offsets.
    Bytes p = {0, 0xFD, 6, 2, status, c, n};
    for (int z = 0; z < 9; ++z) {
        p.push_back(static_cast<std::uint8_t>(91 + z));
        for (int comp = 0; comp < 5; ++comp) p.push_back(ReplyComponent(z, comp));
    }
    // The groups end at 7 + 9 * 6 = 61, so music starts at offset 61 and a reply without music is
    // exactly 61 bytes long.
    p.insert(p.end(), music.begin(), music.end());
    return p;
}

constexpr unsigned kPrompt = MB_YESNO | MB_ICONHAND;
const char* const kSuccess = "Successfully downloaded configuration from the Zone Controller.";

class ConfigQueryReplyTest : public ReplyFixture {
  protected:
    // Component 71 lies above the highest ReplyComponent value, 45, and no reply that gets applied
    // in these tests carries 3 splitters, so an applied reply cannot match this setup by chance.
    // The snapshot comes last, after every value is in place.
    ConfigQueryReplyTest() {
        // A distinct earlier setup, so that "unchanged" can be seen.
        doc.SetAudioClass(0);
        doc.SetSplitterCount(3);
        for (int z = 0; z < 9; ++z) doc.SetZoneComponent(z, 0, 71);
        doc.SetBackgroundMusic(4, 1);
        doc.SetModifiedFlag(false);
        before = doc.Setup();
    }

    // Compares the whole setup, so one stray write is enough to make it true. A reply that wrote
    // back identical values would go unnoticed, hence the distinct values in the constructor.
    bool Applied() const { return doc.Setup() != before; }

    CSetup before;
};

// One reply and its full expected outcome. The defaults describe a reply that shows no box and
// changes nothing, so rows that only produce lines can stop after the lines.
struct TreeRow {
    const char* what;
    std::uint8_t status, c, n;
    std::optional<int> answer;  // the prompt's answer, when one is expected
    std::vector<std::string> lines;
    // Null means that no box may appear at all, not that its text is ignored.
    const char* box = nullptr;  // text of the one box expected
    unsigned boxType = 0;
    bool applied = false;
};

TEST_F(ConfigQueryReplyTest, DecisionTree) {
    const char* noDevPrompt =
        "Error. No splitters were detected. Display retrieved configuration anyway?";
    const char* notProgPrompt =
        "Zone Controller was never previously programmed.\nDisplay Zone Controller system "
        "configuration anyway?";
    const char* classPrompt =
        "Error. Detected an Audio Class of wiring mismatch with the Zone Controller "
        "configuration.\nDisplay Zone Controller system configuration anyway?";
    const char* numPrompt =
        "Error. Detected a number of splitters mismatch with the Zone Controller "
        "configuration.\nDisplay Zone Controller configuration anyway?";
    const char* sysPrompt =
        "Error. Detected an Audio Class of wiring and number of splitters mismatch with the "
        "Zone Controller configuration.\nDisplay Zone Controller system configuration anyway?";
    const std::string invalidCfg =
        "Get Configuration Result: Error. Invalid configuration on Zone Controller.";
    const std::string noDev = "Get Configuration Result: No splitters were detected.";
    const std::string notProg =
        "Get Configuration Result: Zone Controller was never previously programmed.";

    // Status 0 applies a good reply without asking; 2, 4, 5, 9 and 12 ask first; the other codes
    // only add a line. The values are checked before the prompt: the rows accept c of 0 or 1 and n
    // from 1 to 17, and refuse n of 0, 18 and 20. So status 2 with c 2 gives two lines and no
    // question, while status 2 with c 1 and n 4 prompts.
    const std::vector<TreeRow> rows = {
        {"ok, valid", 0, 1, 17, {}, {}, kSuccess, MB_ICONINFORMATION, true},
        {"ok, class 2",
         0,
         2,
         4,
         {},
         {"Get Configuration Result: Error. Detected an invalid Audio Class of wiring."}},
        {"ok, 0 splitters",
         0,
         0,
         0,
         {},
         {"Get Configuration Result: Error. The number of splitters are out of range."}},
        {"ok, 18 splitters",
         0,
         0,
         18,
         {},
         {"Get Configuration Result: Error. The number of splitters are out of range."}},
        {"no devices, never programmed",
         2,
         255,
         0,
         {},
         {},
         "Zone Controller was never previously programmed. No splitters were detected.",
         MB_ICONHAND},
        {"no devices, class 2 with splitters",
         2,
         2,
         3,
         {},
         {noDev, "Error. Detected an invalid Audio Class of wiring."}},
        {"no devices, prompt No", 2, 1, 4, IDNO, {}, noDevPrompt, kPrompt, false},
        {"no devices, prompt Yes", 2, 1, 4, IDYES, {}, noDevPrompt, kPrompt, true},
        {"no devices, 0 splitters",
         2,
         0,
         0,
         {},
         {noDev, "Error: The number of splitters are out of range."}},
        {"not programmed, class 3",
         12,
         3,
         2,
         {},
         {notProg, "Error: Detected an Audio Class of wiring mismatch."}},
        {"not programmed, prompt No", 12, 0, 2, IDNO, {}, notProgPrompt, kPrompt, false},
        {"not programmed, prompt Yes", 12, 0, 2, IDYES, {}, notProgPrompt, kPrompt, true},
        {"not programmed, 20 splitters",
         12,
         1,
         20,
         {},
         {notProg, "Error: The number of splitters are out of range."}},
        {"class mismatch, bad class",
         4,
         7,
         2,
         {},
         {invalidCfg, "Detected an Audio Class of wiring mismatch."}},
        {"class mismatch, bad splitters",
         4,
         1,
         0,
         {},
         {invalidCfg, "Detected an Audio Class of wiring mismatch."}},
        {"class mismatch, Yes", 4, 1, 2, IDYES, {}, classPrompt, kPrompt, true},
        {"class mismatch, No", 4, 1, 2, IDNO, {}, classPrompt, kPrompt, false},
        {"number mismatch, bad class",
         5,
         2,
         2,
         {},
         {invalidCfg, "Detected a number of splitters mismatch."}},
        {"number mismatch, bad splitters",
         5,
         0,
         18,
         {},
         {invalidCfg, "Detected a number of splitters mismatch."}},
        {"number mismatch, Yes", 5, 0, 2, IDYES, {}, numPrompt, kPrompt, true},
        {"system mismatch, bad class",
         9,
         2,
         2,
         {},
         {invalidCfg, "Detected an Audio Class of wiring and number of splitters mismatch."}},
        {"system mismatch, Yes", 9, 1, 1, IDYES, {}, sysPrompt, kPrompt, true},
        {"system mismatch, No", 9, 1, 1, IDNO, {}, sysPrompt, kPrompt, false},
        {"bad data", 3, 0, 2, {}, {"Get Configuration Result: status code: ZC_BAD_DATA."}},
        {"flash read",
         11,
         0,
         2,
         {},
         {"Get Configuration Result: status code: ZC_FLASH_READ_FAILED."}},
        {"unknown status",
         20,
         0,
         2,
         {},
         {"Get Configuration Result: status code: Unknown status code.."}},
    };
    for (const TreeRow& row : rows) {
        SCOPED_TRACE(row.what);
        // An earlier row may have been applied. Without this reset its values would make Applied()
        // true for the rows after it.
        doc.ReplaceSetup(before);
        doc.SetModifiedFlag(false);
        output.Clear();
        boxes.Clear();
        // Queued before delivery, because the prompt is answered while Deliver is still running.
        if (row.answer) boxes.QueueAnswer(*row.answer);

        Deliver(ConfigReply(row.status, row.c, row.n));

        EXPECT_EQ(Lines(), row.lines);
        const auto calls = boxes.Calls();
        if (row.box == nullptr) {
            EXPECT_TRUE(calls.empty());
        } else {
            // ASSERT rather than EXPECT, since calls[0] is read next and must exist.
            ASSERT_EQ(calls.size(), 1u);  // after a Yes no success box follows
            EXPECT_EQ(calls[0].text, row.box);
            EXPECT_EQ(calls[0].type, row.boxType);
        }
        // The setup and the modified flag must agree: a refusal or a No leaves both alone, and an
        // applied reply changes both.
        EXPECT_EQ(Applied(), row.applied);
        EXPECT_EQ(doc.IsModified(), row.applied);
        if (row.applied) {
            EXPECT_EQ(doc.GetAudioClass(), row.c);
            EXPECT_EQ(doc.GetSplitterCount(), row.n);
        }
    }
}

TEST_F(ConfigQueryReplyTest, FullReplyWritesEveryValueAndRefreshesTheForm) {
    Bytes music(68);
    // Music bytes are zone numbers counted from 1, while the document's flags are indexed from 0:
    // byte value j + 1 sets flag j. Naming 1 to 68 should therefore set all 68 flags.
    for (int j = 0; j < 68; ++j) music[j] = static_cast<std::uint8_t>(j + 1);
    const Bytes reply = ConfigReply(0, 1, 17, music);
    // 61 bytes up to the end of the groups plus 68 music bytes.
    ASSERT_EQ(reply.size(), 129u);
    Deliver(reply);

    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kSuccess});
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(doc.GetAudioClass(), 1);
    EXPECT_EQ(doc.GetSplitterCount(), 17);
    for (int z = 0; z < 9; ++z) {
        for (int c = 0; c < 5; ++c) EXPECT_EQ(doc.GetZoneComponents(z)[c], ReplyComponent(z, c));
    }
    for (int j = 0; j < 68; ++j) EXPECT_EQ(doc.GetBackgroundMusic(j), 1) << j;
    // One refresh for the whole reply, not one for each value written.
    EXPECT_EQ(view.updates, 1);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ConfigQueryReplyTest, BoundaryComponentIdsAreAccepted) {
    Bytes reply = ConfigReply(0, 1, 17);
    // 0 and 68 are the ends of one accepted range, 71 and 87 the ends of another; 0x1B (27) lies
    // inside the first. The neighbours 69, 70 and 88 are refused in
    // ARefusedReplyWritesNothingAndSaysWhy.
    const Bytes ids = {0, 68, 71, 87, 0x1B};
    // Offset 8 is the first component of the group for zone 91, so the copy fills offsets 8 to 12
    // and leaves the next group's zone number at 13 intact.
    std::copy(ids.begin(), ids.end(), reply.begin() + 8);
    Deliver(reply);
    const ZoneComponents expected = {0, 68, 71, 87, 0x1B};
    EXPECT_EQ(doc.GetZoneComponents(0), expected);
}

TEST_F(ConfigQueryReplyTest, ReplyOfExactly61BytesClearsEveryFlag) {
    // Every flag starts set, so one that the reply merely skipped would still read 1. A zone
    // missing from the music list must be written as 0.
    for (int j = 0; j < 68; ++j) doc.SetBackgroundMusic(j, 1);
    const Bytes reply = ConfigReply(0, 0, 1);
    ASSERT_EQ(reply.size(), 61u);
    Deliver(reply);
    for (int j = 0; j < 68; ++j) EXPECT_EQ(doc.GetBackgroundMusic(j), 0) << j;
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kSuccess});
}

// A reply that does not give each logical zone exactly once, with values the setup can hold,
// writes nothing: the form keeps the setup it showed, every reason is a line of its own, and
// one box gives them all. Also after a prompt answered Yes.
TEST_F(ConfigQueryReplyTest, ARefusedReplyWritesNothingAndSaysWhy) {
    struct Row {
        const char* what;
        std::uint8_t status;
        // Edits a well-formed 61-byte reply in place, so each row differs from a good reply only
        // by the damage it names.
        void (*spoil)(Bytes&);
        std::vector<std::string> reasons;
    };
    // The reasons count from 1 where the offsets count from 0: p[8 + 6 * 3 + 2] is the third
    // component of the fourth group, reported as zone 94, component 3. A group whose zone byte is
    // not 91 to 99 costs two reasons, one for the byte and one for the zone it left out.
    const Row rows[] = {
        {"every group names 91",
         0,
         [](Bytes& p) {
             for (int g = 0; g < 9; ++g) p[7 + 6 * g] = 91;
         },
         {"Logical zone 91 was received 9 times.",
          "Logical zones 92, 93, 94, 95, 96, 97, 98, 99 were not received."}},
        {"a zone named twice",
         0,
         [](Bytes& p) { p[7] = 99; },
         {"Logical zone 99 was received twice.", "Logical zone 91 was not received."}},
        {"component out of range",
         0,
         [](Bytes& p) { p[8 + 6 * 3 + 2] = 69; },
         {"Logical zone 94, component 3: invalid zone ID 69 received."}},
        {"components 70, 88 and 255",
         0,
         [](Bytes& p) {
             p[8] = 70;
             p[9] = 88;
             // Offset 60, the last byte of the last group.
             p[8 + 6 * 8 + 4] = 255;
         },
         {"Logical zone 91, component 1: invalid zone ID 70 received.",
          "Logical zone 91, component 2: invalid zone ID 88 received.",
          "Logical zone 99, component 5: invalid zone ID 255 received."}},
        {"wrong group byte",
         0,
         [](Bytes& p) { p[7 + 6 * 2] = 90; },
         {"Expected logical zone ID, received: 90", "Logical zone 93 was not received."}},
        {"background music 0 and 75",
         0,
         [](Bytes& p) {
             // 2 and 8 are good zones placed around the bad ones: both bad ones are reported, and
             // the good ones are not applied either.
             p.insert(p.end(), {2, 0, 75, 8});
         },
         {"Received an invalid Background music zone 0.",
          "Received an invalid Background music zone 75."}},
        {"cut to 52 bytes",
         0,
         [](Bytes& p) { p.resize(52); },
         {"The reply was cut short: logical zones 98, 99 were not received."}},
        {"cut to 55 bytes",
         0,
         [](Bytes& p) { p.resize(55); },
         {"The reply was cut short: logical zone 99 was not received."}},
        {"cut to 52, first group 99",
         0,
         [](Bytes& p) {
             // Seven whole groups end at 7 + 7 * 6 = 49, so 52 bytes leave three bytes of the
             // eighth, which does not count as received. The groups read are then 99 and 92 to 97,
             // which leaves 91 and 98 missing; the list comes from the zones named, not from the
             // length.
             p[7] = 99;
             p.resize(52);
         },
         {"The reply was cut short: logical zones 91, 98 were not received."}},
        {"after Yes to a doubt",
         ZC_NUM_DEVICES_MISMATCH,
         [](Bytes& p) { p[7] = 92; },
         {"Logical zone 92 was received twice.", "Logical zone 91 was not received."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        doc.ReplaceSetup(before);
        doc.SetModifiedFlag(false);
        output.Clear();
        boxes.Clear();
        view.updates = 0;
        if (row.status != ZC_OK) boxes.QueueAnswer(IDYES);
        // c 1 and n 2 pass their own checks, so only the spoiled part can cause the refusal.
        Bytes reply = ConfigReply(row.status, 1, 2);
        row.spoil(reply);
        Deliver(reply);

        std::vector<std::string> lines;
        std::string box = "The configuration from the Zone Controller was not applied:";
        for (const std::string& reason : row.reasons) {
            lines.push_back("Get Configuration Result: Error. " + reason);
            box += "\n" + reason;
        }
        EXPECT_EQ(Lines(), lines);
        const auto calls = boxes.Calls();
        ASSERT_FALSE(calls.empty());
        // The refusal box is the last one: after a prompt answered Yes it is the second of two.
        EXPECT_EQ(calls.back().text, box);
        EXPECT_EQ(calls.back().type, unsigned{MB_ICONHAND});
        EXPECT_EQ(calls.size(), row.status == ZC_OK ? 1u : 2u);  // no success box
        EXPECT_EQ(doc.Setup(), before);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(view.updates, 0);
    }
}

TEST_F(ConfigQueryReplyTest, GroupsNameTheirOwnZoneInAnyOrder) {
    Bytes reply = ConfigReply(0, 0, 2);
    // Group g names zone 99 - g, so the first group fills index 8 and the last fills index 0.
    // Index 0 then holds ReplyComponent(8, 0) = 41 as its first component.
    for (int g = 0; g < 9; ++g) reply[7 + 6 * g] = static_cast<std::uint8_t>(99 - g);
    Deliver(reply);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kSuccess});
    for (int z = 0; z < 9; ++z) EXPECT_EQ(doc.GetZoneComponents(z)[0], ReplyComponent(8 - z, 0));
}

TEST_F(ConfigQueryReplyTest, IgnoredBelow52BytesOrWithoutTheForm) {
    // Status 0 and the five codes that can prompt, since each of them could otherwise write to the
    // document.
    for (std::uint8_t status : {0, 2, 4, 5, 9, 12}) {
        SCOPED_TRACE(int(status));
        Bytes reply = ConfigReply(status, 1, 2);
        // One byte under the limit; the 52-byte rows above do get an answer.
        reply.resize(51);
        // If a prompt appeared by mistake, the Yes would let the reply through, and both the box
        // count and Applied() would show it.
        boxes.QueueAnswer(IDYES);
        Deliver(reply);
        app.SetOutputList(nullptr);
        Deliver(ConfigReply(status, 1, 2));
        // Both values are out of range, so this covers the error path as the line before covers
        // the good one.
        Deliver(ConfigReply(status, 7, 0));
        // Put back so that the next status meets its short reply with the list present, which
        // leaves length as the only reason to ignore it.
        app.SetOutputList(&output);
        EXPECT_TRUE(Lines().empty());
        EXPECT_EQ(boxes.Count(), 0u);
        EXPECT_FALSE(Applied());
        boxes.Clear();
    }
}

TEST_F(ConfigQueryReplyTest, OtherStatusLineNeedsOnlyTheStatusByte) {
    // Five bytes are enough here, because this branch reads nothing after the status; the 52-byte
    // limit does not apply.
    Deliver({0, 0xFD, 6, 2, 13});
    EXPECT_EQ(Lines(),
              std::vector<std::string>{"Get Configuration Result: status code: ZC_NET_CFG_PROB."});
    app.SetOutputList(nullptr);
    Deliver({0, 0xFD, 6, 2, 13});
    // Still the one line from the first delivery.
    EXPECT_EQ(output.Count(), 1u);
}

TEST_F(ConfigQueryReplyTest, WithoutCurrentDocumentNothingIsWrittenOrClaimed) {
    app.SetCurrentDoc(nullptr);
    // With status 0 and no document, the success box must stay away too, as nothing was stored.
    Deliver(ConfigReply(0, 1, 17, {1, 2}));
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_FALSE(Applied());
    boxes.QueueAnswer(IDYES);
    Deliver(ConfigReply(2, 1, 4));
    EXPECT_EQ(boxes.Count(), 1u);  // the prompt only
    EXPECT_FALSE(Applied());
}

}  // namespace
}  // namespace corvane::test
