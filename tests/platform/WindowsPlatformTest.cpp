// The Windows side of the platform layer: folders, error texts and COM port opening.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/AppendFile.h"
#include "platform/Paths.h"
#include "platform/PrivateFolder.h"
#include "platform/SerialD2xx.h"
#include "platform/SystemError.h"
#include "platform/win32/ComOpen.h"
#include "support/TempFolder.h"

namespace corvane {
namespace {

// Points %LOCALAPPDATA% at a temporary folder for the test and back afterwards.
class LocalAppDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_folder.Path().empty());
        // The value is copied before the variable is changed, since the pointer from _wgetenv
        // belongs to the C library's environment. A variable that was not set leaves m_old empty.
        if (const wchar_t* old = _wgetenv(L"LOCALAPPDATA")) m_old = old;
        ASSERT_EQ(_wputenv_s(L"LOCALAPPDATA", m_folder.Path().wstring().c_str()), 0);
    }
    // An empty value makes _wputenv_s remove the variable, so one that was unset before the test
    // is unset again.
    void TearDown() override { _wputenv_s(L"LOCALAPPDATA", m_old.c_str()); }

    test::CTempFolder m_folder;
    std::wstring m_old;
};

TEST_F(LocalAppDataTest, StateAndBackupsFoldersAreMadeBelowLocalAppData) {
    // Starts non-empty so that the check after the call proves a success clears the text, not
    // merely that it leaves it alone.
    std::string error = "stale";
    const std::string state = StateFolder(&error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(std::filesystem::path(state), m_folder.Path() / "RK7 Corvane Programmer");
    EXPECT_TRUE(std::filesystem::is_directory(state));

    const std::string backups = BackupsFolder(&error);
    EXPECT_EQ(error, "");
    // Compared as paths, element by element, so the kind of slash in the returned string does not
    // matter.
    EXPECT_EQ(std::filesystem::path(backups),
              m_folder.Path() / "RK7 Corvane Programmer" / "backups");
    EXPECT_TRUE(std::filesystem::is_directory(backups));
}

TEST_F(LocalAppDataTest, CreateFoldersMakesParentsAndRefusesAFile) {
    // Neither "a" nor "b" exists yet, so one call has to make three levels.
    const std::string deep = (m_folder.Path() / "a" / "b" / "c").string();
    EXPECT_EQ(CreateFolders(deep), "");
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_EQ(CreateFolders(deep), "") << "an existing folder is fine";

    const std::string file = (m_folder.Path() / "plain").string();
    // The stream is a temporary, closed at the end of this statement, so the file exists on disk
    // and is no longer open when CreateFolders meets it.
    std::ofstream(file) << "x";
    EXPECT_EQ(CreateFolders(file), "cannot create folder " + file + ": a file of that name exists");
    // Only the start of the message is looked for, and it fits whether the message names the file
    // itself or the path below it.
    EXPECT_NE(CreateFolders(file + "\\below").find("cannot create folder " + file),
              std::string::npos);
}

TEST_F(LocalAppDataTest, AppendingKeepsWhatIsThereAndWritesBytesAsGiven) {
    const std::string folder = m_folder.Path().string();
    EXPECT_EQ(PrivateFolderProblem(folder), "") << "a folder of the user's own";
    // Each pass opens, writes and closes anew. The second finds the file already there, so an open
    // that truncated would leave only "two\n", and a text-mode write would turn that bare "\n"
    // into "\r\n".
    for (const char* text : {"one\r\n", "two\n"}) {
        std::string reason;
        const int fd = OpenPrivateAppend(folder, "\\log.txt", &reason);
        ASSERT_GE(fd, 0) << reason;
        ASSERT_EQ(WriteToFile(fd, text, std::char_traits<char>::length(text)),
                  static_cast<long>(std::char_traits<char>::length(text)));
        ASSERT_EQ(CloseFile(fd), 0);
    }
    EXPECT_EQ(test::ReadTextFile(m_folder.Path() / "log.txt"), "one\r\ntwo\n")
        << "no line-end translation";

    std::filesystem::create_directory(m_folder.Path() / "sub");
    std::string reason;
    // A folder stands where the file should be, and the reason shows that the full name is the
    // folder and the name joined as given, which is why the name brings its own backslash.
    EXPECT_EQ(OpenPrivateAppend(folder, "\\sub", &reason), -1);
    EXPECT_EQ(reason, folder + "\\sub: not a regular file");
    EXPECT_EQ(OpenPrivateAppend(folder + "\\missing", "\\log.txt", &reason), -1);
    // A starts-with test: the text after the path and colon is left open.
    EXPECT_EQ(reason.rfind(folder + "\\missing\\log.txt: ", 0), 0u) << reason;
}

TEST(WindowsSystemErrorTest, TextsComeFromTheSystemWithoutTheFullStop) {
    // The wording is the system's (Wine's differs from Windows'); the shape is ours.
    for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}) {
        const std::string text = SystemErrorText(static_cast<int>(code));
        SCOPED_TRACE(text);
        // Fatal, because back() below is undefined on an empty string.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        EXPECT_NE(text.back(), '.');
        EXPECT_NE(text.back(), ' ');
        EXPECT_EQ(text.rfind("Windows error", 0), std::string::npos) << "the system has a text";
    }
    // A code the system has no text for falls back to its number in decimal: 0x7fffffff is
    // 2147483647.
    EXPECT_EQ(SystemErrorText(0x7fffffff), "Windows error 2147483647");
    EXPECT_EQ(ErrnoText(ENOSPC), "No space left on device");
}

