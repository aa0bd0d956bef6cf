#pragma once
// SIGINT and SIGTERM (Ctrl+C, Ctrl+Break and closing the console on Windows) end the program
// the way File > Exit does: the main window is asked to close (a modified setup is offered for
// saving), the link is stopped and the log written. A second request ends the event loop
// without asking again.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/QuitRequests.h"

namespace corvane {

class CQuitSignals : public QObject {
    Q_OBJECT

  public:
    explicit CQuitSignals(QWidget& mainWindow);
    ~CQuitSignals() override;

    CQuitSignals(const CQuitSignals&) = delete;
    CQuitSignals& operator=(const CQuitSignals&) = delete;

    bool IsInstalled() const;
    int SignalsSeen() const { return m_nSeen; }

  private:
    void OnSignal();

    QPointer<QWidget> m_pWindow;
    int m_nSeen = 0;
    CQuitRequests m_requests;  // last: it stops calling before the members above go
};

}  // namespace corvane
