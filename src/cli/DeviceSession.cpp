#include "cli/DeviceSession.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "document/Latin1.h"
#include "link/ControllerLink.h"
#include "log/LogFile.h"
#include "log/LogText.h"
#include "platform/D2xx.h"
#include "platform/Interrupts.h"
#include "platform/SerialD2xx.h"
#include "sim/DeviceChoice.h"

namespace corvane::cli {

namespace {

DeviceChoice Chosen(const DeviceOptions& options) {
    return GivenDeviceChoice(options.simulator, options.port).value_or(DeviceChoice{});
}

// Longer waits are refused: a deadline that far out would overflow the clock.
constexpr double kMaxWaitSeconds = 24 * 60 * 60;

std::chrono::milliseconds ToMilliseconds(double seconds) {
    // The option's check keeps seconds in range; a caller setting the field directly is held
    // to it here, so the conversion below never overflows.
    if (!(seconds > 0.0)) return std::chrono::milliseconds(0);  // also NaN
    seconds = std::min(seconds, kMaxWaitSeconds);
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0 + 0.5));
}

// A number of seconds from 0 to a day; NaN and infinity are refused too.
std::string CheckWaitSeconds(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !(value >= 0.0 && value <= kMaxWaitSeconds))
        return "seconds from 0 to 86400 expected, not " + text;
    return {};
}

constexpr const char* kPortHelp =
    "Serial port of the Zone Controller (default: $CORVANE_PORT, else the first FTDI serial port)";
constexpr const char* kSimulatorHelp = "Talk to the built-in simulated Zone Controller";
constexpr const char* kWaitHelp =
    "Seconds to wait for the controller, and for each reply (default 5)";

}  // namespace

void AddDeviceOptions(CLI::App& command, DeviceOptions& options) {
    auto* port = command.add_option("-p,--port", options.port, kPortHelp);
    port->type_name("PATH");
    auto* simulator = command.add_flag("--simulator", options.simulator, kSimulatorHelp);
    port->excludes(simulator);
    command.add_option("--wait", options.waitSeconds, kWaitHelp)
        ->check(CLI::Validator(CheckWaitSeconds, "SECONDS"))
        ->option_text("SECONDS");  // the placeholder once, not SECONDS:SECONDS
}

std::string DeviceOptionsHelp() {
    std::string text =
        "Options of the commands that talk to the controller, also before the command "
        "(corvane --simulator firmware):\n";
    for (const auto& [name, help] : {std::pair{"-p,--port PATH", kPortHelp},
                                     {"--simulator", kSimulatorHelp},
                                     {"--wait SECONDS", kWaitHelp}}) {
        std::string line = std::string("  ") + name;
        line.resize(30, ' ');  // the column CLI11 gives its own options
        text += line + help + "\n";
    }
    return text;
}

CStdoutOutputList::CStdoutOutputList(std::ostream& out, bool printing)
    : m_out(out), m_bPrinting(printing) {}

namespace {

// Lines may carry bytes straight from the controller (serial letters, diagnostic texts). One
// output-list line is one line of standard output, so a script can trust its lines: control
// bytes, line feeds and carriage returns included, are written as \xNN (nor can a stray ESC
// drive the user's terminal), and a backslash as \\, so a text holding "\x0a" itself is not
// read as a line feed. Bytes above 0x7F are Latin-1, as the desktop program shows them. The
// controller begins its texts with a line feed, to start a line on its own terminal; here
// each line starts one anyway, so line feeds at the very start are left out.
std::string PrintableLine(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    const std::size_t start = std::min(line.find_first_not_of('\n'), line.size());
    for (const unsigned char c : std::string_view(line).substr(start)) {
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            AppendLatin1AsUtf8(out, c);
        }
    }
    return out;
}

}  // namespace

void CStdoutOutputList::AddOutputLine(const std::string& line) {
    if (m_bPrinting) {
        // One write per line, so a frame line printed meanwhile never lands inside it.
        const std::string printed = PrintableLine(line) + '\n';
        std::lock_guard guard(m_mutex);
        m_out.write(printed.data(), static_cast<std::streamsize>(printed.size()));
        m_out.flush();
    }
    g_LogFile.LogMsg("%s", LoggableText(line).c_str());
}

void CDeviceSession::CPoster::PostMessage(unsigned message) {
    {
        std::lock_guard guard(m_mutex);
        m_messages.push_back(message);
    }
    m_posted.notify_one();
}

void CDeviceSession::CPoster::Wake() {
    {
        std::lock_guard guard(m_mutex);
        m_bWoken = true;
    }
    m_posted.notify_one();
}

bool CDeviceSession::CPoster::Take(unsigned& message,
                                   std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(m_mutex);
    m_posted.wait_until(lock, deadline, [this] { return !m_messages.empty() || m_bWoken; });
    m_bWoken = false;
    if (m_messages.empty()) return false;
    message = m_messages.front();
    m_messages.pop_front();
    return true;
}

CDeviceSession::CDeviceSession(const DeviceOptions& options)
    : CDeviceSession(options, MakeDevice(Chosen(options))) {}

