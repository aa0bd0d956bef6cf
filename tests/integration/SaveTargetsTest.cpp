// Every writer of the programs against the names a save can meet: a read-only file, a FIFO,
// a device node, links to a file, to a device and to nothing, links and files planted by
// another user in a shared folder, a hard link, a read-only folder. The writers run as
// nobody, so permissions count as they do for an installer; what must stay is checked
// byte for byte and by kind.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "document/FileIo.h"
#include "document/Setup.h"
#include "document/SetupFile.h"
#include "document/SetupJson.h"
#include "sim/SimConfigStore.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

// Conventional Linux ids of nobody and its group, given as numbers, so a forked writer can take
// them on without looking anything up in the user database.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
constexpr uid_t kOtherUser = 4242;  // the one who plants things in the shared folder
// What PutFile writes into every file it makes. A check that still reads this text shows that the
// save left that file alone.
const std::string kOld = "old content\n";

// The values set here are the ones the looksRight checks in Writers() search for, such as "Lobby"
// and a splitters value of 2. Change both together.
CSetup SampleSetup() {
    CSetup setup;
    setup.settings[kSettingAudioClass] = 1;
    setup.settings[kSettingSplitters] = 2;
    setup.zoneNames[0] = "Lobby";
    return setup;
}

// One shape for the result of a forked writer and of a tool run, so the table test can judge both
// alike. On failure error holds the writer's own message or a note from the helpers here, such as
// a time-out.
struct WriteResult {
    bool written = false;
    std::string error;
};

