/*
 * Shows the help pages in a text browser with contents, back and forward buttons. Requests by
 * number pass from WinHelp through ShowContext, which looks up the page, loads it and brings the
 * window to the front.
 */
#include "shell/HelpWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/Version.h"
#include "shell/HelpContexts.h"

// Kept outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void InitHelpResources() {
    Q_INIT_RESOURCE(help);
}

namespace corvane {

// Qt::Window makes this a window of its own even with a parent, which still owns it.
CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    InitHelpResources();
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("%1 Help").arg(QString::fromLatin1(kApplicationTitle)));
    resize(720, 560);

    m_pBrowser = new QTextBrowser(this);
    m_pBrowser->setOpenLinks(true);
    m_pBrowser->setOpenExternalLinks(true);

    auto* contents = new QPushButton(tr("&Contents"), this);
    auto* back = new QPushButton(tr("&Back"), this);
    auto* forward = new QPushButton(tr("&Forward"), this);
    // There is no history yet; the browser's availability signals switch both buttons from here
    // on.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(contents, &QPushButton::clicked, this, [this] { ShowContext(kHelpContents); });
    connect(back, &QPushButton::clicked, m_pBrowser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_pBrowser, &QTextBrowser::forward);
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(m_pBrowser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    // The title follows the page through links and history as well, and a page without a title
    // gives plain "Help".
    connect(m_pBrowser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_pBrowser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_pBrowser);
    // Closing only hides the window, so the next request finds it with its history and position.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
}

void CHelpWindow::WinHelp(unsigned data, unsigned command) {
    ShowContext(command == HELP_CONTEXT ? data : kHelpContents);
}

void CHelpWindow::ShowContext(unsigned context) {
    ShowUrl(QUrl(HelpPageForContext(context)));
    if (!m_bPlaced && parentWidget() != nullptr) {
        // The first time over the middle of the main window (a window manager may put a new
        // window in a corner, over the menu); afterwards wherever the user left it.
        QRect mine(QPoint(0, 0), size());
        // Over a 1000 by 800 frame at 0,0, a 720 by 560 window lands at 140,120.
        mine.moveCenter(parentWidget()->frameGeometry().center());
        move(mine.topLeft());
    }
    m_bPlaced = true;
    show();
    // show() does nothing for a window that is already open, perhaps behind others, so it is also
    // raised and activated.
    raise();
    activateWindow();
}

void CHelpWindow::ShowUrl(const QUrl& url) {
    m_pBrowser->setSource(url);
}

}  // namespace corvane
