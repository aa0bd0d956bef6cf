#pragma once
// The CAP, NUM and SCRL panes at the right of the status bar. Each shows its text while its
// lock is on and is blank (keeping its width) while off. The states come from the windowing
// system (platform/LockKeys) and are read again when a lock key is released and when the
// program becomes active; nothing polls. Where the state cannot be known the panes are left
// out: three blank panes would say every lock is off.

#include <QObject>
#include <functional>

#include "platform/LockKeys.h"

class QLabel;
class QStatusBar;
class QWidget;

namespace corvane {

class CLockIndicators : public QObject {
    Q_OBJECT

  public:
    using Reader = std::function<LockKeyState()>;
    static constexpr int ID_INDICATOR_CAPS = 59137;
    static constexpr int ID_INDICATOR_NUM = 59138;
    static constexpr int ID_INDICATOR_SCRL = 59139;

    // Adds the three panes to bar when there is a reader; without one, none.
    CLockIndicators(QStatusBar& bar, Reader reader);
    // The windowing system's state for this program; empty where it cannot be known.
    static Reader SystemReader();

    void Refresh();
    // Null while the panes are left out.
    QLabel* Pane(int id) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static QWidget* AddPaneRow(QStatusBar& bar);
    static QLabel* AddPane(QWidget& row, int id, const QString& text);

    Reader m_reader;
    QLabel* m_pCaps = nullptr;
    QLabel* m_pNum = nullptr;
    QLabel* m_pScroll = nullptr;
};

}  // namespace corvane
