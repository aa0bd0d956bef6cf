// The support bundle: what goes in (the recent logs, the installation record, the settings,
// the setup named, the port list, bundle.txt), and that nothing from outside the state
// folder does but the setup, not even through a link in the folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/FileIo.h"
#include "document/SupportBundle.h"
#include "document/ZipArchive.h"
#include "support/TempFolder.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

// Covers the ZIP helpers by a round trip, then the support bundle by unpacking what was written.
// The fixture lays out a state folder and a separate outside folder, and each bundle test adjusts
// the files or the input before writing. Make writes the bundle and loads it back, and Entry
// unpacks one member by name for comparison. Bytes and Text copy by length, so zero bytes survive.
// Without ZIP support the tests are skipped.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// The stream is a temporary, closed at the end of the statement, so the file is complete before
// the next step. Binary mode keeps \r\n as written on each platform. The parent folder must
// already exist.
void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ZipArchiveTest, WhatGoesInComesBack) {
    if (!ZipSupported()) GTEST_SKIP() << "this build has no ZIP archives";
    std::string binary(300, '\0');
    // The product wraps at 256, so i = 37 gives 259, stored as 3. As 7 is odd and there are 300
    // steps, each byte value occurs at least once, zero included.
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7);
    // The entries cover text with \r\n, a name with UTF-8 bytes beyond ASCII, and a member with no
    // content. Names must come back byte for byte and in this order.
    const std::vector<ZipEntry> entries = {{"a.txt", Bytes("hello\r\n"), 1767225600},
                                           {"setup/Caf\xC3\xA9.cvc", Bytes(binary), 1767225600},
                                           {"empty.txt", {}, 0}};
    std::vector<std::uint8_t> archive;
    std::string error;
    ASSERT_TRUE(MakeZip(entries, archive, error)) << error;
    std::vector<std::string> names;
    ASSERT_TRUE(ListZip(archive, names, error)) << error;
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "setup/Caf\xC3\xA9.cvc", "empty.txt"}));
    for (const ZipEntry& entry : entries) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(ReadZipEntry(archive, entry.name, bytes, error)) << error;
        EXPECT_EQ(bytes, entry.bytes) << entry.name;
    }
    // Not an archive: a reason, not a crash.
    EXPECT_FALSE(ListZip(Bytes("PK\x03\x04 but nothing more"), names, error));
    EXPECT_FALSE(error.empty());
}

// GoogleTest builds a new fixture for each test, so a test may change input or the folders without
// affecting the next.
class SupportBundleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!ZipSupported()) GTEST_SKIP() << "this build has no ZIP archives";
        state = dir / "state";
        outside = dir / "outside";
        fs::create_directories(state / "backups");
        fs::create_directories(outside);
        Write(state / "01Jan27_06_00.txt", "today's log\r\n");
        Write(state / "logstartup.txt", "start-up\r\n");
        Write(state / "10Dec26_09_00.txt", "an old log\r\n");
        // Moves the log 20 days back, beyond the 14 days the manifest states. This has to follow
        // the write, which stamps the file with the current time.
        fs::last_write_time(state / "10Dec26_09_00.txt",
                            fs::file_time_type::clock::now() - std::chrono::hours(24 * 20));
        Write(state / "installations.json", "{\"installations\": []}\n");
        // This backup and notes.dat below lie in the state folder yet are missing from the
        // expected listing: being there is not enough to go in.
        Write(state / "backups" / "controller_1.cvc", "a backup");
        Write(state / "notes.dat", "not a log");
        Write(outside / "secret.txt", "SECRET FROM OUTSIDE");
        Write(outside / "settings.conf", "[General]\nreadBack=true\n");
        Write(outside / "hotel.cvc", "HOTEL SETUP BYTES");
        input.program = "corvane";
        input.stateFolder = state.string();
        // The settings file lies outside the state folder too, and goes in through the path given
        // here.
        input.settingsPath = (outside / "settings.conf").string();
        input.setupPath = (outside / "hotel.cvc").string();
        input.portsText = "No FTDI serial port found.\n";
        // The real clock is used because the files above carry real write times, and a fixed
        // moment would put them at the wrong age.
        input.now = std::time(nullptr);
    }

    // Uses EXPECT because ASSERT can only return from a void function, so after a failure the
    // caller still runs. A second call in the same test writes to the same path, while bytes
    // returned earlier remain the caller's own copy.
    std::vector<std::uint8_t> Make(std::vector<std::string>* listing = nullptr) {
        std::string error;
        EXPECT_TRUE(WriteSupportBundle((dir / "bundle.zip").string(), input, error, listing))
            << error;
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(ReadWholeFile((dir / "bundle.zip").string(), bytes, error)) << error;
        return bytes;
    }

    std::string Entry(const std::vector<std::uint8_t>& archive, const std::string& name) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(ReadZipEntry(archive, name, bytes, error)) << error;
        return Text(bytes);
    }

    CTempFolder dir;
    fs::path state, outside;
    SupportBundleInput input;
};

