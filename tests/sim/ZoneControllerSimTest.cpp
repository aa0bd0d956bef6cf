// The simulated controller's answers to each request, fed and read back as framed bytes.

#include <gtest/gtest.h>

#include <string>

#include "SimTestSupport.h"
#include "sim/ZoneControllerSim.h"

namespace corvane::test {
namespace {

// Drives the simulator through its byte interface: a request payload is framed by ProgramSide, fed
// to the simulator, and the output is decoded back into header, payload and a good flag. Expected
// values are therefore bare payloads, without framing, header or CRC. Tests that change settings
// do so before constructing the simulator, and those that count events attach an observer before
// the first byte goes in. Configuration tests also look at the stored state, because a reply alone
// does not show what was kept.
Bytes WithText(Bytes head, const std::string& text) {
    head.insert(head.end(), text.begin(), text.end());
    head.push_back(0);
    return head;
}

// The reply has 61 bytes: four of address and request code, the status, 0xFF for no class, 0
// splitters, then nine six-byte groups. Each group is a zone number from 91 to 99 followed by five
// zero components. The status is a parameter because it depends on the installed units: 12 with
// the default ones, 2 without splitters.
Bytes UnprogrammedConfigReply(std::uint8_t status) {
    Bytes reply = {0x00, 0xFD, 6, 2, status, 0xFF, 0};
    for (int z = 0; z < 9; ++z) reply.insert(reply.end(), {std::uint8_t(91 + z), 0, 0, 0, 0, 0});
    return reply;
}

struct ReplyRow {
    const char* name;
    Bytes request;
    Bytes expected;
};

TEST(ZoneControllerSimReplies, EachRequestGetsTheControllersAnswer) {
    // Byte 4 of each reply is the status. Unknown requests come back with their own two code bytes
    // and status 1, and soft reset is answered the same way. A request too short to hold its
    // second code byte gets 0 in that place, so {0x00, 0xFD, 6} yields 6, 0, 1.
    const std::vector<ReplyRow> rows = {
        {"firmware", {0x00, 0xFD, 6, 1}, {0x00, 0xFD, 6, 1, 0, 0, 2, 7, 1, 1, 4, 2, 1, 4}},
        {"splitter status", {0x00, 0xFD, 6, 3}, {0x00, 0xFD, 6, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"serial numbers", {0x00, 0xFD, 6, 4}, {0x00, 0xFD, 6,   4,   0,    0xC1, 0x4F,
                                                0,    0,    'K', 'S', 0x37, 0x01, 0xC2,
                                                0x4F, 0,    0,   'K', 'S',  0x38, 0x01}},
        {"config query before programming", {0x00, 0xFD, 6, 2, 1}, UnprogrammedConfigReply(12)},
        {"config command", ConfigCommand(0, 2), {0x00, 0xFD, 5, 5, 0}},
        {"trace on", WithText({0x00, 0xFD, 7, 10, 1}, "\nDiagnostic msg DBG_CODE_LED is On."),
         WithText({0x00, 0xFD, 7, 10, 0}, "\nZone Controller: trace DBG_CODE_LED is On.")},
        {"trace off", WithText({0x00, 0xFD, 7, 11, 0}, "\nDiagnostic msg DBG_CODE_AUD is Off."),
         WithText({0x00, 0xFD, 7, 11, 0}, "\nZone Controller: trace DBG_CODE_AUD is Off.")},
        {"unknown query", {0x00, 0xFD, 6, 9}, {0x00, 0xFD, 6, 9, 1}},
        {"unknown type", {0x00, 0xFD, 9, 1}, {0x00, 0xFD, 9, 1, 1}},
        {"soft reset", {0x00, 0xFD, 5, 6}, {0x00, 0xFD, 5, 6, 1}},
        {"three-byte request", {0x00, 0xFD, 6}, {0x00, 0xFD, 6, 0, 1}},
    };
    for (const ReplyRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new simulator for each row keeps the accepted config command from changing what later
        // rows see.
        CZoneControllerSim sim{SimSettings{}};
        ProgramSide program;
        const auto frames = Exchange(sim, program, row.request);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_TRUE(frames[0].good);
        EXPECT_EQ(frames[0].header, 0x01);
        EXPECT_EQ(frames[0].payload, row.expected);
    }
}

TEST(ZoneControllerSimReplies, QueryReturnsTheLastAcceptedConfiguration) {
    CZoneControllerSim sim{SimSettings{}};
    ProgramSide program;
    Bytes command = ConfigCommand(1, 4, 27, {1, 3, 27, 68});
    command[6 + 6 * 4 + 5] = 87;  // zone 95, component 5
    ASSERT_EQ(Exchange(sim, program, command)[0].payload, (Bytes{0x00, 0xFD, 5, 5, 0}));
    EXPECT_TRUE(sim.IsProgrammed());

    const auto frames = Exchange(sim, program, {0x00, 0xFD, 6, 2, 1});
    ASSERT_EQ(frames.size(), 1u);
    // The reply is the command's layout with the status inserted at byte 4.
    Bytes expected = {0x00, 0xFD, 6, 2, 0};
    // Only the bytes from the audio class on can be copied, since the command's code 5, 5 differs
    // from the query's 6, 2. The result is 61 bytes for a 60-byte command.
    expected.insert(expected.end(), command.begin() + 4, command.end());
    EXPECT_EQ(frames[0].payload, expected);
}

TEST(ZoneControllerSimReplies, GroupsInAnyOrderAreStoredByTheirZone) {
    CZoneControllerSim sim{SimSettings{}};
    ProgramSide program;
    Bytes command = ConfigCommand(0, 2);
    // Swap the groups of 91 and 99 on the wire, with distinct ids.
    command[6] = 99;
    command[7] = 5;
    // Groups start at byte 6 and take six bytes, so the ninth has its zone number at 54 and its
    // first component at 55.
    command[6 + 6 * 8] = 91;
    command[7 + 6 * 8] = 9;
    Exchange(sim, program, command);
    // The storage index is the zone number minus 91, not the position on the wire: the group sent
    // last, zone 91 with id 9, lands at index 0.
    EXPECT_EQ(sim.StoredConfig().zoneComponents[0][0], 9);
    EXPECT_EQ(sim.StoredConfig().zoneComponents[8][0], 5);
}

TEST(ZoneControllerSimReplies, BadConfigurationDataIsRefusedAndNotStored) {
    struct Row {
        const char* name;
        Bytes command;
    };
    Bytes groupWrong = ConfigCommand(0, 2);
    // Byte 24 is the zone number of the fourth group; 90 lies just below the range 91 to 99.
    groupWrong[6 + 6 * 3] = 90;
    Bytes componentWrong = ConfigCommand(0, 2);
    // Byte 20 is the second component of the third group. The limit is not simply 68, because
    // component 87 is accepted in the configuration test above.
    componentWrong[7 + 6 * 2 + 1] = 69;
    Bytes tooShort = ConfigCommand(0, 2);
    // One byte short of the full command, 6 + 9 * 6 = 60.
    tooShort.resize(59);
    const std::vector<Row> rows = {
        {"59 bytes", tooShort},
        {"class 2", ConfigCommand(2, 2)},
        {"no class selected", ConfigCommand(0xFF, 2)},
        {"0 splitters", ConfigCommand(0, 0)},
        {"18 splitters", ConfigCommand(0, 18)},
        {"group number 90", groupWrong},
        {"component 69", componentWrong},
        {"music zone 0", ConfigCommand(0, 2, 0, {0})},
        {"music zone 69", ConfigCommand(0, 2, 0, {69})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CZoneControllerSim sim{SimSettings{}};
        ProgramSide program;
        const auto frames = Exchange(sim, program, row.command);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].payload, (Bytes{0x00, 0xFD, 5, 5, 3}));
        // The simulator began unprogrammed, so this shows that the refused data did not count as a
        // configuration.
        EXPECT_FALSE(sim.IsProgrammed());
    }
}

TEST(ZoneControllerSimReplies, InstallationCheckGivesTheMismatchStatus) {
    struct Row {
        std::uint8_t audioClass;
        std::uint8_t splitters;
        int installedSplitters;
        std::uint8_t status;
    };
    // With class 0 installed, a wrong class alone gives 4, a wrong splitter count alone 5, and
    // both together 9. The last row also has a wrong count, 2 against 0, but having no splitters
    // takes precedence and gives 2.
    const std::vector<Row> rows = {
        {0, 2, 2, 0}, {1, 2, 2, 4}, {0, 3, 2, 5}, {1, 3, 2, 9}, {0, 2, 0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.audioClass) << "/" << int(row.splitters));
        SimSettings settings;
        settings.checkInstallation = true;
        settings.units = DefaultUnits(row.installedSplitters);
        // Must follow the assignment of units, which replaces the whole structure.
        settings.units.audioClass = 0;
        CZoneControllerSim sim{settings};
        ProgramSide program;
        const auto frames = Exchange(sim, program, ConfigCommand(row.audioClass, row.splitters));
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].payload[4], row.status);
        EXPECT_EQ(sim.IsProgrammed(), row.status == 0);
    }
}

