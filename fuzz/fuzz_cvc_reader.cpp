// Any bytes as a setup file. A file that parses must write back to exactly the same bytes
// (the reader keeps whatever layout the writer needs for that); one that does not parse must
// leave the setup as it was and say which file and what is wrong.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "document/Setup.h"
#include "document/SetupFileFormat.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    CSetup setup;
    setup.settings[kSettingSplitters] = 5;  // differs from a new setup, to see it kept
    const CSetup before = setup;
    SetupFileLayout layout;
    std::string error;

    if (!ParseSetup(bytes, "fuzz.cvc", setup, error, &layout)) {
        FUZZ_CHECK(setup == before);
        FUZZ_CHECK(layout == SetupFileLayout{});
        FUZZ_CHECK(error.rfind("fuzz.cvc", 0) == 0);
        FUZZ_CHECK(error.size() > std::string("fuzz.cvc").size());
        FUZZ_CHECK(error.find('\n') == std::string::npos);
        return 0;
    }
    const std::vector<std::uint8_t> written = SerializeSetup(setup, &layout);
    FUZZ_CHECK(written.size() == size);
    FUZZ_CHECK(std::equal(written.begin(), written.end(), data));

    // And the canonical form of the same setup reads back as the same setup.
    const std::vector<std::uint8_t> canonical = SerializeSetup(setup);
    CSetup again;
    std::string error2;
    FUZZ_CHECK(ParseSetup(canonical, "canonical.cvc", again, error2));
    FUZZ_CHECK(again == setup);
    return 0;
}
