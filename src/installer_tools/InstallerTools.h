#pragma once
// The installer's conveniences in the desktop program, each beside the program's own menus:
// File > Open Backup..., Compare With..., Print..., Export PDF...; View > Traffic Monitor;
// Zone Setup > Connection.... Made after the shell's menus; the main window owns it.

#include <QObject>

#include "installer_tools/ConnectionSettings.h"
#include "link/FrameMonitor.h"
#include "platform/PortList.h"

class QAction;
class QMainWindow;
class QMenu;

namespace corvane {

class CAppContext;
class CBackupCommands;
class CControllerLink;
class CCvcconfigDoc;
class CDocumentLifecycle;
class CSheetCommands;
class CSwitchableD2xx;
class CTrafficMonitorDock;

// Command ids of the added items, clear of the menus' own.
inline constexpr int ID_FILE_OPEN_BACKUP = 33001;
inline constexpr int ID_FILE_COMPARE_WITH = 33002;
inline constexpr int ID_FILE_PRINT_SHEET = 33003;
inline constexpr int ID_FILE_EXPORT_PDF = 33004;
inline constexpr int ID_VIEW_TRAFFIC_MONITOR = 33005;
inline constexpr int ID_ZONESETUPS_CONNECTION = 33006;

class CInstallerTools : public QObject {
    Q_OBJECT

  public:
    CInstallerTools(QMainWindow& frame, CAppContext& services, CCvcconfigDoc& doc,
                    CDocumentLifecycle& lifecycle);
    ~CInstallerTools() override;

    // The link's device; useSaved: no connection was given on the command line, so the
    // one chosen in an earlier session applies now.
    void SetDevice(CSwitchableD2xx* device, bool useSaved);
    // The connection given on the command line (--port, --simulator, $CORVANE_PORT): in use
    // for this run, so the chooser starts from it rather than from the saved one.
    void SetCommandLineChoice(const ConnectionChoice& choice);
    void SetLink(CControllerLink* link);

    // Applies a connection: saved for next time and in use from the link's next tick.
    void ApplyConnection(const ConnectionChoice& choice);
    void OnConnection();
    // For tests: where the chooser finds its ports.
    void SetPortSource(PortDiscovery discover, PortProbe probe);

    const ConnectionChoice& InUse() const { return m_inUse; }
    QAction* Action(int id) const;
    // The dock is made when it is first shown (or asked for here); until then the frames are
    // kept in its monitor.
    CTrafficMonitorDock& Monitor();
    bool MonitorMade() const { return m_pMonitor != nullptr; }
    CBackupCommands& Backups() const { return *m_pBackups; }
    CSheetCommands& Sheet() const { return *m_pSheet; }
    CConnectionSettings& Settings() { return m_settings; }

  signals:
    // The connection the link looks for in this run has changed (or was first set).
    void connectionInUseChanged(const ConnectionChoice& choice);

  private:
    void SetInUse(const ConnectionChoice& choice);
    QMenu* FindMenu(const QString& title) const;
    QAction* AddItem(QMenu* menu, QAction* before, int id, const QString& text,
                     const QString& prompt);
    void BuildFileItems();
    void BuildMonitorItem();

    QMainWindow& m_frame;
    // Outlives the link's thread, as this object goes with the frame, after the link.
    CFrameMonitor m_monitor;
    CTrafficMonitorDock* m_pMonitor = nullptr;  // owned by the frame, made on first use
    QAction* m_pMonitorAction = nullptr;
    CBackupCommands* m_pBackups;  // owned by the frame
    CSheetCommands* m_pSheet;     // owned by the frame
    CConnectionSettings m_settings;
    CSwitchableD2xx* m_pDevice = nullptr;
    ConnectionChoice m_inUse;  // what the link looks for in this run
    PortDiscovery m_discover;
    PortProbe m_probe;
    QList<QAction*> m_actions;
};

}  // namespace corvane
