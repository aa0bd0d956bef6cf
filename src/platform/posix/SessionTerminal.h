#pragma once
// Whether a terminal is the controlling terminal of a session (a shell's, a login's, this
// program's own): such a terminal is someone's screen and keyboard, never a port to take.

namespace corvane {

// fd: the terminal, open without becoming ours. True when some session has it as its
// controlling terminal; false for a free terminal and for anything that is not one.
bool IsSessionTerminal(int fd);

}  // namespace corvane
