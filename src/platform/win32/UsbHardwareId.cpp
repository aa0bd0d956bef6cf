#include "platform/win32/UsbHardwareId.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace corvane {
namespace {

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::vector<std::string> Split(const std::string& text, const std::string& separators) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find_first_of(separators, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// "VID_0403" -> "0403"; empty unless four hex digits follow the tag.
std::string Field(const std::string& token, const char* tag) {
    const std::string upper = Upper(token);
    const std::string prefix = std::string(tag) + "_";
    if (upper.size() != prefix.size() + 4 || upper.rfind(prefix, 0) != 0) return {};
    const std::string digits = upper.substr(prefix.size());
    const bool hex = std::all_of(digits.begin(), digits.end(),
                                 [](unsigned char c) { return std::isxdigit(c) != 0; });
    return hex ? digits : std::string();
}

}  // namespace

std::optional<UsbHardwareId> ParseUsbHardwareId(const std::string& id) {
    // Enumerator, device part, instance part; the device part's fields are joined by '&'
    // (USB) or '+' (the FTDI bus driver, which also puts the serial number there).
    const std::vector<std::string> levels = Split(id, "\\");
    if (levels.size() < 2) return std::nullopt;
    const std::string enumerator = Upper(levels[0]);
    const std::vector<std::string> fields = Split(levels[1], "&+");

    UsbHardwareId result;
    std::size_t productAt = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (std::string vid = Field(fields[i], "VID"); !vid.empty() && result.vendorId.empty())
            result.vendorId = vid;
        if (std::string pid = Field(fields[i], "PID"); !pid.empty() && result.productId.empty()) {
            result.productId = pid;
            productAt = i;
        }
    }
    if (result.vendorId.empty()) return std::nullopt;

    const bool plusJoined = levels[1].find('+') != std::string::npos;
    if (enumerator == "FTDIBUS" && plusJoined && !result.productId.empty() &&
        productAt + 1 < fields.size()) {
        // The bus driver appends the channel letter (A for a single-channel bridge) to the
        // serial number the bridge reports.
        std::string serial = fields[productAt + 1];
        if (serial.size() > 1 && serial.back() >= 'A' && serial.back() <= 'D') serial.pop_back();
        result.serial = serial;
    } else if (enumerator == "USB" && levels.size() >= 3 &&
               levels[2].find('&') == std::string::npos) {
        // A device without a serial number gets an instance id Windows made up, with '&'s.
        result.serial = levels[2];
    }
    return result;
}

}  // namespace corvane
