// The program platform_child_process_test starts:
//   platform_test_child write OUTPUT STATUS [ARGS...]  ARGS to OUTPUT, each ended by a NUL byte,
//                                                       then exit with STATUS
//   platform_test_child sleep MS STATUS                 exit with STATUS after MS milliseconds
//   platform_test_child abort                           end through abort()
// 125: OUTPUT could not be written; 126: the arguments fit none of these.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "document/FileIo.h"
#include "platform/Console.h"

int main(int argc, char** argv) {
    // The arguments as the system gave them, in UTF-8 (on Windows from the wide command line).
    corvane::CUtf8Console console(argc, argv);
    const std::vector<std::string> args(console.Argv(), console.Argv() + console.Argc());
    if (args.size() >= 4 && args[1] == "write") {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 4; i < args.size(); ++i) {
            bytes.insert(bytes.end(), args[i].begin(), args[i].end());
            bytes.push_back(0);
        }
        std::string error;
        if (!corvane::WriteFileAtomically(args[2], bytes, error)) return 125;
        return static_cast<int>(std::stoul(args[3]));
    }
    if (args.size() == 4 && args[1] == "sleep") {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(args[2])));
        return std::stoi(args[3]);
    }
    if (args.size() == 2 && args[1] == "abort") std::abort();
    return 126;
}
