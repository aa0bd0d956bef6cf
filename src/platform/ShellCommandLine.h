#pragma once
// A program's command line as its users type it on this system, for the activity log: POSIX
// shell quoting on Linux ('it'\''s'), Windows's own rules on Windows ("C:\Program Files\x.exe",
// the rules its C library splits a command line by). One implementation per platform.

#include <string>
#include <vector>

namespace corvane {

// The arguments, program first, each quoted only where it needs to be. A control character is
// written as \xNN so that the line stays one line.
std::string ShellCommandLine(const std::vector<std::string>& arguments);

}  // namespace corvane
