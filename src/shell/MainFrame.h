#pragma once
// The main window: the main form in the middle, the menu, and a status bar that says whether
// the Zone Controller is connected. The link thread reaches it only through posted events
// (CFrameMessageEvent): 0x8001 and 0x8002 set the connection text and the link's
// controller-detected flag here, on the user-interface thread; WM_USER asks for the queued
// replies to be dispatched, soon and one at a time, by whoever set the inbound handler.

#include <QMainWindow>
#include <QSize>
#include <QString>
#include <functional>

class QLabel;

namespace corvane {

class CControllerLink;
class CDocumentLifecycle;
class CMainMenu;

inline constexpr const char* kNotConnectedText = "Zone controller is NOT connected.";
inline constexpr const char* kConnectedText = "Zone controller is connected.";
// Shown after the connected text while the controller is the built-in simulator.
inline constexpr const char* kSimulatedMark = "(simulated)";

// The frame's first size when not maximised: 900 x 1200, or less where the screen's available
// area (less the title bar the window manager adds) is smaller, so the status bar shows.
QSize FirstNormalSize(const QSize& available, int titleBarHeight);

class CMainFrame : public QMainWindow {
    Q_OBJECT

  public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The central form; the frame takes ownership.
    void SetForm(QWidget* form);
    // Shows the frame maximised, also where no window manager acts on the request; says
    // whether one manages the windows.
    bool ShowMaximised();
    // Non-owning; null allowed (no file commands, no save question).
    void SetLifecycle(CDocumentLifecycle* lifecycle);
    CDocumentLifecycle* Lifecycle() const { return m_pLifecycle; }
    // Non-owning; null while there is no link.
    void SetLink(CControllerLink* link) { m_pLink = link; }
    // Called on the user-interface thread after a WM_USER; it should dispatch (or schedule)
    // the waiting items.
    void SetInboundHandler(std::function<void()> handler) { m_onInbound = std::move(handler); }
    // Called on the user-interface thread after a 0x8003 (a device call failed): it should
    // show the link's failure.
    void SetFailureHandler(std::function<void()> handler) { m_onFailure = std::move(handler); }

    CMainMenu& Menu() const { return *m_pMenu; }
    const QString& ConnectionText() const { return m_strConnection; }
    QString StatusText() const;

    void OnControllerConnected();
    void OnControllerDisconnected();

    // A reason the user can put right (no FTDI port, permission, port in use), shown after
    // the connection text while not connected; empty: none.
    void SetConnectionDetail(const QString& detail);
    // The connection in use is the simulator: the connected text says so, so a simulated
    // controller is never taken for a real one. The log keeps the plain text.
    void SetSimulated(bool simulated);
    bool IsSimulated() const { return m_bSimulated; }
    QLabel* StatusLabel() const { return m_pStatusLabel; }

  signals:
    // The window is closing for good: the save question, if any, has been answered.
    void closing();
    // After 0x8001 (true) or 0x8002 (false) has been shown.
    void connectionChanged(bool connected);

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void ShowConnection(const char* text, int detected, int line);
    void UpdateStatusLabel();

    QLabel* m_pStatusLabel;
    CMainMenu* m_pMenu;
    QString m_strConnection;
    QString m_strDetail;
    bool m_bConnected = false;
    bool m_bSimulated = false;
    CDocumentLifecycle* m_pLifecycle = nullptr;
    CControllerLink* m_pLink = nullptr;
    std::function<void()> m_onInbound;
    std::function<void()> m_onFailure;
};

}  // namespace corvane
