#pragma once
// Whether a standard stream is a terminal a person watches (progress notes go only there).
// One implementation per platform.

namespace corvane {

bool StandardErrorIsTerminal();
// Standard input is a terminal someone can answer on.
bool StandardInputIsTerminal();

}  // namespace corvane
