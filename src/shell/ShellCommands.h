#pragma once
// The main frame's own commands that are not about the form, the document or the setup
// dialogs: the three System Info queries, Help (by context number) and About.

#include <QPointer>
#include <QWidget>

namespace corvane {

class CAppContext;
class CHelpWindow;
class CLogFile;

inline constexpr int ID_SYSTEMINFO_FIRMWARE = 32774;
inline constexpr int ID_SPLITTER_SERIALNUMBERS = 32785;
inline constexpr int ID_SPLITTER_STATUS = 57605;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
inline constexpr int ID_HELP = 57670;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;

class CShellCommands {
  public:
    // frame: parent of the About box and the help window.
    CShellCommands(CAppContext& services, CLogFile& log, QWidget* frame);
    virtual ~CShellCommands();

    CShellCommands(const CShellCommands&) = delete;
    CShellCommands& operator=(const CShellCommands&) = delete;

    // Each sends its four-byte query; the replies come later through the dispatcher. With
    // no link nothing is sent.
    void OnSysteminfoFirmware();
    void OnSplitterSerialNumbers();
    void OnSplitterStatus();

    void OnAppAbout();
    // Help > Contents.
    void OnHelpContents();
    // F1 outside a menu: the topic of the main window.
    void OnHelp();
    // Help for a context (HELP_CONTEXT) or the contents (any other command).
    void WinHelp(unsigned data, unsigned command);

    CHelpWindow* HelpWindow() const;

  protected:
    virtual void RunAbout();  // modal; tests replace it

  private:
    // The help window as a window of owner, where it stays if it was shown.
    void MoveHelpTo(QWidget* owner);

    CAppContext& m_services;
    CLogFile& m_log;
    QWidget* m_pFrame;
    QPointer<CHelpWindow> m_pHelp;
};

}  // namespace corvane
