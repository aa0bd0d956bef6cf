/*
 * Keeps its own copy of the command-line arguments and waits for input while still noticing a
 * request to stop.
 */
#include "platform/Console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace corvane {

CUtf8Console::CUtf8Console(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) m_arguments.emplace_back(argv[i]);
    for (std::string& argument : m_arguments) m_pointers.push_back(argument.data());
    m_pointers.push_back(nullptr);
}

CUtf8Console::~CUtf8Console() = default;

bool ConsoleClosesWithProgram() {
    return false;
}

void WaitForKeyPress(const std::function<bool()>& stop) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (!(stop && stop())) {
        // The 200 ms limit makes the loop ask stop again even when no input comes.
        const int ready = ::poll(&input, 1, 200);
        if (ready < 0 && errno != EINTR) return;
        char byte = 0;
        // End of input, where read gives 0, also ends the wait.
        if (ready > 0 && (::read(STDIN_FILENO, &byte, 1) >= 0 || errno != EINTR)) return;
    }
}

}  // namespace corvane
