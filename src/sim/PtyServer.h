#pragma once
// Runs the simulated Zone Controller on a pseudo-terminal: the program opens the terminal's
// slave side as if it were the USB serial port. Unplugging closes the master, so the program
// sees a hang-up; coming back opens a new terminal, announces its path and re-points the
// optional symlink. One thread, one poll loop; idle means blocked in poll.
//
// Requests are read only while the replies waiting to go out stay under a bound: a client
// that writes and never reads, or writes faster than the paced wire answers, finds its writes
// held as a serial line would hold them, and the server's memory stays flat. Nothing is
// dropped.
//
// Our own descriptor on the slave keeps the terminal alive between clients, so the kernel
// never sees a last close there: it would keep a client's exclusive flag (TIOCEXCL) after
// the client died without clearing it, and every later open would be refused. The server
// watches the slave's closes and clears the flag once no other process holds the slave, as a
// real USB serial port forgets it on its last close.

#include <chrono>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/SimWire.h"
#include "sim/ZoneControllerSim.h"

namespace corvane {

struct PtyServerOptions {
    SimSettings sim;
    // A symlink kept pointing at the current terminal (empty: none).
    std::string linkPath;
    // One line on the error stream per frame received or sent, and per plug change.
    bool trace = false;
};

class CPtyServer {
  public:
    // out receives the terminal's path, one line per plug-in, flushed at once; err the
    // trace and any problem.
    CPtyServer(PtyServerOptions options, std::ostream& out, std::ostream& err);
    ~CPtyServer();
    CPtyServer(const CPtyServer&) = delete;
    CPtyServer& operator=(const CPtyServer&) = delete;

    // Opens the first terminal and announces it; false with a reason.
    bool Start(std::string& error);
    // Serves until stopFd becomes readable (a signal arrived). Returns the exit status.
    int Run(int stopFd);

    // The current terminal's slave path; empty while unplugged.
    const std::string& SlavePath() const { return m_strSlavePath; }

    // Whether path may be taken as the --link name: free, or a stale link of this kind (to a
    // pseudo-terminal under /dev/pts that no process holds any more). Anything else (a live
    // simulator's link, the user's setup, a link to a file, a folder) is never replaced:
    // false with the reason. A link to ownTerminal (the caller's own, which may have been
    // given a stale link's number) counts as stale.
    static bool MayTakeLink(const std::string& path, std::string& error,
                            const std::string& ownTerminal = {});

  private:
    using TimePoint = std::chrono::steady_clock::time_point;

    bool OpenTerminal(std::string& error);
    void CloseTerminal();
    bool PointLink(std::string& error);
    void RemoveLink();
    bool Advance(TimePoint now);  // false when the terminal cannot come back
    bool TakesInput() const;
    void ReadInput(TimePoint now);
    void WatchClients();
    void ReadClientEvents();
    void WriteOutput(TimePoint now);
    std::optional<TimePoint> NextWake() const;
    void Trace(const std::string& line);
    void OnSimEvent(const SimEvent& event);

    PtyServerOptions m_options;
    std::ostream& m_out;
    std::ostream& m_err;
    CZoneControllerSim m_sim;
    CSimWire m_wire;
    std::unique_ptr<CSimPlugSchedule> m_plug;
    int m_nMaster = -1;
    int m_nKeeper = -1;  // our own slave descriptor: without one the master sees a hang-up
    int m_nWatch = -1;   // inotify on the slave: its closes by clients
    std::string m_strSlavePath;
    std::string m_strLinkTarget;          // what the link was last pointed at; empty: none made
    std::vector<std::uint8_t> m_pending;  // readable by now, not yet taken by the terminal
};

// Reply bytes the server lets wait (on the wire and for the terminal) before it stops reading
// requests; one read of requests may add the replies of up to kPtyInputChunk bytes on top.
inline constexpr std::size_t kPtyReplyBacklog = 4096;
inline constexpr std::size_t kPtyInputChunk = 256;

}  // namespace corvane
