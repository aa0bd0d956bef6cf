// Start-up of the application object: the command line, the splash, the default setup file
// reported when missing while the program goes on untitled, the link started, a quit request
// during the start-up's box.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <csignal>

#include "document/Backups.h"
#include "document/FileIo.h"
#include "document/SetupFile.h"
#include "document/SetupFileFormat.h"
#include "document/ZipArchive.h"
#include "form/ControlIds.h"
#include "form/CvcconfigView.h"
#include "form/OutputListModel.h"
#include "lifecycle/DocumentLifecycle.h"
#include "link/ControllerLink.h"
#include "log/LogFile.h"
#include "platform/Paths.h"
#include "shell/BundleCommand.h"
#include "shell/CvcconfigApp.h"
#include "shell/MainFrame.h"
#include "shell/ShellCommands.h"
#include "shell/ShellMenus.h"
#include "shell/ShellParts.h"
#include "shell/SplashScreen.h"
#include "support/BoxAnswerer.h"
#include "support/HomeFolders.h"
#include "ui/MessageBox.h"

using namespace corvane;

namespace {

using test::BoxAnswerer;
using test::UseHomeFolders;

// Raises SIGTERM once, when the first message box is up, and counts the boxes that come up.
class TermOnFirstBox : public QObject {
  public:
    TermOnFirstBox() {
        connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
        m_timer.start(5);
    }
    bool raised = false;
    int boxes = 0;

  private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box == m_last) return;
        m_last = box;
        ++boxes;
        if (!raised) std::raise(SIGTERM);
        raised = true;
    }
    QTimer m_timer;
    QPointer<QMessageBox> m_last;
};

// A start with the built-in simulator and no splash in an empty folder, so setup.cvc is
// missing: SIGTERM comes at the first box, and a box the request left up is answered only ten
// seconds on.
class QuitAtFirstBox {
  public:
    QuitAtFirstBox() {
        m_since.start();
        m_late.HoldUntil([this] { return m_since.elapsed() > 10000; });
    }
    static CCvcconfigApp::Options Options() {
        CCvcconfigApp::Options options;
        options.simulator = true;
        options.noSplash = true;
        return options;
    }
    bool Start(CCvcconfigApp& app) {
        QTemporaryDir cwd;
        const QString before = QDir::currentPath();
        QDir::setCurrent(cwd.path());
        const bool started = app.InitInstance();
        QDir::setCurrent(before);
        return started;
    }
    qsizetype LateAnswers() const { return m_late.Texts().size(); }

    TermOnFirstBox request;

  private:
    QElapsedTimer m_since;
    BoxAnswerer m_late;
};

}  // namespace

class CvcconfigAppTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(UseHomeFolders(m_home)); }

    void commandLine() {
        struct Row {
            QStringList args;
            bool ok;
            QString file, port;
            bool simulator, noSplash;
        };
        const Row rows[] = {
            {{"p"}, true, "", "", false, false},
            {{"p", "a.cvc", "--port", "/dev/ttyUSB3", "--no-splash"},
             true,
             "a.cvc",
             "/dev/ttyUSB3",
             false,
             true},
            {{"p", "--simulator"}, true, "", "", true, false},
            {{"p", "--simulator", "--port", "/dev/x"}, false, "", "", false, false},
            {{"p", "a.cvc", "b.cvc"}, false, "", "", false, false},
            {{"p", "--bogus"}, false, "", "", false, false},
        };
        for (const Row& row : rows) {
            CCvcconfigApp::Options options;
            QString error;
            QCOMPARE(CCvcconfigApp::ParseCommandLine(row.args, &options, &error), row.ok);
            if (!row.ok) {
                QVERIFY2(!error.isEmpty(), qPrintable(row.args.join(' ')));
                continue;
            }
            QCOMPARE(options.file, row.file);
            QCOMPARE(options.port, row.port);
            QCOMPARE(options.simulator, row.simulator);
            QCOMPARE(options.noSplash, row.noSplash);
        }
    }

    void missingDefaultFileIsReportedAndTheProgramGoesOnUntitled() {
        QTemporaryDir cwd;
        const QString before = QDir::currentPath();
        QDir::setCurrent(cwd.path());
        BoxAnswerer boxes;
        CCvcconfigApp::Options options;
        options.simulator = true;  // a splash this time
        CCvcconfigApp app(options);
        QVERIFY(app.InitInstance());
        QDir::setCurrent(before);
        QCOMPARE(boxes.Texts().size(), 1);
        QVERIFY2(boxes.Texts()[0].startsWith("Cannot open the file \"setup.cvc\"."),
                 qPrintable(boxes.Texts()[0]));
        QVERIFY(app.MainFrame()->isVisible());
        QVERIFY(app.MainFrame()->windowTitle().startsWith("Untitled"));
        QVERIFY(app.GetLink() != nullptr && app.GetLink()->IsRunning());
        // The splash came up with the frame and goes once the event loop has run its time.
        QTRY_VERIFY_WITH_TIMEOUT(app.Splash().CurrentSplash() == nullptr, 5000);
        // The simulator is never taken for a real controller.
        QTRY_COMPARE_WITH_TIMEOUT(app.MainFrame()->StatusText(),
                                  QStringLiteral("Zone controller is connected. (simulated)"),
                                  10000);
        QVERIFY2(app.MainFrame()->windowTitle().endsWith(" [simulated]"),
                 qPrintable(app.MainFrame()->windowTitle()));
        app.ExitInstance(0);
        QVERIFY(app.GetLink() == nullptr);
    }

    // A first start: the missing-file box is still up when the splash's time ends, and the
    // splash going must not take the box with it.
    void splashEndsWhileTheFirstStartBoxIsUp() {
        QTemporaryDir cwd;
        const QString before = QDir::currentPath();
        QDir::setCurrent(cwd.path());
        QApplication::setWindowIcon(QIcon());
        CCvcconfigApp::Options options;
        options.simulator = true;
        CCvcconfigApp app(options);
        QElapsedTimer upFor;
        BoxAnswerer boxes;
        boxes.HoldUntil([&] {
            if (!upFor.isValid()) upFor.start();
            // Answered well after the splash has gone and its deletion has run.
            return app.Splash().CurrentSplash() == nullptr && upFor.elapsed() > 2 * 750;
        });
        QVERIFY(app.InitInstance());
        QDir::setCurrent(before);
        QCOMPARE(boxes.Texts().size(), 1);
        QVERIFY(boxes.Texts()[0].startsWith("Cannot open the file \"setup.cvc\"."));
        QVERIFY(app.Splash().CurrentSplash() == nullptr);
        // The frame was painted behind the box, and the windows took the program's icon.
        QVERIFY(!QApplication::windowIcon().isNull());
        // The program runs on: the frame is up, untitled, and talks to the controller.
        QVERIFY(app.MainFrame()->isVisible());
        QVERIFY(app.MainFrame()->windowTitle().startsWith("Untitled"));
        // No file refreshed the form, yet its class list holds both classes, none chosen.
        auto* classes = qobject_cast<QComboBox*>(app.View()->Control(IDC_AUDIO_CLASS));
        QCOMPARE(classes->count(), 2);
        QCOMPARE(classes->currentIndex(), -1);
        QTRY_COMPARE_WITH_TIMEOUT(app.MainFrame()->StatusText(),
                                  QStringLiteral("Zone controller is connected. (simulated)"),
                                  10000);
        app.ExitInstance(0);
    }

    void noSplashSwitchShowsNone() {
        CCvcconfigApp::Options options;
        options.simulator = true;
        options.noSplash = true;
        options.file = QStringLiteral(CORVANE_TEST_DATA "/worked-example.cvc");
        BoxAnswerer boxes;
        QApplication::setWindowIcon(QIcon());
        CCvcconfigApp app(options);
        QVERIFY(app.InitInstance());
        QTRY_VERIFY(!QApplication::windowIcon().isNull());
        QVERIFY(app.Splash().CurrentSplash() == nullptr);
        QVERIFY(!app.Splash().IsEnabled());
        QCOMPARE(boxes.Texts().size(), 0);
        QVERIFY(app.MainFrame()->windowTitle().startsWith("worked-example"));
        app.ExitInstance(0);
    }

    // Help > Save Support Bundle...: before About; the bundle holds the open setup's file and,
    // once the form holds a change, the form's setup beside it, and the program's own log.
    void supportBundleHoldsTheOpenSetup() {
        if (!ZipSupported()) QSKIP("this build has no ZIP archives");
        CCvcconfigApp::Options options;
        options.simulator = true;
        options.noSplash = true;
        options.file = QStringLiteral(CORVANE_TEST_DATA "/worked-example.cvc");
        BoxAnswerer boxes;
        CCvcconfigApp app(options);
        QVERIFY(app.InitInstance());
        const QList<QAction*> help = app.Shell()->Menus().HelpMenu()->actions();
        qsizetype bundleAt = -1, aboutAt = -1;
        for (qsizetype i = 0; i < help.size(); ++i) {
            if (help[i]->data().toInt() == ID_HELP_SUPPORT_BUNDLE) bundleAt = i;
            if (help[i]->data().toInt() == ID_APP_ABOUT) aboutAt = i;
        }
        QVERIFY(bundleAt >= 0 && bundleAt < aboutAt);
        QCOMPARE(help[bundleAt]->text(), QStringLiteral("Save Support &Bundle..."));

        const QString path = m_home.path() + "/support.zip";
        QString error;
        QStringList listing;
        QVERIFY2(app.Bundle()->SaveBundle(path, &error, &listing), qPrintable(error));
        QVERIFY(listing.contains("setup/worked-example.cvc"));
        QVERIFY(!listing.filter(QRegularExpression("^logs/.*\\.txt$")).isEmpty());
        QVERIFY(listing.filter("(unsaved)").isEmpty());
        QVERIFY(listing.contains("ports.txt"));

        app.Services().GetCurrentDoc()->SetModifiedFlag(true);
        QVERIFY2(app.Bundle()->SaveBundle(path, &error, &listing), qPrintable(error));
        QVERIFY(listing.contains("setup/worked-example (unsaved).cvc"));
        std::vector<std::uint8_t> archive, unsaved;
        std::string readError;
        QVERIFY(ReadWholeFile(path.toStdString(), archive, readError));
        QVERIFY2(ReadZipEntry(archive, "setup/worked-example (unsaved).cvc", unsaved, readError),
                 readError.c_str());
        CSetup setup;
        QVERIFY2(ParseSetup(unsaved, "unsaved", setup, readError), readError.c_str());
        app.Services().GetCurrentDoc()->SetModifiedFlag(false);
        app.ExitInstance(0);
    }

    // SIGTERM while a first start's missing-file box is up: the box goes with its fallback
    // answer, the start-up runs to its end, and then the window closes as File > Exit closes
    // it, with the request in the log that the exit writes.
    void quitRequestWhileTheFirstStartBoxIsUpEndsTheProgramCleanly() {
        CCvcconfigApp app(QuitAtFirstBox::Options());
        QuitAtFirstBox quit;
        QVERIFY(quit.Start(app));
        QVERIFY(quit.request.raised);
        QCOMPARE(quit.LateAnswers(), 0);
        QVERIFY(app.GetLink() != nullptr && app.GetLink()->IsRunning());
        // The close waits for the event loop after the start-up (the program's main loop):
        // run inside the box's own loop, it would leave that main loop nothing to end.
        QVERIFY(app.MainFrame()->isVisible());
        QTRY_VERIFY(!app.MainFrame()->isVisible());
        app.ExitInstance(0);
        QFile log(QString::fromStdString(g_LogFile.LogPath()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains(
            "Quit requested from outside the program (message boxes closed unanswered: 1)"));
    }

    // A quit request from outside with unsaved changes keeps the setup as the form shows it
    // among the backups before the save question is asked, whichever signal of a user's session
    // it is (SIGHUP: the terminal closed), and the program ends with the status a shell expects.
    // (A second request in a test would end every later test's event loop, so the one-copy
    // rule is not tried here.)
    void quitRequestKeepsTheUnsavedSetupAsABackup() {
        for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1}) {
            QTemporaryDir dir;
            const QString file = dir.filePath("site.cvc");
            QVERIFY(QFile::copy(QStringLiteral(CORVANE_TEST_DATA "/worked-example.cvc"), file));
            CCvcconfigApp::Options options;
            options.simulator = true;
            options.noSplash = true;
            options.file = file;
            CCvcconfigApp app(options);
            QVERIFY(app.InitInstance());
            const std::size_t before = ListBackups(BackupsFolder()).size();
            // Typed and not yet left: only the form holds it.
            auto* name = qobject_cast<QLineEdit*>(app.View()->Control(GetNameCtrlId(2)));
            QVERIFY(name != nullptr);
            name->setFocus();
            name->selectAll();
            const QString typed = QStringLiteral("Terrace %1").arg(signal);
            QTest::keyClicks(name, typed);
            BoxAnswerer boxes;  // the save question: Yes
            std::raise(signal);
            QTRY_VERIFY(!app.MainFrame()->isVisible());
            QCOMPARE(boxes.Texts().size(), 1);
            const std::vector<BackupInfo> backups = ListBackups(BackupsFolder());
            QCOMPARE(backups.size(), before + 1);
            QCOMPARE(QString::fromStdString(backups.front().setupName), QStringLiteral("site"));
            QVERIFY(backups.front().reason == BackupReason::kQuitWithUnsavedChanges);
            CSetup kept;
            std::string error;
            QVERIFY2(ReadSetupFile(backups.front().path, kept, error), error.c_str());
            QCOMPARE(QString::fromStdString(kept.zoneNames[2]), typed);
            QCOMPARE(app.ExitInstance(0), 128 + signal);
            QFile log(QString::fromStdString(g_LogFile.LogPath()));
            QVERIFY(log.open(QIODevice::ReadOnly));
            QVERIFY(log.readAll().contains(
                "Quit requested with unsaved changes: the setup was kept as " +
                QByteArray::fromStdString(backups.front().path)));
        }
    }

    // Work a logout ended is in a backup, not in the file: at start the output list says so
    // once, with the way to open it, when such a backup is newer than the file opened.
    void startMentionsANewerQuitBackupOnce() {
        QTemporaryDir dir;
        const QString file = dir.filePath("lodge.cvc");
        QVERIFY(QFile::copy(QStringLiteral(CORVANE_TEST_DATA "/worked-example.cvc"), file));
        {
            QFile written(file);
            QVERIFY(written.open(QIODevice::ReadWrite));
            QVERIFY(written.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                        QFileDevice::FileModificationTime));
        }
        std::string error, older, newer;
        const std::time_t now = std::time(nullptr);
        QVERIFY(SaveBackup(BackupsFolder(), "lodge", CSetup{}, now - 60, older, error,
                           BackupReason::kQuitWithUnsavedChanges));
        QVERIFY(SaveBackup(BackupsFolder(), "lodge", CSetup{}, now, newer, error,
                           BackupReason::kQuitWithUnsavedChanges));
        CCvcconfigApp::Options options;
        options.simulator = true;
        options.noSplash = true;
        options.file = file;
        CCvcconfigApp app(options);
        QVERIFY(app.InitInstance());
        QStringList lines;
        for (int row = 0; row < app.View()->OutputList().rowCount(); ++row)
            lines << app.View()->OutputList().index(row).data().toString();
        const QString stamp = QDateTime::fromSecsSinceEpoch(now).toString("yyyy-MM-dd HH:mm:ss");
        QCOMPARE(lines,
                 QStringList{"A backup of lodge kept at a quit with unsaved changes (" + stamp +
                             ") is newer than lodge.cvc: File > Open Backup opens a "
                             "copy of it."});
        app.ExitInstance(0);
    }

    // Run at the end: the process-wide log keeps the refused folder from here on.
    void aStateFolderOthersMayWriteInIsRefusedAtStart() {
        const QString state = m_home.path() + "/shared";
        const QString folder = state + "/RK7 Corvane Programmer";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));  // 0777
        const QString victim = m_home.path() + "/victim.txt";
        {
            QFile file(victim);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("mine\n");
        }
        QVERIFY(QFile::link(victim, folder + "/logstartup.txt"));
        qputenv("XDG_STATE_HOME", state.toLocal8Bit());
        {
            CCvcconfigApp::Options options;
            options.simulator = true;
            options.noSplash = true;
            options.file = QStringLiteral(CORVANE_TEST_DATA "/worked-example.cvc");
            BoxAnswerer boxes;
            CCvcconfigApp app(options);
            QVERIFY(app.InitInstance());
            QCOMPARE(boxes.Texts().size(), 2);
            QVERIFY2(boxes.Texts()[0].startsWith("the state folder is refused: " + folder +
                                                 ": other users may write in the folder"),
                     qPrintable(boxes.Texts()[0]));
            QVERIFY(boxes.Texts()[0].endsWith(
                "The activity log and the setup backups cannot be kept until this is put right."));
            // The reason ends the text.
            QVERIFY2(boxes.Texts()[1].startsWith("Log file CreateNew failed: " + folder + ": "),
                     qPrintable(boxes.Texts()[1]));
            app.ExitInstance(0);
        }
        QVERIFY(UseHomeFolders(m_home));  // the test's own state folder again
        QFile file(victim);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("mine\n"));
        QVERIFY(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries) ==
                QStringList{"logstartup.txt"});
    }

    // Two boxes in the start-up, the refused state folder's and then the missing setup.cvc's:
    // a request while the first is up answers the second at once too, as nobody is there to
    // answer it, and the window still closes once the start-up is over.
    void quitRequestDuringTheStartUpAnswersItsLaterBoxesToo() {
        const QString state = m_home.path() + "/shared-again";
        const QString folder = state + "/RK7 Corvane Programmer";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));  // 0777
        qputenv("XDG_STATE_HOME", state.toLocal8Bit());
        {
            CCvcconfigApp app(QuitAtFirstBox::Options());
            QuitAtFirstBox quit;
            QVERIFY(quit.Start(app));
            QVERIFY(quit.request.raised);
            QCOMPARE(quit.request.boxes, 1);  // the second was never shown
            QCOMPARE(quit.LateAnswers(), 0);
            QVERIFY(app.MainFrame()->isVisible());
            QTRY_VERIFY(!app.MainFrame()->isVisible());
            app.ExitInstance(0);
        }
        QVERIFY(UseHomeFolders(m_home));  // the test's own state folder again
    }

    // The link runs until the exit, so a reply can raise a box after the window has closed:
    // nobody sees it, and as a window of its own it would keep the program from ending. The
    // box up when the window closes goes with it, and later ones answer at once.
    void boxesEndWithTheWindow() {
        CCvcconfigApp::Options options;
        options.simulator = true;
        options.noSplash = true;
        options.file = QStringLiteral(CORVANE_TEST_DATA "/worked-example.cvc");
        BoxAnswerer boxes;
        bool closed = false;
        boxes.HoldUntil([&] { return closed; });  // nobody answers before the close
        CCvcconfigApp app(options);
        QVERIFY(app.InitInstance());
        IMessageBoxService& service = app.Services().MessageBoxes();
        int upAnswer = 0;
        QObject context;
        QTimer::singleShot(0, &context, [&] {
            QTimer::singleShot(50, &context, [&] { closed = app.MainFrame()->close(); });
            upAnswer = service.MessageBox("Zone Controller was successfully programmed.", MB_YESNO);
        });
        QTRY_VERIFY(closed);
        QTRY_COMPARE(upAnswer, IDNO);  // the fallback, not the answerer's Yes
        QCOMPARE(service.MessageBox("Zone Controller was successfully programmed.", MB_OK), IDOK);
        QTest::qWait(100);
        QCOMPARE(boxes.Texts(), QStringList());
        app.ExitInstance(0);
    }

  private:
    QTemporaryDir m_home;
};

QTEST_MAIN(CvcconfigAppTest)
#include "CvcconfigAppTest.moc"
