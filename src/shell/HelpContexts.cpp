/*
 * Turns a help context number into the address of a compiled-in page, and writes the sentence on
 * the zone ids that a setup admits. The page lookup is a linear search through one static table,
 * and a number without an entry falls back to the contents page, so there is a page for any
 * number. The zone id text does not use the table: it is built by probing IsZoneIdInRange from 1
 * to 255.
 */
#include "shell/HelpContexts.h"

#include <QStringList>

#include "document/SetupRules.h"
#include "protocol/MessageCodes.h"

namespace corvane {

namespace {

// The two bases keep equal ids apart as long as a command id stays below 0x10000: command 57600
// becomes 0x1E100, while resource 128 becomes 0x20080.
constexpr unsigned Cmd(unsigned id) {
    return kHidBaseCommand + id;
}
constexpr unsigned Res(unsigned id) {
    return kHidBaseResource + id;
}

const char* const kContentsPage = "index.html";

}  // namespace

const std::vector<HelpContextEntry>& HelpContextTable() {
    // Built on the first call and shared afterwards. The search stops at the first match, so a
    // second entry with the same context would not be reached.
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
        {Cmd(33009), "commands.html#file-commissioning-report"},
        {Cmd(33005), "commands.html#view-traffic-monitor"},
        {Cmd(33031), "commands.html#file-save-output-as"},
        {Cmd(33041), "installer-tools.html#bundle"},
        {Cmd(33006), "commands.html#zone-setup-connection"},
        {Cmd(33007), "commands.html#zone-setup-send"},
        {Cmd(33008), "commands.html#zone-setup-read-back"},
        // Windows.
        {Res(kMainFrameResource), "mainwindow.html"},
        {Res(100), "commands.html#help-about"},
        {Res(101), "mainwindow.html#form"},
        {Res(103), "setups.html#background-music"},
        {Res(104), "diagnostics.html"},
        {Res(105), "setups.html#name-setup"},
        {Res(106), "setups.html#system-setup"},
        {Res(kConnectionDialogResource), "installer-tools.html#connection"},
        {Res(kOpenBackupDialogResource), "installer-tools.html#backups"},
        {Res(kCompareWithDialogResource), "installer-tools.html#compare"},
        {Res(kSetupSheetDialogResource), "installer-tools.html#sheet"},
        {Res(kTrafficSaveDialogResource), "installer-tools.html#monitor"},
        {Res(kOutputSaveDialogResource), "mainwindow.html#output"},
        {Res(kCommissioningReportDialogResource), "installer-tools.html#commissioning-report"},
        {Res(kSupportBundleDialogResource), "installer-tools.html#bundle"},
        {Res(kFileOpenDialogResource), "commands.html#file-open"},
        {Res(kFileSaveDialogResource), "commands.html#file-save-as"},
    };
    return table;
}

QString HelpPageForContext(unsigned context) {
    // Zero is left out because it is kHelpContents and not a bare command id. 57601 becomes 123137
    // and finds the file-open topic; 131200, the main frame's context, is already past the base
    // and stays as it is.
    if (context != kHelpContents && context < kHidBaseCommand) {
        context += kHidBaseCommand;
    }
    const char* page = kContentsPage;
    for (const HelpContextEntry& entry : HelpContextTable()) {
        if (entry.context == context) {
            page = entry.page;
            break;
        }
    }
    return QStringLiteral("qrc:/help/") + QString::fromLatin1(page);
}

QString ValidZoneIdsText(int audioClass, int splitters) {
    // Runs of admitted ids, found by the range check itself so the help never disagrees with it.
    constexpr int kLargestId = 255;
    QStringList runs;
    for (int id = 1; id <= kLargestId; ++id) {
        if (!IsZoneIdInRange(id, audioClass, splitters)) continue;
        // With 1 to 12 and 71 to 73 admitted, last climbs from 1 to 12 and the run is stored; id
        // then jumps to 12, so the loop goes on at 13 and the next run starts at 71.
        int last = id;
        while (last < kLargestId && IsZoneIdInRange(last + 1, audioClass, splitters)) ++last;
        runs << (last == id ? QString::number(id) : QStringLiteral("%1 to %2").arg(id).arg(last));
        id = last;
    }
    // The name is looked up only for the two classes tested here; another value is written as its
    // number.
    const QString className =
        audioClass == CLASS_A || audioClass == CLASS_B
            ? QString::fromStdString(GetClassModeName(static_cast<unsigned>(audioClass)))
            : QStringLiteral("class %1").arg(audioClass);
    const QString setup = QStringLiteral("The open setup (%1, %2 splitter%3)")
                              .arg(className)
                              .arg(splitters)
                              .arg(splitters == 1 ? QString() : QStringLiteral("s"));
    if (runs.isEmpty()) {
        return setup + QStringLiteral(
                           " admits no zone id but 0: check its audio class of wiring "
                           "and its number of splitters.");
    }
    // The last run is split off to follow the "and": the runs 1 to 4, 9 and 20 to 22 give "1 to 4,
    // 9 and 20 to 22", and a single run stands alone. The return above ensures there is one to
    // take.
    const QString last = runs.takeLast();
    const QString list = runs.isEmpty() ? last : runs.join(QStringLiteral(", ")) + " and " + last;
    return setup + QStringLiteral(" admits the zone ids %1.").arg(list);
}

}  // namespace corvane
