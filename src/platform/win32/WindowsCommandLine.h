#pragma once
// A Windows program gets one command line, which its C library splits into arguments
// (CommandLineToArgvW's rules). A pure function, so it is tested on every system.

#include <string>
#include <vector>

namespace corvane {

// The command line that splits back into exactly these arguments (UTF-8 in, UTF-8 out): each
// argument with a space, tab, line break or quote, or an empty one, is put in quotes, a quote
// inside is escaped with a backslash, and the backslashes just before a quote or before the
// closing quote are doubled; everything else is as given.
std::string WindowsCommandLine(const std::vector<std::string>& arguments);

}  // namespace corvane