TEST_F(SupportBundleTest, ListingAndContents) {
    std::vector<std::string> listing;
    const std::vector<std::uint8_t> archive = Make(&listing);
    std::vector<std::string> names;
    std::string error;
    ASSERT_TRUE(ListZip(archive, names, error)) << error;
    // Both comparisons are ordered, so the archive and the reported listing must agree in sequence
    // as well as in content. The 20-day-old log must be absent from both.
    const std::vector<std::string> expected = {
        "bundle.txt",         "logs/01Jan27_06_00.txt", "logs/logstartup.txt",
        "installations.json", "settings/settings.conf", "setup/hotel.cvc",
        "ports.txt"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(listing, expected);
    EXPECT_EQ(Entry(archive, "logs/01Jan27_06_00.txt"), "today's log\r\n");
    EXPECT_EQ(Entry(archive, "setup/hotel.cvc"), "HOTEL SETUP BYTES");
    EXPECT_EQ(Entry(archive, "ports.txt"), input.portsText);
    const std::string manifest = Entry(archive, "bundle.txt");
    // Only the fixed start of each line is matched where the rest varies by build or time. The 17
    // bytes are the length of "HOTEL SETUP BYTES".
    for (const char* line : {"Program: corvane ", "Build: compiler ", "Platform: ", "Made: ",
                             "Logs: the last 14 days", "  setup/hotel.cvc  17 bytes  "}) {
        EXPECT_NE(manifest.find(line), std::string::npos) << line << "\n" << manifest;
    }
    // The old log, the backup and notes.dat were passed over, yet none of them counts as left out.
    EXPECT_NE(manifest.find("Left out:\n  nothing\n"), std::string::npos) << manifest;
}

TEST_F(SupportBundleTest, NothingFromOutsideButTheSetup) {
    std::error_code linkError;
    // The link has a log's name, so only its being a link can keep it out. This first link also
    // probes whether the system allows them, and the test is skipped if not.
    fs::create_symlink(outside / "secret.txt", state / "15Dec26_10_00.txt", linkError);
    if (linkError) GTEST_SKIP() << "no symbolic links here: " << linkError.message();
    fs::create_symlink(outside / "settings.conf", state / "installations.link", linkError);
    // The real file has to go first, since a link cannot be created over an existing name.
    fs::remove(state / "installations.json");
    fs::create_symlink(outside / "secret.txt", state / "installations.json", linkError);
    const std::vector<std::uint8_t> archive = Make();
    std::vector<std::string> names;
    std::string error;
    ASSERT_TRUE(ListZip(archive, names, error)) << error;
    // Gathers the unpacked text of each member, bundle.txt included, because compression could
    // hide the marker from a search of the raw archive.
    std::string everything;
    for (const std::string& name : names) {
        EXPECT_NE(name, "logs/15Dec26_10_00.txt");
        EXPECT_NE(name, "installations.json");
        everything += Entry(archive, name);
    }
    EXPECT_EQ(everything.find("SECRET FROM OUTSIDE"), std::string::npos);
    const std::string manifest = Entry(archive, "bundle.txt");
    // Unlike an old log, a refused link is named in the manifest with its reason.
    EXPECT_NE(manifest.find("logs/15Dec26_10_00.txt: a symbolic link"), std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find("installations.json: a symbolic link"), std::string::npos) << manifest;
    // The setup named is the one outside file that goes in.
    EXPECT_EQ(Entry(archive, "setup/hotel.cvc"), "HOTEL SETUP BYTES");
}

TEST_F(SupportBundleTest, UnsavedSetupGoesBesideItsFile) {
    // The form's bytes go in as an extra member named after the setup file, so hotel.cvc gives
    // "hotel (unsaved).cvc" and the saved file keeps its own entry.
    input.unsavedSetup = Bytes("THE FORM'S SETUP");
    const std::vector<std::uint8_t> archive = Make();
    EXPECT_EQ(Entry(archive, "setup/hotel.cvc"), "HOTEL SETUP BYTES");
    EXPECT_EQ(Entry(archive, "setup/hotel (unsaved).cvc"), "THE FORM'S SETUP");
    // With no path there is no file name to borrow, and the member is called untitled.
    input.setupPath.clear();
    const std::vector<std::uint8_t> untitled = Make();
    EXPECT_EQ(Entry(untitled, "setup/untitled (unsaved).cvc"), "THE FORM'S SETUP");
}

// The bundle goes through the safe writer: a folder in its place is refused, nothing changes.
TEST_F(SupportBundleTest, RefusedTargetLeavesItAsItWas) {
    // A folder already holds the target's name, so the write has to fail, give a reason and leave
    // the folder standing.
    fs::create_directories(dir / "taken.zip");
    std::string error;
    EXPECT_FALSE(WriteSupportBundle((dir / "taken.zip").string(), input, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(dir / "taken.zip"));
}

}  // namespace
}  // namespace corvane::test
