// The command line the activity log keeps, as this system's users would type it back: each
// row's own text on Linux and on Windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ShellCommandLine.h"

namespace corvane {
namespace {

TEST(ShellCommandLine, QuotedOnlyWhereNeededAndOneLineAlways) {
    struct Row {
        const char* what;
        std::vector<std::string> arguments;
        const char* posix;
        const char* windows;
    };
    const Row rows[] = {
        {"plain words",
         {"corvane", "send", "hotel.cvc", "--port", "COM3"},
         "corvane send hotel.cvc --port COM3",
         "corvane send hotel.cvc --port COM3"},
        {"a program path with a space",
         {"C:\\Program Files\\RK7\\corvane.exe", "ports"},
         "'C:\\Program Files\\RK7\\corvane.exe' ports",
         "\"C:\\Program Files\\RK7\\corvane.exe\" ports"},
        {"a file name with a quote",
         {"corvane", "show", "Joe's \"bar\".cvc"},
         "corvane show 'Joe'\\''s \"bar\".cvc'",
         "corvane show \"Joe's \\\"bar\\\".cvc\""},
        {"backslashes before the closing quote",
         {"corvane", "get", "C:\\my setups\\"},
         "corvane get 'C:\\my setups\\'",
         "corvane get \"C:\\my setups\\\\\""},
        {"an empty argument",
         {"corvane", "import", ""},
         "corvane import ''",
         "corvane import \"\""},
        {"a line feed",
         {"corvane", "show", "a\nb.cvc"},
         "corvane show 'a'$'\\x0a''b.cvc'",
         "corvane show \"a\\x0ab.cvc\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string line = ShellCommandLine(row.arguments);
#ifdef _WIN32
        EXPECT_EQ(line, row.windows);
#else
        EXPECT_EQ(line, row.posix);
#endif
        // Checked apart from the expected text, so a row whose expectation itself held a raw line
        // feed would still fail.
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace corvane
