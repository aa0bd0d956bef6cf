#include "shell/HelpWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>
#include <QVBoxLayout>

#include "product/Product.h"
#include "shell/HelpContexts.h"

// Kept outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void InitHelpResources() {
    Q_INIT_RESOURCE(help);
}

namespace corvane {

namespace {

// The pages as compiled in, with the open setup's facts put into their places.
class CHelpBrowser : public QTextBrowser {
  public:
    using QTextBrowser::QTextBrowser;
    QString m_strFacts;

    QVariant loadResource(int type, const QUrl& name) override {
        QVariant resource = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::HtmlResource || m_strFacts.isEmpty()) return resource;
        QString html = resource.typeId() == QMetaType::QString
                           ? resource.toString()
                           : QString::fromUtf8(resource.toByteArray());
        static const QRegularExpression place(QStringLiteral("<span id=\"setup-ids\"></span>"));
        html.replace(
            place,
            QStringLiteral("<span id=\"setup-ids\">%1</span>").arg(m_strFacts.toHtmlEscaped()));
        return html;
    }
};

}  // namespace

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    InitHelpResources();
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("%1 Help").arg(QString::fromLatin1(kApplicationTitle)));
    resize(720, 560);

    m_pBrowser = new CHelpBrowser(this);
    m_pBrowser->setOpenLinks(true);
    m_pBrowser->setOpenExternalLinks(true);

    auto* contents = new QPushButton(tr("&Contents"), this);
    auto* back = new QPushButton(tr("&Back"), this);
    auto* forward = new QPushButton(tr("&Forward"), this);
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(contents, &QPushButton::clicked, this, [this] { ShowContext(kHelpContents); });
    connect(back, &QPushButton::clicked, m_pBrowser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_pBrowser, &QTextBrowser::forward);
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(m_pBrowser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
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
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
}

void CHelpWindow::WinHelp(unsigned helpData, unsigned command) {
    ShowContext(command == HELP_CONTEXT ? helpData : kHelpContents);
}

void CHelpWindow::ShowContext(unsigned context) {
    if (!m_bPlaced && parentWidget() != nullptr) {
        // The first time over the middle of the main window (a window manager may put a new
        // window in a corner, over the menu); afterwards wherever the user left it.
        QRect mine(QPoint(0, 0), size());
        mine.moveCenter(parentWidget()->frameGeometry().center());
        move(mine.topLeft());
    }
    m_bPlaced = true;
    show();
    // Once shown, so the scroll to the topic knows the window's size.
    ShowUrl(QUrl(HelpPageForContext(context)));
    raise();
    activateWindow();
}

void CHelpWindow::SetSetupFacts(SetupFacts facts) {
    m_facts = std::move(facts);
}

void CHelpWindow::ShowUrl(const QUrl& url) {
    auto* browser = static_cast<CHelpBrowser*>(m_pBrowser);
    browser->m_strFacts = m_facts ? m_facts() : QString();
    const bool samePage =
        url.adjusted(QUrl::RemoveFragment) == browser->source().adjusted(QUrl::RemoveFragment);
    browser->setSource(url);
    // The same page is not read again by itself: it is when the setup's facts have changed.
    if (samePage && browser->m_strFacts != m_strFactsShown) browser->reload();
    m_strFactsShown = browser->m_strFacts;
    // Room below the last line, so a topic near the end of its page opens with its heading at
    // the top of the window rather than part way down.
    QTextFrame* root = browser->document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    const int room = height();  // more than the page's part of the window
    if (format.bottomMargin() < room) {
        format.setBottomMargin(room);
        root->setFrameFormat(format);
    }
    if (url.hasFragment()) browser->scrollToAnchor(url.fragment());
}

}  // namespace corvane
