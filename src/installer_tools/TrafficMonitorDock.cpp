/*
 * Moves frame records from a monitor, which the link fills, into a read-only text list on a timer,
 * and saves that list as text. Both constructors end in Build, which creates the widgets before it
 * starts the timer, so Refresh always finds its list. Text and SaveText read the list alone: a
 * record still waiting in the monitor is missing from them until the next Refresh.
 */
#include "installer_tools/TrafficMonitorDock.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "document/FileIo.h"
#include "installer_tools/HelpFileDialogs.h"
#include "lifecycle/DocumentLifecycle.h"
#include "link/ControllerLink.h"
#include "log/BoxLog.h"
#include "log/LogFile.h"
#include "protocol/FrameLines.h"
#include "shell/HelpContexts.h"
#include "ui/MessageBox.h"

namespace corvane {

// The reference binds to the monitor made just before it. This relies on m_pOwnMonitor being
// declared ahead of m_monitor in the class, since members are initialised in that order.
CTrafficMonitorDock::CTrafficMonitorDock(QWidget* parent, CFrameMonitor::Clock clock)
    : QDockWidget(tr("Traffic Monitor"), parent),
      m_pOwnMonitor(
          std::make_unique<CFrameMonitor>(CFrameMonitor::kDefaultCapacity, std::move(clock))),
      m_monitor(*m_pOwnMonitor) {
    Build();
}

CTrafficMonitorDock::CTrafficMonitorDock(CFrameMonitor& monitor, QWidget* parent)
    : QDockWidget(tr("Traffic Monitor"), parent), m_monitor(monitor) {
    Build();
}

CTrafficMonitorDock::~CTrafficMonitorDock() = default;

void CTrafficMonitorDock::Build() {
    // QMainWindow's saveState and restoreState know a dock by its object name, so a new name would
    // no longer match a stored layout.
    setObjectName(QStringLiteral("TrafficMonitorDock"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);

    m_pLines = new QPlainTextEdit(body);
    m_pLines->setReadOnly(true);
    m_pLines->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Once the list holds 20000 lines, each new one pushes out the oldest, which bounds the memory
    // of a long session.
    m_pLines->setMaximumBlockCount(kMaxLines);
    m_pLines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(m_pLines);

    auto* buttons = new QHBoxLayout;
    auto* clear = new QPushButton(tr("&Clear"), body);
    auto* save = new QPushButton(tr("Save as &text..."), body);
    m_pDropped = new QLabel(body);
    buttons->addWidget(clear);
    buttons->addWidget(save);
    buttons->addWidget(m_pDropped, 1);
    layout->addLayout(buttons);
    setWidget(body);

    connect(clear, &QPushButton::clicked, this, &CTrafficMonitorDock::Clear);
    connect(save, &QPushButton::clicked, this, &CTrafficMonitorDock::OnSaveAs);
    connect(&m_timer, &QTimer::timeout, this, &CTrafficMonitorDock::Refresh);
    m_timer.start(kRefreshMs);
}

void CTrafficMonitorDock::SetLink(CControllerLink* link) {
    // Null is ignored; it does not detach the monitor from a link given earlier.
    if (link != nullptr) link->SetFrameObserver(&m_monitor);
}

void CTrafficMonitorDock::Refresh() {
    const std::vector<FrameRecord> records = m_monitor.Take();
    for (const FrameRecord& record : records)
        m_pLines->appendPlainText(QString::fromStdString(FormatFrameLine(record)));
    if (!records.empty() && !m_pLines->isVisible()) {
        // The list shows its cursor when it is first shown; left at the end of the last line,
        // far to the right of the decoding, it would open scrolled sideways. Start of the line.
        QTextCursor cursor(m_pLines->document()->lastBlock());
        m_pLines->setTextCursor(cursor);
    }
    // A running total, of which only the increase goes into the list: with 5 shown and 8 now, the
    // new line reports 3 and the label says 8.
    const std::uint64_t dropped = m_monitor.Dropped();
    if (dropped != m_nDroppedShown) {
        m_pLines->appendPlainText(
            QString::fromStdString(FormatDroppedLine(dropped - m_nDroppedShown)));
        m_nDroppedShown = dropped;
        m_pDropped->setText(tr("%n frame(s) not shown", nullptr, static_cast<int>(dropped)));
    }
}

QString CTrafficMonitorDock::Text() const {
    return m_pLines->toPlainText();
}

// Waiting records are taken and thrown away too, or the next Refresh would put them into the
// emptied list. The dropped count and its label stay as they are.
void CTrafficMonitorDock::Clear() {
    m_monitor.Take();
    m_pLines->clear();
}

bool CTrafficMonitorDock::SaveText(const QString& path, QString* pError) const {
    QByteArray text = Text().toUtf8();
    // Qt puts line breaks only between lines, so "A\nB" gets its last one here; an empty list
    // gives an empty file.
    if (!text.isEmpty()) text.append('\n');
    // Points into text's own buffer, so text must not change between here and the write.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.constData());
    std::string error;
    if (!WriteFileAtomically(path.toUtf8().toStdString(),
                             std::span(bytes, static_cast<std::size_t>(text.size())), error)) {
        if (pError != nullptr) *pError = QString::fromUtf8(error.c_str());
        return false;
    }
    return true;
}

void CTrafficMonitorDock::OnSaveAs() {
    const QString path = GetSaveFileNameWithHelp(
        kTrafficSaveDialogResource, this, tr("Save Traffic as Text"), QStringLiteral("traffic.txt"),
        tr("Text files (*.txt);;All files (*)"));
    if (path.isEmpty()) return;
    QString error;
    if (!SaveText(path, &error)) {
        LogBoxShown(g_LogFile, error.toStdString(), MB_ICONEXCLAMATION);
        QMessageBox::warning(this, QString::fromLatin1(kAppTitle), error);
    }
}

}  // namespace corvane
