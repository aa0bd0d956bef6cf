#pragma once
// What a support bundle says about the machine: the system's name, release and processor
// ("Linux 6.1.0-18-amd64 x86_64", "Windows 10.0.19045 x86_64"), and where the settings file of
// the desktop program is (empty where the settings are not a file).

#include <string>

namespace corvane {

std::string SystemDescription();

// $XDG_CONFIG_HOME (else ~/.config) + "/ORGANISATION/APPLICATION.conf"; empty on Windows,
// where the desktop program keeps its settings in the registry.
std::string SettingsFilePath(const std::string& organisation, const std::string& application);

}  // namespace corvane
