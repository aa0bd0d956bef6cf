#pragma once
// The CAP, NUM and SCRL panes at the right of the status bar. Each shows its text while its
// lock is on and is blank (keeping its width) while off. The states are read again when a lock
// key is released and when the program becomes active; nothing polls.

#include <QObject>
#include <functional>

class QLabel;
class QStatusBar;
class QWidget;

namespace corvane {

struct LockKeyState {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// The keyboard LEDs as the kernel shows them (/sys/class/leds/*::capslock and so on): any
// keyboard with the lock on counts. All off when nothing can be read.
LockKeyState ReadKeyboardLeds(const char* ledsFolder = "/sys/class/leds");

class CLockIndicators : public QObject {
    Q_OBJECT

  public:
    using Reader = std::function<LockKeyState()>;
    static constexpr int ID_INDICATOR_CAPS = 59137;
    static constexpr int ID_INDICATOR_NUM = 59138;
    static constexpr int ID_INDICATOR_SCRL = 59139;

    // Adds the three panes to bar; reader defaults to ReadKeyboardLeds.
    explicit CLockIndicators(QStatusBar& bar, Reader reader = {});

    void Refresh();
    QLabel* Pane(int id) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static QWidget* AddPaneRow(QStatusBar& bar);
    static QLabel* AddPane(QWidget& row, int id, const QString& text);

    Reader m_reader;
    QLabel* m_pCaps;
    QLabel* m_pNum;
    QLabel* m_pScroll;
};

}  // namespace corvane
