/*
 * Draws the start-up picture in code, shows it over the main window and takes it down on a
 * time-out, a key, a click or the showing of a dialog. CSplashWnd is the window with its timer;
 * CSplashScreen decides when it appears and goes. The ways of ending it while the program runs
 * meet in HideSplash, which drops the pointer first and deletes the window later. A window
 * destroyed in some other way reports through SplashDestroyed, so the controller does not keep a
 * stale pointer.
 */
#include "shell/SplashScreen.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QTimerEvent>
#include <cmath>

#include "product/Product.h"

namespace corvane {

namespace {

// Nine logical zones fanning out from one controller: the picture of what a setup is. It
// stays left of the text column, so none of it runs under the words.
void DrawZoneFan(QPainter& p, QPointF centre) {
    const QColor ring(120, 200, 215);
    for (int i = 0; i < 4; ++i) {
        QPen pen(ring, 3.0);
        pen.setCapStyle(Qt::RoundCap);
        QColor c = ring;
        // The arcs fade outwards: opacity 0.85, 0.67, 0.49 and 0.31 at radii 40, 62, 84 and 106.
        c.setAlphaF(0.85 - 0.18 * i);
        pen.setColor(c);
        p.setPen(pen);
        const double r = 40.0 + 22.0 * i;
        // Qt counts arc angles in sixteenths of a degree; from -60 over 120 degrees the arc opens
        // to the right, symmetric about the horizontal.
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), -60 * 16, 120 * 16);
    }
    p.setPen(Qt::NoPen);
    for (int z = 0; z < 9; ++z) {
        // The angles run from -48 to +48 degrees in steps of 12, so the fifth dot (z = 4) lies
        // level with the centre. Radius 125 puts the dots outside the outermost arc.
        const double angle = (-48.0 + 12.0 * z) * 3.14159265358979 / 180.0;
        const double r = 125.0;
        const QPointF at(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
        p.setBrush(QColor(240, 180, 70, 235));
        p.drawEllipse(at, 8.0, 8.0);
    }
    QRadialGradient hub(centre, 34.0);
    hub.setColorAt(0.0, QColor(250, 250, 250));
    hub.setColorAt(1.0, QColor(70, 150, 170));
    p.setBrush(hub);
    // Drawn after the arcs so that it covers the middle of the fan.
    p.drawRoundedRect(QRectF(centre.x() - 28, centre.y() - 22, 56, 44), 8, 8);
    p.setBrush(QColor(20, 45, 60));
    for (int led = 0; led < 3; ++led) {
        p.drawEllipse(QPointF(centre.x() - 14 + 14 * led, centre.y() + 8), 3.5, 3.5);
    }
}

}  // namespace

CSplashWnd::CSplashWnd(CSplashScreen& screen, QWidget* owner, QPixmap bitmap)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus),
      m_pScreen(&screen),
      m_bitmap(std::move(bitmap)) {
    // Closing the window frees it, so nothing else may own it; the destructor tells the
    // controller.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);  // keys keep going to the main frame
    setAttribute(Qt::WA_OpaquePaintEvent);       // no background brush: the bitmap covers it all
    setCursor(Qt::ArrowCursor);
    setObjectName(QStringLiteral("splash"));
    setFixedSize(m_bitmap.size());
    // Precise: a coarse timer may fire up to 5% early, and the splash stays its full 750 ms.
    m_timer.start(kTimeoutMs, Qt::PreciseTimer, this);
}

CSplashWnd::~CSplashWnd() {
    if (m_pScreen != nullptr) m_pScreen->SplashDestroyed(this);
}

QRect CSplashWnd::TextArea() {
    return QRect(kTextLeft, 0, kWidth - kTextLeft, kHeight);
}

QPixmap CSplashWnd::LoadSplashBitmap(SplashLayers layers) {
    QPixmap pixmap(kWidth, kHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, kWidth, kHeight);
    sky.setColorAt(0.0, QColor(14, 38, 58));
    sky.setColorAt(1.0, QColor(28, 82, 100));
    p.fillRect(pixmap.rect(), sky);

    // The layers can be drawn separately; the background is painted whichever are asked for.
    if (layers & kArtwork) DrawZoneFan(p, QPointF(86, kHeight / 2.0));
    if (layers & kText) {
        p.setPen(QColor(240, 246, 248));
        QFont title = p.font();
        title.setPixelSize(30);
        title.setBold(true);
        p.setFont(title);
        const int x = kTextLeft + 2;
        const int w = kWidth - x - 10;
        p.drawText(QRectF(x, 92, w, 80), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   QStringLiteral("RK7 Corvane\nProgrammer"));

        // Copied from the title font, so size and weight must both be set back.
        QFont sub = title;
        sub.setPixelSize(14);
        sub.setBold(false);
        p.setFont(sub);
        p.setPen(QColor(170, 215, 225));
        p.drawText(QRectF(x, 178, w, 22), Qt::AlignLeft, QStringLiteral("Zone Controller setups"));
        p.drawText(QRectF(x, 200, w, 22), Qt::AlignLeft,
                   QStringLiteral("Version %1").arg(QString::fromLatin1(kVersionText)));

        p.setPen(QPen(QColor(240, 180, 70), 2));
        p.drawLine(QPointF(x, 170), QPointF(x + 218, 170));
        p.setPen(QColor(110, 150, 160));
        sub.setPixelSize(11);
        p.setFont(sub);
        p.drawText(QRectF(x, kHeight - 34, w, 18), Qt::AlignLeft, QString::fromLatin1(kVendorName));
    }
    // Painting must be finished before the pixmap is handed out; the painter would otherwise still
    // be active on it at the return.
    p.end();
    return pixmap;
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, m_bitmap);
}

