// SIGTERM and SIGINT close the main window the way File > Exit does, so its close handling
// (the save question, the orderly exit) runs instead of the process being killed.

#include <QCloseEvent>
#include <QtTest>
#include <csignal>

#include "shell/QuitSignals.h"

using corvane::CQuitSignals;

namespace {

// A window that may refuse to close, as the main frame does when the user cancels the save
// question.
class Window : public QWidget {
  public:
    bool refuse = false;
    int closeRequests = 0;

  protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeRequests;
        if (refuse) {
            event->ignore();
        } else {
            event->accept();
        }
    }
};

}  // namespace

class QuitSignalsTest : public QObject {
    Q_OBJECT

  private slots:
    void eachSignalAsksTheWindowToClose() {
        for (const int signal : {SIGTERM, SIGINT}) {
            Window window;
            window.show();
            CQuitSignals quit(window);
            QVERIFY(quit.IsInstalled());
            std::raise(signal);
            QTRY_COMPARE(window.closeRequests, 1);
            QVERIFY(!window.isVisible());
            QCOMPARE(quit.SignalsSeen(), 1);
        }
    }

    void aRefusedCloseKeepsTheWindow() {
        Window window;
        window.refuse = true;
        window.show();
        CQuitSignals quit(window);
        std::raise(SIGTERM);
        QTRY_COMPARE(window.closeRequests, 1);
        QVERIFY(window.isVisible());  // the user said Cancel; the program goes on
    }

    void defaultHandlingComesBackWhenGone() {
        {
            Window window;
            CQuitSignals quit(window);
        }
        struct sigaction current {};
        ::sigaction(SIGTERM, nullptr, &current);
        QVERIFY(current.sa_handler == SIG_DFL);
    }
};

QTEST_MAIN(QuitSignalsTest)
#include "QuitSignalsTest.moc"
