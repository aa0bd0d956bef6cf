/*
 * Turns a help context number into the address of a built-in help page. Command and resource ids
 * are moved into separate ranges by their base, so one table serves both, and HelpPageForContext
 * searches it from the top.
 */
#include "shell/HelpContexts.h"

namespace corvane {

namespace {

// Command 57600 (0xE100) becomes 0x1E100, while resource 128 becomes 0x20080. A command id must
// stay below 0x10000, or its context would run into the resource range.
constexpr unsigned Cmd(unsigned id) {
    return kHidBaseCommand + id;
}
constexpr unsigned Res(unsigned id) {
    return kHidBaseResource + id;
}

const char* const kContentsPage = "index.html";

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<HelpContextEntry>& HelpContextTable() {
    static const std::vector<HelpContextEntry> table = {
        {kHelpContents, kContentsPage},
        // Menu commands.
        {Cmd(57600), "commands.html#file-new"},
        {Cmd(57601), "commands.html#file-open"},
        {Cmd(57603), "commands.html#file-save"},
        {Cmd(57604), "commands.html#file-save-as"},
        {Cmd(57616), "commands.html#file-recent"},
        {Cmd(57665), "commands.html#file-exit"},
        {Cmd(57643), "commands.html#edit-undo"},
        {Cmd(57635), "commands.html#edit-cut"},
        {Cmd(57634), "commands.html#edit-copy"},
        {Cmd(57637), "commands.html#edit-paste"},
        {Cmd(59393), "commands.html#view-status-bar"},
        {Cmd(32773), "commands.html#zone-setup-background-music"},
        {Cmd(32774), "commands.html#system-info-firmware"},
        {Cmd(32785), "commands.html#system-info-serial-numbers"},
        {Cmd(57605), "commands.html#system-info-status"},
        {Cmd(57670), kContentsPage},
        {Cmd(57664), "commands.html#help-about"},
        {Cmd(32776), "diagnostics.html"},
        // Installer tools.
        {Cmd(33001), "commands.html#file-open-backup"},
        {Cmd(33002), "commands.html#file-compare-with"},
        {Cmd(33003), "commands.html#file-print"},
        {Cmd(33004), "commands.html#file-print"},
        {Cmd(33005), "commands.html#view-traffic-monitor"},
        {Cmd(33006), "commands.html#zone-setup-connection"},
        // Windows.
        {Res(kMainFrameResource), "mainwindow.html"},
        {Res(100), "commands.html#help-about"},
        {Res(101), "mainwindow.html#form"},
        {Res(103), "setups.html#background-music"},
        {Res(104), "diagnostics.html"},
        {Res(105), "setups.html#name-setup"},
        {Res(106), "setups.html#system-setup"},
    };
    return table;
}

QString HelpPageForContext(unsigned context) {
    // A bare 32776 (0x8008) becomes 0x18008 and finds diagnostics.html. A bare resource id would
    // be taken for a command too, so callers must add kHidBaseResource themselves. Zero is left
    // alone because it is the contents context.
    if (context != kHelpContents && context < kHidBaseCommand) {
        context += kHidBaseCommand;
    }
    // Stays in force when no entry matches, so an unknown context still gives a page.
    const char* page = kContentsPage;
    for (const HelpContextEntry& entry : HelpContextTable()) {
        if (entry.context == context) {
            page = entry.page;
            break;
        }
    }
    return QStringLiteral("qrc:/help/") + QString::fromLatin1(page);
}

}  // namespace corvane
