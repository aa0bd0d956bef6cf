/*
 * Adds the installer's commands to the main window's menus and carries a connection choice from
 * the dialog to the device. The constructor builds the menu items, while the traffic monitor's
 * dock is made at first use. Device and link are attached later; until a device is set, an applied
 * choice is saved and announced but switches nothing. After construction the choice in use changes
 * through SetInUse, so listeners hear of each change.
 */
#include "installer_tools/InstallerTools.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "installer_tools/BackupCommands.h"
#include "installer_tools/ConnectionDialog.h"
#include "installer_tools/SheetCommands.h"
#include "installer_tools/TrafficMonitorDock.h"
#include "link/ControllerLink.h"
#include "log/LogFile.h"
#include "platform/SwitchableD2xx.h"

namespace corvane {

namespace {

constexpr int kFileSaveAsId = 57604;

// Drops the shortcut marks, so that "&File" compares equal to "File".
QString Plain(QString title) {
    return title.remove(QLatin1Char('&'));
}

}  // namespace

CInstallerTools::CInstallerTools(QMainWindow& frame, CAppContext& services, CCvcconfigDoc& doc,
                                 CDocumentLifecycle& lifecycle)
    : QObject(&frame),
      m_frame(frame),
      m_pBackups(new CBackupCommands(frame, services, doc, lifecycle)),
      m_pSheet(new CSheetCommands(frame, doc)),
      m_discover(&FindFtdiSerialPorts),
      m_probe(&ProbeSerialPort) {
    // Set without the signal, since nobody can be connected to an object still under construction.
    m_inUse = m_settings.Load();
    BuildFileItems();
    BuildMonitorItem();

    QMenu* zoneSetup = FindMenu(QStringLiteral("Zone Setup"));
    if (zoneSetup == nullptr) zoneSetup = frame.menuBar()->addMenu(tr("&Zone Setup"));
    zoneSetup->addSeparator();
    connect(AddItem(zoneSetup, nullptr, ID_ZONESETUPS_CONNECTION, tr("&Connection..."),
                    tr("Choose the serial port of the Zone Controller, or the simulator")),
            &QAction::triggered, this, &CInstallerTools::OnConnection);
}

CInstallerTools::~CInstallerTools() = default;

// Looks only at the top level of the menu bar and gives null when no title matches; the callers
// then add the menu themselves.
QMenu* CInstallerTools::FindMenu(const QString& title) const {
    for (QAction* top : m_frame.menuBar()->actions()) {
        if (top->menu() != nullptr && Plain(top->text()) == title) return top->menu();
    }
    return nullptr;
}

// A null before appends the item at the end of the menu. The menu owns the action, and m_actions
// keeps it for the lookup by id in Action.
QAction* CInstallerTools::AddItem(QMenu* menu, QAction* before, int id, const QString& text,
                                  const QString& prompt) {
    auto* action = new QAction(text, menu);
    action->setData(id);
    action->setStatusTip(prompt);
    menu->insertAction(before, action);
    m_actions << action;
    return action;
}

void CInstallerTools::BuildFileItems() {
    QMenu* file = FindMenu(QStringLiteral("File"));
    if (file == nullptr) file = m_frame.menuBar()->addMenu(tr("&File"));
    // After Save As, ahead of the recent files.
    QAction* before = nullptr;
    const QList<QAction*> items = file->actions();
    for (int i = 0; i < items.size(); ++i) {
        // With Save As at index 3 of 6 items, before becomes item 4. If it is last or not found,
        // before stays null and the new items go to the end. Items without data read as 0 and do
        // not match.
        if (items[i]->data().toInt() == kFileSaveAsId && i + 1 < items.size())
            before = items[i + 1];
    }
    // Each insertion goes directly ahead of the same action, so the items end up in the order of
    // the calls below.
    file->insertSeparator(before);
    connect(AddItem(file, before, ID_FILE_OPEN_BACKUP, tr("Open &Backup..."),
                    tr("Open a setup as it stood before Get Configuration replaced it")),
            &QAction::triggered, m_pBackups, &CBackupCommands::OnOpenBackup);
    connect(AddItem(file, before, ID_FILE_COMPARE_WITH, tr("Co&mpare With..."),
                    tr("List the differences between the open setup and another file")),
            &QAction::triggered, m_pBackups, &CBackupCommands::OnCompareWith);
    file->insertSeparator(before);
    QAction* print = AddItem(file, before, ID_FILE_PRINT_SHEET, tr("&Print..."),
                             tr("Print the setup sheet of the open setup"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, m_pSheet, &CSheetCommands::OnPrint);
    connect(AddItem(file, before, ID_FILE_EXPORT_PDF, tr("Export P&DF..."),
                    tr("Write the setup sheet of the open setup as a PDF file")),
            &QAction::triggered, m_pSheet, &CSheetCommands::OnExportPdf);
}

void CInstallerTools::BuildMonitorItem() {
    QMenu* view = FindMenu(QStringLiteral("View"));
    if (view == nullptr) view = m_frame.menuBar()->addMenu(tr("&View"));
    view->addSeparator();
    m_pMonitorAction = AddItem(view, nullptr, ID_VIEW_TRAFFIC_MONITOR, tr("&Traffic Monitor"),
                               tr("Show or hide every frame sent to and received from the Zone "
                                  "Controller"));
    m_pMonitorAction->setCheckable(true);
    // As the dock's own toggle action would, without making the dock before it is wanted.
    connect(m_pMonitorAction, &QAction::toggled, this, [this](bool on) {
        if (on) {
            Monitor().show();
            Monitor().raise();
        } else if (m_pMonitor != nullptr) {
            m_pMonitor->hide();
        }
    });
}

// Creates the dock on the first call and returns the same one afterwards. It starts hidden;
// showing it is up to the caller.
CTrafficMonitorDock& CInstallerTools::Monitor() {
    if (m_pMonitor == nullptr) {
        m_pMonitor = new CTrafficMonitorDock(m_monitor, &m_frame);
        m_frame.addDockWidget(Qt::BottomDockWidgetArea, m_pMonitor);
        // Comes before the connection below, so that making the dock while its menu item is being
        // checked cannot uncheck the item again.
        m_pMonitor->hide();
        // Closed with its own button, or shown again: the menu item follows.
        connect(m_pMonitor, &QDockWidget::visibilityChanged, m_pMonitorAction,
                [this] { m_pMonitorAction->setChecked(!m_pMonitor->isHidden()); });
    }
    return *m_pMonitor;
}

QAction* CInstallerTools::Action(int id) const {
    for (QAction* action : m_actions) {
        if (action->data().toInt() == id) return action;
    }
    return nullptr;
}

void CInstallerTools::SetInUse(const ConnectionChoice& choice) {
    // Stored before the signal goes out, so a slot that asks for the choice gets the new one.
    m_inUse = choice;
    emit connectionInUseChanged(m_inUse);
}

// Changes and announces the choice in use only: nothing is saved and no device is switched here.
void CInstallerTools::SetCommandLineChoice(const ConnectionChoice& choice) {
    SetInUse(choice);
}

// A null device is allowed and turns off switching. Without useSaved the choice in use stays as it
// is.
void CInstallerTools::SetDevice(CSwitchableD2xx* device, bool useSaved) {
    m_pDevice = device;
    if (m_pDevice != nullptr && useSaved) {
        const ConnectionChoice saved = m_settings.Load();
        SetInUse(saved);
        // For Automatic the device keeps the backend it came with.
        if (saved.kind != ConnectionChoice::kAutomatic) m_pDevice->Switch(MakeDevice(saved));
    }
}

void CInstallerTools::SetLink(CControllerLink* link) {
    // The link receives the address of a member, so this object must stay alive as long as the
    // link reports frames.
    if (link != nullptr) link->SetFrameObserver(&m_monitor);
}

// Takes effect when the dialog is next opened, as OnConnection hands both functions to each new
// dialog.
void CInstallerTools::SetPortSource(PortDiscovery discover, PortProbe probe) {
    m_discover = std::move(discover);
    m_probe = std::move(probe);
}

// The choice takes effect for this session whether or not the settings file could be written.
// Listeners hear of it before the device is switched, so a slot still finds the former backend in
// place.
void CInstallerTools::ApplyConnection(const ConnectionChoice& choice) {
    m_settings.Save(choice);
    SetInUse(choice);
    const std::string text = ConnectionText(choice).toStdString();
    g_LogFile.LogMsg("Connection: %s", text.c_str());
    if (m_pDevice != nullptr) m_pDevice->Switch(MakeDevice(choice));
}

void CInstallerTools::OnConnection() {
    // Starts from the choice in use rather than the saved one, so a choice from the command line
    // is the one preselected. OK applies the result even when it is unchanged.
    CConnectionDialog dialog(m_inUse, m_discover, m_probe, &m_frame);
    if (dialog.exec() == QDialog::Accepted) ApplyConnection(dialog.Choice());
}

}  // namespace corvane
