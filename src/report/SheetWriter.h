#pragma once
// Writes a setup sheet as PDF (one A4 page, Qt's rich text on a PDF writer) or as HTML.
// Needs a QGuiApplication (fonts); the command-line tool starts one on the offscreen
// platform. Files are replaced only once they are complete.

#include <QPageLayout>
#include <string>

#include "document/Setup.h"
#include "document/SetupSheet.h"

class QTextDocument;

namespace corvane {

// A4 portrait with 15 mm margins: the page the sheet is laid out for, printed or written.
QPageLayout SetupSheetPageLayout();

// Lays the sheet's HTML out for an A4 page in the given document.
void LayOutSetupSheet(QTextDocument& document, const std::string& html);

bool WriteSetupSheetPdf(const std::string& html, const std::string& path, std::string& error,
                        const char* title = "Setup sheet");
bool WriteSetupSheetHtml(const std::string& html, const std::string& path, std::string& error);

// By the extension of path: ".pdf" or ".html"/".htm" (any letter case). Else false with error.
bool WriteSetupSheet(const CSetup& setup, const SetupSheetInfo& info, const std::string& path,
                     std::string& error);

}  // namespace corvane
