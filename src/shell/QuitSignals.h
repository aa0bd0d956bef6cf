#pragma once
// SIGINT and SIGTERM end the program the way File > Exit does: the main window is asked to
// close (a modified setup is offered for saving), the link is stopped and the log written. A
// second signal ends the event loop without asking again.

#include <QObject>
#include <QPointer>
#include <QWidget>

class QSocketNotifier;

namespace corvane {

class CQuitSignals : public QObject {
    Q_OBJECT

  public:
    explicit CQuitSignals(QWidget& mainWindow);
    ~CQuitSignals() override;

    CQuitSignals(const CQuitSignals&) = delete;
    CQuitSignals& operator=(const CQuitSignals&) = delete;

    bool IsInstalled() const { return m_pNotifier != nullptr; }
    int SignalsSeen() const { return m_nSeen; }

  private:
    void OnSignal();

    QPointer<QWidget> m_pWindow;
    QSocketNotifier* m_pNotifier = nullptr;
    int m_nSeen = 0;
};

}  // namespace corvane
