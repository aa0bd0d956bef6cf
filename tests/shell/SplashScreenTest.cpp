// The splash: shown only when switched on, once; gone after its time-out once the event loop
// runs, or at the first key or button press, which does not reach its widget.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "shell/SplashScreen.h"

using corvane::CSplashScreen;
using corvane::CSplashWnd;

class SplashScreenTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        m_frame = new QMainWindow;
        m_edit = new QLineEdit(m_frame);
        m_frame->setCentralWidget(m_edit);
        m_shortcut = new QAction(m_frame);
        m_shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
        m_frame->addAction(m_shortcut);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        m_edit->setFocus();
        m_screen = new CSplashScreen;
        // A filter on qApp sees the events of every widget in the GUI thread, so a press aimed at
        // the main window can end the splash.
        qApp->installEventFilter(m_screen);
    }
    void cleanup() {
        // The controller goes first. Destroying a QObject also takes it off qApp's filter list, so
        // the events of the closing window no longer pass through it.
        delete m_screen;
        delete m_frame;
    }

    void bitmapIsTheProjectsOwnSize() {
        const QPixmap bitmap = CSplashWnd::LoadSplashBitmap();
        QCOMPARE(bitmap.size(), QSize(520, 317));
        // Drawn, not blank: corners and centre differ.
        const QImage image = bitmap.toImage();
        QVERIFY(image.pixel(5, 5) != image.pixel(86, 158));
    }

    // Compares the artwork and text layers with the plain background pixel by pixel and sorts each
    // difference by whether it lies in the text column. Sizes come from the background, so the
    // other layers must be at least as large.
    void artworkNeverRunsUnderTheText() {
        const QImage sky = CSplashWnd::LoadSplashBitmap(CSplashWnd::kBackground).toImage();
        const QImage art = CSplashWnd::LoadSplashBitmap(CSplashWnd::kArtwork).toImage();
        const QImage text = CSplashWnd::LoadSplashBitmap(CSplashWnd::kText).toImage();
        const QRect column = CSplashWnd::TextArea();
        int artInColumn = 0, artOutside = 0, textOutside = 0, textInColumn = 0;
        for (int y = 0; y < sky.height(); ++y) {
            for (int x = 0; x < sky.width(); ++x) {
                const bool inColumn = column.contains(x, y);
                if (art.pixel(x, y) != sky.pixel(x, y)) ++(inColumn ? artInColumn : artOutside);
                if (text.pixel(x, y) != sky.pixel(x, y)) ++(inColumn ? textInColumn : textOutside);
            }
        }
        // No artwork inside the column and no text outside it means that the two cannot overlap
        // anywhere.
        QCOMPARE(artInColumn, 0);
        QCOMPARE(textOutside, 0);
        QVERIFY(artOutside > 1000);  // there is a picture, and there are words
        QVERIFY(textInColumn > 1000);
    }

    // EnableSplashScreen is left out on purpose of the check: the default has to be off, and the
    // installed filter must let the key through.
    void switchedOffShowsNothing() {
        m_screen->ShowSplash(m_frame);
        QVERIFY(m_screen->CurrentSplash() == nullptr);
        QTest::keyClick(m_edit, Qt::Key_A);
        QCOMPARE(m_edit->text(), QStringLiteral("a"));
    }

    void shownOnceAtItsSize() {
        m_screen->EnableSplashScreen(true);
        m_screen->ShowSplash(m_frame);
        CSplashWnd* first = m_screen->CurrentSplash();
        QVERIFY(first != nullptr);
        QVERIFY(first->isVisible());
        QCOMPARE(first->size(), QSize(520, 317));
        m_screen->ShowSplash(m_frame);
        // A second call while the splash is up must keep the same window, not replace it.
        QCOMPARE(m_screen->CurrentSplash(), first);
    }

    // A box that comes up while the splash is up (a first start's missing setup) is never
    // under it: the splash ends as the box is shown. Other windows leave it alone.
    void aBoxEndsTheSplash() {
        m_screen->EnableSplashScreen(true);
        m_screen->ShowSplash(m_frame);
        QVERIFY(m_screen->CurrentSplash() != nullptr);
        QWidget tool(m_frame, Qt::Tool);
        tool.show();
        QVERIFY(m_screen->CurrentSplash() != nullptr);
        QMessageBox box(QMessageBox::Warning, "RK7 Corvane Programmer", "Cannot open the file.",
                        QMessageBox::Ok, m_frame);
        box.show();
        QVERIFY(m_screen->CurrentSplash() == nullptr);
    }

    void goneAfterItsTimeOutOnceTheLoopRuns() {
        m_screen->EnableSplashScreen(true);
        m_screen->ShowSplash(m_frame);
        // QPointer turns null when its object is destroyed, which lets the end of the test tell a
        // forgotten window from a deleted one.
        QPointer<CSplashWnd> splash = m_screen->CurrentSplash();
        QVERIFY(splash != nullptr);
        // Without an event loop the splash stays, however long start-up takes.
        QTest::qSleep(CSplashWnd::kTimeoutMs + 100);
        QVERIFY(m_screen->CurrentSplash() != nullptr);
        // The macro runs the event loop while it polls, and the overdue timer can fire at last.
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->CurrentSplash() == nullptr, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 5000);
    }

    void notGoneBeforeItsTimeOut() {
        m_screen->EnableSplashScreen(true);
        QElapsedTimer clock;
        clock.start();
        m_screen->ShowSplash(m_frame);
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->CurrentSplash() == nullptr, 5000);
        // The clock started before the splash's timer and is read after the poll saw it gone,
        // so load only makes the figure larger; a timer that fires early makes it smaller.
        const qint64 elapsed = clock.elapsed();
        // Ten milliseconds of slack are allowed: ending at kTimeoutMs - 10 passes, at kTimeoutMs -
        // 11 fails.
        QVERIFY2(elapsed >= CSplashWnd::kTimeoutMs - 10,
                 qPrintable(QStringLiteral("splash ended after %1 ms").arg(elapsed)));
    }

    // The A is used up by ending the splash, so the field holds "b" at the end and not "ab".
    void keyPressEndsSplashAndIsConsumed() {
        m_screen->EnableSplashScreen(true);
        m_screen->ShowSplash(m_frame);
        QTest::keyClick(m_edit, Qt::Key_A);
        QVERIFY(m_screen->CurrentSplash() == nullptr);
        QCOMPARE(m_edit->text(), QString());
        QTest::keyClick(m_edit, Qt::Key_B);  // the next key is the user's again
        QCOMPARE(m_edit->text(), QStringLiteral("b"));
    }

    void shortcutKeyEndsSplashWithoutFiring() {
        QSignalSpy fired(m_shortcut, &QAction::triggered);
        m_frame->activateWindow();
        // The shortcut needs its window to be active, so activation is awaited before the key is
        // sent.
        QVERIFY(QTest::qWaitForWindowActive(m_frame));
        QTest::keyClick(m_edit, Qt::Key_N, Qt::ControlModifier);
        // Without this first firing, an unchanged count further down could also mean a shortcut
        // that never worked.
        QCOMPARE(fired.count(), 1);  // the shortcut works while no splash is up
        m_screen->EnableSplashScreen(true);
        m_screen->ShowSplash(m_frame);
        QPointer<CSplashWnd> splash = m_screen->CurrentSplash();
        QTest::keyClick(m_edit, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(m_screen->CurrentSplash() == nullptr);
        QCOMPARE(fired.count(), 1);
        // The splash window has to be gone before the frame is activated again, so that it cannot
        // compete for activation.
        QTRY_VERIFY(splash.isNull());
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame));
        QTest::keyClick(m_edit, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(fired.count(), 2);
    }

    void clickOnMainWindowEndsSplashAndDoesNothingElse() {
        auto* button = new QPushButton(QStringLiteral("Go"), m_frame);
        // The main window disposes of its former central widget here, so m_edit must not be used
        // in the rest of this test.
        m_frame->setCentralWidget(button);
        QSignalSpy clicked(button, &QPushButton::clicked);
        m_screen->EnableSplashScreen(true);
        m_screen->ShowSplash(m_frame);
        // mouseClick sends a press and a release. The press ends the splash without reaching the
        // button, and a release alone makes no click.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(m_screen->CurrentSplash() == nullptr);
        QCOMPARE(clicked.count(), 0);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void clickOnSplashEndsIt() {
        m_screen->EnableSplashScreen(true);
        m_screen->ShowSplash(m_frame);
        CSplashWnd* splash = m_screen->CurrentSplash();
        // The right button is used here and the left one in the test above, so the end does not
        // depend on which of the two is pressed.
        QTest::mouseClick(splash, Qt::RightButton);
        QVERIFY(m_screen->CurrentSplash() == nullptr);
    }

    void neverShownAgainAfterItEnded() {
        m_screen->EnableSplashScreen(true);
        m_screen->ShowSplash(m_frame);
        // Ends the splash by a call instead of an event, after which the filter must be out of the
        // way.
        m_screen->HideSplash();
        QVERIFY(m_screen->CurrentSplash() == nullptr);
        // Events pass normally once it is gone.
        QTest::keyClick(m_edit, Qt::Key_C);
        QCOMPARE(m_edit->text(), QStringLiteral("c"));
    }

  private:
    // The frame is the parent of the edit field and the action, so deleting it in cleanup deletes
    // them too.
    QMainWindow* m_frame = nullptr;
    QLineEdit* m_edit = nullptr;
    QAction* m_shortcut = nullptr;
    CSplashScreen* m_screen = nullptr;
};

QTEST_MAIN(SplashScreenTest)
#include "SplashScreenTest.moc"
