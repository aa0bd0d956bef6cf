#pragma once
// Help context numbers and the help page each one opens. A context is a command id plus
// kHidBaseCommand (F1 on a highlighted menu item), a window's resource id plus
// kHidBaseResource (F1 elsewhere), or kHelpContents (Help > Contents).

#include <QString>
#include <vector>

namespace corvane {

inline constexpr unsigned kHelpContents = 0;
inline constexpr unsigned kHidBaseCommand = 0x10000;
inline constexpr unsigned kHidBaseResource = 0x20000;
inline constexpr unsigned kMainFrameResource = 128;

// WinHelp commands.
inline constexpr unsigned HELP_CONTEXT = 0x0001;
inline constexpr unsigned HELP_FINDER = 0x000B;

struct HelpContextEntry {
    unsigned context;
    const char* page;  // resource path under :/help/, with an optional #anchor
};

const std::vector<HelpContextEntry>& HelpContextTable();

// "qrc:/help/<page>" for the context; a context without its own topic opens the contents.
// A bare command id (below kHidBaseCommand) is taken as that command's context.
QString HelpPageForContext(unsigned context);

}  // namespace corvane
