#pragma once
// File > Commissioning Report... in the desktop program: the core's readout of the controller
// (protocol/ControllerReadout) driven from the event loop, then who the installation is for
// (asked once, kept in the installation record), then the report on screen to print or
// export as PDF. Requests go to the link and replies come back as posted events, so the
// window never waits on the device.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "protocol/Payload.h"

class QAction;
class QMainWindow;

namespace corvane {

class CAppContext;
class CCommissioningReportPreview;
class CControllerReadout;
class CCvcconfigDoc;
class CMainFrame;

inline constexpr int ID_FILE_COMMISSIONING_REPORT = 33009;

class CCommissioningReportCommand : public QObject {
    Q_OBJECT

  public:
    static constexpr int kReplyWaitMs = 5000;

    CCommissioningReportCommand(CMainFrame& frame, CAppContext& services, CCvcconfigDoc& doc);
    ~CCommissioningReportCommand() override;

    QAction* Action() const { return m_pAction; }
    void OnCommissioningReport();
    // Every inbound payload, before its handler; true when the readout took it.
    bool OnReply(Payload payload);
    bool Busy() const;
    void SetReplyWait(int ms) { m_nReplyWaitMs = ms; }
    // The last report shown (null before the first, or once it was closed).
    CCommissioningReportPreview* Preview() const;

  signals:
    // The report is on screen (or the installer cancelled at the dialog: shown false).
    void finished(bool shown);

  private:
    void OnConnectionChanged(bool connected);
    void OnTimeout();
    void AfterStep();
    void Present();

    CMainFrame& m_frame;
    CAppContext& m_services;
    CCvcconfigDoc& m_doc;
    std::unique_ptr<CControllerReadout> m_pReadout;
    QTimer m_replyTimer;
    int m_nReplyWaitMs = kReplyWaitMs;
    bool m_bStarted = false;
    QAction* m_pAction = nullptr;
    QPointer<CCommissioningReportPreview> m_pPreview;
};

}  // namespace corvane
