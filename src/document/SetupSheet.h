#pragma once
// The printable setup sheet an installer leaves on site: the setup's name, audio class,
// splitters, active zones, the nine logical zones with their components, and a picture of
// the 68 zones with the active and background-music zones marked. One page of HTML that
// Qt's rich text (for print and PDF) and any browser can show.

#include <string>

#include "document/Setup.h"

namespace corvane {

struct SetupSheetInfo {
    std::string setupName;  // shown as the sheet's title
    std::string printedAt;  // e.g. "2026-12-18 11:23"; empty: left out
};

std::string SetupSheetHtml(const CSetup& setup, const SetupSheetInfo& info);

// An 8-bit (Latin-1) name as HTML text: UTF-8, with & < > " escaped.
std::string HtmlText(const std::string& latin1);

}  // namespace corvane
