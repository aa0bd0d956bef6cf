#include "shell/CvcconfigApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

#include "document/Backups.h"
#include "form/CachedPanelStyle.h"
#include "form/CvcconfigView.h"
#include "installer_tools/ConnectionSettings.h"
#include "installer_tools/InstallerTools.h"
#include "lifecycle/DocumentLifecycle.h"
#include "lifecycle/RecentFiles.h"
#include "link/ControllerLink.h"
#include "log/LogFile.h"
#include "platform/Paths.h"
#include "platform/SwitchableD2xx.h"
#include "qt_adapters/QuitSignals.h"
#include "shell/AppIcon.h"
#include "shell/BundleCommand.h"
#include "shell/CommissioningReportCommand.h"
#include "shell/DeferredWindowIcon.h"
#include "shell/DialogCommands.h"
#include "shell/DialogMenus.h"
#include "shell/GetConfigCommand.h"
#include "shell/LogTroublePane.h"
#include "shell/MainFrame.h"
#include "shell/OutputCommands.h"
#include "shell/SafeSendCommand.h"
#include "shell/ShellMenus.h"
#include "shell/ShellParts.h"
#include "shell/TraceRecorder.h"
#include "ui/MessageBox.h"

namespace corvane {

namespace {
constexpr const char* kDefaultSetupFile = "setup.cvc";
constexpr auto kLinkStopWait = std::chrono::seconds(5);
}  // namespace

bool CCvcconfigApp::ParseCommandLine(const QStringList& arguments, Options* pOptions,
                                     QString* pError) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kAppTitle));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption simulator(
        "simulator",
        QCoreApplication::translate("main", "Talk to the built-in simulated Zone Controller"));
    const QCommandLineOption port(
        "port",
        QCoreApplication::translate("main",
                                    "Serial port of the Zone Controller (default: $CORVANE_PORT, "
                                    "else the first FTDI serial port)"),
        "PATH");
    const QCommandLineOption noSplash(
        "no-splash", QCoreApplication::translate("main", "Start without the start-up picture"));
    parser.addOption(simulator);
    parser.addOption(noSplash);
    parser.addOption(port);
    parser.addPositionalArgument("file", QCoreApplication::translate("main", "Setup file to open"),
                                 "[FILE.cvc]");
    if (!parser.parse(arguments)) {
        *pError = parser.errorText();
        return false;
    }
    if (parser.isSet(help)) parser.showHelp(0);  // prints and exits
    if (parser.isSet(version)) parser.showVersion();
    if (parser.isSet(simulator) && parser.isSet(port)) {
        *pError = QCoreApplication::translate("main", "--simulator and --port exclude each other");
        return false;
    }
    if (parser.positionalArguments().size() > 1) {
        *pError = QCoreApplication::translate("main", "only one setup file can be opened");
        return false;
    }
    pOptions->simulator = parser.isSet(simulator);
    pOptions->noSplash = parser.isSet(noSplash);
    pOptions->port = parser.value(port);
    pOptions->file = parser.positionalArguments().value(0);
    return true;
}

CCvcconfigApp::CCvcconfigApp(Options options)
    : m_options(std::move(options)),
      m_dispatcher(m_router, [this] { return m_pLink ? m_pLink->Dequeue() : InboundItem(); }) {}

CCvcconfigApp::~CCvcconfigApp() {
    ExitInstance(0);
    m_router.SetReplyFilter({});
    m_pFrame.reset();  // the form and the menus go before the commands and the lifecycle
    m_poster.SetTarget(nullptr);
    m_services.SetOutputList(nullptr);
    m_services.SetCurrentDoc(nullptr);
    g_LogFile.SetMessageBoxService(nullptr);
}

