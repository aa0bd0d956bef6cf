// Grabs the main window offscreen for the documentation: the frame with its menu and status
// bar around the main form, holding the worked-example setup (Class B, 2 splitters, logical
// zone 91 "Lobby" with zones 1 and 2) and a few result lines.
// Usage: corvane-main-screenshot OUTPUT.png

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "document/CvcconfigDoc.h"
#include "form/CvcconfigView.h"
#include "log/LogFile.h"
#include "protocol/AppServices.h"
#include "shell/MainFrame.h"
#include "support/RecordingMessageBox.h"

using namespace corvane;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    QTemporaryDir logDir;  // the result lines are logged; keep them out of the user's log
    g_LogFile.StartLog(logDir.path().toStdString());

    test::RecordingMessageBox boxes;
    CAppServices services(boxes);
    CCvcconfigDoc doc;
    doc.SetAudioClass(1);
    doc.SetSplitterCount(2);
    doc.SetBackgroundMusic(0, 1);
    doc.SetBackgroundMusic(2, 1);
    doc.SetZoneName("Lobby", 0);
    doc.SetZoneComponent(0, 0, 1);
    doc.SetZoneComponent(0, 1, 2);
    doc.SetPathName("/home/installer/Setups/lobby.cvc");
    doc.SetModifiedFlag(false);

    CMainFrame frame;
    auto* view = new CCvcconfigView(services);
    view->SetDocument(&doc);
    frame.SetForm(view);
    services.SetCurrentDoc(&doc);
    view->OnInitialUpdate();
    frame.setWindowTitle(QStringLiteral("lobby.cvc - RK7 Corvane Programmer"));
    frame.OnControllerConnected();
    for (const char* line :
         {"Zone Controller Firmware version: 01.04", "Splitter Unit 1 Firmware version: 02.01",
          "Splitter Unit 2 Firmware version: 02.01"}) {
        view->AddOutputLine(line);
    }
    frame.resize(820, 640);
    frame.show();
    QApplication::processEvents();
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    QApplication::processEvents();

    const QString path = QString::fromLocal8Bit(argv[1]);
    const bool saved = frame.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    g_LogFile.FlushPending();
    return saved ? 0 : 1;
}
