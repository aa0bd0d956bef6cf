#pragma once
// A status-bar pane that says when the activity log is not being written: why, how many lines
// wait for it and how many were lost. Hidden while the log works and has lost nothing. The log
// is asked again every second (a lock and three reads); the log itself, written by two
// threads, never calls into the window.

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <string>

class QLabel;
class QStatusBar;

namespace corvane {

class CLogFile;

// The pane's text for what the log lost so far; empty while nothing is wrong.
QString LogTroubleText(std::uint64_t dropped, std::size_t waiting, const std::string& problem);

class CLogTroublePane : public QObject {
    Q_OBJECT

  public:
    CLogTroublePane(QStatusBar& bar, CLogFile& log);

    void Refresh();
    QLabel* Pane() const { return m_pPane; }

  private:
    CLogFile& m_log;
    QLabel* m_pPane;
    QTimer m_timer;
};

}  // namespace corvane
