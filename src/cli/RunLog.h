#pragma once
// The activity log of one corvane run: started as the desktop program starts its log (a dated
// file in the state folder, a header naming the program and its command line), then the
// command line, what the command logs, and the exit status last.

#include <string>

namespace corvane {
class IMessageBoxService;
}

namespace corvane::cli {

// The arguments as this system's shell would take them back (ShellCommandLine).
std::string CommandLineText(int argc, const char* const* argv);

// Starts the dated log and logs the command line; once per run. A state folder that cannot be
// used is told through boxes, as a warning: the command itself still runs.
void StartRunLog(const std::string& commandLine, IMessageBoxService& boxes);

// "error: TEXT" as one line on standard error (line breaks written as \n, \r), and in the log.
void PrintError(const std::string& text);

// The run's last line.
void LogExitStatus(int status);

// Ends the run's log: writes what waits, then the exit status, and returns the run's status.
// Where lines of the log could not be written (a full disk, a folder that cannot be used),
// standard error says how many and why, and a run that succeeded ends with 1 instead: its
// record is incomplete. keepsLog false (--no-log): only the exit status is logged (nowhere).
int EndRunLog(int status, bool keepsLog);

}  // namespace corvane::cli
