#pragma once
// The help window: the program's own HTML pages, compiled in, opened by context number. One
// window per main frame, reused by every request; WinHelp of the main frame lands here.

#include <QWidget>
#include <functional>

class QTextBrowser;
class QUrl;

namespace corvane {

class CHelpWindow : public QWidget {
    Q_OBJECT

  public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    // The WinHelp entry: helpData is the context number when command is HELP_CONTEXT, otherwise
    // the contents are shown. Shows and raises the window.
    void WinHelp(unsigned helpData, unsigned command);
    void ShowContext(unsigned context);

    QTextBrowser* Browser() const { return m_pBrowser; }

    // What the pages say about the open setup (its valid zone ids); read each time a topic
    // is shown. Unset or empty: the pages give only the general rule.
    using SetupFacts = std::function<QString()>;
    void SetSetupFacts(SetupFacts facts);

  private:
    void ShowUrl(const QUrl& url);

    QTextBrowser* m_pBrowser;
    SetupFacts m_facts;
    QString m_strFactsShown;  // as filled into the page shown
    bool m_bPlaced = false;   // placed over the main window once
};

}  // namespace corvane