// Runs write in a child as nobody, at most 10 s: a writer that waits on a FIFO shows as a
// time-out instead of hanging the test.
WriteResult RunAsNobody(const std::function<bool(std::string&)>& write) {
    // The child answers over this pipe with one byte, '1' for saved or '0' for not, followed by
    // the error text, as in "0cannot become nobody". The parent must close its own copy of the
    // write end, or its reads would never see the end of the data.
    int fds[2];
    if (::pipe(fds) != 0) return {false, "no pipe"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string error;
        // The order matters: groups and group id can only be given up while the process is still
        // root, so the user id goes last. Real, effective and saved ids are all set, which leaves
        // no way back to root. If a step fails, write is not called, as it would otherwise run
        // with rights that make the permission cases meaningless.
        bool ok = ::setgroups(0, nullptr) == 0 && ::setresgid(kNogroup, kNogroup, kNogroup) == 0 &&
                  ::setresuid(kNobody, kNobody, kNobody) == 0;
        if (!ok) error = "cannot become nobody";
        if (ok) ok = write(error);
        // The child leaves through _exit, so it neither runs the exit handlers nor flushes the
        // output buffers it inherited from the test process by fork.
        const std::string message = (ok ? "1" : "0") + error;
        (void)!::write(fds[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string message;
    // One deadline for the whole exchange rather than one per read: each turn of the loop waits
    // only for what remains, so a child that sends its answer in bits gets no extra time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        pollfd pfd{fds[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The remaining time is cut to whole milliseconds, so with 0.4 ms left the count is 0 and
        // the wait ends. A poll that returns 0 (time over) or -1 (error) is handled the same way.
        if (left.count() <= 0 || ::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) {
            ::kill(pid, SIGKILL);
            // Replaces whatever had arrived so far. The leading '0' makes the split at the end of
            // the function report a failed write.
            message = "0timed out: the writer hung";
            break;
        }
        char buffer[512];
        // When the child exits, its end of the pipe closes, poll wakes up, and read returns 0,
        // which ends the loop normally.
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        message.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    // Reaps the child on both paths, after a normal end and after the kill, so that no zombie
    // process stays behind.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that died before it could answer leaves the message empty; this return also keeps
    // message[0] below within bounds.
    if (message.empty()) return {false, "(the writer said nothing)"};
    return {message[0] == '1', message.substr(1)};
}

// Gives RunAsNobody the form of Writer::write: a bool result with the text in an out parameter.
// error is overwritten on success too.
bool RunAsNobodyOk(const std::function<bool(std::string&)>& write, std::string& error) {
    const WriteResult result = RunAsNobody(write);
    error = result.error;
    return result.written;
}

// The command-line tool as nobody; what it said on standard error without "error: ".
WriteResult RunToolAsNobody(const std::vector<std::string>& args, const fs::path& state) {
    // setpriv takes on the same ids as RunAsNobody and then executes the tool in its own place, so
    // the exit status and standard error are the tool's.
    std::vector<std::string> all = {"--reuid=" + std::to_string(kNobody),
                                    "--regid=" + std::to_string(kNogroup), "--clear-groups",
                                    CORVANE_CLI_PATH};
    all.insert(all.end(), args.begin(), args.end());
    const ProgramResult run = RunProgram("/usr/bin/setpriv", all,
                                         {"XDG_STATE_HOME=" + state.string(), "HOME=/nonexistent"},
                                         std::chrono::seconds(20));
    // A negative exit code is taken as a run that did not end within the 20 s, and gets the same
    // wording as a hung forked writer.
    if (run.exitCode < 0) return {false, "timed out: the writer hung"};
    std::string error = run.err;
    // Cuts the 7 characters of "error: " and the final newline, so "error: /d/t.cvc: cannot save
    // the file" becomes a text that starts with the path. The table test can then apply one prefix
    // check to the tool and to the forked writers.
    if (error.rfind("error: ", 0) == 0) error.erase(0, 7);
    if (!error.empty() && error.back() == '\n') error.pop_back();
    // Refusals must be a single line. With more, the text no longer starts with the target path,
    // so the prefix check of a refused row fails and prints everything the tool said.
    if (error.find('\n') != std::string::npos) error = "more than one line: " + run.err;
    return {run.exitCode == 0, error};
}

// One way to produce a file, crossed with every kind of target. write returns whether the save
// succeeded and fills error; looksRight judges the content by what SampleSetup put in.
struct Writer {
    std::string name;
    // Becomes the end of the target's name. The two report entries run the same command with the
    // same options, so the extension alone decides between HTML and PDF.
    std::string extension;
    // The tool's commands read an input; the name of a copy of it in a folder (empty: none).
    std::string inputName;
    std::function<bool(const std::string& input, const std::string& path, std::string& error)>
        write;
    std::function<bool(const std::string& content)> looksRight;
};

std::vector<Writer> Writers(const fs::path& state) {
    // The exact bytes expected of a saved setup. The import entry compares against them as well,
    // so a setup that went through JSON must come back byte for byte.
    const std::string setupBytes = [] {
        const auto bytes = SerializeSetup(SampleSetup());
        return std::string(bytes.begin(), bytes.end());
    }();
    // Builds a writer for one tool command. The inner lambda holds copies of state and command
    // because it outlives this call inside the returned vector.
    const auto tool = [state](const std::string& command) {
        return [state, command](const std::string& input, const std::string& path,
                                std::string& error) {
            // Since --force is given every time, a refusal in the table cannot be due to its
            // absence.
            const WriteResult result =
                RunToolAsNobody({command, input, "-o", path, "--force"}, state);
            error = result.error;
            return result.written;
        };
    };
    return {
        {"setup file (Save, backups)", ".cvc", "",
         [](const std::string&, const std::string& path, std::string& error) {
             // The lambda may capture by reference, as RunAsNobodyOk returns only after the child
             // has ended. The child fills its own copy of e, which reaches error here through the
             // pipe.
             return RunAsNobodyOk(
                 [&](std::string& e) { return WriteSetupFile(path, SampleSetup(), e); }, error);
         },
         [setupBytes](const std::string& content) { return content == setupBytes; }},
        {"simulator store", ".zcsim", "",
         [](const std::string&, const std::string& path, std::string& error) {
             return RunAsNobodyOk(
                 [&](std::string& e) { return SaveConfigJson(path, SampleSetup(), e); }, error);
         },
         [](const std::string& content) {
             // A looser test than for setup files: the text must open a JSON object and hold the
             // splitters value from SampleSetup.
             return content.rfind("{", 0) == 0 &&
                    content.find("\"splitters\": 2") != std::string::npos;
         }},
        {"corvane export", ".json", "in.cvc", tool("export"),
         [](const std::string& content) {
             return content.find("\"name\": \"Lobby\"") != std::string::npos;
         }},
        {"corvane import", ".cvc", "in.json", tool("import"),
         [setupBytes](const std::string& content) { return content == setupBytes; }},
        {"corvane report (HTML)", ".html", "in.cvc", tool("report"),
         [](const std::string& content) { return content.find("Lobby") != std::string::npos; }},
        {"corvane report (PDF)", ".pdf", "in.cvc", tool("report"),
         [](const std::string& content) { return content.rfind("%PDF-", 0) == 0; }},
    };
}

enum class Outcome { kWritten, kRefused };

// The test process itself stays root, which it needs to make targets for several owners and to
// read every result; only the writers run as nobody.
class SaveTargets : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to make files of other users and to run as nobody";
        ASSERT_FALSE(m_temp.Path().empty());
        m_dir = m_temp.Path();
        fs::permissions(m_dir, fs::perms::all);  // nobody must reach what lies below
    }
    void TearDown() override {
        // Runs while m_temp still exists, so the mounts are gone before the folder object below
        // them is destroyed. MNT_DETACH takes a mount out of the tree even if something still uses
        // it.
        for (const fs::path& mount : m_mounts) ::umount2(mount.c_str(), MNT_DETACH);
    }

    // A folder the writer (nobody) owns and may write.
    fs::path OwnFolder(const std::string& name, mode_t mode = 0755) {
        const fs::path folder = m_dir / name;
        fs::create_directory(folder);
        // These helpers return a value, which rules out the ASSERT macros, so a failure is
        // recorded with EXPECT and the case goes on.
        EXPECT_EQ(::chown(folder.c_str(), kNobody, kNogroup), 0);
        // Set separately because the umask would trim the mode given at creation; chmod applies it
        // exactly.
        EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
        return folder;
    }
    // A folder where everybody may add names and only a name's owner may remove it.
    fs::path SharedFolder(const std::string& name) {
        const fs::path folder = m_dir / name;
        fs::create_directory(folder);
        // Mode 01777 is the sticky, world-writable mode usual for /tmp. The folder stays root's,
        // so neither nobody nor kOtherUser can remove the other's names through owning the folder.
        EXPECT_EQ(::chmod(folder.c_str(), 01777), 0);
        return folder;
    }
    static void PutFile(const fs::path& path, uid_t owner, mode_t mode) {
        // The temporary stream closes at the end of this statement, so the content is written
        // before owner and mode change.
        std::ofstream(path, std::ios::binary) << kOld;
        EXPECT_EQ(::chown(path.c_str(), owner, owner), 0);
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    }
    // The target is stored as given: a relative one is resolved from the link's folder. lchown
    // changes the owner of the link itself, where chown would follow it and fail on a dangling
    // one.
    static void PutLink(const fs::path& link, const fs::path& to, uid_t owner) {
        fs::create_symlink(to, link);
        EXPECT_EQ(::lchown(link.c_str(), owner, owner), 0);
    }
    // A device node like /dev/null on a tmpfs in a mount namespace of this test's own, so a
    // writer that replaced it could not touch the system's.
    bool PutDevice(const fs::path& folder, const std::string& name, std::string& why) {
        if (!m_privateMounts) {
            // Done once per fixture, however many devices are made. Marking the whole tree private
            // is needed as well, since under shared propagation a mount made here would still
            // appear in the original namespace. Writers started later inherit this namespace and
            // so see the device.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
                why = std::string("no private mount namespace: ") + std::strerror(errno);
                return false;
            }
            m_privateMounts = true;
        }
        // Mode 0777 lets nobody remove and replace names here, so folder permissions alone would
        // not protect the node. No mount flags are set, so device nodes work here even if the
        // temporary folder lies on a file system mounted nodev.
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "mode=0777") != 0) {
            why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return false;
        }
        // Recorded before the node is made, so TearDown unmounts the tmpfs even if mknod fails.
        m_mounts.push_back(folder);
        const fs::path node = folder / name;
        if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
            why = std::string("cannot make a device node: ") + std::strerror(errno);
            return false;
        }
        return true;
    }

    CTempFolder m_temp;
    fs::path m_dir;
    std::vector<fs::path> m_mounts;
    // Set only after both the new namespace and the private remount have succeeded.
    bool m_privateMounts = false;
};

