#pragma once
// Get Configuration in both programs names the zones as the setup last sent to this
// installation does, when the controller still holds exactly that setup: the controller keeps
// no names. It asks the splitters' serial numbers first (which installation this is), then the
// configuration; once the configuration has been written into the document, the names of that
// setup (installation record, file unchanged since) replace the document's, and one output
// line says where they came from.
//
// The program hands it every reply first (CReplyRouter::SetReplyFilter) and calls
// OnConfigApplied from the services' after-apply hook.

#include <string>
#include <vector>

#include "protocol/Payload.h"

namespace corvane {

class CAppContext;

class CGetConfigNames {
  public:
    CGetConfigNames(CAppContext& app, std::string recordPath);

    // Sends the serial numbers query; the configuration query follows its answer. False when
    // the link refused it (it said why) and nothing was sent.
    bool Start();
    // True when payload was the serial numbers answer awaited (it goes to no other handler).
    bool OnReply(Payload payload);
    // No answer to the serial numbers query: the configuration is asked for all the same, and
    // the names stay the document's.
    void GiveUpSerials();
    bool AwaitingSerials() const { return m_bAwaitingSerials; }
    // The current document now holds the controller's configuration.
    void OnConfigApplied(bool inFull);

  private:
    void AskConfiguration();

    CAppContext& m_app;
    std::string m_recordPath;
    bool m_bAwaitingSerials = false;
    bool m_bAwaitingConfig = false;
    std::vector<std::string> m_serials;
};

}  // namespace corvane
