#pragma once
// Send Configuration in the desktop program (the form's button and Zone Setup > Send
// Configuration): the core's safe send (protocol/SafeSend) driven from the event loop. It
// reads what the controller holds, asks in one Send / Cancel box when that is neither empty
// nor what is about to be sent, keeps it as a backup, sends, and reads back unless Zone Setup
// > Read Back After Sending is off. Its requests go to the link and its replies come back as
// posted events, so the window never waits on the device; a reply overdue or a connection
// lost after the command went out is an unknown outcome, found out by a read-back once the
// controller is connected again.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/Payload.h"
#include "shell/SendSettings.h"

class QAction;

namespace corvane {

class CAppContext;
class CCvcconfigView;
class CMainFrame;
class CSafeSend;

// Command ids of the items, clear of the menus' own and the installer tools'.
inline constexpr int ID_ZONESETUPS_SEND_CONFIG = 33007;
inline constexpr int ID_ZONESETUPS_READ_BACK = 33008;

class CSafeSendCommand : public QObject {
    Q_OBJECT

  public:
    // How long a request's reply is waited for.
    static constexpr int kReplyWaitMs = 5000;

    CSafeSendCommand(CMainFrame& frame, CAppContext& services, CCvcconfigView& view,
                     std::unique_ptr<CSendSettings> settings = nullptr);
    ~CSafeSendCommand() override;

    QAction* Action(int id) const;
    CSafeSend& Send() const { return *m_pSend; }
    // Every inbound payload, before its handler; true when the send took it.
    bool OnReply(Payload payload);
    void SetReplyWait(int ms) { m_nReplyWaitMs = ms; }

  private:
    void Start(std::vector<std::uint8_t> command);
    void OnConnectionChanged(bool connected);
    void OnTimeout();
    void OnReadBackToggled(bool on);

    CAppContext& m_services;
    // Goes with the frame, as this object does, maybe first.
    QPointer<CCvcconfigView> m_pView;
    std::unique_ptr<CSendSettings> m_pSettings;
    std::unique_ptr<CSafeSend> m_pSend;
    QTimer m_replyTimer;
    int m_nReplyWaitMs = kReplyWaitMs;
    // While a reply is being handled (its boxes may be up), a time-out waits for the next
    // request's own, and connection changes wait until the handler is done.
    int m_nInReply = 0;
    std::vector<bool> m_pendingConnection;
    QAction* m_pSendAction = nullptr;
    QAction* m_pReadBackAction = nullptr;
};

}  // namespace corvane
