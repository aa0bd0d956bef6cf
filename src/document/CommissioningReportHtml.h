#pragma once
// The commissioning report as HTML that Qt's rich text (print, PDF) and any browser can show:
// who it is for, the verdict, the setup as its sheet shows it (active zones only), what the
// controller holds, the units, the traces, the last programming and a line to sign.

#include <string>

#include "document/CommissioningReport.h"

namespace corvane {

std::string CommissioningReportHtml(const CommissioningReport& report);

}  // namespace corvane
