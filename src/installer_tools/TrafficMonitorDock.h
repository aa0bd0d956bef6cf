#pragma once
// View > Traffic Monitor: a dock window that lists every frame sent to and received from the
// Zone Controller, one decoded line each (frames dropped for a bad CRC or length marked),
// with Clear and Save as text. The link reports into the dock's frame monitor; a timer on the
// user-interface thread moves the records into the list, so the link thread never waits on
// a widget.

#include <QDockWidget>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "link/FrameMonitor.h"

class QLabel;
class QPlainTextEdit;

namespace corvane {

class CControllerLink;

class CTrafficMonitorDock : public QDockWidget {
    Q_OBJECT

  public:
    static constexpr int kRefreshMs = 100;
    static constexpr int kMaxLines = 20000;

    explicit CTrafficMonitorDock(QWidget* parent = nullptr,
                                 CFrameMonitor::Clock clock = CFrameMonitor::Clock());
    // Shows what monitor has recorded, from before the dock was made too; monitor must
    // outlive the dock.
    CTrafficMonitorDock(CFrameMonitor& monitor, QWidget* parent);
    ~CTrafficMonitorDock() override;

    // The monitor must outlive the link's thread: the dock does, as a child of the main
    // window, which goes after the link.
    void SetLink(CControllerLink* link);
    CFrameMonitor& Monitor() { return m_monitor; }

    // Moves what the link reported into the list (the timer does this every kRefreshMs).
    void Refresh();
    QString Text() const;
    void Clear();
    // Writes the lines to path, replacing it only once complete. False with error.
    bool SaveText(const QString& path, QString* pError) const;

  private:
    void Build();
    void OnSaveAs();

    std::unique_ptr<CFrameMonitor> m_pOwnMonitor;  // null when given one
    CFrameMonitor& m_monitor;
    QPlainTextEdit* m_pLines;
    QLabel* m_pDropped;
    QTimer m_timer;
    std::uint64_t m_nDroppedShown = 0;
};

}  // namespace corvane
