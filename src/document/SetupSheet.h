#pragma once
// The printable setup sheet an installer leaves on site: the setup's name, audio class,
// splitters, active zones, the nine logical zones with their components, and a picture of
// the 68 zones with the active and background-music zones marked. One page of HTML that
// Qt's rich text (for print and PDF) and any browser can show.

#include <string>

#include "document/Setup.h"

namespace corvane {

struct SetupSheetInfo {
    std::string setupName;  // shown as the sheet's title; UTF-8 (typed, or a file name)
    std::string printedAt;  // e.g. "2026-12-18 11:23"; empty: left out
};

std::string SetupSheetHtml(const CSetup& setup, const SetupSheetInfo& info);
// The sheet without its title: class, splitters and zone counts, the logical zones and the
// zone picture (with activeZonesOnly, of the active zones alone), as HTML to go in a body.
std::string SetupSheetBody(const CSetup& setup, bool activeZonesOnly = false);

// An 8-bit (Latin-1) name as HTML text: UTF-8, with & < > " escaped.
std::string HtmlText(const std::string& latin1);
// UTF-8 text (typed names, file names) as HTML text: kept as it is, with & < > " escaped,
// control characters as spaces and each byte that is not part of UTF-8 as U+FFFD.
std::string HtmlUtf8Text(const std::string& utf8);

}  // namespace corvane
