/*
 * Asks isatty whether standard error and standard input are terminals.
 */
#include "platform/Terminal.h"

#include <unistd.h>

namespace corvane {

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

bool StandardInputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

}  // namespace corvane
