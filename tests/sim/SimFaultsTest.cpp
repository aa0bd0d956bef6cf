// Each fault the simulated controller can show, and that the program's codec still copes
// (or, for a bad CRC, rejects the frame).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "SimTestSupport.h"
#include "sim/SimFrameWriter.h"
#include "sim/ZoneControllerSim.h"

namespace corvane::test {
namespace {

// Builds a simulator with chosen faults, sends it framed requests and checks the raw chunks it
// writes as well as what the program's codec makes of them. Faults are set in m_settings before
// Make, which creates the simulator that Answer then needs. These two constants are bare payloads;
// ProgramSide adds the framing. m_program keeps its codec state between calls, so a frame cut
// short can affect the next decoding.
const Bytes kFirmwareQuery = {0x00, 0xFD, 6, 1};
const Bytes kConfigQuery = {0x00, 0xFD, 6, 2, 1};

class SimFaults : public testing::Test {
  protected:
    // Destroys the previous simulator and builds a new one from the current settings, which also
    // serves to play a restart. References from an earlier call are no longer valid.
    CZoneControllerSim& Make() {
        m_sim = std::make_unique<CZoneControllerSim>(m_settings);
        return *m_sim;
    }
    // Returns the chunks undecoded, so a test can look at the borders between writes before
    // joining them with Concat.
    std::vector<SimChunk> Answer(const Bytes& request) {
        const Bytes frame = m_program.Frame(request);
        m_sim->Receive(frame.data(), frame.size());
        return m_sim->TakeOutput();
    }

