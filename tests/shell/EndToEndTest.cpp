// The whole desktop program against corvane-zcsim on a pseudo-terminal, offscreen: the
// application objects are built as main() builds them, with the tty backend on the
// simulator's terminal, and checked through those objects and the activity log.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "document/CvcconfigDoc.h"
#include "form/CvcconfigView.h"
#include "form/OutputListModel.h"
#include "link/ControllerLink.h"
#include "log/LogFile.h"
#include "shell/CvcconfigApp.h"
#include "shell/MainFrame.h"
#include "shell/ShellCommands.h"
#include "shell/ShellMenus.h"
#include "shell/ShellParts.h"
#include "support/BoxAnswerer.h"
#include "support/HomeFolders.h"

using namespace corvane;

namespace {

// An upper limit, not a delay: the waits below poll and go on as soon as the text is there.
constexpr int kConnectMs = 15000;
const QString kConnected = QStringLiteral("Zone controller is connected.");
const QString kNotConnected = QStringLiteral("Zone controller is NOT connected.");

using test::BoxAnswerer;
using test::UseHomeFolders;

// corvane-zcsim keeping a symlink at linkPath to its current terminal.
std::unique_ptr<QProcess> StartSimulator(const QString& linkPath, const QStringList& faults = {}) {
    auto sim = std::make_unique<QProcess>();
    sim->setProgram(QStringLiteral(CORVANE_ZCSIM));
    sim->setArguments(
        QStringList{"--link", linkPath, "--splitters", "2", "--come-back-after", "-1"} + faults);
    sim->start();
    // Waits for the first output as well as for the start. On failure the QProcess is destroyed
    // with its pointer, which also kills the program, and the caller sees null.
    if (!sim->waitForStarted(5000) || !sim->waitForReadyRead(5000)) return nullptr;
    return sim;
}

QStringList OutputLines(const CCvcconfigView& view) {
    QStringList lines;
    for (int row = 0; row < view.OutputList().rowCount(); ++row)
        lines << view.OutputList().Line(row);
    return lines;
}

// Flushes pending lines first, or the file could lack the newest ones. Line ends become "\n" so
// the checks can match whole lines. An unreadable log gives an empty string, which fails them.
QString ReadLog() {
    g_LogFile.FlushPending();
    QFile file(QString::fromStdString(g_LogFile.LogPath()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).replace("\r\n", "\n");
}

}  // namespace

// Both tests run the real application against a simulator process of their own and share one home
// folder. Clicks and menu items go in through the view; answers come back by way of the link's
// thread, so results are awaited with the QTRY macros, which keep the event loop running.
class EndToEndTest : public QObject {
    Q_OBJECT

  private slots:
    // The folders are redirected before any application object exists, so settings and logs land
    // in the temporary home.
    void initTestCase() {
        QVERIFY(UseHomeFolders(m_home));
        QVERIFY(QFile::copy(QStringLiteral(CORVANE_TEST_DATA "/worked-example.cvc"),
                            m_home.path() + "/setup.cvc"));
    }

