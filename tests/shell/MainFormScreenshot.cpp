// Grabs the main window offscreen for the documentation: the whole program as it starts, with
// its full menu bar and status bar, on the built-in simulator, holding the worked-example setup
// (Class B, 2 splitters, logical zone 91 "Lobby" with zones 1 and 2) after System Info >
// Firmware. Its log and settings go to a temporary folder, not the user's.
// Usage: corvane-main-screenshot [--as-started] OUTPUT.png
// --as-started keeps the size the program chose for its screen (run it on a display of the
// size to show); otherwise the window is 900 x 640.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>
#include <string>

#include "document/CvcconfigDoc.h"
#include "document/SetupFile.h"
#include "form/CvcconfigView.h"
#include "form/OutputListModel.h"
#include "log/LogFile.h"
#include "shell/CvcconfigApp.h"
#include "shell/MainFrame.h"
#include "shell/ShellCommands.h"
#include "shell/ShellMenus.h"
#include "shell/ShellParts.h"

using namespace corvane;

namespace {

// Runs the event loop until done() holds (true) or ms have passed (false).
bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_STATE_HOME", (home.path() + "/state").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    QApplication qapp(argc, argv);
    const bool asStarted = argc == 3 && std::string(argv[1]) == "--as-started";
    if ((argc != 2 && !asStarted) || !home.isValid()) {
        std::fprintf(stderr, "usage: %s [--as-started] OUTPUT.png\n", argv[0]);
        return 2;
    }

    CCvcconfigDoc example;
    example.SetAudioClass(1);
    example.SetSplitterCount(2);
    for (int i = 0; i < 68; ++i) example.SetBackgroundMusic(i, i == 0 || i == 2 ? 1 : 0);
    example.SetZoneName("Lobby", 0);
    example.SetZoneComponent(0, 0, 1);
    example.SetZoneComponent(0, 1, 2);
    const QString file = home.path() + "/lobby.cvc";
    std::string error;
    if (!WriteSetupFile(file.toStdString(), example.Setup(), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    CCvcconfigApp::Options options;
    options.file = file;
    options.simulator = true;
    options.noSplash = true;
    CCvcconfigApp app(options);
    if (!app.InitInstance()) return 1;
    CMainFrame& frame = *app.MainFrame();
    const QString connected = QStringLiteral("Zone controller is connected.");
    bool ok = WaitFor([&] { return frame.ConnectionText().startsWith(connected); });
    app.Shell()->Menus().Action(ID_SYSTEMINFO_FIRMWARE)->trigger();
    ok = ok && WaitFor([&] { return app.View()->OutputList().rowCount() >= 3; });

    if (!asStarted) {
        frame.showNormal();
        frame.resize(900, 640);
    }
    WaitFor([] { return false; }, 300);  // let the layout settle
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QApplication::processEvents();

    const QString path = QString::fromLocal8Bit(argv[argc - 1]);
    const bool saved = ok && frame.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return app.ExitInstance(saved ? 0 : 1);
}