    SimSettings m_settings;
    std::unique_ptr<CZoneControllerSim> m_sim;
    ProgramSide m_program;
};

// All three replies carry their status in byte 4: 10 for the command, 5 for the query and 2 for
// the information request.
TEST_F(SimFaults, RefusalStatusesForCommandQueryAndInformation) {
    m_settings.faults.commandStatus = 10;
    m_settings.faults.queryStatus = 5;
    m_settings.faults.infoStatus = 2;
    Make();
    EXPECT_EQ(m_program.Decode(Concat(Answer(ConfigCommand(0, 2))))[0].payload,
              (Bytes{0x00, 0xFD, 5, 5, 10}));
    // A refused command must not be stored.
    EXPECT_FALSE(m_sim->IsProgrammed());
    const auto query = m_program.Decode(Concat(Answer(kConfigQuery)));
    // Seven leading bytes and nine zones of six bytes make 7 + 54 = 61. The refusal does not
    // shorten the reply.
    ASSERT_EQ(query[0].payload.size(), 61u);
    EXPECT_EQ(query[0].payload[4], 5);
    EXPECT_EQ(m_program.Decode(Concat(Answer(kFirmwareQuery)))[0].payload,
              (Bytes{0x00, 0xFD, 6, 1, 2}));
}

TEST_F(SimFaults, NeverProgrammedAcceptsButForgets) {
    m_settings.faults.neverProgrammed = true;
    m_settings.factoryClass = 0;
    m_settings.factorySplitters = 2;
    Make();
    // The command is acknowledged with 0 although nothing is kept. The query below then reports 12
    // and the factory's 0 and 2, not the 1 and 3 sent here.
    EXPECT_EQ(m_program.Decode(Concat(Answer(ConfigCommand(1, 3, 5))))[0].payload[4], 0);
    const auto reply = m_program.Decode(Concat(Answer(kConfigQuery)))[0].payload;
    ASSERT_EQ(reply.size(), 61u);
    EXPECT_EQ(reply[4], 12);
    EXPECT_EQ(reply[5], 0);  // the factory values, not what was sent
    EXPECT_EQ(reply[6], 2);
    EXPECT_EQ(reply[8], 0);
}

TEST_F(SimFaults, AlterOnStoreKeepsADifferentZoneId) {
    m_settings.faults.alterOnStore = true;
    Make();
    Answer(ConfigCommand(0, 2, 27));
    const auto reply = m_program.Decode(Concat(Answer(kConfigQuery)))[0].payload;
    // Zone entries start at byte 7 with the zone number, so component 1 of the first zone is byte
    // 8. One entry is six bytes long, which puts the same component of the second zone at 8 + 6 =
    // 14.
    EXPECT_EQ(reply[8], 28);   // logical zone 91, component 1
    EXPECT_EQ(reply[14], 27);  // the other zones as sent
}

TEST_F(SimFaults, BadCrcOnTheNextRepliesOnly) {
    m_settings.faults.badCrcReplies = 2;
    Make();
    std::vector<bool> good;
    for (int i = 0; i < 4; ++i) {
        const auto frames = m_program.Decode(Concat(Answer(kFirmwareQuery)));
        // A frame with a bad CRC is still reported by Decode, with good false and an empty
        // payload, so each round yields one entry.
        ASSERT_EQ(frames.size(), 1u);
        good.push_back(frames[0].good);
    }
    EXPECT_EQ(good, (std::vector<bool>{false, false, true, true}));
}

TEST_F(SimFaults, FramingFaultsStillDecodeToTheSameReply) {
    struct Row {
        const char* name;
        // The namespace is spelled out because plain SimFaults means the test fixture here, not
        // the settings structure.
        void (*apply)(corvane::SimFaults&);
        std::size_t framesExpected;
    };
    const std::vector<Row> rows = {
        {"garbage", [](corvane::SimFaults& f) { f.garbage = true; }, 1},
        {"split", [](corvane::SimFaults& f) { f.splitSize = 3; }, 1},
        {"split by one", [](corvane::SimFaults& f) { f.splitSize = 1; }, 1},
        {"esc stx inside", [](corvane::SimFaults& f) { f.escStxInside = true; }, 1},
        {"two frames", [](corvane::SimFaults& f) { f.twoFrames = true; }, 2},
        {"all at once",
         [](corvane::SimFaults& f) {
             f.garbage = f.escStxInside = f.twoFrames = true;
             f.splitSize = 2;
         },
         2},
    };
    const Bytes expected = {0x00, 0xFD, 6, 1, 0, 0, 2, 7, 1, 1, 4, 2, 1, 4};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Reset for each row, or the faults of the rows before would add up.
        m_settings.faults = {};
        row.apply(m_settings.faults);
        Make();
        // A decoder of its own gives each row a clean receive state. Answer is not used because it
        // frames with the shared m_program.
        ProgramSide program;
        const Bytes request = program.Frame(kFirmwareQuery);
        m_sim->Receive(request.data(), request.size());
        const auto frames = program.Decode(Concat(m_sim->TakeOutput()));
        ASSERT_EQ(frames.size(), row.framesExpected);
        EXPECT_TRUE(frames[0].good);
        EXPECT_EQ(frames[0].payload, expected);
        if (row.framesExpected == 2) {
            EXPECT_TRUE(frames[1].good);
            // The second frame differs from the reply in byte 2, which is 7 instead of 6.
            EXPECT_EQ(frames[1].payload[2], 7);
        }
    }
}

TEST_F(SimFaults, SplitFramesAreSeparateWritesOfTheGivenSize) {
    m_settings.faults.splitSize = 4;
    Make();
    const auto chunks = Answer(kFirmwareQuery);
    ASSERT_GT(chunks.size(), 2u);
    EXPECT_FALSE(chunks[0].separate);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chunks[i].separate, i > 0);
        // The last chunk may be shorter than the rest, so its size is left out of the check.
        if (i + 1 < chunks.size()) {
            EXPECT_EQ(chunks[i].bytes.size(), 4u);
        }
    }
}

// Both frames must arrive in a single chunk, so the decoder has to find the second one without a
// new write.
TEST_F(SimFaults, TwoFramesTravelInOneWrite) {
    m_settings.faults.twoFrames = true;
    Make();
    const auto chunks = Answer(kFirmwareQuery);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(m_program.Decode(chunks[0].bytes).size(), 2u);
}

