// The Windows command line that splits back into the arguments given, by the rules its C
// library and CommandLineToArgvW split it with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/WindowsCommandLine.h"

namespace corvane {
namespace {

struct CommandLineCase {
    std::vector<std::string> arguments;
    std::string line;
};

TEST(WindowsCommandLineTest, QuotesOnlyWhatTheSplitRulesNeed) {
    const CommandLineCase cases[] = {
        {{"corvane.exe"}, R"(corvane.exe)"},
        {{"a", "two words"}, R"(a "two words")"},
        {{"a", ""}, R"(a "")"},
        {{"a", "", "b"}, R"(a "" b)"},
        {{"a", "tab\there"}, "a \"tab\there\""},
        {{"a", "line\nbreak"}, "a \"line\nbreak\""},
        {{"a", "vertical\vtab"}, "a \"vertical\vtab\""},
        {{"a", R"(say "hi")"}, R"(a "say \"hi\"")"},
        {{"a", R"(")"}, R"(a "\"")"},
        {{"a", R"(""")"}, R"(a "\"\"\"")"},
        // Backslashes mean themselves unless a quote follows.
        {{"a", R"(C:\dir\file.cvc)"}, R"(a C:\dir\file.cvc)"},
        {{"a", R"(\\server\share\)"}, R"(a \\server\share\)"},
        {{"a", R"(mid\\dle x)"}, R"(a "mid\\dle x")"},
        // A run before a quote is doubled and the quote escaped; a run before the closing
        // quote is doubled.
        {{"a", R"(back\"quote)"}, R"(a "back\\\"quote")"},
        {{"a", R"(two\\"q)"}, R"(a "two\\\\\"q")"},
        {{"a", R"(C:\my dir\)"}, R"(a "C:\my dir\\")"},
        {{"a", R"(C:\my dir\\)"}, R"(a "C:\my dir\\\\")"},
        {{"a", R"(\")"}, R"(a "\\\"")"},
        {{R"(C:\Program Files\RK7\corvane-sheet.exe)", "x.cvc"},
         R"("C:\Program Files\RK7\corvane-sheet.exe" x.cvc)"},
        // Text other than these few bytes passes as it is, UTF-8 included.
        {{"a", "Zon\xC3\xA9-\xCE\xA9"}, "a Zon\xC3\xA9-\xCE\xA9"},
    };
    for (const CommandLineCase& c : cases) {
        EXPECT_EQ(WindowsCommandLine(c.arguments), c.line)
            << "arguments ending " << c.arguments.back();
    }
}

}  // namespace
}  // namespace corvane
