#pragma once
// SIGINT, SIGTERM, SIGHUP and the other signals of a user's session (Ctrl+C, Ctrl+Break and
// closing the console on Windows) end the program the way File > Exit does: the main window is
// asked to close (a modified setup is offered for saving), the link is stopped and the log written.
// A message box up at the time is closed first with its fallback answer, since the window's close
// would wait behind its event loop. A second request ends the event loop without asking again.
// Since nobody may be there to answer the save question, each request first lets the owner keep
// what is unsaved.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/QuitRequests.h"

namespace corvane {

class CQtMessageBoxService;

class CQuitSignals : public QObject {
    Q_OBJECT

  public:
    // pBoxes (may be null) is the service whose open boxes a request closes; it outlives this.
    explicit CQuitSignals(QWidget& mainWindow, CQtMessageBoxService* pBoxes = nullptr);
    ~CQuitSignals() override;

    CQuitSignals(const CQuitSignals&) = delete;
    CQuitSignals& operator=(const CQuitSignals&) = delete;

    // Called at each request before any box is closed or the window asked to close.
    void SetBeforeQuit(std::function<void()> beforeQuit) { m_beforeQuit = std::move(beforeQuit); }

    bool IsInstalled() const;
    int SignalsSeen() const { return m_nSeen; }
    // Once a request has ended the program (its window closed, or the event loop ended), the
    // exit status a shell expects after the first request (143 after SIGTERM, 129 after
    // SIGHUP); else 0.
    int ExitStatus() const;

    // Between these, the program's start-up, a request also answers the start-up's later boxes
    // at once (pBoxes is shut down), and the window is asked to close only once the start-up
    // has ended: closed inside a start-up box's event loop, it would leave the main event loop
    // nothing to end.
    void HoldForStartUp();
    void StartUpEnded();

  private:
    void OnSignal(int exitStatus);
    void QueueClose();

    std::function<void()> m_beforeQuit;
    QPointer<QWidget> m_pWindow;
    CQtMessageBoxService* m_pBoxes;
    int m_nSeen = 0;
    int m_nExitStatus = 0;   // of the first request
    bool m_bEnding = false;  // a request closed the window or ended the loop
    bool m_bStartingUp = false;
    CQuitRequests m_requests;  // last: it stops calling before the members above go
};

}  // namespace corvane
