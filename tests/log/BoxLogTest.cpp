/*
 * Checks the log lines made for message boxes: their wording for a given type and answer, and
 * whether showing or answering the box writes them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/BoxLog.h"
#include "support/RecordingLog.h"
#include "ui/MessageBox.h"

namespace corvane::test {
namespace {

TEST(BoxLogTest, KindTextAndAnswer) {
    struct Row {
        unsigned type;
        int answer;
        const char* line;
    };
    // The icon picks the first word, info when there is none; the buttons decide whether an answer
    // follows, so IDOK reads "send" under MB_SENDCANCEL but is left out for a plain box.
    const Row rows[] = {
        {MB_ICONHAND, IDOK, "error: T"},
        {MB_ICONEXCLAMATION, IDOK, "warning: T"},
        {MB_ICONINFORMATION, IDOK, "info: T"},
        {MB_OK, IDOK, "info: T"},
        {MB_YESNO | MB_ICONEXCLAMATION, IDYES, "warning: question: T -> yes"},
        {MB_YESNO | MB_ICONHAND, IDNO, "error: question: T -> no"},
        {MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL, "info: question: T -> cancel"},
        {MB_SENDCANCEL | MB_ICONEXCLAMATION, IDOK, "warning: question: T -> send"},
        {MB_SENDCANCEL | MB_ICONEXCLAMATION, IDCANCEL, "warning: question: T -> cancel"},
    };
    for (const Row& row : rows) EXPECT_EQ(BoxLogText("T", row.type, row.answer), row.line);
}

// A plain box is logged as it is shown, a question only once answered; a NUL in the text
// does not cut the line short.
TEST(BoxLogTest, PlainBoxesBeforeQuestionsAfter) {
    RecordingLog log;
    // The length is passed because construction from the bare literal would stop at the NUL.
    const std::string text("a\0b", 3);
    LogBoxShown(log, text, MB_ICONHAND);
    LogBoxAnswered(log, text, MB_ICONHAND, IDOK);
    LogBoxShown(log, "Q?", MB_YESNO | MB_ICONEXCLAMATION);
    LogBoxAnswered(log, "Q?", MB_YESNO | MB_ICONEXCLAMATION, IDNO);
    // Four calls leave two lines: answering the plain box and showing the question add nothing.
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"error: a\\x00b", "warning: question: Q? -> no"}));
}

}  // namespace
}  // namespace corvane::test
