#pragma once
// The application object of the desktop program: it owns the services, the document, the
// main frame with its form, the document lifecycle and the controller link, starts them in
// order, dispatches the link's queued replies on the user-interface thread, and ends the link
// at exit.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "installer_tools/ConnectionSettings.h"
#include "lifecycle/FileDialogs.h"
#include "protocol/InboundDispatcher.h"
#include "protocol/ReplyRouter.h"
#include "qt_adapters/InboundPump.h"
#include "qt_adapters/QtFramePoster.h"
#include "qt_adapters/QtMessageBoxService.h"
#include "shell/SplashScreen.h"

namespace corvane {

class CControllerLink;
class CCvcconfigView;
class CDialogCommands;
class CDocumentLifecycle;
class CMainFrame;
class CQuitSignals;
class CRecentFiles;
class CCommissioningReportCommand;
class CSafeSendCommand;
class CTraceRecorder;
class CShellParts;
class CBundleCommand;
class ID2xx;

class CCvcconfigApp {
  public:
    struct Options {
        QString file;  // empty: "setup.cvc" in the working folder
        bool simulator = false;
        bool noSplash = false;  // --no-splash
        QString port;           // empty: $CORVANE_PORT, else the first FTDI serial port
    };

    static constexpr std::uint32_t kLinkPeriodMs = 250;

    // Parses the program's arguments (arguments[0] is the program). On a bad command line
    // returns false with *pError set; --help and --version print and end the program.
    static bool ParseCommandLine(const QStringList& arguments, Options* pOptions, QString* pError);

    explicit CCvcconfigApp(Options options);
    ~CCvcconfigApp();

    CCvcconfigApp(const CCvcconfigApp&) = delete;
    CCvcconfigApp& operator=(const CCvcconfigApp&) = delete;

    // Settings, document, frame and form, log, the start-up open, the link.
    bool InitInstance();
    // Stops the link and waits for its thread; returns exitCode.
    int ExitInstance(int exitCode);

    CAppContext& Services() { return m_services; }
    CReplyRouter& Router() { return m_router; }
    CControllerLink* GetLink() const { return m_pLink.get(); }
    CMainFrame* MainFrame() const { return m_pFrame.get(); }
    CCvcconfigView* View() const { return m_pView; }
    CDocumentLifecycle* Lifecycle() const { return m_pLifecycle.get(); }
    CShellParts* Shell() const { return m_pShell; }
    CSafeSendCommand* SafeSend() const { return m_pSafeSend; }
    CCommissioningReportCommand* CommissioningReport() const { return m_pReport; }
    CBundleCommand* Bundle() const { return m_pBundle; }
    CDialogCommands* DialogCommands() const { return m_pDialogCommands.get(); }
    CSplashScreen& Splash() { return m_splash; }

  private:
    std::unique_ptr<ID2xx> ChooseDevice() const;
    // The connection the command line or $CORVANE_PORT gives, if any.
    std::optional<ConnectionChoice> CommandLineChoice() const;
    // The status text and the title say when the controller is the simulator.
    void ShowConnectionKind(const ConnectionChoice& choice);
    // A quit request from outside: what the form holds that is not saved goes to a backup.
    void KeepUnsavedSetup();
    // One output-list line when a backup kept at a quit is newer than the file opened at start.
    void MentionNewerQuitBackup(const QString& file);

    Options m_options;
    CQtMessageBoxService m_boxes;
    CAppContext m_services{m_boxes};
    CReplyRouter m_router{m_services};
    CCvcconfigDoc m_doc;
    CQtFileDialogs m_fileDialogs;
    std::unique_ptr<CRecentFiles> m_pRecentFiles;
    std::unique_ptr<CMainFrame> m_pFrame;
    CCvcconfigView* m_pView = nullptr;  // owned by the frame
    std::unique_ptr<CDocumentLifecycle> m_pLifecycle;
    std::unique_ptr<CDialogCommands> m_pDialogCommands;
    CQtFramePoster m_poster;
    std::unique_ptr<ID2xx> m_pDevice;
    std::unique_ptr<CControllerLink> m_pLink;  // destroyed before the device and the poster
    CInboundDispatcher m_dispatcher;
    CInboundPump m_pump{m_dispatcher};
    CSplashScreen m_splash;
    CShellParts* m_pShell = nullptr;                   // owned by the frame
    CSafeSendCommand* m_pSafeSend = nullptr;           // owned by the frame
    CCommissioningReportCommand* m_pReport = nullptr;  // owned by the frame
    CBundleCommand* m_pBundle = nullptr;               // owned by the frame
    CTraceRecorder* m_pTraces = nullptr;               // owned by the frame
    CQuitSignals* m_pQuitSignals = nullptr;            // owned by the frame
    std::optional<CSetup> m_keptOnQuit;  // the setup a quit request last kept as a backup
};

}  // namespace corvane
