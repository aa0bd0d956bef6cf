#pragma once
// The command-line programs' text at the edge of the system: their arguments and their
// console output in UTF-8, as the rest of the program works. A no-op where UTF-8 is already
// the system's text (Linux); on Windows the console's code page is set to UTF-8 and the
// arguments are taken from the wide command line.

#include <functional>
#include <string>
#include <vector>

namespace corvane {

class CUtf8Console {
  public:
    // Sets the console to UTF-8 for this program's run and reads its arguments.
    CUtf8Console(int argc, char** argv);
    // Gives the console its code pages back.
    ~CUtf8Console();

    CUtf8Console(const CUtf8Console&) = delete;
    CUtf8Console& operator=(const CUtf8Console&) = delete;

    // The arguments in UTF-8, for main's argc and argv; valid while this object lives.
    int Argc() const { return static_cast<int>(m_pointers.size()) - 1; }
    char** Argv() { return m_pointers.data(); }

  private:
    std::vector<std::string> m_arguments;
    std::vector<char*> m_pointers;  // into m_arguments, ending with null
    unsigned m_nOldOutput = 0, m_nOldInput = 0;
};

// Whether the console window is this program's alone and closes when it ends: a command-line
// program started from Explorer. Never on POSIX systems, whose terminals stay open.
bool ConsoleClosesWithProgram();

// Waits until a key is pressed on the console (standard input gives a byte or ends where it is
// no console), or until stop() says so (asked a few times a second).
void WaitForKeyPress(const std::function<bool()>& stop);

}  // namespace corvane