CDeviceSession::CDeviceSession(const DeviceOptions& options, std::unique_ptr<ID2xx> device)
    : m_wait(ToMilliseconds(options.waitSeconds)),
      m_bJson(options.json),
      m_nPeriodMs(options.periodMs != 0 ? options.periodMs : kPeriodMs),
      m_device(std::move(device)),
      m_pInterrupts(options.interrupts),
      m_pWaitingNotice(options.waitingNotice),
      m_strPortName(DeviceChoiceName(Chosen(options))),
      m_output(std::cout, !options.json),
      m_link(std::make_unique<CControllerLink>(*m_device, m_poster, m_loggedBoxes)) {}

CDeviceSession::~CDeviceSession() {
    Stop();
}

void CDeviceSession::Stop() {
    if (!m_link || !m_bStarted) return;
    m_link->RequestStop();
    m_link->WaitStopped(std::chrono::seconds(5));
    m_bStarted = false;
}

void CDeviceSession::Handle(unsigned message) {
    // As the main frame does: the flag follows the link's notices, which are logged.
    if (message == WM_CONTROLLER_CONNECTED) {
        m_link->SetControllerDetected(1);
        g_LogFile.LogMsg("%s, line %d: (next)", __FILE__, __LINE__);
        g_LogFile.LogMsg("%s", "Zone controller is connected.");
    }
    if (message == WM_CONTROLLER_DISCONNECTED) {
        m_link->SetControllerDetected(0);
        g_LogFile.LogMsg("%s, line %d: (next)", __FILE__, __LINE__);
        g_LogFile.LogMsg("%s", "Zone controller is NOT connected.");
    }
    if (message == WM_CONTROLLER_FAILED) {
        const std::string failure = m_link->TakeFailure();
        if (!failure.empty()) m_loggedBoxes.MessageBox(failure, MB_OK | MB_ICONHAND);
    }
}

void CDeviceSession::ThrowIfInterrupted() const {
    if (m_pInterrupts == nullptr || m_pInterrupts->ExitStatus() == 0) return;
    throw CommandInterrupted{m_pInterrupts->ExitStatus(), m_pInterrupts->Name()};
}

bool CDeviceSession::Take(unsigned& message, std::chrono::steady_clock::time_point deadline) {
    // A signal cannot wake the poster's wait, so the wait goes in short slices.
    constexpr std::chrono::milliseconds kSlice{100};
    for (;;) {
        ThrowIfInterrupted();
        if (m_wakeJob) m_wakeJob();
        const auto until = std::min(deadline, std::chrono::steady_clock::now() + kSlice);
        if (m_poster.Take(message, until)) return true;
        if (std::chrono::steady_clock::now() >= deadline) {
            ThrowIfInterrupted();
            return false;
        }
    }
}

void CDeviceSession::SetWakeJob(std::function<void()> job) {
    m_wakeJob = std::move(job);
}

void CDeviceSession::Wake() {
    m_poster.Wake();
}

InboundItem CDeviceSession::Dequeue() {
    InboundItem item = m_link->Dequeue();
    // The link tells its observer of a frame before it queues the item, so this writes the
    // item's own frame line too, before any line its handler adds.
    if (item && m_wakeJob) m_wakeJob();
    return item;
}

bool CDeviceSession::WaitConnected(std::string& reason) {
    if (!m_bStarted) {
        if (!m_link->Start(m_nPeriodMs)) {
            reason = "cannot start the controller link";
            return false;
        }
        m_bStarted = true;
    }
    const auto now = std::chrono::steady_clock::now();
    const auto deadline = now + m_wait;
    // A controller that connects at once needs no note; one that takes longer gets it once.
    const auto noticeAt = now + std::chrono::milliseconds(300);
    bool noticeDue = m_pWaitingNotice != nullptr;
    while (!IsConnected()) {
        unsigned message = 0;
        const bool noticeFirst = noticeDue && noticeAt < deadline;
        if (!Take(message, noticeFirst ? noticeAt : deadline)) {
            if (noticeFirst) {
                *m_pWaitingNotice << "waiting for the Zone Controller on " << m_strPortName
                                  << "...\n"
                                  << std::flush;
                noticeDue = false;
                continue;
            }
            reason = m_link->OpenProblem();
            if (reason.empty()) reason = "the Zone Controller did not connect within the wait";
            if (reason == NoPortProblem()) {
                reason += ": " + NoPortChecks() +
                          "; corvane ports lists the bridges found, and --port PATH names one";
            }
            return false;
        }
        Handle(message);
    }
    return true;
}

std::size_t CDeviceSession::Send(const std::uint8_t* payload, std::size_t length) {
    return m_link->Send(payload, length);
}

InboundItem CDeviceSession::NextItem(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (InboundItem item = Dequeue()) return item;
        unsigned message = 0;
        if (!Take(message, deadline)) return Dequeue();
        Handle(message);
        // Once the controller went away no reply can come: the caller hears at once.
        if (message == WM_CONTROLLER_DISCONNECTED) return Dequeue();
    }
}

bool CDeviceSession::IsConnected() const {
    return m_link->IsControllerDetected() != 0;
}

}  // namespace corvane::cli
