#pragma once
// Gives the program its window icon once the main window has been painted for the first time,
// or after a fallback delay if it is not painted (started minimised, say). Under X11 the icon
// goes with the window at every size offered, up to 256 pixels: drawing and sending them took
// longer than all the rest that the main window needs beyond a bare Qt window, and held up its
// first paint by as much. An icon that follows the window's contents by a few milliseconds is
// not seen; windows opened before it take it when it comes.

#include <QIcon>
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace corvane {

class CDeferredWindowIcon : public QObject {
  public:
    using IconSource = std::function<QIcon()>;
    static constexpr int kFallbackMs = 1000;

    // Owned by `window`.
    CDeferredWindowIcon(QWidget& window, IconSource icon, int fallbackMs = kFallbackMs);

    bool IsApplied() const { return m_bApplied; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Apply();

    QWidget& m_window;
    IconSource m_icon;
    QTimer m_fallback;
    bool m_bApplied = false;
};

}  // namespace corvane
