#pragma once
// The corvane device commands, apart from their command-line parsing, so tests can run them
// on a session of their choosing. Each returns the exit status: 0 when the controller
// answered as hoped, 1 when it refused, did not answer within the wait, was not found, or a
// file could not be read or written.

#include <functional>
#include <iosfwd>
#include <string>

#include "document/InstallationRecord.h"

namespace corvane::cli {

class CDeviceSession;

// send FILE.cvc [--no-verify] [--yes]: reads what the controller holds first (asking before
// it is replaced, keeping it as a backup), then with verify reads the configuration back
// once the controller accepted it; it must match what was sent. 3 when the connection went
// before the controller answered the command (the outcome is unknown).
int RunSend(CDeviceSession& session, const std::string& file, bool verify = true);
// verify FILE.cvc: 0 when the controller holds what FILE would send, 1 with the differences.
int RunVerify(CDeviceSession& session, const std::string& file);

struct GetOptions {
    std::string out;
    std::string base;  // empty: a new setup
    bool force = false;
};
// get -o OUT.cvc [--base FILE.cvc] [--force]; --yes is the session's box service's.
int RunGet(CDeviceSession& session, const GetOptions& options);

enum class InfoQuery { kFirmware, kStatus, kSerials };
// firmware, status, serials
// check (firmware and status): after the results, one error line per fault or remark the
// health rule finds, and exit status 1 when there is any.
int RunInfo(CDeviceSession& session, InfoQuery query, bool check = false);

struct TraceOptions {
    int bit = -1;  // trace flag bit 0..7
    bool on = false;
    std::string file;  // empty: no setup file to record the state in
};
// trace NAME on|off [--file FILE.cvc]
int RunTrace(CDeviceSession& session, const TraceOptions& options);
// The bit of a trace named by its label or code name, any letter case; -1 when none.
int TraceBitFromArgument(const std::string& name);

struct LiveReportOptions {
    std::string input;            // the setup file the controller is held against
    std::string output;           // .json, .html/.htm or .pdf
    std::string name;             // empty: the file's name without .cvc
    InstallationParties parties;  // as given; empty fields: the record's
    bool force = false;
    std::string recordPath;  // the installation record; empty: none
    // Writes the report's HTML as a PDF; empty: this build writes none.
    std::function<bool(const std::string& html, const std::string& path, std::string& error)>
        writePdf;
};
// report --live FILE -o OUT: the commissioning report, read from the controller in one pass.
// 0 once it is written (whatever its verdict), 1 when the controller was not found or the
// setup could not be read or the report written.
int RunLiveReport(CDeviceSession& session, const LiveReportOptions& options);

// monitor: every inbound item until stop() says so (the command: until interrupted). Once
// connected, a note to notice (when given: standard error on a terminal) says what it listens
// on and how to stop.
int RunMonitor(CDeviceSession& session, const std::function<bool()>& stop,
               std::ostream* notice = nullptr);

}  // namespace corvane::cli
