// The installer tools in the desktop program: where their items sit, the traffic monitor's
// lines, the backup made before Get Configuration applies (and none on No), Compare With,
// Export PDF, and the connection chooser's list and reasons over a faked set of ports.

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "document/ActiveMusic.h"
#include "document/AppContext.h"
#include "document/Backups.h"
#include "document/CvcconfigDoc.h"
#include "document/SetupFile.h"
#include "installer_tools/BackupCommands.h"
#include "installer_tools/ConnectionDialog.h"
#include "installer_tools/InstallerTools.h"
#include "installer_tools/SheetCommands.h"
#include "installer_tools/TrafficMonitorDock.h"
#include "lifecycle/DocumentLifecycle.h"
#include "lifecycle/FileDialogs.h"
#include "lifecycle/RecentFiles.h"
#include "link/ControllerLink.h"
#include "link/InboundItem.h"
#include "log/LogFile.h"
#include "platform/posix/TtyOpen.h"
#include "protocol/ReplyRouter.h"
#include "shell/MainFrame.h"
#include "shell/MainMenu.h"
#include "support/FakeD2xx.h"
#include "support/LocalTime.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingOutputList.h"
#include "support/RecordingPoster.h"

using namespace corvane;

namespace {

// An empty name is what a cancelled file dialog gives, so a save that has to ask for a name ends
// there.
class NoFileDialogs : public IFileDialogs {
  public:
    QString GetOpenFileName(QWidget*) override { return {}; }
    QString GetSaveFileName(QWidget*, const QString&) override { return {}; }
};

// Separators become "-", so one list comparison checks the wording, the order and the grouping of
// the items.
QStringList ItemTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Titles are given without the mnemonic mark. text() returns a copy, so remove('&') leaves the
// menu itself unchanged. The result is null when no top menu has that title.
QMenu* Menu(QMainWindow& frame, const QString& title) {
    for (QAction* top : frame.menuBar()->actions()) {
        if (top->menu() != nullptr && top->text().remove('&') == title) return top->menu();
    }
    return nullptr;
}

// Builds a 62-byte reply: seven leading bytes with status at index 4, nine groups of six, and a
// closing 3. Each group is its zone number followed by five equal components, z + 1: the first is
// 91 1 1 1 1 1, the last 99 9 9 9 9 9.
std::vector<std::uint8_t> ConfigReply(std::uint8_t status) {
    std::vector<std::uint8_t> p = {0, 0xFD, 6, 2, status, 1, 2};
    for (int z = 0; z < 9; ++z) {
        p.push_back(static_cast<std::uint8_t>(91 + z));
        for (int c = 0; c < 5; ++c) p.push_back(static_cast<std::uint8_t>(z + 1));
    }
    p.push_back(3);
    return p;
}

}  // namespace

// The tests build the tool they need over a common set: a document named hotel.cvc, services with
// a recording message box and output list, a main frame and the document lifecycle. Ports, clock,
// device and backup folder are handed in as functions or fakes, so no hardware is needed and the
// results are exact.
class InstallerToolsTest : public QObject {
    Q_OBJECT

  private:
    // One home for the whole run, while m_dir is renewed for each test; settings saved to the
    // user's place therefore carry over from one test to the next.
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<test::RecordingMessageBox> m_boxes;
    std::unique_ptr<test::RecordingOutputList> m_output;
    std::unique_ptr<CAppContext> m_services;
    std::unique_ptr<CCvcconfigDoc> m_doc;
    NoFileDialogs m_fileDialogs;
    std::unique_ptr<CRecentFiles> m_recent;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CDocumentLifecycle> m_lifecycle;

    QString Path(const QString& name) const { return m_dir->filePath(name); }
    std::string Backups() const { return Path("backups").toStdString(); }

