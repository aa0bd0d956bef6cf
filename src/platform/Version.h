#pragma once

namespace corvane {

inline constexpr const char* kApplicationTitle = "RK7 Corvane Programmer";
inline constexpr const char* kVersionText = "1.0.0.0";
inline constexpr const char* kCopyrightText = "Copyright \u00A9 2026 Kestrova";
// Settings organisation (recent files and the program's own settings).
inline constexpr const char* kSettingsOrganisation = "Kestrova RK7 Corvane Programmer";

}  // namespace corvane
