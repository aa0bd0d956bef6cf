#pragma once
// The main frame's commands that open the setup dialogs: File > New (the new-setup wizard),
// Zone Setup > Background Music and Diagnostics > Trace (one page alone in a sheet).

#include <functional>

#include "dialogs/CommPropertyPage.h"

class QDialog;
class QWidget;

namespace corvane {

class CAppContext;
class CDocumentLifecycle;
class CLogFile;

// Names the document as the desktop program does: the full path (a relative name is taken
// from the current folder), entered in the recent-file list, shown in the window title.
PathNameSetter RenameThroughLifecycle(CDocumentLifecycle& lifecycle);

class CDialogCommands {
  public:
    enum PropertiesType { kBackgroundMusic = 2, kDiagnostics = 3 };

    // parent: the window the dialogs open over; log: where the handlers record themselves.
    CDialogCommands(CAppContext& services, CLogFile& log, QWidget* parent = nullptr);
    virtual ~CDialogCommands() = default;

    // How the wizard's Finish names the document (path name, recent files, title).
    void SetPathNameSetter(PathNameSetter setter) { m_setPathName = std::move(setter); }
    // Told of each trace request the diagnostics page sent (bit, state asked for).
    void SetTraceSentHandler(std::function<void(int bit, bool on)> handler) {
        m_traceSent = std::move(handler);
    }

    void OnFileNew();
    void OnZonesetupsBackgroundmusic();
    void OnDiagnosticsTrace();
    void OnProperties(int type);

  protected:
    // Runs a dialog modally; its result is not used.
    virtual void RunModal(QDialog& dialog);

  private:
    CAppContext& m_services;
    CLogFile& m_log;
    QWidget* m_pParent;
    PathNameSetter m_setPathName;
    std::function<void(int bit, bool on)> m_traceSent;
};

}  // namespace corvane
