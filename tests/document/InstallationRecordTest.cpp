// The installation record and the SHA-256 it keeps of each file sent.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "document/InstallationRecord.h"
#include "document/Sha256.h"
#include "support/TempFolder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Checks Sha256Hex against known digests and takes CInstallationRecord through adding, saving and
// loading in a temporary folder. The round-trip tests fill one record, save it and load a second
// from the same path, so what they compare has come from disk. An installation is identified by
// its serial numbers in order, and the one programmed last stands first. Other tests write JSON by
// hand to show what a load refuses, skips or fills in.
std::string Sha(const std::string& text) {
    return Sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// SHA-256 works on 64-byte blocks and appends one marker byte and an 8-byte length. For 56 bytes
// that makes 65, so a second block is needed. A million bytes are exactly 15625 blocks, so the
// padding takes a block of its own.
TEST(Sha256Test, KnownDigestsAcrossTheBlockEdges) {
    const struct {
        std::string text;
        const char* digest;
    } rows[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The size is printed on failure rather than the text, which can be a million characters long.
    for (const auto& row : rows) EXPECT_EQ(Sha(row.text), row.digest) << row.text.size();
}

// googletest builds a new fixture for each test, so each one starts with an empty folder and no
// record file.
class InstallationRecordTest : public ::testing::Test {
  protected:
    std::string Path() const { return (m_folder.Path() / "installations.json").string(); }
    test::CTempFolder m_folder;
    const std::vector<std::string> hotel{"20417-KS-311", "20418-KS-312"};
    const std::vector<std::string> school{"9-AB-1"};
};

TEST_F(InstallationRecordTest, KeepsEachInstallationsSendsAcrossLoads) {
    std::string error;
    {
        CInstallationRecord record(Path());
        ASSERT_TRUE(record.Load(error)) << error;  // no file yet: empty
        EXPECT_EQ(record.LastSent(hotel), nullptr);
        // The values are path, digest, time, result and whether the read-back matched; nullopt
        // means that no read-back result is known, which is not the same as false.
        record.AddSent(hotel, {"/site/hotel.cvc", "aa", 100, "programmed", true});
        record.AddSent(school, {"/site/school.cvc", "bb", 200, "unknown", std::nullopt});
        record.AddSent(hotel, {"/site/hotel2.cvc", "cc", 300, "programmed", std::nullopt});
        ASSERT_TRUE(record.Save(error)) << error;
    }
    CInstallationRecord record(Path());
    ASSERT_TRUE(record.Load(error)) << error;
    ASSERT_NE(record.LastSent(hotel), nullptr);
    EXPECT_EQ(record.LastSent(hotel)->path, "/site/hotel2.cvc");
    EXPECT_FALSE(record.LastSent(hotel)->readBackMatched.has_value());
    ASSERT_EQ(record.Installations().size(), 2u);
    // Hotel was sent first, then school, then hotel again; the later send moved hotel back to the
    // front without making a second entry.
    EXPECT_EQ(record.Installations()[0].serials, hotel);  // programmed last, first
    EXPECT_EQ(record.Installations()[0].sent.size(), 2u);
    // Sends are kept oldest first: index 0 is the one from time 100, and LastSent gives the one
    // from time 300.
    EXPECT_EQ(record.Installations()[0].sent[0].readBackMatched, std::optional<bool>(true));

    // This changes the newest send in place: school's result goes from unknown to programmed and
    // its missing read-back becomes true.
    record.UpdateLast(school, "programmed", true);
    EXPECT_EQ(record.LastSent(school)->result, "programmed");
    EXPECT_EQ(record.LastSent(school)->readBackMatched, std::optional<bool>(true));
    // Another order of the same serial numbers is another installation.
    EXPECT_EQ(record.LastSent({hotel[1], hotel[0]}), nullptr);
}

TEST_F(InstallationRecordTest, StaysWithinItsBounds) {
    CInstallationRecord record(Path());
    for (int i = 0; i < 30; ++i) {
        record.AddSent(hotel, {"/h" + std::to_string(i), "", i, "programmed", std::nullopt});
    }
    // With hotel, kMaxInstallations + 6 different installations are added, so six must go, hotel
    // first among them.
    for (std::size_t i = 0; i < CInstallationRecord::kMaxInstallations + 5; ++i) {
        record.AddSent({std::to_string(i) + "-KS-1"}, {"/x", "", 1, "programmed", std::nullopt});
    }
    EXPECT_EQ(record.Installations().size(), CInstallationRecord::kMaxInstallations);
    EXPECT_EQ(record.LastSent(hotel), nullptr);  // the least recently programmed went
    // Hotel comes back as a new entry with none of its old sends. This send and the 30 after it
    // would make 31, but the list stops at its limit.
    record.AddSent(hotel, {"/h", "", 1, "programmed", std::nullopt});
    for (int i = 0; i < 30; ++i) record.AddSent(hotel, {"/h", "", i, "programmed", {}});
    EXPECT_EQ(record.Installations()[0].sent.size(), CInstallationRecord::kMaxSentPerInstallation);
}

TEST_F(InstallationRecordTest, ADamagedOrOversizedFileIsAnEmptyRecordAndSaysWhy) {
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } rows[] = {
        {"not JSON", "{\"installations\": [", "not valid JSON"},
        {"wrong shape", "[1, 2]", "not a record of installations"},
        {"too large", std::string(CInstallationRecord::kMaxFileBytes + 1, ' '), ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it.
        std::ofstream(Path(), std::ios::binary | std::ios::trunc) << row.text;
        CInstallationRecord record(Path());
        // Added before the load to show that a failed load empties the record instead of leaving
        // its earlier contents.
        record.AddSent(hotel, {"/h", "", 1, "programmed", std::nullopt});
        std::string error;
        EXPECT_FALSE(record.Load(error));
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
        EXPECT_TRUE(record.Installations().empty());
    }
    // Entries of the wrong shape are passed over, the rest kept.
    std::ofstream(Path(), std::ios::trunc)
        << R"({"installations": [{"serials": ["1-AB-2"], "sent": [{"path": 3},
              {"path": "/a.cvc", "sha256": "", "time": 5, "result": "programmed"}]},
              {"serials": [], "sent": []}]})";
    CInstallationRecord record(Path());
    std::string error;
    ASSERT_TRUE(record.Load(error)) << error;
    // The installation without serial numbers is dropped, since it has nothing to be found by. In
    // the one that stays, the send whose path is a number is passed over and /a.cvc remains.
    ASSERT_EQ(record.Installations().size(), 1u);
    EXPECT_EQ(record.LastSent({"1-AB-2"})->path, "/a.cvc");
}

