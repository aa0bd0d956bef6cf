#include <CLI/CLI.hpp>

#include "cli/Commands.h"

namespace corvane::cli {

void RegisterRawCommand(CLI::App& /*app*/, CliContext& /*context*/) {}

}  // namespace corvane::cli
