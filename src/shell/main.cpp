// corvane-programmer [FILE.cvc] [--port PATH | --simulator]: the desktop program.

#include <QApplication>
#include <cstdio>

#include "platform/Version.h"
#include "shell/CvcconfigApp.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationVersion(QString::fromLatin1(corvane::kVersionText));
    corvane::CCvcconfigApp::Options options;
    QString error;
    if (!corvane::CCvcconfigApp::ParseCommandLine(QApplication::arguments(), &options, &error)) {
        std::fprintf(stderr, "corvane-programmer: %s\n", qPrintable(error));
        return 2;
    }
    corvane::CCvcconfigApp app(options);
    if (!app.InitInstance()) return 1;
    return app.ExitInstance(qapp.exec());
}
