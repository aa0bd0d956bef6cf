/*
 * Builds one log line from a box's type, text and answer. The two Log functions test IsQuestionBox
 * in opposite senses, so a caller that makes both calls gets one line per box.
 */
#include "log/BoxLog.h"

#include "log/LogFile.h"
#include "log/LogText.h"
#include "platform/TerminalMessageBox.h"
#include "ui/MessageBox.h"

namespace corvane {

namespace {

const char* AnswerText(int answer) {
    switch (answer) {
        case IDYES:
            return "yes";
        case IDNO:
            return "no";
        case IDOK:
            return "ok";
        case IDCANCEL:
            return "cancel";
        default:
            return "closed";
    }
}

}  // namespace

bool IsQuestionBox(unsigned type) {
    // The mask drops the icon and default-button bits, which would otherwise defeat the
    // comparisons.
    const unsigned buttons = type & MB_TYPEMASK;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL || buttons == MB_SENDCANCEL;
}

std::string BoxLogText(const std::string& text, unsigned type, int answer) {
    std::string line = TerminalPrefix(type);
    if (!IsQuestionBox(type)) return line + text;
    // IDOK reads "send" only on a send/cancel box; a yes/no box answered IDNO ends in " -> no".
    const bool send = (type & MB_TYPEMASK) == MB_SENDCANCEL;
    return line + "question: " + text + " -> " +
           (send && answer == IDOK ? "send" : AnswerText(answer));
}

void LogBoxShown(CLogFile& log, const std::string& text, unsigned type) {
    // The 0 is never read: BoxLogText returns before the answer for plain boxes.
    if (!IsQuestionBox(type)) log.LogMsg("%s", LoggableText(BoxLogText(text, type, 0)).c_str());
}

void LogBoxAnswered(CLogFile& log, const std::string& text, unsigned type, int answer) {
    if (IsQuestionBox(type)) log.LogMsg("%s", LoggableText(BoxLogText(text, type, answer)).c_str());
}

}  // namespace corvane
