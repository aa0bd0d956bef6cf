/*
 * Wraps another message box service: the inner box is shown first, because a yes/no question is
 * logged together with its answer, which is then returned unchanged.
 */
#include "cli/LoggedMessageBox.h"

#include "log/LogFile.h"
#include "platform/TerminalMessageBox.h"

namespace corvane::cli {

int CLoggedMessageBox::MessageBox(const std::string& text, unsigned type) {
    const int answer = m_inner.MessageBox(text, type);
    if ((type & MB_TYPEMASK) == MB_YESNO) {
        g_LogFile.LogMsg("%squestion: %s -> %s", TerminalPrefix(type), text.c_str(),
                         answer == IDYES ? "yes" : "no");
    } else {
        g_LogFile.LogMsg("%s%s", TerminalPrefix(type), text.c_str());
    }
    return answer;
}

}  // namespace corvane::cli
