// SIGTERM and SIGINT close the main window the way File > Exit does, so its close handling
// (the save question, the orderly exit) runs instead of the process being killed, also while a
// message box is up.

#include <QAbstractButton>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <functional>

#include "qt_adapters/QtMessageBoxService.h"
#include "qt_adapters/QuitSignals.h"

using namespace corvane;

namespace {

// A window that may refuse to close, as the main frame does when the user cancels the save
// question, or ask that question first.
class Window : public QWidget {
  public:
    bool refuse = false;
    int closeRequests = 0;
    bool boxUpAtClose = false;
    std::function<void()> onClose;

  protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeRequests;
        boxUpAtClose = QApplication::activeModalWidget() != nullptr;
        if (onClose) onClose();
        if (refuse) {
            event->ignore();
        } else {
            event->accept();
        }
    }
};

// Raises a signal once a message box is up; answers it (Yes where there is one) only if it is
// still up ten seconds later, so a box the signal does not close fails the test, not hangs it.
class SignalWhileBoxUp : public QObject {
  public:
    explicit SignalWhileBoxUp(int signal) : m_signal(signal) {
        connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
        m_timer.start(10);
    }
    int raised = 0;
    bool rescued = false;

  private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        if (raised == 0 || box != m_raisedOver) {
            m_raisedOver = box;
            m_since.start();
            ++raised;
            std::raise(m_signal);
        } else if (m_since.elapsed() > 10000) {
            rescued = true;
            QAbstractButton* button = box->button(QMessageBox::Yes);
            (button != nullptr ? button : box->buttons().value(0))->click();
        }
    }
    int m_signal;
    QTimer m_timer;
    QElapsedTimer m_since;
    QPointer<QMessageBox> m_raisedOver;
};

// A shown window, a box service owned by it, and the quit handling of both.
struct Watched {
    Watched() : quit(window, &boxes) {
        window.show();
        boxes.SetOwner(&window);
    }
    Window window;
    CQtMessageBoxService boxes;
    CQuitSignals quit;
};

}  // namespace

class QuitSignalsTest : public QObject {
    Q_OBJECT

  private slots:
    void eachSignalAsksTheWindowToClose() {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1}) {
            Window window;
            window.show();
            CQuitSignals quit(window);
            QVERIFY(quit.IsInstalled());
            std::raise(signal);
            QTRY_COMPARE(window.closeRequests, 1);
            QVERIFY(!window.isVisible());
            QCOMPARE(quit.SignalsSeen(), 1);
            QCOMPARE(quit.ExitStatus(), 128 + signal);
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
        QCOMPARE(quit.ExitStatus(), 0);
    }

    // A first start's missing-file box, or any box, is up: the request closes it with the
    // answer given when nobody can be asked, and only then the window is asked to close.
    void aBoxUpIsClosedWithItsFallbackBeforeTheWindowIs() {
        struct Row {
            unsigned type;
            int fallback;
        };
        const Row rows[] = {
            {MB_OK | MB_ICONEXCLAMATION, IDOK},
            {MB_YESNO | MB_ICONQUESTION, IDNO},
            {MB_YESNOCANCEL | MB_ICONEXCLAMATION, IDNO},
        };
        for (const Row& row : rows) {
            Watched w;
            SignalWhileBoxUp signal(SIGTERM);
            QCOMPARE(w.boxes.MessageBox("Cannot open the file \"setup.cvc\".", row.type),
                     row.fallback);
            QCOMPARE(signal.raised, 1);
            QVERIFY(!signal.rescued);
            QTRY_COMPARE(w.window.closeRequests, 1);
            QVERIFY(!w.window.boxUpAtClose);
            QVERIFY(!w.window.isVisible());
            QCOMPARE(w.quit.SignalsSeen(), 1);
        }
    }

    // During the start-up a request closes the box up and answers the later ones at once; the
    // window is asked to close only when the start-up has ended, in the loop that comes next.
    void aRequestDuringTheStartUpWaitsForItsEnd() {
        Watched w;
        w.quit.HoldForStartUp();
        SignalWhileBoxUp signal(SIGTERM);
        QCOMPARE(w.boxes.MessageBox("the state folder is refused", MB_OK | MB_ICONHAND), IDOK);
        QCOMPARE(w.boxes.MessageBox("Cannot open the file \"setup.cvc\".", MB_YESNO), IDNO);
        QCOMPARE(signal.raised, 1);  // the second box was never shown
        QVERIFY(!signal.rescued);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(w.window.closeRequests, 0);
        w.quit.StartUpEnded();
        QTRY_COMPARE(w.window.closeRequests, 1);
        QVERIFY(!w.window.isVisible());
    }

    // The first request's close asks the save question; a second one while it is up answers
    // it No, as nobody is there to ask, and the window closes without asking again. Last with
    // an event loop: the second request's exit, outside the main loop, ends every loop after.
    void aSecondRequestAnswersTheSaveQuestionItRaised() {
        Watched w;
        int saveAnswer = 0;
        w.window.onClose = [&] {
            saveAnswer = w.boxes.MessageBox("Save changes to lobby.cvc?", MB_YESNOCANCEL);
        };
        SignalWhileBoxUp second(SIGINT);
        std::raise(SIGTERM);
        QTRY_COMPARE(w.window.closeRequests, 1);
        QCOMPARE(saveAnswer, IDNO);
        QCOMPARE(second.raised, 1);
        QVERIFY(!second.rescued);
        QVERIFY(!w.window.isVisible());
        QCOMPARE(w.quit.SignalsSeen(), 2);
    }

    // Once the quit handling is gone the program is ending: a request then (a storm of Ctrl+C,
    // a logout) must not reach the default action, which would end it before its log is
    // written. This process survives each of them.
    void aRequestAfterTheHandlingIsGoneIsIgnored() {
        {
            Window window;
            CQuitSignals quit(window);
        }
        for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
            struct sigaction current {};
            ::sigaction(signal, nullptr, &current);
            QVERIFY(current.sa_handler == SIG_IGN);
            std::raise(signal);
        }
        std::raise(SIGPIPE);  // a reader gone is a failed write, never the program's end
    }
};

QTEST_MAIN(QuitSignalsTest)
#include "QuitSignalsTest.moc"
