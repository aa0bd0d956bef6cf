// corvane-programmer [FILE.cvc] [--port PATH | --simulator] [--no-splash]: the desktop program.

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/DesktopDisplay.h"
#include "product/Product.h"
#include "shell/CvcconfigApp.h"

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

// The platform plugin asked for with Qt's own -platform NAME (or -platform=NAME).
std::string PlatformArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        for (const std::string option : {"-platform", "--platform"}) {
            if (arg == option && i + 1 < argc) return argv[i + 1];
            if (arg.rfind(option + "=", 0) == 0) return arg.substr(option.size() + 1);
        }
    }
    return {};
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
    if (!corvane::DesktopDisplayAvailable(PlatformArgument(argc, argv))) {
        // Qt would abort here; say where the same work can be done instead.
        std::fprintf(stderr,
                     "corvane-programmer: no desktop display to open a window on; without a "
                     "desktop use corvane (corvane --help lists its commands)\n");
        return 1;
    }
    QApplication qapp(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("corvane-programmer"));
    if (!Parse(&options)) return 2;
    corvane::CCvcconfigApp app(options);
    if (!app.InitInstance()) return 1;
    return app.ExitInstance(qapp.exec());
}
