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
// The installer tools' dialogs, numbered clear of the setup dialogs' resource ids.
inline constexpr unsigned kConnectionDialogResource = 120;
inline constexpr unsigned kOpenBackupDialogResource = 121;
inline constexpr unsigned kCompareWithDialogResource = 122;
inline constexpr unsigned kSetupSheetDialogResource = 123;  // Print and Export PDF
inline constexpr unsigned kTrafficSaveDialogResource = 124;
inline constexpr unsigned kOutputSaveDialogResource = 131;  // Save Output As
inline constexpr unsigned kCommissioningReportDialogResource = 132;
inline constexpr unsigned kSupportBundleDialogResource = 133;  // Save Support Bundle
// The file dialogs of File > Open and Save As, under the framework's ids for them.
inline constexpr unsigned kFileOpenDialogResource = 28676;
inline constexpr unsigned kFileSaveDialogResource = 28677;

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

// The zone ids a setup of this class and splitter count admits besides 0, for the help's
// pages: "The open setup (CLASS_B, 3 splitters) admits the zone ids 1 to 12 and 71 to 73."
QString ValidZoneIdsText(int audioClass, int splitters);

}  // namespace corvane
