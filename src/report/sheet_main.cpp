// corvane-sheet FILE.cvc SHEET NAME PRINTED_AT: writes the setup sheet for `corvane report`.
// A program of its own so that corvane itself needs no Qt, fonts or display libraries: only
// this helper loads them, and only when a sheet is asked for. Not meant to be run by hand.

#include <QGuiApplication>
#include <iostream>
#include <string>

#include "document/SetupFile.h"
#include "document/SetupSheet.h"
#include "report/SheetWriter.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "corvane-sheet: used by corvane report: FILE.cvc SHEET NAME PRINTED_AT\n";
        return 2;
    }
    corvane::CSetup setup;
    std::string error;
    if (!corvane::ReadSetupFile(argv[1], setup, error)) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    corvane::SetupSheetInfo info;
    info.setupName = argv[3];
    info.printedAt = argv[4];
    // Fonts and the PDF writer need a GUI application; no display is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own notices (no runtime folder and the like) are no business of this command.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::cerr << "error: " << text.toStdString() << "\n";
    });
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    if (!corvane::WriteSetupSheet(setup, info, argv[2], error)) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    return 0;
}
