#pragma once
// The commissioning report for machines: the same fields as the printed one, in one JSON
// document (docs/protocol.md describes it). Text is UTF-8; zone names are the file's Latin-1.

#include <string>

#include "document/CommissioningReport.h"

namespace corvane {

// Ends in a line feed.
std::string CommissioningReportJson(const CommissioningReport& report);

}  // namespace corvane
