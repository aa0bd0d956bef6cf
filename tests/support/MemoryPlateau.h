#pragma once
// For tests that read a child's resident memory as a plateau.

#include <cstdlib>
#include <string>

namespace corvane::test {

// The child's ASAN_OPTIONS with no quarantine. In a sanitizer build ASan holds freed blocks
// back (256 MB by default) to catch use after free, which reads as growth; other builds ignore
// the variable.
inline std::string AsanOptionsWithoutQuarantine() {
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string all = "ASAN_OPTIONS=";
    if (options != nullptr && *options != 0) all += std::string(options) + ":";
    return all + "quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
}

}  // namespace corvane::test
