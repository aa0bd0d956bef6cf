#pragma once
// Get Configuration in the desktop program, after its question was answered Yes: the core's
// CGetConfigNames asks which installation this is, then for its configuration, and names the
// zones from the setup last sent to it when the controller still holds that setup. The
// serial numbers' answer gets kReplyWaitMs; without it the configuration is asked for all the
// same.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "protocol/GetConfigNames.h"
#include "protocol/Payload.h"

namespace corvane {

class CAppContext;
class CCvcconfigView;

class CGetConfigCommand : public QObject {
    Q_OBJECT

  public:
    static constexpr int kReplyWaitMs = 5000;

    CGetConfigCommand(QObject& owner, CAppContext& services, CCvcconfigView& view);
    ~CGetConfigCommand() override;

    // Every inbound payload, before its handler; true when it was the serial numbers' answer.
    bool OnReply(Payload payload);

  private:
    CAppContext& m_services;
    // Goes with the frame, as this object does, maybe first.
    QPointer<CCvcconfigView> m_pView;
    CGetConfigNames m_names;
    QTimer m_serialsTimer;
};

}  // namespace corvane
