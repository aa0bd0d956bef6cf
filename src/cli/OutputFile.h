#pragma once
// The rule of every command that writes a file: an existing output is replaced only when
// --force is given, and the input itself never.

#include <string>

namespace corvane::cli {

// False with the one-line reason when output is the input (the same file under any name, links
// followed) or, without force, when something already has that name (a dangling link too).
bool MayWriteOutput(const std::string& input, const std::string& output, bool force,
                    std::string& error);

}  // namespace corvane::cli
