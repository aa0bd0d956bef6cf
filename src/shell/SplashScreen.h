#pragma once
// The start-up picture. The application switches it on from the command line; the main frame
// shows it once when it is created. It goes away by itself after 750 ms of running event loop,
// or at the first key press or mouse-button press anywhere in the program, which it consumes,
// so the press that ends the splash has no other effect. A dialog or box shown while it is up
// ends it too, so the splash is never over a box.
//
// CSplashScreen holds the two values that go with the window: the enabled switch and the one
// splash on screen. The application installs it as an event filter on the QApplication, the
// place where every event passes before it reaches its widget.

#include <QBasicTimer>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace corvane {

class CSplashScreen;

class CSplashWnd : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 317;
    static constexpr int kTimeoutMs = 750;
    // The words stand in a column from here to the right edge; the artwork stays left of it.
    static constexpr int kTextLeft = 250;

    enum SplashLayers { kBackground = 0, kArtwork = 1, kText = 2, kAllLayers = 3 };

    // owner: the main frame (may be null); the splash is its own top-level window over it.
    CSplashWnd(CSplashScreen& screen, QWidget* owner, QPixmap bitmap);
    ~CSplashWnd() override;

    const QPixmap& Bitmap() const { return m_bitmap; }

    // The project's own artwork, drawn at 520 x 317 (tests draw single layers).
    static QPixmap LoadSplashBitmap(SplashLayers layers = kAllLayers);
    static QRect TextArea();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void CentreOverOwner();

    // Weak: a hidden splash is deleted later, possibly after the screen object is gone.
    QPointer<CSplashScreen> m_pScreen;
    QPixmap m_bitmap;
    QBasicTimer m_timer;  // timer 1: 750 ms from creation
};

class CSplashScreen : public QObject {
    Q_OBJECT

  public:
    explicit CSplashScreen(QObject* parent = nullptr);
    ~CSplashScreen() override;

    void EnableSplashScreen(bool enable) { m_bEnabled = enable; }
    bool IsEnabled() const { return m_bEnabled; }

    // Does nothing while switched off or while a splash is up.
    void ShowSplash(QWidget* mainFrame);
    // True when the event is a key or mouse-button press while a splash is up: the splash is
    // ended and the event must not be delivered.
    bool FilterSplashMessage(QEvent* event);
    void HideSplash();

    CSplashWnd* CurrentSplash() const { return m_pCurrent; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class CSplashWnd;
    void SplashDestroyed(CSplashWnd* splash);

    bool m_bEnabled = false;
    QPointer<CSplashWnd> m_pCurrent;
    QPointer<QWidget> m_pMainFrame;
};

}  // namespace corvane