bool CCvcconfigApp::InitInstance() {
    std::setlocale(LC_ALL, "");
    CCachedPanelStyle::Install();  // before the first window: nothing to polish again
    QCoreApplication::setOrganizationName(QString::fromLatin1(kSettingsOrganisation));
    QCoreApplication::setApplicationName(QString::fromLatin1(kSettingsApplication));
    // Every event passes the splash first: a key or click while it is up only ends it.
    m_splash.EnableSplashScreen(!m_options.noSplash);
    QCoreApplication::instance()->installEventFilter(&m_splash);
    m_pRecentFiles = std::make_unique<CRecentFiles>();

    // The document, the frame and the form, then a new (untitled) document. No current
    // document yet, so the form's first refresh leaves it as constructed.
    m_pFrame = std::make_unique<CMainFrame>();
    // Every window of the program, the frame and each dialog, takes the application's icon,
    // from the frame's first paint on. The frame owns it.
    new CDeferredWindowIcon(*m_pFrame, ApplicationIcon);
    m_boxes.SetOwner(m_pFrame.get());
    // Once the window has gone nobody sees a box, and one up would keep the program from
    // ending (it is a window of its own): a reply that comes in meanwhile, since the link runs
    // until the exit, answers its box at once.
    QObject::connect(m_pFrame.get(), &CMainFrame::closing, m_pFrame.get(), [this] {
        m_boxes.CloseOpenBoxes();
        m_boxes.Shutdown();
    });
    // Before the first box can come up (a first start's missing setup.cvc), so a quit request
    // while it is up closes it and ends the program once started. The frame owns it.
    m_pQuitSignals = new CQuitSignals(*m_pFrame, &m_boxes);
    // A log that is not being written says so for as long as it lasts. The frame owns it.
    new CLogTroublePane(*m_pFrame->statusBar(), g_LogFile);
    m_pQuitSignals->HoldForStartUp();
    m_pQuitSignals->SetBeforeQuit([this] { KeepUnsavedSetup(); });
    m_splash.ShowSplash(m_pFrame.get());
    m_pView = new CCvcconfigView(m_services);
    m_pView->SetDocument(&m_doc);
    m_pFrame->SetForm(m_pView);
    m_services.SetOutputList(m_pView);
    m_pLifecycle = std::make_unique<CDocumentLifecycle>(m_doc, m_services, m_fileDialogs,
                                                        *m_pRecentFiles, m_pFrame.get());
    m_pFrame->SetLifecycle(m_pLifecycle.get());
    m_pDialogCommands = std::make_unique<CDialogCommands>(m_services, g_LogFile, m_pFrame.get());
    m_pDialogCommands->SetPathNameSetter(RenameThroughLifecycle(*m_pLifecycle));
    // File > New runs the wizard; Zone Setup and Diagnostics open their pages.
    new CDialogMenus(*m_pFrame, *m_pDialogCommands);
    // View, System Info and Help, the menu log lines and prompts, the lock-key panes.
    m_pShell = new CShellParts(*m_pFrame, m_services, g_LogFile);
    // Installer tools: traffic monitor, backups, compare, setup sheet, connection chooser.
    auto* installer = new CInstallerTools(*m_pFrame, m_services, m_doc, *m_pLifecycle);
    QObject::connect(installer, &CInstallerTools::connectionInUseChanged, m_pFrame.get(),
                     [this](const ConnectionChoice& choice) { ShowConnectionKind(choice); });
    // Send Configuration looks first, keeps a backup and reads back. The frame owns it.
    m_pSafeSend = new CSafeSendCommand(*m_pFrame, m_services, *m_pView);
    // Get Configuration names the zones from the installation record. The frame owns it.
    auto* getConfig = new CGetConfigCommand(*m_pFrame, m_services, *m_pView);
    // File > Commissioning Report... reads the controller in one pass. The frame owns it.
    m_pReport = new CCommissioningReportCommand(*m_pFrame, m_services, m_doc);
    // Each trace the diagnostics page sends is kept for the installation. The frame owns it.
    m_pTraces = new CTraceRecorder(*m_pFrame, m_services);
    m_pDialogCommands->SetTraceSentHandler(
        [this](int bit, bool on) { m_pTraces->OnTraceSent(bit, on); });
    m_router.SetReplyFilter([this, getConfig](Payload payload) {
        return m_pSafeSend->OnReply(payload) || getConfig->OnReply(payload) ||
               m_pReport->OnReply(payload) || m_pTraces->OnReply(payload);
    });
    // File > Save Output As..., also in the output list's context menu. The frame owns it.
    new COutputCommands(*m_pFrame, *m_pView, m_services.MessageBoxes());
    // Help > Save Support Bundle.... The frame owns it.
    m_pBundle = new CBundleCommand(*m_pFrame, *m_pShell->Menus().HelpMenu(), m_doc, *m_pView,
                                   m_services.MessageBoxes());
    m_pLifecycle->OnNewDocument();
    m_pView->OnInitialUpdate();

    m_boxes.SetWindowsUnmanaged(!m_pFrame->ShowMaximised());
    m_pFrame->repaint();

    std::string folderError;
    const std::string folder = StateFolder(&folderError);
    if (!folderError.empty()) {
        // The log's own box does not say why; this one says what to put right.
        m_boxes.MessageBox(folderError +
                               "\nThe activity log and the setup backups cannot be kept until "
                               "this is put right.",
                           MB_OK | MB_ICONHAND);
    }
    g_LogFile.SetMessageBoxService(&m_boxes);
    g_LogFile.StartLog(folder);

    const QString startFile =
        m_options.file.isEmpty() ? QString::fromLatin1(kDefaultSetupFile) : m_options.file;
    m_pLifecycle->OpenDocumentFile(startFile);
    MentionNewerQuitBackup(startFile);

    // Behind a switch, so a connection chosen later applies without a restart.
    auto device = std::make_unique<CSwitchableD2xx>(ChooseDevice());
    const std::optional<ConnectionChoice> given = CommandLineChoice();
    if (given) installer->SetCommandLineChoice(*given);
    installer->SetDevice(device.get(), !given);
    m_pDevice = std::move(device);
    m_poster.SetTarget(m_pFrame.get());
    m_pLink = std::make_unique<CControllerLink>(*m_pDevice, m_poster, m_boxes);
    m_services.SetLink(m_pLink.get());
    m_pFrame->SetLink(m_pLink.get());
    m_pFrame->SetInboundHandler([this] { m_pump.Schedule(); });
    m_pFrame->SetFailureHandler([this] {
        const std::string failure = m_pLink->TakeFailure();
        if (!failure.empty()) m_boxes.MessageBox(failure, MB_OK | MB_ICONHAND);
    });
    m_pShell->SetLink(m_pLink.get());
    installer->SetLink(m_pLink.get());
    m_pLink->Start(kLinkPeriodMs);
    m_pQuitSignals->StartUpEnded();
    return true;
}