TEST(ZoneControllerSimReplies, WithoutSplittersTheQueriesSayNoDevices) {
    SimSettings settings;
    settings.units = DefaultUnits(0);
    CZoneControllerSim sim{settings};
    ProgramSide program;
    EXPECT_EQ(Exchange(sim, program, {0x00, 0xFD, 6, 3})[0].payload, (Bytes{0x00, 0xFD, 6, 3, 2}));
    EXPECT_EQ(Exchange(sim, program, {0x00, 0xFD, 6, 4})[0].payload, (Bytes{0x00, 0xFD, 6, 4, 2}));
    // Firmware still succeeds with status 0, but the reply ends after 2, 7; the six bytes that
    // follow with the default units are left out.
    EXPECT_EQ(Exchange(sim, program, {0x00, 0xFD, 6, 1})[0].payload,
              (Bytes{0x00, 0xFD, 6, 1, 0, 0, 2, 7}));
    EXPECT_EQ(Exchange(sim, program, {0x00, 0xFD, 6, 2, 1})[0].payload, UnprogrammedConfigReply(2));
}

TEST(ZoneControllerSimReplies, UnreachableSplitterIsFlagged) {
    SimSettings settings;
    settings.units.splitters[1].reachable = false;
    settings.units.splitters[0].alarmIn = 2;
    settings.units.splitters[0].alarmOut = 1;
    settings.units.splitters[0].zones[1] = 1;
    settings.units.splitters[0].zones[2] = 2;
    settings.units.splitters[0].zones[3] = 3;
    settings.units.splitters[0].expansionOut = 2;
    CZoneControllerSim sim{settings};
    ProgramSide program;
    // Each splitter takes four bytes, the first being 1 when it is unreachable. The others pack
    // two-bit states from the low end: alarmIn 2 and alarmOut 1 give 2 + (1 << 2) = 0x06, zones 0,
    // 1, 2, 3 give 0xE4, and expansionOut 2 in bits 2 and 3 gives 0x08.
    EXPECT_EQ(Exchange(sim, program, {0x00, 0xFD, 6, 3})[0].payload,
              (Bytes{0x00, 0xFD, 6, 3, 0, 0, 0x06, 0xE4, 0x08, 1, 0, 0, 0}));
}