TEST(WindowsComOpenTest, AMissingPortIsNotFoundWithAReasonToActOn) {
    const win32::ComOpenResult result = win32::OpenCom("COM239");
    EXPECT_EQ(result.status, FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(result.port.handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(result.problem, "there is no port COM239: check the name and the USB cable");

    // The same failure one layer up: FT_Open gives the same status, and OpenProblem then holds the
    // text OpenCom gave.
    auto device = MakeSerialD2xx("COM239");
    FT_HANDLE handle = nullptr;
    EXPECT_EQ(device->FT_Open(0, &handle), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(device->OpenProblem(), result.problem);
    EXPECT_EQ(device->FT_Open(1, &handle), FT_DEVICE_NOT_FOUND) << "a named port is device 0";
    // The second failure replaced the COM239 text, so OpenProblem speaks of the latest FT_Open.
    EXPECT_EQ(device->OpenProblem(), NoPortProblem());
}

// A setup file or its folder given as the port: said to be no port, never "in use", also when
// another program holds the file or the name is written with forward slashes.
TEST(WindowsComOpenTest, AFileOrAFolderIsNoSerialPort) {
    test::CTempFolder folder;
    const std::string file = (folder / "hotel.cvc").string();
    std::ofstream(file) << "[Setup]";
    std::string slashed = file;
    // Only the separators change, so both spellings name the same file, and the expected problem
    // repeats the name as it was typed.
    for (char& c : slashed) c = c == '\\' ? '/' : c;
    const struct {
        std::string name;
        bool holdIt;
        std::string problem;
    } rows[] = {
        {file, false, file + " is not a serial port but a file"},
        {slashed, false, slashed + " is not a serial port but a file"},
        {file, true, file + " is not a serial port but a file"},
        {folder.Path().string(), false,
         folder.Path().string() + " is not a serial port but a folder"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name + (row.holdIt ? " (held)" : ""));
        HANDLE holder = INVALID_HANDLE_VALUE;
        // Share mode 0 refuses every other open while the handle lives, so a plain attempt to open
        // the file would report a sharing violation, the error a port in use can give too.
        if (row.holdIt)
            holder = CreateFileW(std::filesystem::path(row.name).c_str(), GENERIC_READ, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const win32::ComOpenResult result = win32::OpenCom(row.name);
        // Released before the next row, and only if it was opened.
        if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
        // Something of that name exists, hence a different status from the missing port's
        // FT_DEVICE_NOT_FOUND.
        EXPECT_EQ(result.status, FT_DEVICE_NOT_OPENED);
        EXPECT_EQ(result.port.handle, INVALID_HANDLE_VALUE);
        EXPECT_EQ(result.problem, row.problem);
    }
}

TEST(WindowsComOpenTest, PortNamesBecomeDevicePaths) {
    EXPECT_EQ(win32::ComDevicePath("COM5"), L"\\\\.\\COM5");
    EXPECT_EQ(win32::ComDevicePath("COM12"), L"\\\\.\\COM12");
    EXPECT_EQ(win32::ComDevicePath("\\\\.\\COM12"), L"\\\\.\\COM12");
}

}  // namespace
}  // namespace corvane