void CCvcconfigApp::KeepUnsavedSetup() {
    // A logout or a kill ends the program whether or not the save question gets its answer;
    // the setup as the form shows it is then still among the backups (File > Open Backup).
    m_doc.StoreViewEdits();
    if (!m_doc.IsModified() || m_keptOnQuit == m_doc.Setup()) return;  // a second request
    std::string path, error;
    if (SaveBackup(BackupsFolder(), BackupSetupName(m_doc), m_doc.Setup(), std::time(nullptr), path,
                   error, BackupReason::kQuitWithUnsavedChanges)) {
        m_keptOnQuit = m_doc.Setup();
        g_LogFile.LogMsg("Quit requested with unsaved changes: the setup was kept as %s",
                         path.c_str());
    } else {
        g_LogFile.LogMsg("Quit requested with unsaved changes: no backup could be kept: %s",
                         error.c_str());
    }
}

void CCvcconfigApp::MentionNewerQuitBackup(const QString& file) {
    // The work a logout ended is in the backups, not in the file: say so where it is seen.
    const std::optional<BackupInfo> backup =
        NewerQuitBackup(BackupsFolder(), file.toUtf8().toStdString());
    if (!backup) return;
    m_pView->AddOutputLine("A backup of " + backup->setupName + " " +
                           BackupReasonText(backup->reason) + " (" + BackupTimeText(*backup) +
                           ") is newer than " + QFileInfo(file).fileName().toUtf8().toStdString() +
                           ": File > Open Backup opens a copy of it.");
}

void CCvcconfigApp::ShowConnectionKind(const ConnectionChoice& choice) {
    const bool simulated = choice.kind == ConnectionChoice::kSimulator;
    m_pFrame->SetSimulated(simulated);
    m_pLifecycle->SetTitleMark(simulated ? QStringLiteral("simulated") : QString());
}

std::optional<ConnectionChoice> CCvcconfigApp::CommandLineChoice() const {
    const std::optional<DeviceChoice> given =
        GivenDeviceChoice(m_options.simulator, m_options.port.toStdString());
    if (!given) return std::nullopt;
    return FromDeviceChoice(*given);
}

std::unique_ptr<ID2xx> CCvcconfigApp::ChooseDevice() const {
    // Nothing given: the first FTDI port until the installer's saved choice replaces it.
    return MakeDevice(CommandLineChoice().value_or(ConnectionChoice{}));
}

int CCvcconfigApp::ExitInstance(int exitCode) {
    // No box may hold up the end: a link thread waiting on one gets its answer now.
    m_boxes.Shutdown();
    if (m_pLink) {
        m_pLink->RequestStop();
        m_pLink->WaitStopped(kLinkStopWait);
        if (m_pShell) m_pShell->SetLink(nullptr);
        if (m_pFrame) m_pFrame->SetLink(nullptr);
        m_services.SetLink(nullptr);
        m_pLink.reset();
        // The link thread has ended: what both threads queued goes to the file now.
        g_LogFile.FlushPending();
    }
    // Ended by a signal, the program says so as a shell expects (143 after SIGTERM).
    if (exitCode == 0 && m_pFrame && m_pQuitSignals != nullptr)
        exitCode = m_pQuitSignals->ExitStatus();
    return exitCode;
}

}  // namespace corvane