// Who an installation is for and its traces: kept across loads beside its sends, a report's
// installation added behind the programmed ones, and a file from before them still read.
TEST_F(InstallationRecordTest, KeepsPartiesAndTracesOfEachInstallation) {
    std::string error;
    // The names hold accented letters as UTF-8 bytes, which must come back unchanged from the JSON
    // file.
    const InstallationParties parties{"H\xC3\xB4tel Nord", "Caf\xC3\xA9 \xC3\x89mile",
                                      "J\xC3\xB6rg"};
    {
        CInstallationRecord record(Path());
        record.AddSent(hotel, {"/site/hotel.cvc", "aa", 100, "programmed", true});
        record.SetParties(school, parties);  // known from a report alone
        record.SetTrace(hotel, 2, {true, 300});
        // A second result for the same trace replaces the first, so trace 2 ends as off at time
        // 400.
        record.SetTrace(hotel, 2, {false, 400});
        record.SetTrace(hotel, 7, {true, 500});
        record.SetTrace(hotel, 8, {true, 600});  // no such trace: ignored
        record.SetParties({}, parties);          // no installation: ignored
        ASSERT_TRUE(record.Save(error)) << error;
    }
    CInstallationRecord record(Path());
    ASSERT_TRUE(record.Load(error)) << error;
    ASSERT_EQ(record.Installations().size(), 2u);
    EXPECT_EQ(record.Installations()[0].serials, hotel);  // the programmed one stays first
    ASSERT_NE(record.Known(school), nullptr);
    EXPECT_EQ(record.Known(school)->parties, parties);
    EXPECT_TRUE(record.Known(school)->sent.empty());
    const Installation* known = record.Known(hotel);
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->parties, InstallationParties{});
    ASSERT_TRUE(known->traces[2]);
    EXPECT_FALSE(known->traces[2]->on);
    EXPECT_EQ(known->traces[2]->time, 400);
    ASSERT_TRUE(known->traces[7]);
    EXPECT_TRUE(known->traces[7]->on);
    // A trace never set holds no value, which keeps it apart from one recorded as off, like trace
    // 2.
    for (int bit : {0, 1, 3, 4, 5, 6}) EXPECT_FALSE(known->traces[bit]) << bit;

    std::ofstream(Path(), std::ios::trunc)
        << R"({"installations": [{"serials": ["1-AB-2"], "sent": [],
              "parties": {"site": 5, "customer": "C"}, "traces": [null, {"on": "yes"}, {"on": true, "time": 9}]}]})";
    // The same record is loaded again, so its earlier installations must give way to the file's
    // contents.
    ASSERT_TRUE(record.Load(error)) << error;
    const Installation* old = record.Known({"1-AB-2"});
    ASSERT_NE(old, nullptr);
    // Each party is read by itself: the site is a number and becomes empty, the customer is kept,
    // and the third, absent from the file, is empty.
    EXPECT_EQ(old->parties, (InstallationParties{"", "C", ""}));
    // A trace's place in the array is its number. Entry 1 has text where a truth value belongs and
    // is left unset, while entry 2 is still read.
    EXPECT_FALSE(old->traces[1]);
    ASSERT_TRUE(old->traces[2]);
    EXPECT_EQ(old->traces[2]->time, 9);
}

}  // namespace
}  // namespace corvane
