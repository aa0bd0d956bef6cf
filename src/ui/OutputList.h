#pragma once
// The output list: where reply handlers put result lines. The desktop program's main form
// implements it with its list box; the command-line tool prints to standard output.

#include <string>

namespace corvane {

// How a result line reads at a glance: the desktop list gives a marked line an icon, a colour
// and a word; the line's text (and what is logged) stays as it is.
enum class LineMark { kNone, kGood, kRemark, kFault };

class IOutputList {
  public:
    virtual ~IOutputList() = default;
    // Appends one line in arrival order and writes it to the activity log.
    virtual void AddOutputLine(const std::string& line) = 0;
    // The same with a mark; a list that shows no marks adds the plain line.
    virtual void AddMarkedOutputLine(const std::string& line, LineMark mark) {
        static_cast<void>(mark);
        AddOutputLine(line);
    }
};

}  // namespace corvane