TEST_F(SimFaults, GarbageAndEscStxAreOnTheWire) {
    m_settings.faults.garbage = true;
    m_settings.faults.escStxInside = true;
    Make();
    const Bytes raw = Concat(Answer(kFirmwareQuery));
    const Bytes& garbage = SimGarbageBytes();
    // Makes sure that a frame follows the garbage, and keeps the comparison below within raw.
    ASSERT_GT(raw.size(), garbage.size());
    EXPECT_TRUE(std::equal(garbage.begin(), garbage.end(), raw.begin()));
    // Two ESC STX pairs: the lead-in and the one inside the frame.
    int pairs = 0;
    for (std::size_t i = 0; i + 1 < raw.size(); ++i) pairs += raw[i] == 0x1B && raw[i + 1] == 0x02;
    EXPECT_EQ(pairs, 2);
}

TEST_F(SimFaults, UnplugAfterBytesCutsTheFrameAndSilencesTheLine) {
    m_settings.faults.unplugAfterBytes = 15;  // the firmware reply frame is 20 bytes
    Make();
    auto chunks = Answer(kFirmwareQuery);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].bytes.size(), 15u);
    EXPECT_TRUE(chunks[0].unplugAfter);
    EXPECT_TRUE(m_program.Decode(chunks[0].bytes).empty());  // cut mid-frame
    // After the cut the simulator stays silent, even to a new request, until OnPlugged is called.
    EXPECT_TRUE(Answer(kFirmwareQuery).empty());

    m_sim->OnPlugged();
    chunks = Answer(kFirmwareQuery);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_FALSE(chunks[0].unplugAfter);  // once only
    // The receiver's frame cut by the unplug swallows the start of this one.
    ProgramSide fresh;
    const auto frames = fresh.Decode(chunks[0].bytes);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].good);
}

// The limit counts bytes across replies. With frames of 20 bytes the first passes whole and leaves
// 10, so the second is cut after 10 and the two add up to 30.
TEST_F(SimFaults, UnplugCountSpansReplies) {
    m_settings.faults.unplugAfterBytes = 30;
    Make();
    const auto first = Answer(kFirmwareQuery);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(first[0].unplugAfter);
    const auto second = Answer(kFirmwareQuery);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(second[0].unplugAfter);
    EXPECT_EQ(first[0].bytes.size() + second[0].bytes.size(), 30u);
}

TEST_F(SimFaults, StoredConfigurationSurvivesARestartThroughItsFile) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("corvane-sim-store-" + std::to_string(::getpid()) + ".zcsim");
    std::filesystem::remove(path);
    m_settings.configFile = path.string();
    Make();
    EXPECT_FALSE(m_sim->IsProgrammed());
    Answer(ConfigCommand(1, 5, 42, {2, 4}));
    EXPECT_TRUE(m_sim->FileProblem().empty());

    Make();  // a new run
    ASSERT_TRUE(m_sim->IsProgrammed());
    const auto reply = m_program.Decode(Concat(Answer(kConfigQuery)))[0].payload;
    ASSERT_EQ(reply.size(), 63u);
    EXPECT_EQ(reply[4], 0);
    EXPECT_EQ(reply[5], 1);
    EXPECT_EQ(reply[6], 5);
    EXPECT_EQ(reply[8], 42);
    EXPECT_EQ(reply[61], 2);
    EXPECT_EQ(reply[62], 4);

    // Someone's own file under that name is read as nothing and never replaced.
    const std::string foreign = "{\"audioClass\": 7}";
    std::ofstream(path) << foreign;
    Make();
    EXPECT_FALSE(m_sim->IsProgrammed());
    EXPECT_FALSE(m_sim->FileProblem().empty());
    Answer(ConfigCommand(1, 5, 42, {2, 4}));
    EXPECT_TRUE(m_sim->IsProgrammed());
    EXPECT_NE(m_sim->FileProblem().find("not a store written by corvane-zcsim"), std::string::npos)
        << m_sim->FileProblem();
    {
        // Closed before the removal: Windows refuses to remove a file that is open.
        std::ifstream in(path);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), foreign);
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace corvane::test
