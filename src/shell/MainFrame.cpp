/*
 * Holds the connection state and composes the status-bar text from it, the simulator flag and a
 * detail text. Posted messages arrive in event(), which either updates that state or calls one of
 * the two handlers set from outside. The menu and the frame share the form and the lifecycle, so
 * SetForm and SetLifecycle pass both on. Closing and dropped files go through the lifecycle when
 * there is one.
 */
#include "shell/MainFrame.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QUrl>

#include "lifecycle/DocumentLifecycle.h"
#include "link/ControllerLink.h"
#include "log/LogFile.h"
#include "platform/WindowManager.h"
#include "qt_adapters/QtFramePoster.h"
#include "shell/MainMenu.h"
#include "ui/FramePoster.h"

namespace corvane {

namespace {
constexpr int kInitialHeight = 1200;
constexpr int kInitialWidth = 900;
}  // namespace

QSize FirstNormalSize(const QSize& available, int titleBarHeight) {
    // For an available area of 1920 x 1080 and a title bar of 30, the room is 1920 x 1050 and the
    // result 900 x 1050: width and height are limited separately.
    const QSize room(available.width(), available.height() - titleBarHeight);
    return QSize(kInitialWidth, kInitialHeight).boundedTo(room);
}

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent),
      m_pStatusLabel(new QLabel(this)),
      m_pMenu(new CMainMenu(*this)),
      m_strConnection(QString::fromLatin1(kNotConnectedText)) {
    setWindowTitle(QString::fromLatin1(kAppTitle));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The decoration is not known before the window is shown: a title bar's height is.
        const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        resize(FirstNormalSize(screen->availableGeometry().size(), titleBar));
        move(screen->availableGeometry().topLeft());
    } else {
        resize(kInitialWidth, kInitialHeight);
    }
    setAcceptDrops(true);
    // Pane 0: the connection text, stretching; menu prompts show over it while a menu is open
    // and it comes back when the menu closes.
    statusBar()->addWidget(m_pStatusLabel, 1);
    m_pStatusLabel->setText(m_strConnection);
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::ShowMaximised() {
    // On a bare X server the request would leave the frame at its first size, with the grid
    // and the boxes placed for that size.
    const bool managed = WindowsAreManaged(QGuiApplication::platformName().toStdString());
    if (!managed) {
        // Set before showMaximized(), so the frame already fills the available area if nothing
        // answers the request.
        if (const QScreen* shown = screen()) setGeometry(shown->availableGeometry());
    }
    showMaximized();
    return managed;
}

void CMainFrame::SetForm(QWidget* form) {
    // QMainWindow disposes of an earlier central widget here, so the menu must be given the new
    // form in the same call or it would keep a pointer to the old one.
    setCentralWidget(form);
    m_pMenu->SetForm(form);
}

void CMainFrame::SetLifecycle(CDocumentLifecycle* lifecycle) {
    m_pLifecycle = lifecycle;
    m_pMenu->SetLifecycle(lifecycle);
}

QString CMainFrame::StatusText() const {
    return m_pStatusLabel->text();
}

void CMainFrame::OnControllerConnected() {
    ShowConnection(kConnectedText, 1, __LINE__);
}

void CMainFrame::OnControllerDisconnected() {
    ShowConnection(kNotConnectedText, 0, __LINE__);
}

// The text and flag are stored first because UpdateStatusLabel reads them. The signal goes out
// last, so its receivers find the label, the link's flag and the log already up to date. The line
// argument is the caller's, which tells in the log which of the two handlers ran.
void CMainFrame::ShowConnection(const char* text, int detected, int line) {
    m_strConnection = QString::fromLatin1(text);
    m_bConnected = detected != 0;
    UpdateStatusLabel();
    // Draws the label at once instead of at the next pass of the event loop.
    m_pStatusLabel->repaint();
    if (m_pLink != nullptr) m_pLink->SetControllerDetected(detected);
    g_LogFile.LogMsg("%s, line %d: (next)", __FILE__, line);
    g_LogFile.LogMsg("%s", text);
    emit connectionChanged(m_bConnected);
}

void CMainFrame::SetConnectionDetail(const QString& detail) {
    if (detail == m_strDetail) return;
    m_strDetail = detail;
    UpdateStatusLabel();
}

void CMainFrame::SetSimulated(bool simulated) {
    if (simulated == m_bSimulated) return;
    m_bSimulated = simulated;
    UpdateStatusLabel();
}

// With the detail "port in use", the label reads "Zone controller is NOT connected. (port in
// use)". While connected the detail is kept but not shown, and it returns with the next
// disconnection. The simulator mark needs both flags, so setting it while disconnected changes
// nothing visible until a connection comes.
void CMainFrame::UpdateStatusLabel() {
    if (m_bConnected && m_bSimulated) {
        m_pStatusLabel->setText(m_strConnection + ' ' + QString::fromLatin1(kSimulatedMark));
    } else if (m_bConnected || m_strDetail.isEmpty()) {
        m_pStatusLabel->setText(m_strConnection);
    } else {
        m_pStatusLabel->setText(m_strConnection + QStringLiteral(" (") + m_strDetail +
                                QStringLiteral(")"));
    }
}

bool CMainFrame::event(QEvent* event) {
    // This test makes the cast below valid. Frame messages end here, even those with an unknown
    // code, and the rest goes to QMainWindow.
    if (event->type() != CFrameMessageEvent::EventType()) return QMainWindow::event(event);
    switch (static_cast<CFrameMessageEvent*>(event)->Message()) {
        case WM_CONTROLLER_CONNECTED:
            OnControllerConnected();
            break;
        case WM_CONTROLLER_DISCONNECTED:
            OnControllerDisconnected();
            break;
        case WM_USER:
            if (m_onInbound) m_onInbound();
            break;
        case WM_CONTROLLER_FAILED:
            if (m_onFailure) m_onFailure();
            break;
        default:
            break;
    }
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_pLifecycle != nullptr) {
        // A false answer keeps the window open: the document is not closed and closing() is not
        // emitted.
        if (!m_pLifecycle->SaveModified()) {
            event->ignore();
            return;
        }
        m_pLifecycle->OnCloseDocument();
    }
    emit closing();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* mime = event->mimeData();
    // The empty test must come before constFirst(), which needs an element. The first URL alone
    // decides, so a web link followed by a local file is refused.
    if (m_pLifecycle != nullptr && mime->hasUrls() && !mime->urls().isEmpty() &&
        mime->urls().constFirst().isLocalFile()) {
        event->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    // One document at a time: the first file dropped is opened.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (m_pLifecycle == nullptr || urls.isEmpty() || !urls.constFirst().isLocalFile()) return;
    event->acceptProposedAction();
    activateWindow();
    m_pLifecycle->OpenDocumentFile(urls.constFirst().toLocalFile());
}

}  // namespace corvane