TEST(ZoneControllerSimReplies, HeaderByteIsConfigurableAndRequestHeaderIsSeen) {
    SimSettings settings;
    settings.headerByte = 0x1B;  // doubled on the wire, still one byte
    CZoneControllerSim sim{settings};
    std::vector<SimEvent> events;
    sim.SetObserver([&](const SimEvent& e) { events.push_back(e); });
    ProgramSide program;
    auto frames = Exchange(sim, program, {0x00, 0xFD, 6, 1});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].header, 0x1B);
    // The program echoes the header byte in its next request.
    Exchange(sim, program, {0x00, 0xFD, 6, 1});
    // Two exchanges give request, reply, request, reply, so events[2] is the second request.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, SimEvent::kRequest);
    EXPECT_EQ(events[0].header, 0x00);
    EXPECT_EQ(events[1].kind, SimEvent::kReply);
    EXPECT_EQ(events[2].header, 0x1B);
}

TEST(ZoneControllerSimReplies, LongestEscapedRequestIsCountedAs380WireBytes) {
    CZoneControllerSim sim{SimSettings{}};
    std::vector<SimEvent> events;
    sim.SetObserver([&](const SimEvent& e) { events.push_back(e); });
    ProgramSide program;
    // Every payload byte needs doubling, which makes 370 wire bytes; the bounds below leave 6 to
    // 10 for the rest of the frame.
    const Bytes payload(185, 0x1B);
    const Bytes frame = program.Frame(payload);
    sim.Receive(frame.data(), frame.size());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].kind, SimEvent::kRequest);
    EXPECT_EQ(events[0].payload, payload);
    // The CRC of 185 x 0x1B decides whether its bytes are doubled; count what was sent.
    EXPECT_EQ(events[0].wireBytes, frame.size());
    EXPECT_GE(events[0].wireBytes, 376u);
    EXPECT_LE(events[0].wireBytes, 380u);
}

TEST(ZoneControllerSimReplies, BadRequestFramesAreDroppedSilently) {
    CZoneControllerSim sim{SimSettings{}};
    std::vector<SimEvent> events;
    sim.SetObserver([&](const SimEvent& e) { events.push_back(e); });
    ProgramSide program;
    Bytes frame = program.Frame({0x00, 0xFD, 6, 1});
    frame[5] ^= 0x40;  // payload byte changed: CRC no longer matches
    sim.Receive(frame.data(), frame.size());
    EXPECT_TRUE(sim.TakeOutput().empty());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, SimEvent::kBadFrame);
    // The next good frame is answered.
    EXPECT_EQ(Exchange(sim, program, {0x00, 0xFD, 6, 1}).size(), 1u);
}

TEST(ZoneControllerSimReplies, RequestsSplitAnywhereAreAnswered) {
    CZoneControllerSim sim{SimSettings{}};
    ProgramSide program;
    Bytes frames = program.Frame({0x00, 0xFD, 6, 1});
    const Bytes second = program.Frame({0x00, 0xFD, 6, 3});
    frames.insert(frames.end(), second.begin(), second.end());
    // Single-byte calls put a break at every possible place, including between the two adjacent
    // frames, so the parser must keep its state across calls and start afresh after a frame.
    for (std::uint8_t byte : frames) sim.Receive(&byte, 1);
    const auto replies = program.Decode(Concat(sim.TakeOutput()));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].payload[3], 1);
    EXPECT_EQ(replies[1].payload[3], 3);
}

}  // namespace
}  // namespace corvane::test
