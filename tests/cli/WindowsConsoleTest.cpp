// corvane.exe as Windows starts it: from Explorer (a console of its own, which closes when the
// program ends) and with its output into a pipe whose reader went away.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/Wide.h"
#include "platform/win32/WindowsCommandLine.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

struct Pipe {
    HANDLE read = nullptr, write = nullptr;
    Pipe() {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        CreatePipe(&read, &write, &inherit, 0);
    }
    ~Pipe() {
        Close(read);
        Close(write);
    }
    static void Close(HANDLE& handle) {
        if (handle != nullptr) CloseHandle(handle);
        handle = nullptr;
    }
};

// Everything a pipe gives until it ends, read on a thread of its own so that the child never
// waits on a full pipe.
class CPipeReader {
  public:
    explicit CPipeReader(HANDLE handle)
        : m_thread([this, handle] {
              char buffer[4096];
              DWORD count = 0;
              while (ReadFile(handle, buffer, sizeof buffer, &count, nullptr) && count > 0) {
                  std::lock_guard lock(m_mutex);
                  m_text.append(buffer, count);
              }
          }) {}
    ~CPipeReader() { Join(); }

    // Waits for the pipe's end (the child's, once it has ended).
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }

    std::string Text() {
        std::lock_guard lock(m_mutex);
        return m_text;
    }

  private:
    std::mutex m_mutex;
    std::string m_text;
    std::thread m_thread;
};

// corvane.exe with its three standard streams on pipes, started the way the flags say.
class CChild {
  public:
    CChild(const std::vector<std::string>& arguments, DWORD flags, bool closeOutput = false) {
        std::vector<std::string> line{CORVANE_CLI_PATH};
        line.insert(line.end(), arguments.begin(), arguments.end());
        std::wstring command = win32::ToWide(WindowsCommandLine(line));
        // Each end this process keeps is not inherited, so that the child sees the other end's
        // reader or writer go when this process closes it.
        SetHandleInformation(m_in.write, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(m_out.read, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(m_err.read, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = m_in.read;
        startup.hStdOutput = m_out.write;
        startup.hStdError = m_err.write;
        m_bStarted = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, flags, nullptr,
                                    nullptr, &startup, &m_process) != FALSE;
        Pipe::Close(m_in.read);
        Pipe::Close(m_out.write);
        Pipe::Close(m_err.write);
        if (closeOutput) Pipe::Close(m_out.read);  // gone before the program writes
        if (m_out.read != nullptr) m_out_reader.emplace(m_out.read);
        m_err_reader.emplace(m_err.read);
    }
    ~CChild() {
        if (!m_bStarted) return;
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_process.hProcess, 99);
        WaitForSingleObject(m_process.hProcess, INFINITE);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }

    bool Started() const { return m_bStarted; }
    bool Running() { return WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT; }

    // Waits until standard output holds text, or gives up after the wait.
    bool OutputHolds(const std::string& text, std::chrono::milliseconds wait) {
        const auto end = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (m_out_reader && m_out_reader->Text().find(text) != std::string::npos) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(20ms);
        }
    }

    void Type(const std::string& text) {
        DWORD written = 0;
        WriteFile(m_in.write, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }

    // The exit status, or none when it has not ended within the wait.
    std::optional<DWORD> Finish(std::chrono::milliseconds wait) {
        if (WaitForSingleObject(m_process.hProcess, static_cast<DWORD>(wait.count())) !=
            WAIT_OBJECT_0)
            return std::nullopt;
        DWORD status = 0;
        GetExitCodeProcess(m_process.hProcess, &status);
        return status;
    }

    // Standard error, whole: call once the child has ended.
    std::string Err() {
        m_err_reader->Join();
        return m_err_reader->Text();
    }

  private:
    Pipe m_in, m_out, m_err;
    PROCESS_INFORMATION m_process{};
    bool m_bStarted = false;
    std::optional<CPipeReader> m_out_reader, m_err_reader;
};

TEST(WindowsConsole, StartedFromExplorerItSaysWhatItIsAndWaitsForAKey) {
    // Explorer starts a console program with a console of its own.
    CChild child({}, CREATE_NEW_CONSOLE);
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.OutputHolds("Press any key to close this window.", 20s));
    EXPECT_TRUE(child.OutputHolds("corvane is the command-line tool of", 0ms));
    EXPECT_TRUE(child.OutputHolds("corvane.exe ports", 0ms));
    EXPECT_TRUE(child.OutputHolds("Subcommands:", 0ms));  // the help, with every command
    // Still there for the user to read.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(child.Running());
    child.Type("x");
    EXPECT_EQ(child.Finish(10s), std::optional<DWORD>(0));
    EXPECT_EQ(child.Err(), "");
}

TEST(WindowsConsole, InAConsoleItSharesNoArgumentsIsAUsageError) {
    // A Command Prompt's console, or none: the usage error as on Linux, without waiting.
    CChild child({}, 0);
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Finish(20s), std::optional<DWORD>(2));
    EXPECT_EQ(child.Err(),
              "error: A subcommand is required\r\nRun with --help for more information.\r\n");
}

TEST(WindowsConsole, AClosedPipeIsAReportedFailureAsOnLinux) {
    // `corvane.exe export setup.cvc | more` with more ended before the output came.
    // A drive path: a word starting with / is an option on Windows.
    const std::filesystem::path data(CORVANE_TEST_DATA);
    std::vector<std::string> arguments{"--no-log", "export"};
    arguments.push_back(std::filesystem::absolute(data / "worked-example.cvc").string());
    CChild child(arguments, 0, true);
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Finish(20s), std::optional<DWORD>(1));
    EXPECT_EQ(child.Err(), "error: standard output: write failed\r\n");
}

}  // namespace
}  // namespace corvane
