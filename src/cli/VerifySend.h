#pragma once
// corvane verify: read the controller's configuration and check that it holds exactly what a
// configuration command would send.

#include <cstdint>
#include <vector>

namespace corvane::cli {

class CCommandServices;

// Sends the configuration query, waits for its reply (other items go to their handlers as
// usual) and compares. 0 when the controller holds what was sent; 1 with each difference on
// standard output and the reason on standard error otherwise.
int VerifySentConfiguration(CCommandServices& services, const std::vector<std::uint8_t>& command);

}  // namespace corvane::cli
