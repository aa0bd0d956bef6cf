// Any text as the JSON form of a setup file. Text that imports must export and import again
// to the same setup, layout and file bytes; text that does not must leave setup and layout
// as they were and say which field is wrong.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "document/Setup.h"
#include "document/SetupFileFormat.h"
#include "document/SetupJson.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CSetup setup;
    setup.settings[kSettingSplitters] = 5;  // differs from a new setup, to see it kept
    const CSetup before = setup;
    SetupFileLayout layout;
    std::string error;

    if (!SetupFromJson(text, setup, layout, error)) {
        FUZZ_CHECK(setup == before);
        FUZZ_CHECK(layout == SetupFileLayout{});
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(error.find('\n') == std::string::npos);
        return 0;
    }
    const std::vector<std::uint8_t> bytes = SerializeSetup(setup, &layout);

    const std::string exported = SetupToJson(setup, layout);
    CSetup again;
    SetupFileLayout againLayout;
    std::string error2;
    FUZZ_CHECK(SetupFromJson(exported, again, againLayout, error2));
    FUZZ_CHECK(again == setup);
    FUZZ_CHECK(SerializeSetup(again, &againLayout) == bytes);

    // The file bytes it stands for read back as the same setup.
    CSetup parsed;
    std::string error3;
    FUZZ_CHECK(ParseSetup(bytes, "imported.cvc", parsed, error3));
    FUZZ_CHECK(parsed == setup);
    return 0;
}
