#pragma once
// Boxes in the activity log, the same in both programs: a box's kind as the terminal writes
// it and its text ("error: TEXT"); a question once it is answered, with the answer
// ("warning: question: TEXT -> no"). So the log shows what the user was told and chose.

#include <string>

namespace corvane {

class CLogFile;

// A box that asks: yes/no, yes/no/cancel, send/cancel.
bool IsQuestionBox(unsigned type);

// The log line of a box; answer is only read for a question.
std::string BoxLogText(const std::string& text, unsigned type, int answer);

// Plain boxes are logged as they are shown, questions once answered: call both around the box.
void LogBoxShown(CLogFile& log, const std::string& text, unsigned type);
void LogBoxAnswered(CLogFile& log, const std::string& text, unsigned type, int answer);

}  // namespace corvane
