// Message boxes asked from another thread are shown on the user-interface thread, and no
// caller waits on a box once the program is ending.

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <functional>
#include <thread>

#include "qt_adapters/QtMessageBoxService.h"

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

// Watches for the next real box: notes its parent's name, runs whileUp once it is up, and
// presses OK a little later, after anything whileUp deleted is gone. A box still up after
// kGiveUpMs (one nobody can press, or one the watcher cannot find) is closed and noted, so the
// test fails at once instead of waiting on it until the run's time-out.
class BoxWatcher : public QObject {
  public:
    static constexpr int kGiveUpMs = 5000;

    explicit BoxWatcher(std::function<void(QMessageBox&)> whileUp) : m_whileUp(std::move(whileUp)) {
        connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
        m_timer.start(10);
        m_clock.start();
    }
    bool seen = false;
    QString parent;  // its objectName at the time, "" for none: the widget may be gone since
    bool stuck = false;

  private:
    void Poll() {
        if (m_clock.elapsed() > kGiveUpMs) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    stuck = true;
                    box->done(QDialog::Rejected);
                }
            }
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        if (!seen) {
            seen = true;
            parent = box->parentWidget() != nullptr ? box->parentWidget()->objectName() : "";
            if (m_whileUp) m_whileUp(*box);
            return;
        }
        if (++m_ticks > 5) {
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
        }
    }
    std::function<void(QMessageBox&)> m_whileUp;
    QTimer m_timer;
    QElapsedTimer m_clock;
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
        frame.setObjectName("frame");
        service.SetOwner(&frame);
        {
            BoxWatcher watcher(nullptr);
            QCOMPARE(service.MessageBox("Before the frame", MB_OK), IDOK);
            QVERIFY(watcher.seen);
            QVERIFY2(!watcher.stuck, "the box stayed up");
            QCOMPARE(watcher.parent, QString());
        }
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QPointer<QWidget> passing = new QWidget(&frame, Qt::Window);
        passing->setObjectName("passing window");
        passing->show();
        passing->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), passing.data());
        BoxWatcher watcher([&](QMessageBox& box) {
            // Over the passing window the box would go with it, from under its caller (a crash
            // when the box lives on the caller's stack); the parent's name below says so.
            if (box.parentWidget() != passing) passing->deleteLater();
        });
        QCOMPARE(service.MessageBox("Over the frame", MB_OK), IDOK);
        QVERIFY(watcher.seen);
        QVERIFY2(!watcher.stuck, "the box stayed up");
        QCOMPARE(watcher.parent, QString("frame"));
        QVERIFY(passing.isNull());
        QVERIFY(frame.findChildren<QMessageBox*>().isEmpty());  // the box is not left behind
    }

    // A box up while the frame is maximised under it (the window manager's answer to the
    // start-up's showMaximized comes after the first box) moves to the frame's new middle;
    // one the user moved stays.
    void aBoxStaysCentredOnTheFrameAsItIsShown() {
        CQtMessageBoxService service;
        QWidget frame;
        frame.setGeometry(0, 0, 900, 700);
        service.SetOwner(&frame);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QPoint offset(1000, 1000);
        BoxWatcher watcher([&](QMessageBox& box) {
            frame.setGeometry(0, 0, 1900, 1000);
            QTRY_VERIFY(frame.width() == 1900);
            offset = box.frameGeometry().center() - frame.frameGeometry().center();
        });
        QCOMPARE(service.MessageBox("Cannot open the file.", MB_OK), IDOK);
        QVERIFY(watcher.seen);
        QVERIFY2(offset.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));

        QPoint moved;
        BoxWatcher second([&](QMessageBox& box) {
            box.move(box.pos() + QPoint(50, 40));  // the user's
            moved = box.pos();
            frame.setGeometry(0, 0, 1200, 800);
            QTRY_VERIFY(frame.width() == 1200);
            moved -= box.pos();
        });
        QCOMPARE(service.MessageBox("Another.", MB_OK), IDOK);
        QCOMPARE(moved, QPoint(0, 0));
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

    // A request to end the program closes every box up, a box from the link over one of the
    // user's included, each with the answer nobody-to-ask gives; a box after that is asked.
    void closingTheOpenBoxesAnswersEachWithItsFallback() {
        CQtMessageBoxService service;
        std::atomic<int> fromLink{0};
        std::thread link;
        struct Joiner {  // also when a check fails: the link's box is let go and it ends
            CQtMessageBoxService& service;
            std::thread& thread;
            ~Joiner() {
                service.Shutdown();
                if (thread.joinable()) thread.join();
            }
        } joiner{service, link};
        std::size_t closed = 0;
        bool rescued = false;
        QElapsedTimer up;
        up.start();
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            if (box->text() == "Later?") {
                box->button(QMessageBox::Yes)->click();
            } else if (!link.joinable()) {
                link = std::thread(
                    [&] { fromLink = service.MessageBox("Write failed", MB_YESNOCANCEL); });
            } else if (box->text() == "Write failed" && closed == 0) {
                closed = service.CloseOpenBoxes();
            } else if (up.elapsed() > 10000) {
                rescued = true;  // not closed by the call: answered as a user would
                box->button(QMessageBox::Yes)->click();
            }
        });
        poll.start(10);
        QCOMPARE(service.MessageBox("Save the changes?", MB_YESNO), IDNO);
        QVERIFY(!rescued);
        QCOMPARE(closed, std::size_t{2});
        link.join();
        QCOMPARE(fromLink.load(), IDNO);
        QCOMPARE(service.CloseOpenBoxes(), std::size_t{0});  // none up: nothing to close
        QCOMPARE(service.MessageBox("Later?", MB_YESNO), IDYES);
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