// symlink_status does not follow links, so a link counts as a link whatever it points to. A
// missing path gives another type and so false, without throwing.
bool IsKind(const fs::path& path, fs::file_type type) {
    std::error_code ignored;
    return fs::symlink_status(path, ignored).type() == type;
}

// Crosses each writer with each row of targets. For a pair, make builds the target as root, the
// writer runs as nobody, the result and message are compared with the row, and check looks at what
// is on disk. A new row or writer is picked up by the loops without further code.
TEST_F(SaveTargets, EachWriterRefusesWhatItMayNotReplaceAndWritesThroughOwnLinks) {
    struct Row {
        std::string name;
        // Makes the target and returns the name the writer is given; checks after the write.
        std::function<fs::path(const fs::path& folder, const std::string& ext)> make;
        // For refused rows the loop also checks the message; for written rows errorPart is unused
        // and left empty.
        Outcome outcome;
        std::string errorPart;  // in the error after "PATH: cannot save the file"
        std::function<void(const fs::path& folder, const std::string& ext,
                           const std::function<bool(const std::string&)>& looksRight)>
            check;
    };
    // The device rows store the reason here and return an empty path when no node can be made; the
    // loop prints it and skips the case.
    std::string deviceProblem;
    const std::vector<Row> rows = {
        {"read-only file (0444)",
         [&](const fs::path& folder, const std::string& ext) {
             // The folder is writable, so renaming a new file over this one would succeed. The
             // refusal has to come from the file's own mode, as the expected message about opening
             // it shows.
             PutFile(folder / ("t" + ext), kNobody, 0444);
             return folder / ("t" + ext);
         },
         Outcome::kRefused, " (opening it for writing): Permission denied",
         [](const fs::path& folder, const std::string& ext, auto&) {
             EXPECT_EQ(ReadTextFile(folder / ("t" + ext)), kOld);
             EXPECT_EQ(fs::status(folder / ("t" + ext)).permissions(),
                       fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         }},
        {"FIFO",
         [&](const fs::path& folder, const std::string& ext) {
             // Opening a FIFO for writing normally blocks until a reader comes, and none does
             // here; this is the row the time limits above are for.
             EXPECT_EQ(::mkfifo((folder / ("t" + ext)).c_str(), 0666), 0);
             return folder / ("t" + ext);
         },
         Outcome::kRefused, ": it is a FIFO (named pipe), not a regular file; it is never replaced",
         [](const fs::path& folder, const std::string& ext, auto&) {
             EXPECT_TRUE(IsKind(folder / ("t" + ext), fs::file_type::fifo));
         }},
        {"device node",
         [&](const fs::path& folder, const std::string& ext) {
             if (!PutDevice(folder, "t" + ext, deviceProblem)) return fs::path();
             return folder / ("t" + ext);
         },
         Outcome::kRefused, ": it is a device, not a regular file; it is never replaced",
         [](const fs::path& folder, const std::string& ext, auto&) {
             EXPECT_TRUE(IsKind(folder / ("t" + ext), fs::file_type::character));
         }},
        {"link to a device node",
         [&](const fs::path& folder, const std::string& ext) {
             // The node lies in a sibling folder, for example "w0r3-dev" for the first writer, so
             // only the link is in the writer's folder. The expected error part matches the end of
             // that resolved path, "-dev/null", followed by the kind.
             const fs::path devices = m_dir / (folder.filename().string() + "-dev");
             fs::create_directory(devices);
             if (!PutDevice(devices, "null", deviceProblem)) return fs::path();
             PutLink(folder / ("t" + ext), devices / "null", kNobody);
             return folder / ("t" + ext);
         },
         Outcome::kRefused, "-dev/null, a device, not a regular file; it is never replaced",
         [&](const fs::path& folder, const std::string& ext, auto&) {
             EXPECT_TRUE(IsKind(folder / ("t" + ext), fs::file_type::symlink));
             EXPECT_TRUE(IsKind(m_dir / (folder.filename().string() + "-dev") / "null",
                                fs::file_type::character));
         }},
        {"own link to a regular file",
         [&](const fs::path& folder, const std::string& ext) {
             // Mode 0640 differs from the common 0644, so the check below notices if the saved
             // file does not keep the old file's permissions.
             PutFile(folder / ("real" + ext), kNobody, 0640);
             // A relative target: it must be resolved from the link's folder, not from the
             // writer's working directory.
             PutLink(folder / ("t" + ext), "real" + ext, kNobody);
             return folder / ("t" + ext);
         },
         Outcome::kWritten, "",
         [](const fs::path& folder, const std::string& ext, const auto& looksRight) {
             // The link must survive and the new content must be in the file it names; replacing
             // the link with a regular file would fail here.
             EXPECT_TRUE(IsKind(folder / ("t" + ext), fs::file_type::symlink));
             EXPECT_TRUE(looksRight(ReadTextFile(folder / ("real" + ext))));
             EXPECT_EQ(fs::status(folder / ("real" + ext)).permissions(),
                       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         }},
        {"dangling link",
         [&](const fs::path& folder, const std::string& ext) {
             // Even the folder of the target is missing, so the check can also show that no folder
             // was created along the way.
             PutLink(folder / ("t" + ext), folder / "gone" / ("x" + ext), kNobody);
             return folder / ("t" + ext);
         },
         Outcome::kRefused, ", which does not exist; the link is not followed",
         [](const fs::path& folder, const std::string& ext, auto&) {
             EXPECT_TRUE(IsKind(folder / ("t" + ext), fs::file_type::symlink));
             EXPECT_FALSE(fs::exists(folder / "gone"));
         }},
        {"link planted by another user in a shared folder",
         [&](const fs::path& folder, const std::string& ext) {
             // The victim belongs to nobody and is writable, so its own permissions would let the
             // save through. What calls for refusal is who owns the link.
             PutFile(folder / ("victim" + ext), kNobody, 0644);
             const fs::path shared = SharedFolder(folder.filename().string() + "-tmp");
             PutLink(shared / ("t" + ext), folder / ("victim" + ext), kOtherUser);
             return shared / ("t" + ext);
         },
         Outcome::kRefused, "belongs to another user in a shared folder and is not followed",
         [&](const fs::path& folder, const std::string& ext, auto&) {
             EXPECT_EQ(ReadTextFile(folder / ("victim" + ext)), kOld);
             EXPECT_TRUE(IsKind(m_dir / (folder.filename().string() + "-tmp") / ("t" + ext),
                                fs::file_type::symlink));
         }},
        {"own link in a shared folder",
         [&](const fs::path& folder, const std::string& ext) {
             // The same layout as the row before, except that nobody owns the link; that alone
             // turns the expected outcome from refused to written.
             PutFile(folder / ("mine" + ext), kNobody, 0644);
             const fs::path shared = SharedFolder(folder.filename().string() + "-tmp");
             PutLink(shared / ("t" + ext), folder / ("mine" + ext), kNobody);
             return shared / ("t" + ext);
         },
         Outcome::kWritten, "",
         [](const fs::path& folder, const std::string& ext, const auto& looksRight) {
             EXPECT_TRUE(looksRight(ReadTextFile(folder / ("mine" + ext))));
         }},
        {"another user's file in a shared folder",
         [&](const fs::path& folder, const std::string& ext) {
             const fs::path shared = SharedFolder(folder.filename().string() + "-tmp");
             // Mode 0666 lets everybody write the content, so the refusal rests on the owner and
             // the shared folder, not on the file's mode.
             PutFile(shared / ("t" + ext), kOtherUser, 0666);
             return shared / ("t" + ext);
         },
         Outcome::kRefused, ": it is a file of another user in a shared folder; it is not replaced",
         [&](const fs::path& folder, const std::string& ext, auto&) {
             EXPECT_EQ(ReadTextFile(m_dir / (folder.filename().string() + "-tmp") / ("t" + ext)),
                       kOld);
         }},
        {"file with a second hard link",
         [&](const fs::path& folder, const std::string& ext) {
             PutFile(folder / ("t" + ext), kNobody, 0644);
             fs::create_hard_link(folder / ("t" + ext), folder / ("other" + ext));
             return folder / ("t" + ext);
         },
         Outcome::kWritten, "",
         [](const fs::path& folder, const std::string& ext, const auto& looksRight) {
             // The saved name is a new file; the other name keeps what it held.
             EXPECT_TRUE(looksRight(ReadTextFile(folder / ("t" + ext))));
             EXPECT_EQ(ReadTextFile(folder / ("other" + ext)), kOld);
             // The count is back to 1 because the saved name now refers to a different file.
             EXPECT_EQ(fs::hard_link_count(folder / ("other" + ext)), 1u);
         }},
        {"writable file in a read-only folder",
         [&](const fs::path& folder, const std::string& ext) {
             // The file goes in before the folder loses its write permission. It stays writable
             // itself, so only the folder stands in the way. The loop sets the folder back to 0755
             // after the check.
             PutFile(folder / ("t" + ext), kNobody, 0644);
             ::chmod(folder.c_str(), 0555);
             return folder / ("t" + ext);
         },
         Outcome::kRefused,
         " must be writable to save here, since the new file is written beside the old one and "
         "then takes its place (Permission denied)",
         [](const fs::path& folder, const std::string& ext, auto&) {
             EXPECT_EQ(ReadTextFile(folder / ("t" + ext)), kOld);
             // The exact listing also shows that no temporary file was left beside the target.
             EXPECT_EQ(SortedEntries(folder), std::vector<std::string>{"t" + ext});
         }},
        {"the input itself",
         // Stands for the command's input (see below); only the tool's commands have one.
         [&](const fs::path& folder, const std::string&) { return folder / "input"; },
         Outcome::kRefused, " is the input file itself; write to another file",
         [&](const fs::path& folder, const std::string&, auto&) {
             // The check is not told which writer ran, so it accepts either prepared input: export
             // and report read in.cvc, import reads in.json.
             const std::string now = ReadTextFile(folder / "input");
             EXPECT_TRUE(now == ReadTextFile(m_dir / "inputs" / "in.cvc") ||
                         now == ReadTextFile(m_dir / "inputs" / "in.json"));
         }},
        {"new file",
         [&](const fs::path& folder, const std::string& ext) { return folder / ("t" + ext); },
         Outcome::kWritten, "",
         [](const fs::path& folder, const std::string& ext, const auto& looksRight) {
             EXPECT_TRUE(looksRight(ReadTextFile(folder / ("t" + ext))));
             EXPECT_EQ(SortedEntries(folder), std::vector<std::string>{"t" + ext});
         }},
    };

    // The tool's inputs, readable by nobody; the state folder is nobody's own.
    const fs::path inputs = OwnFolder("inputs");
    // Both inputs hold the same sample setup, one as a setup file and one as JSON, so the
    // looksRight checks fit every command.
    const auto setupBytes = SerializeSetup(SampleSetup());
    std::ofstream(inputs / "in.cvc", std::ios::binary)
        .write(reinterpret_cast<const char*>(setupBytes.data()),
               static_cast<std::streamsize>(setupBytes.size()));
    std::ofstream(inputs / "in.json", std::ios::binary) << SetupToJson(SampleSetup());
    // Only its owner may enter this folder, and the tool runs as that owner, so it can keep its
    // state there.
    const fs::path state = OwnFolder("state", 0700);

    int cases = 0, refused = 0;
    const std::vector<Writer> writers = Writers(state);
    for (std::size_t w = 0; w < writers.size(); ++w) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const Writer& writer = writers[w];
            const Row& row = rows[r];
            // Found by its name, so renaming the row above without this line would turn off its
            // special handling.
            const bool inputItself = row.name == "the input itself";
            // The forked writers read no input and have nothing to confuse with the target; they
            // skip this row without being counted.
            if (inputItself && writer.inputName.empty()) continue;
            SCOPED_TRACE(writer.name + " / " + row.name);
            // A fresh folder for each pair, such as "w2r5", so nothing left by one case can affect
            // another. Rows that need a second folder derive its name from this one.
            const fs::path folder = OwnFolder("w" + std::to_string(w) + "r" + std::to_string(r));
            const fs::path target = row.make(folder, writer.extension);
            if (target.empty()) {
                std::printf("[ skipped  ] %s / %s: %s\n", writer.name.c_str(), row.name.c_str(),
                            deviceProblem.c_str());
                continue;
            }
            fs::path input = writer.inputName.empty() ? fs::path() : inputs / writer.inputName;
            if (inputItself) {
                // The row's make only named the target. The copy creates it, and input then names
                // the same file, leaving the shared original untouched for later cases.
                fs::copy_file(input, target);
                input = target;
            }
            std::string error;
            const bool written = writer.write(input.string(), target.string(), error);
            ++cases;
            if (row.outcome == Outcome::kWritten) {
                EXPECT_TRUE(written) << error;
            } else {
                ++refused;
                EXPECT_FALSE(written);
                // rfind with position 0 matches only at the start. The message must open with the
                // path the writer was given, not with the one a link leads to. For the input
                // itself the path is followed directly by the row's text, so the prefix is the
                // path alone.
                EXPECT_EQ(
                    error.rfind(target.string() + (inputItself ? "" : ": cannot save the file"), 0),
                    0u)
                    << error;
                EXPECT_NE(error.find(row.errorPart), std::string::npos) << error;
            }
            // Runs whatever the expectations above found, so a failed case also reports the state
            // of the disk.
            row.check(folder, writer.extension, writer.looksRight);
            ::chmod(folder.c_str(), 0755);
        }
    }
    // With 6 writers and 13 rows there are 78 pairs. Two forked writers skip the input row, which
    // leaves 76 cases, 52 of them refused, when device nodes can be made; skipped device cases
    // lower both figures.
    std::printf("[ figures  ] %d writer/target cases as nobody, %d refused\n", cases, refused);
}

}  // namespace
}  // namespace corvane::test
