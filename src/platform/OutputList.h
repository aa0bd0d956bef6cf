#pragma once
// The output list: where reply handlers put result lines. The desktop program's main form
// implements it with its list box; the command-line tool prints to standard output.

#include <string>

namespace corvane {

class IOutputList {
  public:
    virtual ~IOutputList() = default;
    // Appends one line in arrival order and writes it to the activity log.
    virtual void AddOutputLine(const std::string& line) = 0;
};

}  // namespace corvane
