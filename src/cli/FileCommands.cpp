#include <CLI/CLI.hpp>

#include "cli/Commands.h"

namespace corvane::cli {

void RegisterFileCommands(CLI::App& /*app*/, CliContext& /*context*/) {}

}  // namespace corvane::cli
