// corvane-programmer [FILE.cvc] [--port PATH | --simulator] [--no-splash]: the desktop program.

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "platform/Version.h"
#include "shell/AppIcon.h"
#include "shell/CvcconfigApp.h"
#include "shell/MainFrame.h"
#include "shell/QuitSignals.h"

namespace {

// --help and --version print and end; they must work without a display.
bool AsksForHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "-?", "-v", "--version", "--help-all"}) {
            if (std::strcmp(argv[i], option) == 0) return true;
        }
    }
    return false;
}

bool Parse(corvane::CCvcconfigApp::Options* options) {
    QCoreApplication::setApplicationVersion(QString::fromLatin1(corvane::kVersionText));
    QString error;
    if (!corvane::CCvcconfigApp::ParseCommandLine(QCoreApplication::arguments(), options, &error)) {
        std::fprintf(stderr, "corvane-programmer: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    corvane::CCvcconfigApp::Options options;
    if (AsksForHelpOrVersion(argc, argv)) {
        QCoreApplication console(argc, argv);
        return Parse(&options) ? 0 : 2;
    }
    QApplication qapp(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("corvane-programmer"));
    QApplication::setWindowIcon(corvane::ApplicationIcon());
    if (!Parse(&options)) return 2;
    corvane::CCvcconfigApp app(options);
    if (!app.InitInstance()) return 1;
    corvane::CQuitSignals quitSignals(*app.MainFrame());
    return app.ExitInstance(qapp.exec());
}
