#pragma once
// What every corvane command that talks to the Zone Controller shares: the device options,
// the device backend they choose, the terminal's message boxes and output list, and the
// controller link with a small loop that handles what the link posts.
//
// Use, on one thread (this thread plays the user-interface thread of the desktop program):
//   DeviceOptions options;  AddDeviceOptions(*sub, options);
//   ... in the callback:
//   CDeviceSession session(options);
//   std::string reason;
//   if (!session.WaitConnected(reason)) { report reason; exit 1 }
//   session.Send(payload, length);
//   while (InboundItem item = session.NextItem(session.Wait())) { ... }
// The destructor stops the link and waits for its thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>

#include "cli/LoggedMessageBox.h"
#include "link/InboundItem.h"
#include "platform/TerminalMessageBox.h"
#include "ui/FramePoster.h"
#include "ui/OutputList.h"

namespace CLI {
class App;
}

namespace corvane {
class CControllerLink;
class CInterruptCatcher;
class ID2xx;
}  // namespace corvane

namespace corvane::cli {

struct DeviceOptions {
    std::string port;        // --port PATH
    bool simulator = false;  // --simulator
    double waitSeconds = 5;  // --wait SECONDS
    // The link's period in ms; 0: CDeviceSession::kPeriodMs. Long runs in tests go faster.
    std::uint32_t periodMs = 0;
    // Ctrl+C and SIGTERM end the waits when given (the program gives its catcher).
    const CInterruptCatcher* interrupts = nullptr;
    // --json: the command prints one JSON document; output lines only go to the log.
    bool json = false;
    // Where "waiting for the Zone Controller on PORT..." goes, once, when the controller does
    // not connect at once; null: nowhere (the program gives standard error when it is a
    // terminal).
    std::ostream* waitingNotice = nullptr;
};

// Thrown out of a session's waits when the user interrupted the command; the command's own
// clean-up runs as the exception passes.
struct CommandInterrupted {
    int exitStatus;    // 130, 143
    std::string name;  // "SIGINT", "SIGTERM"
};

// Adds --port PATH, --simulator (the two exclude each other) and --wait SECONDS to command.
void AddDeviceOptions(CLI::App& command, DeviceOptions& options);
// The same three for the program's own help, where they may also be given: a heading line,
// then one line each, laid out as the help lays out options.
std::string DeviceOptionsHelp();

// Output-list lines on standard output; each also goes to the activity log.
class CStdoutOutputList : public IOutputList {
  public:
    // printing false: lines go to the log only (a command that prints JSON instead).
    explicit CStdoutOutputList(std::ostream& out, bool printing = true);
    void AddOutputLine(const std::string& line) override;

  private:
    std::ostream& m_out;
    bool m_bPrinting;
    std::mutex m_mutex;
};

class CDeviceSession {
  public:
    // The link ticks faster than the desktop program's 250 ms so a command stays snappy.
    static constexpr std::uint32_t kPeriodMs = 50;

    // Chooses the device: --simulator: the in-process simulated controller; --port PATH;
    // else the environment variable CORVANE_PORT; else the first FTDI serial port.
    explicit CDeviceSession(const DeviceOptions& options);
    // With a device of the caller's choosing (tests).
    CDeviceSession(const DeviceOptions& options, std::unique_ptr<ID2xx> device);
    ~CDeviceSession();

    CDeviceSession(const CDeviceSession&) = delete;
    CDeviceSession& operator=(const CDeviceSession&) = delete;

    // Starts the link (first call only) and waits until it reports the controller connected,
    // at most --wait. false with the reason otherwise: why the port could not be opened
    // ("no FTDI serial port found", permission denied with the group hint, in use), or that
    // the port never opened within the wait.
    bool WaitConnected(std::string& reason);

    // Frames and sends a payload through the link (refused, with the link's own box, while
    // the controller is not connected). Bytes written, or 0.
    std::size_t Send(const std::uint8_t* payload, std::size_t length);

    // The next inbound item, waiting at most timeout for one; null when none came, and at
    // once when the controller went away with nothing left queued. Connection changes posted
    // meanwhile are handled (the controller-detected flag follows them and they are logged).
    // Both waits throw CommandInterrupted once the user interrupted the command.
    InboundItem NextItem(std::chrono::milliseconds timeout);

    // True while the link reports the controller connected.
    bool IsConnected() const;
    // Where the commands look for the controller: the port's path, "the first FTDI serial
    // port" or "the built-in simulator".
    const std::string& Where() const { return m_strPortName; }
    // The --wait value.
    std::chrono::milliseconds Wait() const { return m_wait; }
    // --json was given.
    bool Json() const { return m_bJson; }

    // For protocol commands: the link (as sender), the boxes (logged as they are shown; the
    // terminal's own to set --yes) and the lines.
    CControllerLink& Link() { return *m_link; }
    CTerminalMessageBox& MessageBox() { return m_messageBox; }
    IMessageBoxService& Boxes() { return m_loggedBoxes; }
    IOutputList& Output() { return m_output; }

    // Stops the link and waits for its thread; also done by the destructor.
    void Stop();

    // Work for the command's thread that other threads leave (the --frames lines): run each
    // time the session's waits wake and before NextItem hands on an item. Empty: none.
    void SetWakeJob(std::function<void()> job);
    // Any thread: wakes the session's wait so it runs the wake job soon.
    void Wake();

  private:
    // Wakes the session's loop for every message the link posts.
    class CPoster : public IFramePoster {
      public:
        void PostMessage(unsigned message) override;
        // Ends a wait in Take without a message.
        void Wake();
        // Waits until a message is there, a wake or the deadline; false without a message.
        bool Take(unsigned& message, std::chrono::steady_clock::time_point deadline);

      private:
        std::mutex m_mutex;
        std::condition_variable m_posted;
        std::deque<unsigned> m_messages;
        bool m_bWoken = false;
    };

    void Handle(unsigned message);
    // Throws CommandInterrupted once the user asked to stop.
    void ThrowIfInterrupted() const;
    // Takes the next posted message by deadline, looking at the interrupts now and then and
    // running the wake job whenever it wakes.
    bool Take(unsigned& message, std::chrono::steady_clock::time_point deadline);
    // The link's next item, the wake job run first when there is one.
    InboundItem Dequeue();

    std::chrono::milliseconds m_wait;
    bool m_bJson;
    std::uint32_t m_nPeriodMs;
    std::unique_ptr<ID2xx> m_device;
    const CInterruptCatcher* m_pInterrupts;
    std::ostream* m_pWaitingNotice;
    std::string m_strPortName;  // for the waiting and listening notices
    CTerminalMessageBox m_messageBox;
    CLoggedMessageBox m_loggedBoxes{m_messageBox};
    CStdoutOutputList m_output;
    CPoster m_poster;
    std::unique_ptr<CControllerLink> m_link;
    std::function<void()> m_wakeJob;
    bool m_bStarted = false;
};

}  // namespace corvane::cli
