#pragma once
// How the activity log names a setup file: its path with the SHA-256 of its bytes, so the log
// shows exactly which file was opened, saved or sent, in both programs.

#include <string>

namespace corvane {

// "PATH (SHA-256 HEX)"; without a hash (the form held unsaved changes, or the file could not
// be read) "PATH (not as saved)"; a setup in no file yet is "(untitled)".
std::string SetupLogText(const std::string& path, const std::string& sha256);

}  // namespace corvane
