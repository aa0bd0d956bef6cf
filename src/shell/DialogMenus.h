#pragma once
// Puts the setup dialogs into the main window's menu bar: File > New (Ctrl+N) runs the
// new-setup wizard, Zone Setup > Background Music, and Diagnostics > Trace... (Ctrl+D), the
// diagnostics trace command, given a menu and a key of its own so an installer finds it.

#include <QObject>

class QAction;
class QMainWindow;
class QMenu;

namespace corvane {

class CDialogCommands;

inline constexpr int ID_ZONESETUPS_BACKGROUNDMUSIC = 32773;
inline constexpr int ID_DIAGNOSTICS_TRACE = 32776;

class CDialogMenus : public QObject {
    Q_OBJECT

  public:
    // The window's File menu must already hold File > New (command 57600); commands must
    // outlive the window.
    CDialogMenus(QMainWindow& frame, CDialogCommands& commands);

    QAction* Action(int id) const;
    QMenu* ZoneSetupMenu() const { return m_pZoneSetupMenu; }
    QMenu* DiagnosticsMenu() const { return m_pDiagnosticsMenu; }

  private:
    // Inserts a menu before the first of the later menus already present, else at the end.
    QMenu* AddMenu(const QString& title, const QStringList& laterMenus);

    QMainWindow& m_frame;
    QAction* m_pFileNew = nullptr;
    QMenu* m_pZoneSetupMenu = nullptr;
    QMenu* m_pDiagnosticsMenu = nullptr;
    QAction* m_pBackgroundMusic = nullptr;
    QAction* m_pTrace = nullptr;
};

}  // namespace corvane
