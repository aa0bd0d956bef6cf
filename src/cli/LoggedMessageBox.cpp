#include "cli/LoggedMessageBox.h"

#include "log/BoxLog.h"
#include "log/LogFile.h"

namespace corvane::cli {

int CLoggedMessageBox::MessageBox(const std::string& text, unsigned type) {
    LogBoxShown(g_LogFile, text, type);
    const int answer = m_inner.MessageBox(text, type);
    LogBoxAnswered(g_LogFile, text, type, answer);
    return answer;
}

}  // namespace corvane::cli
