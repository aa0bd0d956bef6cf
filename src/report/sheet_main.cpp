// corvane-sheet FILE.cvc SHEET NAME PRINTED_AT: writes the setup sheet for `corvane report`;
// corvane-sheet --pdf-from-html PAGE.html REPORT.pdf: a page made by corvane (the
// commissioning report) as PDF.
// A program of its own so that corvane itself needs no Qt, fonts or display libraries: only
// this helper loads them, and only when a sheet is asked for. Not meant to be run by hand.

#include <QGuiApplication>
#include <iostream>
#include <string>
#include <vector>

#include "document/FileIo.h"
#include "document/SetupFile.h"
#include "document/SetupSheet.h"
#include "platform/DesktopDisplay.h"
#include "report/SheetWriter.h"

namespace {

constexpr std::size_t kMaxPageBytes = 16 * 1024 * 1024;

}  // namespace

int main(int argc, char** argv) {
    const bool fromHtml = argc == 4 && std::string(argv[1]) == "--pdf-from-html";
    if (argc != 5 && !fromHtml) {
        std::cerr << "corvane-sheet: used by corvane report: FILE.cvc SHEET NAME PRINTED_AT\n";
        return 2;
    }
    std::string error;
    corvane::CSetup setup;
    std::string page;
    if (fromHtml) {
        std::vector<std::uint8_t> bytes;
        if (!corvane::ReadWholeFile(argv[2], bytes, error, kMaxPageBytes)) {
            std::cerr << "error: " << error << "\n";
            return 1;
        }
        page.assign(bytes.begin(), bytes.end());
    } else if (!corvane::ReadSetupFile(argv[1], setup, error)) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    corvane::SetupSheetInfo info;
    if (!fromHtml) {
        info.setupName = argv[3];
        info.printedAt = argv[4];
    }
    // Fonts and the PDF writer need a GUI application; no window is shown.
    qputenv("QT_QPA_PLATFORM", corvane::DrawingOnlyPlatformPlugin());
    // Qt's own notices (no runtime folder and the like) are no business of this command.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << "error: " << text.toStdString() << "\n";
    });
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const bool written =
        fromHtml ? corvane::WriteSetupSheetPdf(page, argv[3], error, "Commissioning report")
                 : corvane::WriteSetupSheet(setup, info, argv[2], error);
    if (!written) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    return 0;
}