    void wholeProgramAgainstTheSimulator() {
        const QString link = m_home.path() + "/zc";
        std::unique_ptr<QProcess> sim = StartSimulator(link);
        QVERIFY2(sim != nullptr, "corvane-zcsim did not start");
        // Made before the application, so that a box opened at any point from InitInstance() on is
        // noted and closed; an unanswered modal box would hold the test up.
        BoxAnswerer boxes;

        CCvcconfigApp::Options options;
        options.file = m_home.path() + "/setup.cvc";
        options.port = link;
        options.noSplash = true;
        CCvcconfigApp app(options);
        QVERIFY(app.InitInstance());
        CMainFrame& frame = *app.MainFrame();
        CCvcconfigView& view = *app.View();
        QVERIFY(frame.isVisible());
        QVERIFY(frame.isMaximized());
        QVERIFY(app.GetLink() != nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(frame.StatusText(), kConnected, kConnectMs);
        QCOMPARE(app.GetLink()->IsControllerDetected(), 1);

        // Send Configuration ends in the success box.
        CCvcconfigDoc* doc = app.Services().GetCurrentDoc();
        QVERIFY(doc != nullptr);
        doc->SetAudioClass(1);
        doc->SetSplitterCount(2);
        // Indexes count from zero: these are the first cell, one in the middle and the fifth
        // component of the ninth zone. Three different values show up a shifted or swapped cell.
        doc->SetZoneComponent(0, 0, 5);
        doc->SetZoneComponent(3, 2, 8);
        doc->SetZoneComponent(8, 4, 71);
        // The document was changed behind the form's back, so the form is refreshed before the
        // button is clicked.
        doc->UpdateAllViews(nullptr);
        view.findChild<QPushButton*>("sendConfigButton")->click();
        const QString programmed = QStringLiteral("Zone Controller was successfully programmed.");
        QTRY_VERIFY_WITH_TIMEOUT(boxes.Texts().contains(programmed), 10000);

        // Get Configuration (after the zones were cleared) fills the form again.
        view.findChild<QPushButton*>("clearAllButton")->click();
        // Zero here and in the form proves that the 5 seen later comes back from the simulator and
        // is not a leftover.
        QCOMPARE(doc->GetZoneComponents(0)[0], 0);
        QCOMPARE(view.ComponentCell(0, 0)->text(), QStringLiteral("0"));
        view.findChild<QPushButton*>("getConfigButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            boxes.Texts().contains(
                QStringLiteral("Successfully downloaded configuration from the Zone Controller.")),
            10000);
        QCOMPARE(doc->GetZoneComponents(0)[0], 5);
        QCOMPARE(doc->GetZoneComponents(3)[2], 8);
        QCOMPARE(doc->GetZoneComponents(8)[4], 71);
        QCOMPARE(view.ComponentCell(0, 0)->text(), QStringLiteral("5"));
        QCOMPARE(view.ComponentCell(8, 4)->text(), QStringLiteral("71"));

        // System Info > Firmware: the versions reach the output list.
        app.Shell()->Menus().Action(ID_SYSTEMINFO_FIRMWARE)->trigger();
        // Waits for the line of the second simulated splitter. The controller's own line is then
        // checked without waiting, so it has to be in the list by that time.
        QTRY_VERIFY_WITH_TIMEOUT(OutputLines(view)
                                         .filter(QRegularExpression(
                                             "^Splitter Unit 2 Firmware version: \\d\\d\\.\\d\\d$"))
                                         .size() == 1,
                                 10000);
        QCOMPARE(OutputLines(view)
                     .filter(QRegularExpression("^Zone Controller Firmware version: 02\\.07$"))
                     .size(),
                 1);

        // Unplugged: the text goes back; plugged in again: connected again.
        sim->terminate();
        QVERIFY(sim->waitForFinished(5000));
        // Only the beginning is compared, since the status text may go on after this sentence.
        QTRY_COMPARE_WITH_TIMEOUT(frame.StatusText().left(kNotConnected.size()), kNotConnected,
                                  kConnectMs);
        QCOMPARE(app.GetLink()->IsControllerDetected(), 0);
        // The new process puts its terminal behind the same symlink, and the application is told
        // nothing: it has to find the controller again by itself.
        sim = StartSimulator(link);
        QVERIFY(sim != nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(frame.StatusText(), kConnected, kConnectMs);

        // Exit while connected: the link's thread ends and closes the port, promptly.
        QElapsedTimer exitClock;
        exitClock.start();
        QCOMPARE(app.ExitInstance(0), 0);
        QVERIFY2(exitClock.elapsed() < 3000, "the link did not stop promptly");
        QVERIFY(app.GetLink() == nullptr);
        QCOMPARE(boxes.Texts().filter("Command failed").size(), 0);

        const QString log = ReadLog();
        for (const char* line :
             {" : OnSendConfig\n", " : OnClearAll\n", " : OnGetConfig\n",
              " : OnSysteminfoFirmware\n", " : Zone Controller Firmware version: 02.07\n"}) {
            QVERIFY2(log.contains(QLatin1String(line)), line);
        }
        // Matches a pair of lines: the location line from MainFrame.cpp, then a line whose text
        // after " : " is one of the two connection messages. Counting pairs catches a repeated
        // message as well as a missing one.
        const QRegularExpression change(
            "MainFrame\\.cpp, line \\d+: \\(next\\)\\n[^\\n]* : Zone controller is (NOT "
            ")?connected\\.\\n");
        int changes = 0;
        for (auto it = change.globalMatch(log); it.hasNext(); it.next()) ++changes;
        QCOMPARE(changes, 3);  // connected, unplugged, connected again
        sim->terminate();
        sim->waitForFinished(5000);
    }

    // A reply whose first group names 92 a second time (and so 91 not at all): Get
    // Configuration says why in its box and the form keeps what it showed, typing included.
    void refusedReplyKeepsTheForm() {
        const QString link = m_home.path() + "/zc-refused";
        std::unique_ptr<QProcess> sim = StartSimulator(link, {"--bad-group", "92"});
        QVERIFY2(sim != nullptr, "corvane-zcsim did not start");
        BoxAnswerer boxes;
        CCvcconfigApp::Options options;
        options.file = m_home.path() + "/setup.cvc";
        options.port = link;
        options.noSplash = true;
        CCvcconfigApp app(options);
        QVERIFY(app.InitInstance());
        CCvcconfigView& view = *app.View();
        QTRY_COMPARE_WITH_TIMEOUT(app.MainFrame()->StatusText(), kConnected, kConnectMs);
        // The fault concerns the reply to Get; Send is expected to succeed as usual.
        view.findChild<QPushButton*>("sendConfigButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            boxes.Texts().contains(QStringLiteral("Zone Controller was successfully programmed.")),
            10000);

        CCvcconfigDoc* doc = app.Services().GetCurrentDoc();
        // A copy, so later changes to the document cannot reach it.
        const CSetup before = doc->Setup();
        view.ComponentCell(4, 1)->setText(QStringLiteral("33"));  // typed, not yet stored
        // Read after the typing, so the comparison further down shows the effect of Get alone.
        const bool modifiedBefore = doc->IsModified();
        view.findChild<QPushButton*>("getConfigButton")->click();
        const QString why = QStringLiteral(
            "The configuration from the Zone Controller was not applied:\n"
            "Logical zone 92 was received twice.\nLogical zone 91 was not received.");
        QTRY_VERIFY_WITH_TIMEOUT(boxes.Texts().contains(why), 10000);
        QCOMPARE(boxes.Texts().filter("Successfully downloaded").size(), 0);
        QCOMPARE(doc->Setup(), before);
        QCOMPARE(doc->IsModified(), modifiedBefore);
        QCOMPARE(view.ComponentCell(4, 1)->text(), QStringLiteral("33"));
        const QStringList lines = OutputLines(view);
        // Each reason is also a line of its own in the output list, while the box gathers both
        // under one heading.
        QVERIFY(lines.contains(QStringLiteral(
            "Get Configuration Result: Error. Logical zone 92 was received twice.")));
        QVERIFY(lines.contains(
            QStringLiteral("Get Configuration Result: Error. Logical zone 91 was not received.")));
        QCOMPARE(app.ExitInstance(0), 0);
        sim->terminate();
        sim->waitForFinished(5000);
    }

  private:
    // Shared by both tests, which use different link names, zc and zc-refused, so neither meets
    // the other's symlink.
    QTemporaryDir m_home;
};

QTEST_MAIN(EndToEndTest)
#include "EndToEndTest.moc"
