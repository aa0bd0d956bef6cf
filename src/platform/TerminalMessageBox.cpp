/*
 * Turns a message box call into text on a stream and a button code. Plain boxes print one line and
 * return IDOK; yes/no and send/cancel boxes need a decision, which is assumed, refused or read
 * from the input. A question takes m_questionMutex first and m_mutex second, and gives up m_mutex
 * before it blocks on input, so plain boxes from other threads can still print.
 */
#include "platform/TerminalMessageBox.h"

#include <unistd.h>

#include <cctype>
#include <iostream>
#include <string>

namespace corvane {

const char* TerminalPrefix(unsigned type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            return "error: ";
        case MB_ICONEXCLAMATION:
            return "warning: ";
        default:
            return "info: ";
    }
}

namespace {

// Whitespace is dropped and case ignored, so " YES " counts as yes; an empty line or any other
// word is a no.
bool IsYes(const std::string& answer) {
    std::string word;
    for (char c : answer) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return word == "y" || word == "yes";
}

}  // namespace

CTerminalMessageBox::CTerminalMessageBox()
    : CTerminalMessageBox(std::cerr, std::cin, STDIN_FILENO) {}

CTerminalMessageBox::CTerminalMessageBox(std::ostream& out, std::istream& in, int inputFd)
    : m_out(out), m_in(in), m_nInputFd(inputFd) {}

void CTerminalMessageBox::SetAssumeYes(bool assumeYes) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_bAssumeYes = assumeYes;
}

bool CTerminalMessageBox::AssumeYes() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_bAssumeYes;
}

int CTerminalMessageBox::MessageBox(const std::string& text, unsigned type) {
    const unsigned buttons = type & MB_TYPEMASK;
    if (buttons != MB_YESNO && buttons != MB_SENDCANCEL) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_out << TerminalPrefix(type) << text << '\n' << std::flush;
        return IDOK;
    }
    std::lock_guard<std::mutex> question(m_questionMutex);
    std::unique_lock<std::mutex> guard(m_mutex);
    // The question is always shown, so a script's log says what was decided for it.
    m_out << text << " [y/N] ";
    if (m_bAssumeYes) {
        m_out << "y (assumed)\n" << std::flush;
        return buttons == MB_SENDCANCEL ? IDOK : IDYES;
    }
    // Checked before reading, so input from a pipe or file is not consumed and the call does not
    // wait on it.
    if (isatty(m_nInputFd) != 1) {
        m_out << "n (no terminal to ask)\n" << std::flush;
        return buttons == MB_SENDCANCEL ? IDCANCEL : IDNO;
    }
    m_out << std::flush;
    // Other texts (a line from the link thread) may show while the user thinks.
    guard.unlock();
    std::string answer;
    const bool answered = static_cast<bool>(std::getline(m_in, answer));
    // End of input or a read error counts as a refusal. The newline closes the prompt line, which
    // no Enter key has ended.
    if (!answered) {
        guard.lock();
        m_out << '\n' << std::flush;
        return buttons == MB_SENDCANCEL ? IDCANCEL : IDNO;
    }
    if (buttons == MB_SENDCANCEL) return IsYes(answer) ? IDOK : IDCANCEL;
    return IsYes(answer) ? IDYES : IDNO;
}

}  // namespace corvane