void CSplashWnd::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId()) {
        // QBasicTimer repeats until stopped, and one time-out is enough.
        m_timer.stop();
        if (m_pScreen != nullptr) m_pScreen->HideSplash();
        return;
    }
    QWidget::timerEvent(event);
}

void CSplashWnd::showEvent(QShowEvent* event) {
    // Placed at each show, before it is seen, since the owner's position may have changed since
    // construction.
    CentreOverOwner();
    QWidget::showEvent(event);
}

void CSplashWnd::CentreOverOwner() {
    QWidget* owner = parentWidget();
    QRect area;
    // A main window not yet visible has no useful position, so the primary screen's free area is
    // used. With no screen either, the rectangle stays invalid and the window is not moved.
    if (owner != nullptr && owner->isVisible()) {
        area = owner->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (area.isValid()) {
        QRect mine(QPoint(0, 0), size());
        mine.moveCenter(area.center());
        move(mine.topLeft());
    }
}

CSplashScreen::CSplashScreen(QObject* parent) : QObject(parent) {}

CSplashScreen::~CSplashScreen() {
    if (m_pCurrent != nullptr) {
        // The window's destructor calls back into SplashDestroyed, which works here because this
        // object's members are still alive.
        delete m_pCurrent.data();
    }
}

void CSplashScreen::ShowSplash(QWidget* mainFrame) {
    // A call while a splash is already up changes nothing, and its time-out is not extended.
    if (!m_bEnabled || m_pCurrent != nullptr) {
        return;
    }
    QPixmap bitmap = CSplashWnd::LoadSplashBitmap();
    if (bitmap.isNull()) {
        return;  // no picture, no splash; start-up goes on
    }
    m_pMainFrame = mainFrame;
    m_pCurrent = new CSplashWnd(*this, mainFrame, std::move(bitmap));
    m_pCurrent->show();
    // Paints at once; start-up may keep the event loop from running for a while, and the window
    // would stay blank until then.
    m_pCurrent->repaint();
}

// Returns true when the event is used up. The key or click that ends the splash therefore does not
// also act on the window beneath.
bool CSplashScreen::FilterSplashMessage(QEvent* event) {
    if (m_pCurrent == nullptr) {
        return false;
    }
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Claim the key so that no shortcut fires; the key press that follows ends the
            // splash and is consumed below.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
            HideSplash();
            return true;
        default:
            return false;
    }
}

void CSplashScreen::HideSplash() {
    if (m_pCurrent == nullptr) {
        return;
    }
    CSplashWnd* splash = m_pCurrent;
    // Cleared before hiding, so a call that comes back in while the window is being hidden finds
    // nothing to do.
    m_pCurrent = nullptr;
    splash->hide();
    // Deletion has to wait for the event loop, because the call may come from the window's own
    // timerEvent.
    splash->deleteLater();
    if (m_pMainFrame != nullptr && m_pMainFrame->isVisible()) {
        // Redraws the area the splash had covered without waiting for the next paint event.
        m_pMainFrame->repaint();
    }
}

void CSplashScreen::SplashDestroyed(CSplashWnd* splash) {
    // After HideSplash the old window dies later, when a new splash may already be current;
    // comparing keeps that one registered.
    if (m_pCurrent == splash) {
        m_pCurrent = nullptr;
    }
}

bool CSplashScreen::eventFilter(QObject* watched, QEvent* event) {
    if (FilterSplashMessage(event)) {
        return true;
    }
    // The splash stays on top: a box shown while it is up would be under it.
    if (event->type() == QEvent::Show && m_pCurrent != nullptr &&
        qobject_cast<QDialog*>(watched) != nullptr) {
        // The Show event is not consumed, so the dialog still appears as usual.
        HideSplash();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace corvane
