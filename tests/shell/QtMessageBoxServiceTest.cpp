// Message boxes asked from another thread are shown on the user-interface thread, and no
// caller waits on a box once the program is ending.

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <functional>
#include <thread>

#include "shell/QtMessageBoxService.h"

using namespace corvane;

namespace {

// Answers instead of showing, and notes where and what it was asked.
class AnsweringService : public CQtMessageBoxService {
  public:
    int answer = IDYES;
    std::atomic<int> shown{0};
    std::thread::id shownOn;
    std::string title;

  protected:
    int ShowBox(const std::string&, unsigned, const std::string& boxTitle) override {
        shownOn = std::this_thread::get_id();
        title = boxTitle;
        ++shown;
        return answer;
    }
};

// Watches for the next real box: notes its parent, runs whileUp once it is up, and presses OK
// a little later, after anything whileUp deleted is gone.
class BoxWatcher : public QObject {
  public:
    explicit BoxWatcher(std::function<void()> whileUp) : m_whileUp(std::move(whileUp)) {
        connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
        m_timer.start(10);
    }
    bool seen = false;
    QWidget* parent = nullptr;

  private:
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        if (!seen) {
            seen = true;
            parent = box->parentWidget();
            if (m_whileUp) m_whileUp();
            return;
        }
        if (++m_ticks > 5) box->button(QMessageBox::Ok)->click();
    }
    std::function<void()> m_whileUp;
    QTimer m_timer;
    int m_ticks = 0;
};

}  // namespace

class QtMessageBoxServiceTest : public QObject {
    Q_OBJECT

  private slots:
    void uiThreadShowsAtOnceWithTheAppTitle() {
        AnsweringService service;
        QCOMPARE(service.MessageBox("Question?", MB_YESNO), IDYES);
        QCOMPARE(service.shown.load(), 1);
        QCOMPARE(service.title, std::string("RK7 Corvane Programmer"));
        service.MessageBoxTitled("Proceed?", MB_YESNO, "Warning");
        QCOMPARE(service.title, std::string("Warning"));
    }

    // The box's parent is the frame once it is shown, none before; never the window that
    // happens to be active, which may go away while the box is up (as the splash does).
    void boxParentIsTheShownFrameOnly() {
        CQtMessageBoxService service;
        QWidget frame;
        service.SetOwner(&frame);
        {
            BoxWatcher watcher(nullptr);
            QCOMPARE(service.MessageBox("Before the frame", MB_OK), IDOK);
            QVERIFY(watcher.seen);
            QVERIFY(watcher.parent == nullptr);
        }
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QPointer<QWidget> passing = new QWidget(&frame, Qt::Window);
        passing->show();
        passing->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), passing.data());
        BoxWatcher watcher([&] { passing->deleteLater(); });
        QCOMPARE(service.MessageBox("Over the frame", MB_OK), IDOK);
        QVERIFY(watcher.seen);
        QCOMPARE(watcher.parent, &frame);
        QVERIFY(passing.isNull());
        QVERIFY(frame.findChildren<QMessageBox*>().isEmpty());  // the box is not left behind
    }

    void otherThreadIsAnsweredOnTheUiThread() {
        AnsweringService service;
        service.answer = IDNO;
        std::atomic<int> result{0};
        std::thread caller([&] { result = service.MessageBox("From the link", MB_YESNO); });
        QTRY_COMPARE(result.load(), IDNO);
        caller.join();
        QVERIFY(service.shownOn == std::this_thread::get_id());
    }

    void shutdownReleasesAWaitingCaller() {
        AnsweringService service;
        std::atomic<int> result{0};
        // The event loop does not run, so the box is never shown; Shutdown must free the caller.
        std::thread caller([&] { result = service.MessageBox("Never shown", MB_OK); });
        // Most often the caller is already waiting; either way it must get the fallback.
        QThread::msleep(20);
        service.Shutdown();
        caller.join();
        QCOMPARE(result.load(), IDOK);
        QCoreApplication::processEvents();
        QCOMPARE(service.shown.load(), 0);  // the abandoned box does not pop up later
        // After shutdown every box answers at once, from any thread.
        QCOMPARE(service.MessageBox("Late", MB_YESNO), IDNO);
        std::thread([&] { result = service.MessageBox("Late", MB_YESNOCANCEL); }).join();
        QCOMPARE(result.load(), IDNO);
        QCOMPARE(service.shown.load(), 0);
    }
};

QTEST_MAIN(QtMessageBoxServiceTest)
#include "QtMessageBoxServiceTest.moc"
