#pragma once
// The message box service of the command-line tool: boxes become lines on standard error,
// "error: ", "warning: " or "info: " by their icon; a yes/no question is asked on the terminal,
// answered yes when the user said so up front, and answered no when nobody can be asked.

#include <iosfwd>
#include <mutex>

#include "ui/MessageBox.h"

namespace corvane {

// "error: ", "warning: " or "info: ": how the terminal marks a box of this type.
const char* TerminalPrefix(unsigned type);

class CTerminalMessageBox : public IMessageBoxService {
  public:
    // out receives the texts and prompts; answers are read from in when inputFd is a terminal.
    CTerminalMessageBox();
    CTerminalMessageBox(std::ostream& out, std::istream& in, int inputFd);

    void SetAssumeYes(bool assumeYes);
    bool AssumeYes();

    int MessageBox(const std::string& text, unsigned type) override;

  private:
    std::ostream& m_out;
    std::istream& m_in;
    int m_nInputFd;
    bool m_bAssumeYes = false;
    std::mutex m_mutex;          // one text at a time: lines and prompts never interleave
    std::mutex m_questionMutex;  // one question at a time, held while the user answers
};

}  // namespace corvane
