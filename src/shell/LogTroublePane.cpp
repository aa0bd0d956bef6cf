/*
 * Once a second the losses and the current problem are read from the log, turned into one line of
 * text and shown in a permanent status-bar label. An empty text hides the label, so a log in order
 * takes no room.
 */
#include "shell/LogTroublePane.h"

#include <QLabel>
#include <QStatusBar>

#include "log/LogFile.h"

namespace corvane {

namespace {
constexpr int kRefreshMs = 1000;
constexpr qsizetype kMaxPaneText = 160;  // a long path would widen the window; the tip has all
}  // namespace

QString LogTroubleText(std::uint64_t dropped, std::size_t waiting, const std::string& problem) {
    const auto lines = [](std::uint64_t count) {
        return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? "line" : "lines");
    };
    if (!problem.empty()) {
        return QStringLiteral("Activity log not written: %1 (%2 waiting, %3 lost)")
            .arg(QString::fromStdString(problem), lines(waiting), QString::number(dropped));
    }
    if (dropped > 0) {
        return QStringLiteral("Activity log: %1 lost while it could not be written")
            .arg(lines(dropped));
    }
    return {};
}

CLogTroublePane::CLogTroublePane(QStatusBar& bar, CLogFile& log)
    : QObject(&bar), m_log(log), m_pPane(new QLabel(&bar)) {
    bar.addPermanentWidget(m_pPane);
    m_pPane->hide();
    connect(&m_timer, &QTimer::timeout, this, &CLogTroublePane::Refresh);
    m_timer.start(kRefreshMs);
    Refresh();
}

void CLogTroublePane::Refresh() {
    const CLogFile::Losses losses = m_log.LostSoFar();
    const QString text = LogTroubleText(losses.dropped, losses.waiting, losses.problem);
    // The tip is compared because the label may hold a shortened text. Both start empty, so a
    // first call with nothing wrong returns here and the pane stays hidden.
    if (text == m_pPane->toolTip()) return;
    // A text of 161 characters becomes 159 plus the ellipsis, 160 in all.
    m_pPane->setText(text.size() > kMaxPaneText ? text.left(kMaxPaneText - 1) + QChar(0x2026)
                                                : text);
    m_pPane->setToolTip(text);
    m_pPane->setVisible(!text.isEmpty());
}

}  // namespace corvane
