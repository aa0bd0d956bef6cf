// Message boxes asked from another thread are shown on the user-interface thread, and no
// caller waits on a box once the program is ending.

#include <QtTest>
#include <atomic>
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