  private slots:
    void initTestCase() {
        // Applying a connection saves it and logs it: never into the user's own folders.
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toLocal8Bit());
        qputenv("XDG_STATE_HOME", (m_home.path() + "/state").toLocal8Bit());
    }
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir().mkpath(Path("backups")));
        m_boxes = std::make_unique<test::RecordingMessageBox>();
        m_output = std::make_unique<test::RecordingOutputList>();
        // The services are handed the boxes and the output list, and the lifecycle is handed what
        // is made above it, so the order of these lines matters.
        m_services = std::make_unique<CAppContext>(*m_boxes, m_output.get());
        m_doc = std::make_unique<CCvcconfigDoc>();
        // Only a name: no such file is written here. The "hotel" in it shows up later as the
        // backup's name and the sheet's heading.
        m_doc->SetPathName(Path("hotel.cvc").toStdString());
        m_doc->SetSplitterCount(4);
        m_doc->SetZoneComponent(0, 0, 12);
        m_services->SetCurrentDoc(m_doc.get());
        m_recent = std::make_unique<CRecentFiles>(Path("recent.ini"));
        m_frame = std::make_unique<CMainFrame>();
        m_lifecycle = std::make_unique<CDocumentLifecycle>(*m_doc, *m_services, m_fileDialogs,
                                                           *m_recent, m_frame.get());
    }
    void cleanup() {
        m_frame.reset();
        m_lifecycle.reset();
        // The services were given the document, the boxes and the output list by address, so they
        // go now; those three stay until the next init() replaces them.
        m_services.reset();
    }

    void itemsSitBesideTheDesignsOwn() {
        CInstallerTools tools(*m_frame, *m_services, *m_doc, *m_lifecycle);
        const QStringList file = ItemTexts(m_frame->Menu().FileMenu());
        const int saveAs = file.indexOf("Save &As...");
        QVERIFY(saveAs >= 0);
        // Seven entries from Save As onwards are compared as a block, so an item in the wrong
        // place or a missing separator fails too.
        QCOMPARE(file.mid(saveAs, 7),
                 QStringList({"Save &As...", "-", "Open &Backup...", "Co&mpare With...", "-",
                              "&Print...", "Export P&DF..."}));
        QCOMPARE(file.last(),
                 QStringLiteral("E&xit"));  // the program's own items stay as they were
        QVERIFY(Menu(*m_frame, "View") != nullptr);
        QVERIFY(ItemTexts(Menu(*m_frame, "View")).contains("&Traffic Monitor"));
        QVERIFY(ItemTexts(Menu(*m_frame, "Zone Setup")).contains("&Connection..."));
        for (int id : {ID_FILE_OPEN_BACKUP, ID_FILE_COMPARE_WITH, ID_FILE_PRINT_SHEET,
                       ID_FILE_EXPORT_PDF, ID_VIEW_TRAFFIC_MONITOR, ID_ZONESETUPS_CONNECTION}) {
            QVERIFY2(tools.Action(id) != nullptr, qPrintable(QString::number(id)));
            QVERIFY(!tools.Action(id)->statusTip().isEmpty());
        }
        QVERIFY(!tools.MonitorMade());  // nothing on screen is made before it is wanted
    }

    void monitorMadeWhenFirstShownHasTheFramesFromBefore() {
        CInstallerTools tools(*m_frame, *m_services, *m_doc, *m_lifecycle);
        test::FakeD2xx device;
        test::RecordingPoster poster;
        CControllerLink link(device, poster, *m_boxes);
        // Joined before any frame is sent, and with no dock made yet: the frames must be kept
        // somewhere until the monitor is first shown.
        tools.SetLink(&link);
        // The thread's steps are called by hand on the test's own thread, so they happen in a
        // known order and no waiting is needed.
        link.OnThreadStart();
        link.OnThreadTick();  // connects
        link.SetControllerDetected(1);
        const std::vector<std::uint8_t> request = {0x00, 0xFD, 0x06, 0x01};
        link.Send(request.data(), request.size());
        link.WriteWaiting();  // as the link thread would
        QVERIFY(!tools.MonitorMade());

        QAction* item = tools.Action(ID_VIEW_TRAFFIC_MONITOR);
        // The item mirrors the dock's visibility in both directions: triggering it shows or hides
        // the dock, and closing the dock by its own button clears the check mark.
        QVERIFY(item->isCheckable() && !item->isChecked());
        m_frame->show();
        item->trigger();
        QVERIFY(tools.MonitorMade());
        QVERIFY(tools.Monitor().isVisible());
        tools.Monitor().Refresh();
        QVERIFY(tools.Monitor().Text().contains("sent      MSG_TYPE_QRY QRY_CODE_VERS"));

        tools.Monitor().close();  // its own close button
        QVERIFY(!item->isChecked());
        item->trigger();
        QVERIFY(tools.Monitor().isVisible());
        item->trigger();
        QVERIFY(!tools.Monitor().isVisible());
        // The link is declared after the tools and so is destroyed before them; detaching it here
        // keeps the tools from holding a pointer to a dead object.
        tools.SetLink(nullptr);
        link.OnThreadEnd();
    }

    void monitorShowsRequestReplyAndBadFrame() {
        // The dock reads the time through a lambda that refers to this variable, so assigning to
        // it moves the clock.
        std::uint64_t now = 1500;
        CTrafficMonitorDock dock(nullptr, [&] { return now; });
        const std::vector<std::uint8_t> request = {0x00, 0xFD, 0x06, 0x01, 0x01};
        const std::vector<std::uint8_t> reply = {0x00, 0xFD, 0x06, 0x01, 0x00, 0x02};
        dock.Monitor().OnFrame({FrameEvent::kSent, FrameEvent::kGood, request.data(), 5});
        now = 1620;
        dock.Monitor().OnFrame({FrameEvent::kReceived, FrameEvent::kGood, reply.data(), 6});
        // The same bytes as before with the verdict kBadCrc: the dock goes by the verdict given,
        // not by the bytes.
        dock.Monitor().OnFrame({FrameEvent::kReceived, FrameEvent::kBadCrc, reply.data(), 6});
        dock.Refresh();
        const QStringList lines = dock.Text().split('\n');
        QCOMPARE(lines.size(), 3);
        // The time is padded to nine characters: 1500 gets five spaces in front. Direction,
        // decoded names and length follow, and the raw bytes stand after the bar.
        QVERIFY(
            lines[0].startsWith("     1500 ms  sent      MSG_TYPE_QRY QRY_CODE_VERS, 5 bytes "));
        QVERIFY(lines[0].endsWith("  |  00 FD 06 01 01"));
        QVERIFY(lines[1].startsWith(
            "     1620 ms  received  MSG_TYPE_QRY QRY_CODE_VERS ZC_OK, 6 bytes "));
        QVERIFY(lines[1].endsWith("  |  00 FD 06 01 00 02"));
        QVERIFY(lines[2].contains("received  BAD CRC, dropped: MSG_TYPE_QRY"));

        QString error;
        QVERIFY(dock.SaveText(Path("traffic.txt"), &error));
        QFile saved(Path("traffic.txt"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(saved.readAll()), dock.Text() + '\n');
        // "none" is a folder that does not exist; the write must fail and the reason must name the
        // path.
        QVERIFY(!dock.SaveText(Path("none/traffic.txt"), &error));
        QVERIFY(error.contains("none"));
        // Through the one safe writer: a FIFO stays a FIFO, and the reason says why.
        QCOMPARE(::mkfifo(Path("pipe.txt").toLocal8Bit().constData(), 0600), 0);
        QVERIFY(!dock.SaveText(Path("pipe.txt"), &error));
        QCOMPARE(error, Path("pipe.txt") +
                            ": cannot save the file: it is a FIFO (named pipe), not a regular "
                            "file; it is never replaced");
        QVERIFY(std::filesystem::is_fifo(Path("pipe.txt").toStdString()));

        dock.Clear();
        QCOMPARE(dock.Text(), QString());
    }

    void monitorFilledWhileHiddenOpensAtTheStartOfTheLines() {
        // The link reports frames from the start, long before View > Traffic Monitor: what
        // arrived meanwhile must not leave the list scrolled to the right, past the decoding.
        CTrafficMonitorDock dock(nullptr, [] { return std::uint64_t{42}; });
        std::vector<std::uint8_t> reply = ConfigReply(0);
        for (int i = 0; i < 40; ++i) {
            dock.Monitor().OnFrame(
                {FrameEvent::kReceived, FrameEvent::kGood, reply.data(), reply.size()});
            dock.Refresh();
        }
        dock.resize(600, 300);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        auto* lines = dock.findChild<QPlainTextEdit*>();
        QVERIFY(lines != nullptr);
        // Without this the next check would prove nothing: a list with no room to scroll is at 0
        // in any case.
        QVERIFY(lines->horizontalScrollBar()->maximum() > 0);  // the lines are wider than it
        QCOMPARE(lines->horizontalScrollBar()->value(), 0);
        // A user who scrolled right stays there while frames keep coming.
        lines->horizontalScrollBar()->setValue(100);
        dock.Monitor().OnFrame(
            {FrameEvent::kReceived, FrameEvent::kGood, reply.data(), reply.size()});
        dock.Refresh();
        QCOMPARE(lines->horizontalScrollBar()->value(), 100);
    }

    void backupBeforeGetConfigurationAppliesAndNoneOnNo() {
        const CSetup before = m_doc->Setup();
        // The object is not called again in this test: constructing it is enough for a backup to
        // be made when a reply is about to replace the setup. The folder and the clock come in as
        // functions, here with a fixed time.
        CBackupCommands backups(
            *m_frame, *m_services, *m_doc, *m_lifecycle, [this] { return Backups(); },
            [] { return std::time_t{5000}; });
        // Not programmed: the user is asked; No leaves everything, and no backup.
        m_boxes->QueueAnswer(IDNO);
        CReplyRouter router(*m_services);
        std::vector<std::uint8_t> reply = ConfigReply(12);
        router.ProcessIncomming(MakeInboundItem(reply.data(), reply.size()));
        QVERIFY(ListBackups(Backups()).empty());
        QVERIFY(m_doc->Setup() == before);

        m_boxes->QueueAnswer(IDYES);
        // The same reply again, now with Yes, so the answer is the only difference between no
        // backup and one backup.
        router.ProcessIncomming(MakeInboundItem(reply.data(), reply.size()));
        const auto saved = ListBackups(Backups());
        QCOMPARE(saved.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(saved[0].setupName), QStringLiteral("hotel"));
        CSetup kept;
        std::string error;
        QVERIFY(ReadSetupFile(saved[0].path, kept, error));
        // The backup must hold the setup as it was before the reply. In the first cell that is 12,
        // while the reply's group for zone 91 brings a 1.
        QVERIFY(kept == before);
        QVERIFY(!(m_doc->Setup() == before));
        QVERIFY(m_frame->statusBar()->currentMessage().contains("Backup of the setup saved"));
    }

    // A backup is restored, never edited in place: Open Backup gives an untitled copy that
    // names the backup it came from, so a save asks for a name and the backup stays as kept.
    void openBackupGivesAnUntitledCopyNamingItsOrigin() {
        // A zone name differs from the open document, so the comparison after Open can succeed
        // only if the backup was really loaded.
        CSetup kept = m_doc->Setup();
        kept.zoneNames[3] = "Terrace";
        std::string path, error;
        QVERIFY2(
            SaveBackup(Backups(), "hotel", kept, test::LocalTime(2026, 1, 2, 3, 4, 5), path, error),
            error.c_str());
        QFile file(QString::fromStdString(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        // Cleared so that the flag seen after Open can come from opening the copy alone.
        m_doc->SetModifiedFlag(false);
        CBackupCommands backups(*m_frame, *m_services, *m_doc, *m_lifecycle,
                                [this] { return Backups(); });
        QString heading, row;
        // OnOpenBackup() blocks in a modal dialog, so the script is queued first and runs from
        // that dialog's own event loop. It picks no row: Open has to work on the one selected at
        // the start.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            heading = dialog->findChild<QLabel*>()->text();
            auto* list = dialog->findChild<QListWidget*>();
            row = list->item(0)->text();
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
        });
        backups.OnOpenBackup();
        QVERIFY2(heading.contains("newest first"), qPrintable(heading));
        QCOMPARE(row, QStringLiteral("hotel  2026-01-02 03:04:05  kept before Get Configuration "
                                     "replaced it"));
        QVERIFY(m_doc->Setup() == kept);
        QCOMPARE(m_doc->GetPathName(), std::string());
        QVERIFY(m_doc->IsModified());  // a copy that is in no file yet
        // "[*]" is Qt's place for the modified mark; windowTitle() returns it as written, not as
        // drawn.
        QCOMPARE(m_frame->windowTitle(),
                 QStringLiteral("Untitled (copy of backup hotel of 2026-01-02 03:04:05)[*] - "
                                "RK7 Corvane Programmer"));
        QStringList lines;
        for (const std::string& line : m_output->Lines()) lines << QString::fromStdString(line);
        QCOMPARE(lines
                     .filter("Opened a copy of the backup " + QString::fromStdString(path) +
                             " (kept before Get Configuration replaced it) as an untitled "
                             "setup; File > Save As keeps it under a name of your choice.")
                     .size(),
                 1);
        // A backup in the recent list could be opened in place and then overwritten by Save.
        QVERIFY(!m_recent->Files().contains(QString::fromStdString(path)));
        // Save has no name to write to: it asks (here: no answer), the backup is untouched.
        QVERIFY(!m_lifecycle->OnFileSave());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Byte for byte as read before opening, so neither Open nor the failed Save wrote to the
        // file.
        QCOMPARE(file.readAll(), bytes);
        QCOMPARE(ListBackups(Backups()).size(), std::size_t{1});
    }

    void compareWithListsTheDifferences() {
        CBackupCommands backups(*m_frame, *m_services, *m_doc, *m_lifecycle,
                                [this] { return Backups(); });
        std::string error;
        CSetup other = m_doc->Setup();
        QVERIFY(WriteSetupFile(Path("same.cvc").toStdString(), other, error));
        other.zoneComponents[0][0] = 13;
        QVERIFY(WriteSetupFile(Path("other.cvc").toStdString(), other, error));

        // The first line is a heading, so results start at index 1; value(1) gives an empty string
        // if the list is shorter.
        QCOMPARE(backups.CompareLines(Path("same.cvc"), nullptr).value(1),
                 QStringLiteral("No differences."));
        const QStringList lines = backups.CompareLines(Path("other.cvc"), nullptr);
        QCOMPARE(lines.size(), 2);
        // Zones and components are shown as numbered for the user: index 0, 0 becomes zone 91
        // component 1. The open document's value stands left of the arrow, the file's right.
        QCOMPARE(lines[1], QStringLiteral("zone 91 component 1: 12 -> 13"));
        // After Get the controller's setup holds music on active zones only: the flags the
        // file holds beyond them make no difference, and the list says where they are.
        CSetup wizard = m_doc->Setup();
        const int active = ActiveMusicZoneCount(wizard);
        // At least one zone must be inactive, or the loop sets nothing and the test shows nothing.
        QVERIFY(active < kBackgroundMusicZones);
        for (int i = active; i < kBackgroundMusicZones; ++i) wizard.backgroundMusic[i] = 1;
        QVERIFY(WriteSetupFile(Path("wizard.cvc").toStdString(), wizard, error));
        const QStringList noted = backups.CompareLines(Path("wizard.cvc"), nullptr);
        QCOMPARE(noted.size(), 3);
        QCOMPARE(noted[1], QStringLiteral("No differences."));
        QCOMPARE(noted[2], "wizard.cvc: " + QString::fromStdString(InactiveMusicNote(wizard)));
        QVERIFY(noted[2].contains("kept in the file, never sent"));

        QString why;
        // An unreadable file gives an empty list and a reason, which sets it apart from a
        // comparison without differences.
        QVERIFY(backups.CompareLines(Path("missing.cvc"), &why).isEmpty());
        QVERIFY(why.contains("missing.cvc"));
    }

    void exportPdfWritesTheSheet() {
        CSheetCommands sheet(*m_frame, *m_doc);
        QVERIFY(QString::fromStdString(sheet.SheetHtml()).contains("<h1>hotel</h1>"));
        QString error;
        QVERIFY(sheet.ExportPdf(Path("hotel.pdf"), &error));
        QFile pdf(Path("hotel.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(!sheet.ExportPdf(Path("none/hotel.pdf"), &error));
        QVERIFY(error.contains("none"));
    }

    void chooserListsPortsWithReasons() {
        // The first port has a stable by-id name and a description, the second just its device
        // name, so both forms of a list row appear.
        const auto discover = [] {
            return std::vector<SerialPortInfo>{
                {"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0",
                 "FT232R USB UART", "A1"},
                {"/dev/ttyUSB1", "", "", ""},
            };
        };
        // An empty string means the port can be opened; any other text is the reason shown under
        // it.
        const auto probe = [](const std::string& path) {
            return path == "/dev/ttyUSB1" ? InUseProblem(path) : std::string();
        };
        CConnectionDialog dialog({}, discover, probe);
        QListWidget* list = dialog.List();
        // Automatic, the two ports and Simulator are followed by a fifth row for a port typed in
        // by hand.
        QCOMPARE(list->count(), 5);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Automatic (first FTDI serial port)"));
        QCOMPARE(list->item(1)->text(),
                 QStringLiteral("/dev/ttyUSB0  (FT232R USB UART, serial A1)\n"
                                "    /dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0"));
        QCOMPARE(list->item(2)->text(),
                 QStringLiteral("/dev/ttyUSB1\n    Cannot be opened: /dev/ttyUSB1 is in use by "
                                "another program"));
        QCOMPARE(list->item(3)->text(), QStringLiteral("Simulator"));
        QVERIFY(dialog.Choice() == ConnectionChoice{});  // Automatic is the default

        // The ttyUSB number can change when adapters are plugged in again, while the by-id link
        // stays with the adapter.
        list->setCurrentRow(1);  // a listed port is chosen by its stable name
        QVERIFY((dialog.Choice() ==
                 ConnectionChoice{ConnectionChoice::kPort,
                                  "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0"}));
        list->setCurrentRow(3);
        QCOMPARE(dialog.Choice().kind, ConnectionChoice::kSimulator);
        QTest::keyClicks(dialog.PathEdit(), "/dev/ttyACM3");  // typing picks "Other port"
        QVERIFY((dialog.Choice() == ConnectionChoice{ConnectionChoice::kPort, "/dev/ttyACM3"}));

        // A saved path that is not listed comes back as typed.
        CConnectionDialog again({ConnectionChoice::kPort, "/dev/ttyS9"}, discover, probe);
        QCOMPARE(again.PathEdit()->text(), QStringLiteral("/dev/ttyS9"));
        QVERIFY((again.Choice() == ConnectionChoice{ConnectionChoice::kPort, "/dev/ttyS9"}));

        // No port at all.
        CConnectionDialog none(
            {}, [] { return std::vector<SerialPortInfo>{}; }, probe);
        QCOMPARE(none.List()->item(1)->text(), QStringLiteral("No FTDI serial port found"));
        // No flags at all: the row is a message and can be neither selected nor chosen.
        QCOMPARE(none.List()->item(1)->flags(), Qt::NoItemFlags);
    }

    void chooserStartsFromTheConnectionInUse() {
        // Started with --simulator: the chooser shows the simulator, not the saved choice, so
        // OK without a change does not switch the connection away.
        CInstallerTools tools(*m_frame, *m_services, *m_doc, *m_lifecycle);
        // An empty port list and a probe without complaints keep the machine's real ports out of
        // the test.
        tools.SetPortSource([] { return std::vector<SerialPortInfo>{}; },
                            [](const std::string&) { return std::string(); });
        const ConnectionChoice given[] = {
            {ConnectionChoice::kSimulator, {}},
            {ConnectionChoice::kPort, "/dev/ttyS7"},
        };
        for (const ConnectionChoice& choice : given) {
            tools.SetCommandLineChoice(choice);
            // Starts as a choice that is in neither case, so a chooser that does not open cannot
            // pass for the right answer.
            ConnectionChoice shown{ConnectionChoice::kPort, "none"};
            QTimer::singleShot(0, this, [&shown] {
                auto* dialog = qobject_cast<CConnectionDialog*>(QApplication::activeModalWidget());
                if (dialog == nullptr) return;
                shown = dialog->Choice();
                // Rejecting applies nothing, so the second round depends on its own command-line
                // choice alone.
                dialog->reject();
            });
            tools.OnConnection();
            QVERIFY(shown == choice);
        }
    }

    void everyChangeOfTheConnectionInUseIsAnnounced() {
        // The frame marks a simulated controller from these; a choice made in the chooser
        // must reach it as well as the one from the command line.
        CInstallerTools tools(*m_frame, *m_services, *m_doc, *m_lifecycle);
        std::vector<ConnectionChoice> announced;
        connect(&tools, &CInstallerTools::connectionInUseChanged, this,
                [&announced](const ConnectionChoice& choice) { announced.push_back(choice); });
        tools.SetCommandLineChoice({ConnectionChoice::kPort, "/dev/ttyS7"});
        tools.ApplyConnection({ConnectionChoice::kSimulator, {}});
        tools.ApplyConnection({});
        QCOMPARE(announced.size(), std::size_t(3));
        QVERIFY((announced[0] == ConnectionChoice{ConnectionChoice::kPort, "/dev/ttyS7"}));
        QCOMPARE(announced[1].kind, ConnectionChoice::kSimulator);
        QCOMPARE(announced[2].kind, ConnectionChoice::kAutomatic);
        QVERIFY(tools.InUse() == announced[2]);
    }

    void choiceIsRememberedInTheSettings() {
        CConnectionSettings settings(Path("settings.ini"));
        // With no file yet, loading gives the default, Automatic.
        QVERIFY(settings.Load() == ConnectionChoice{});
        // Saved one after another into the same file, so a choice without a path must also clear
        // the port left by the one before. The last two hold characters with a meaning in INI
        // files and spaces at both ends, which have to survive.
        const ConnectionChoice choices[] = {
            {ConnectionChoice::kPort, "/dev/serial/by-id/x"},
            {ConnectionChoice::kSimulator, {}},
            {},
            {ConnectionChoice::kPort, "/dev/serial/by-id/usb-Kestrova_RK7,\"A\"; 1=2 ü"},
            {ConnectionChoice::kPort, " COM3 "},
        };
        for (const ConnectionChoice& choice : choices) {
            QVERIFY(settings.Save(choice));
            // A new object has to read the file; the one that saved might answer from memory.
            QVERIFY(CConnectionSettings(Path("settings.ini")).Load() == choice);
            // The keys earlier versions wrote, as QSettings reads them.
            const QSettings reread(Path("settings.ini"), QSettings::IniFormat);
            QCOMPARE(reread.value("Connection/Kind").toString(),
                     QString(choice.kind == ConnectionChoice::kPort        ? "port"
                             : choice.kind == ConnectionChoice::kSimulator ? "simulator"
                                                                           : "automatic"));
            QCOMPARE(reread.value("Connection/Port").toString(), choice.path);
        }
    }

    // The connection and the recent-file list share the user's settings file: each one's
    // writes keep the other's keys, and a file an earlier version wrote through QSettings
    // (which quotes only where it must) is read by both.
    void connectionAndRecentFilesShareTheFile() {
        const QString path = Path("shared.conf");
        const ConnectionChoice earlierPort{ConnectionChoice::kPort,
                                           QString::fromUtf8(" /dev/serial/by-id/usb-a,b;c=d ü")};
        {
            // The inner block ends the QSettings object, whose destructor writes the file before
            // the others read it.
            QSettings earlier(path, QSettings::IniFormat);
            earlier.setValue("Connection/Kind", "port");
            earlier.setValue("Connection/Port", earlierPort.path);
            earlier.setValue("Recent File List/File1", Path("earlier.cvc"));
        }
        QVERIFY(CConnectionSettings(path).Load() == earlierPort);
        QCOMPARE(CRecentFiles(path).Files(), QStringList{Path("earlier.cvc")});

        CConnectionSettings connection(path);
        {
            CRecentFiles recent(path);
            recent.Add(Path("a,b.cvc"));
            // The list writes after a delay. The first addition is waited for, so Save() meets it
            // in the file and must keep it. The second is still pending when the block ends; the
            // destructor writes it after Save() and must keep the new connection.
            QTRY_VERIFY_WITH_TIMEOUT(!recent.IsWritePending(), 10 * CRecentFiles::kWriteDelayMs);
            QVERIFY(connection.Save({ConnectionChoice::kSimulator, {}}));
            recent.Add(Path("c.cvc"));
        }  // written at the end
        QVERIFY(connection.Save({ConnectionChoice::kPort, "/dev/ttyUSB1"}));

        const QStringList files{Path("c.cvc"), Path("a,b.cvc"), Path("earlier.cvc")};
        QCOMPARE(CRecentFiles(path).Files(), files);
        QVERIFY((CConnectionSettings(path).Load() ==
                 ConnectionChoice{ConnectionChoice::kPort, "/dev/ttyUSB1"}));
        const QSettings reread(path, QSettings::IniFormat);
        // Two connection keys and three files make five: a stray or doubled key would show here.
        QCOMPARE(reread.allKeys().size(), 5);
        for (int i = 0; i < files.size(); ++i) {
            QCOMPARE(reread.value(QStringLiteral("Recent File List/File%1").arg(i + 1)).toString(),
                     files[i]);
        }
        QCOMPARE(reread.value("Connection/Port").toString(), QString("/dev/ttyUSB1"));
    }

    // A choice that cannot be saved is still the one in use, the chooser's next start and the
    // settings' own answer in this run; the activity log says why it was not kept.
    void aConnectionThatCannotBeSavedStaysInUse() {
        // The user's settings folder cannot be made: a file has its name.
        const QString folder = QFileInfo(CSettingsFile::UserPath()).absolutePath();
        // The folder is about to be deleted with all it holds, so it must lie inside the temporary
        // home.
        QVERIFY(folder.startsWith(m_home.path()));
        QDir(folder).removeRecursively();
        QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
        // Runs on an early return too, so a failed check does not leave the folder blocked for
        // later tests.
        const auto unblock = qScopeGuard([&] { QFile::remove(folder); });

        CInstallerTools tools(*m_frame, *m_services, *m_doc, *m_lifecycle);
        const ConnectionChoice chosen{ConnectionChoice::kPort, "/dev/ttyUSB7"};
        tools.ApplyConnection(chosen);
        QVERIFY(tools.InUse() == chosen);
        // Nothing could be written, so this answer comes from what the settings object remembers.
        QVERIFY(tools.Settings().Load() == chosen);
        QVERIFY(m_boxes->Texts().empty());
        const QString logPath = QString::fromStdString(g_LogFile.LogPath());
        QVERIFY(QDir().mkpath(QFileInfo(logPath).absolutePath()));  // where the log goes
        g_LogFile.FlushPending();
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(logged.contains(" : Settings not saved: " + folder + ": cannot make the folder"),
                 qPrintable(logged));

        // Once the folder can be made, the next choice is kept.
        QVERIFY(QFile::remove(folder));
        tools.ApplyConnection({ConnectionChoice::kSimulator, {}});
        // A fresh object reads the user's file, so this shows that the choice was really written.
        QCOMPARE(CConnectionSettings().Load().kind, ConnectionChoice::kSimulator);
    }
};

QTEST_MAIN(InstallerToolsTest)
#include "InstallerToolsTest.moc"
