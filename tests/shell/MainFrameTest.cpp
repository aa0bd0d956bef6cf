// The main frame: connection status from the link's posted events, replies dispatched without
// waiting for other events, the close question, dropped files and the File and Edit menus.

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

#include "document/AppContext.h"
#include "document/CvcconfigDoc.h"
#include "document/SetupFileFormat.h"
#include "form/ControlIds.h"
#include "form/CvcconfigView.h"
#include "lifecycle/DocumentLifecycle.h"
#include "lifecycle/FileDialogs.h"
#include "lifecycle/RecentFiles.h"
#include "link/ControllerLink.h"
#include "log/LogFile.h"
#include "protocol/InboundDispatcher.h"
#include "protocol/ReplyRouter.h"
#include "qt_adapters/InboundPump.h"
#include "qt_adapters/QtFramePoster.h"
#include "shell/MainFrame.h"
#include "shell/MainMenu.h"
#include "sim/SimulatedD2xx.h"
#include "support/FakeD2xx.h"
#include "support/RecordingMessageBox.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// Returns an empty name at once for both questions, so code that asks for a file cannot hold a
// test up behind a modal dialog.
class NoDialogs : public IFileDialogs {
  public:
    QString GetOpenFileName(QWidget*) override { return {}; }
    QString GetSaveFileName(QWidget*, const QString&) override { return {}; }
};

// Flushes first, so lines the log still holds back are in the file before it is read, and turns
// \r\n into \n so that patterns can be written with \n alone. A log that cannot be opened gives an
// empty string, which would also satisfy a check that some text is absent; pair such a check with
// one for text that must be there.
QString ReadLog() {
    g_LogFile.FlushPending();
    QFile file(QString::fromStdString(g_LogFile.LogPath()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).replace("\r\n", "\n");
}

// A frame as the program builds it, with a link that is not started.
struct Frame {
    // The initialisers hand out references and a pointer to other members, so each of those has to
    // be declared above its user: app, doc, dialogs, recent and frame before lifecycle; device,
    // poster and boxes before link.
    explicit Frame(const QString& folder)
        : recent(folder + "/settings.ini"),
          lifecycle(doc, app, dialogs, recent, &frame),
          link(device, poster, boxes) {
        view = new CCvcconfigView(app);
        view->SetDocument(&doc);
        frame.SetForm(view);
        frame.SetLifecycle(&lifecycle);
        frame.SetLink(&link);
        app.SetOutputList(view);
        app.SetLink(&link);
        poster.SetTarget(&frame);
        lifecycle.OnNewDocument();
    }
    // This body runs before any member is destroyed. The link is declared last and so goes first,
    // and by then the poster no longer has the frame as its target.
    ~Frame() { poster.SetTarget(nullptr); }

    // Declaration order is construction order here, and destruction is the reverse. boxes comes
    // first because app takes it in its initialiser.
    RecordingMessageBox boxes;
    CAppContext app{boxes};
    CCvcconfigDoc doc;
    NoDialogs dialogs;
    CRecentFiles recent;
    CMainFrame frame;
    CCvcconfigView* view = nullptr;
    CDocumentLifecycle lifecycle;
    FakeD2xx device;
    CQtFramePoster poster;
    CControllerLink link;
};

}  // namespace

class MainFrameTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this before each test. A new folder each time keeps the settings file and the
    // log of one test out of the next; g_LogFile is global, so it has to be pointed at the new
    // folder again.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        g_LogFile.StartLog(m_dir->path().toStdString());
    }
    // Writes out held-back lines while their folder still exists: the next init() replaces m_dir,
    // which removes the old folder.
    void cleanup() { g_LogFile.FlushPending(); }

    // The link is never started, so the change in IsControllerDetected() has to come from the
    // frame handling the posted event, not from the link finding a device.
    void connectionTextFollowsThePostedEvents() {
        Frame f(m_dir->path());
        QCOMPARE(f.frame.StatusText(), QStringLiteral("Zone controller is NOT connected."));
        QCOMPARE(f.link.IsControllerDetected(), 0);
        // Posted from another thread, as the link thread does.
        std::thread([&] { f.poster.PostMessage(WM_CONTROLLER_CONNECTED); }).join();
        // The posting thread has been joined, so the event is already queued, yet the text must be
        // the old one: this thread has not run its event loop since. QTRY_COMPARE then runs the
        // loop and the event is delivered. A direct call into the frame from the posting thread
        // would fail here.
        QCOMPARE(f.frame.StatusText(), QStringLiteral("Zone controller is NOT connected."));
        QTRY_COMPARE(f.frame.StatusText(), QStringLiteral("Zone controller is connected."));
        QCOMPARE(f.link.IsControllerDetected(), 1);
        f.poster.PostMessage(WM_CONTROLLER_DISCONNECTED);
        QTRY_COMPARE(f.frame.StatusText(), QStringLiteral("Zone controller is NOT connected."));
        QCOMPARE(f.link.IsControllerDetected(), 0);
        const QString log = ReadLog();
        // An entry is matched over two lines: the source place ending in "(next)", then the text
        // after " : ". The \d+ accepts any line number, so editing MainFrame.cpp does not break
        // the test.
        const QRegularExpression location(
            "MainFrame\\.cpp, line \\d+: \\(next\\)\\n.* : Zone controller is connected\\.\\n");
        QVERIFY2(log.contains(location), qPrintable(log));
        QVERIFY(log.contains(" : Zone controller is NOT connected.\n"));
    }

    void aSimulatedControllerSaysSoInTheStatusAndTitleButNotInTheLog() {
        Frame f(m_dir->path());
        // The status text and the window title get their marks through separate calls, so both are
        // made here and both again when the mark is taken away.
        f.frame.SetSimulated(true);
        f.lifecycle.SetTitleMark(QStringLiteral("simulated"));
        // Not connected reads the same for both.
        QCOMPARE(f.frame.StatusText(), QStringLiteral("Zone controller is NOT connected."));
        // windowTitle() returns Qt's "[*]" placeholder as it was set; on the screen it turns into
        // a star or nothing, depending on the modified state.
        QCOMPARE(f.frame.windowTitle(),
                 QStringLiteral("Untitled[*] - RK7 Corvane Programmer [simulated]"));
        f.poster.PostMessage(WM_CONTROLLER_CONNECTED);
        QTRY_COMPARE(f.frame.StatusText(),
                     QStringLiteral("Zone controller is connected. (simulated)"));
        // A real port chosen while connected: the mark goes at once.
        f.frame.SetSimulated(false);
        f.lifecycle.SetTitleMark(QString());
        QCOMPARE(f.frame.StatusText(), QStringLiteral("Zone controller is connected."));
        QCOMPARE(f.frame.windowTitle(), QStringLiteral("Untitled[*] - RK7 Corvane Programmer"));
        const QString log = ReadLog();
        // This check comes first because it proves that the log was really read; on an empty
        // string the one below would pass for nothing.
        QVERIFY2(log.contains(" : Zone controller is connected.\n"), qPrintable(log));
        QVERIFY(!log.contains("simulated"));
    }

    void firstNormalSizeFitsTheScreen() {
        struct Row {
            QSize available;
            QSize expected;
        };
        // Height of the title bar, which has to fit on the screen above the window's contents and
        // so comes off the available height.
        const int title = 30;
        const Row rows[] = {
            {{2560, 1600}, {900, 1200}},  // room to spare: as designed
            {{1920, 1230}, {900, 1200}},  // just room for the title bar too
            {{1920, 1050}, {900, 1020}},
            {{1366, 736}, {900, 706}},  // a 768-line laptop with a panel
            {{800, 600}, {800, 570}},
        };
        // Width is the smaller of 900 and the available width; height is the smaller of 1200 and
        // the available height less the title bar. So 1920 x 1050 gives 900 x 1020 (1050 - 30),
        // and 800 x 600 gives 800 x 570, where both are cut.
        for (const Row& row : rows) QCOMPARE(FirstNormalSize(row.available, title), row.expected);
        // The frame itself, on the screen it starts on.
        CMainFrame frame;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Strictly less, since a frame as high as the whole area would leave no room for its title
        // bar.
        QVERIFY(frame.height() < area.height());
        QCOMPARE(frame.width(), std::min(900, area.width()));
        QCOMPARE(frame.pos(), area.topLeft());
    }

    // Maximised on a wide screen the grid and the button column stay together and the
    // buttons keep their width: the room left over is right of the buttons (and the output
    // list below spans it).
    void aWideWindowKeepsTheGridAndItsButtonsTogether() {
        Frame f(m_dir->path());
        f.frame.resize(900, 740);
        f.frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.frame));
        const int ids[] = {IDC_CLEAR_ALL, IDC_GET_CONFIG, IDC_SEND_CONFIG, IDC_CLEAR_OUTPUT};
        // The control one id after that of component 4 in row 0 marks the right edge of the grid;
        // every gap below is measured from it.
        QWidget* lastArrows = f.view->Control(GetComponentCtrlId(0, 4) + 1);
        QVERIFY(lastArrows != nullptr);
        // Both helpers map to the view's coordinates, so widgets with different parents can be
        // compared. This one gives the last pixel inside the widget: one that starts at 500 and is
        // 100 wide gives 599.
        const auto right = [&f](QWidget* w) {
            return w->mapTo(f.view, QPoint(w->width() - 1, 0)).x();
        };
        const auto left = [&f](QWidget* w) { return w->mapTo(f.view, QPoint(0, 0)).x(); };
        // Gap and width are measured at 900 pixels and serve as the expected values at 1366 and
        // 1920, so the test holds no pixel numbers that depend on font or style.
        const int narrowGap = left(f.view->Control(IDC_CLEAR_ALL)) - right(lastArrows);
        const int narrowWidth = f.view->Control(IDC_CLEAR_ALL)->width();
        for (int width : {1366, 1920}) {
            f.frame.resize(width, 740);
            QTRY_COMPARE(f.view->width(), width);
            // The view having its new width does not mean that its children are placed. Sending
            // the pending layout requests now settles the positions before they are measured.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            for (int id : ids) {
                QWidget* button = f.view->Control(id);
                QCOMPARE(button->width(), narrowWidth);
                QCOMPARE(left(button) - right(lastArrows), narrowGap);
            }
            QWidget* list = f.view->Control(IDC_OUTPUT_LIST);
            // The 40 pixels leave room for margins: at 1366 the list must be wider than 1326, at
            // 1920 wider than 1880.
            QVERIFY2(list->width() > width - 40, qPrintable(QString::number(list->width())));
        }
    }

    void userMessageCallsTheInboundHandler() {
        Frame f(m_dir->path());
        std::atomic<int> calls{0};
        std::thread::id where;
        f.frame.SetInboundHandler([&] {
            where = std::this_thread::get_id();
            // Counted after where is written, so once the test sees 1 the thread id is there to
            // read.
            ++calls;
        });
        std::thread([&] { f.poster.PostMessage(WM_USER); }).join();
        QTRY_COMPARE(calls.load(), 1);
        // The message was posted from another thread, but the handler must run on the one that
        // owns the widgets, because what it starts may touch the form.
        QVERIFY(where == std::this_thread::get_id());
    }

    void pumpDispatchesEveryQueuedItemWithoutOtherEvents() {
        RecordingMessageBox boxes;
        CAppContext app(boxes);
        std::vector<std::vector<std::uint8_t>> queue;
        // Three replies to the configuration command, queued at once.
        for (int i = 0; i < 3; ++i) queue.push_back({0x00, 0xFD, 5, 5, 0});
        CReplyRouter router(app);
        // Plays the part of the link's queue. The item is made before the erase, which frees the
        // bytes it is made from; an empty queue gives a default item, so asking once too often
        // does no harm.
        CInboundDispatcher dispatcher(router, [&] {
            if (queue.empty()) return InboundItem();
            InboundItem item = MakeInboundItem(queue.front().data(), queue.front().size());
            queue.erase(queue.begin());
            return item;
        });
        CInboundPump pump(dispatcher);
        pump.Schedule();
        pump.Schedule();  // one pass at a time
        // Schedule() only asks for a pass. Nothing may be dispatched until the event loop runs,
        // which the next line does; each of the three replies then shows one box.
        QCOMPARE(boxes.Count(), std::size_t{0});
        QTRY_COMPARE(boxes.Count(), std::size_t{3});
        QVERIFY(queue.empty());
        // Waited for rather than checked at once, as the pump may still have a pass pending when
        // the last box is shown.
        QTRY_VERIFY(!pump.IsScheduled());
    }

    // Covers the whole way round: the button sends through the link, the simulator answers, the
    // poster brings a message to the frame, its inbound handler schedules the pump, and the
    // dispatcher takes items from link.Dequeue() and hands them to the router, which ends in a
    // message box.
    void sendAndReplyThroughTheSimulator() {
        RecordingMessageBox boxes;
        CAppContext app(boxes);
        CCvcconfigDoc doc;
        CMainFrame frame;
        auto* view = new CCvcconfigView(app);
        frame.SetForm(view);
        view->SetDocument(&doc);
        app.SetCurrentDoc(&doc);
        app.SetOutputList(view);
        doc.SetAudioClass(1);
        doc.SetSplitterCount(2);
        view->OnInitialUpdate();
        CSimulatedD2xx device;
        CQtFramePoster poster(&frame);
        CControllerLink link(device, poster, boxes);
        CReplyRouter router(app);
        CInboundDispatcher dispatcher(router, [&] { return link.Dequeue(); });
        CInboundPump pump(dispatcher);
        frame.SetLink(&link);
        // Set before the link starts, so the first message from it already finds a handler.
        frame.SetInboundHandler([&] { pump.Schedule(); });
        app.SetLink(&link);
        QVERIFY(link.Start(20));
        QTRY_COMPARE_WITH_TIMEOUT(frame.StatusText(),
                                  QStringLiteral("Zone controller is connected."), 10000);
        qobject_cast<QPushButton*>(view->Control(IDC_SEND_CONFIG))->click();
        QTRY_VERIFY_WITH_TIMEOUT(boxes.Count() >= 1, 10000);
        // Only the first box is compared; the wait above accepts one or more.
        QCOMPARE(boxes.Texts().front(),
                 std::string("Zone Controller was successfully programmed."));
        // Ask, wait, then detach. The link must have stopped before the function returns, since
        // the device, the poster and the frame it works with are locals here.
        link.RequestStop();
        QVERIFY(link.WaitStopped(std::chrono::seconds(10)));
        poster.SetTarget(nullptr);
    }

    void closingAsksAboutAModifiedSetup() {
        Frame f(m_dir->path());
        f.app.SetCurrentDoc(&f.doc);
        f.frame.show();
        f.doc.SetModifiedFlag(true);
        // The answer is queued before close() because the question is asked inside that call.
        // Cancel must keep both the window and the current document.
        f.boxes.QueueAnswer(IDCANCEL);
        QVERIFY(!f.frame.close());
        QCOMPARE(f.app.GetCurrentDoc(), &f.doc);
        QCOMPARE(f.boxes.Count(), std::size_t{1});
        // No gives up the changes: the window closes and no document is current any more.
        f.boxes.QueueAnswer(IDNO);
        QVERIFY(f.frame.close());
        QCOMPARE(f.app.GetCurrentDoc(), nullptr);
    }

    void droppedFileIsOpened() {
        Frame f(m_dir->path());
        CSetup setup;
        setup.zoneNames[0] = "Dropped";
        const QString path = m_dir->filePath("dropped.cvc");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const auto bytes = SerializeSetup(setup);
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        // Closed before the drop, so that the buffered bytes are on disk when the frame opens the
        // file.
        file.close();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // In a real drag Qt delivers a drop only if the enter was accepted. Here both events are
        // sent by hand, so acceptance has to be checked separately.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f.frame, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f.frame, &drop);
        QCOMPARE(qobject_cast<QLineEdit*>(f.view->Control(GetNameCtrlId(0)))->text(),
                 QStringLiteral("Dropped"));
        QCOMPARE(f.frame.windowTitle(), QStringLiteral("dropped.cvc[*] - RK7 Corvane Programmer"));
        // The recent list is kept in this test's own folder and starts empty, so exactly one entry
        // is due.
        QCOMPARE(f.frame.Menu().RecentFileActions().size(), 1);
        QVERIFY(f.frame.Menu().RecentFileActions().front()->text().endsWith("dropped.cvc"));
    }

    void menusCarryTheirIdsAndKeys() {
        Frame f(m_dir->path());
        const struct {
            int id;
            QString text;
            QList<QKeySequence> keys;
        } rows[] = {
            {ID_FILE_NEW, "&New", {QKeySequence("Ctrl+N")}},
            {ID_FILE_OPEN, "&Open...", {QKeySequence("Ctrl+O")}},
            {ID_FILE_SAVE, "&Save", {QKeySequence("Ctrl+S")}},
            {ID_FILE_SAVE_AS, "Save &As...", {}},
            {ID_APP_EXIT, "E&xit", {}},
            {ID_EDIT_UNDO, "&Undo", {QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}},
            {ID_EDIT_CUT, "Cu&t", {QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")}},
            {ID_EDIT_COPY, "&Copy", {QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")}},
            {ID_EDIT_PASTE, "&Paste", {QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")}},
        };
        for (const auto& row : rows) {
            QAction* action = f.frame.Menu().Action(row.id);
            QVERIFY2(action != nullptr, qPrintable(row.text));
            QCOMPARE(action->text(), row.text);
            // The comparison depends on order: Qt takes the first key of the list as the primary
            // one, which the menu shows.
            QCOMPARE(action->shortcuts(), row.keys);
            QCOMPARE(action->data().toInt(), row.id);
        }
        // With no recent file yet, its place in the menu is there but cannot be chosen.
        QVERIFY(!f.frame.Menu().Action(ID_FILE_MRU_FILE1)->isEnabled());
    }

    void editItemsFollowTheFocusedField() {
        Frame f(m_dir->path());
        f.app.SetCurrentDoc(&f.doc);
        f.view->OnInitialUpdate();
        f.frame.show();
        f.frame.activateWindow();
        // A widget has the application's focus only in an active window, and the edit items go by
        // that focus.
        QVERIFY(QTest::qWaitForWindowActive(&f.frame));
        auto* name = qobject_cast<QLineEdit*>(f.view->Control(GetNameCtrlId(0)));
        name->setFocus();
        QTest::keyClicks(name, "Hall");
        name->selectAll();
        // Paste depends on the clipboard as well as on the field, so text left there earlier would
        // enable it.
        QGuiApplication::clipboard()->clear();
        f.frame.Menu().UpdateEditActions();
        QVERIFY(f.frame.Menu().Action(ID_EDIT_COPY)->isEnabled());
        QVERIFY(f.frame.Menu().Action(ID_EDIT_CUT)->isEnabled());
        QVERIFY(!f.frame.Menu().Action(ID_EDIT_PASTE)->isEnabled());
        QVERIFY(f.frame.Menu().Action(ID_EDIT_UNDO)->isEnabled());
        f.frame.Menu().Action(ID_EDIT_CUT)->trigger();
        QCOMPARE(name->text(), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Hall"));

        // Leaving the name made it a change of the form: Undo says so and takes it back.
        QTest::keyClicks(name, "Bar");
        QAction* undo = f.frame.Menu().Action(ID_EDIT_UNDO);
        // Taking the focus away ends the editing of the name. The clipboard still holds "Hall"
        // from the cut, so Paste being off below is due to the focus, not to an empty clipboard.
        f.view->Control(IDC_CLEAR_OUTPUT)->setFocus();
        f.frame.Menu().UpdateEditActions();
        for (int id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}) {
            QVERIFY(!f.frame.Menu().Action(id)->isEnabled());
        }
        QVERIFY(undo->isEnabled());
        QCOMPARE(undo->text(), QStringLiteral("&Undo Name of Logical Zone 91"));
        // "Hall" was typed and cut again, so the name was empty before "Bar" and one Undo brings
        // it back to that, with nothing left to undo afterwards.
        undo->trigger();
        QCOMPARE(name->text(), QString());
        f.frame.Menu().UpdateEditActions();
        QVERIFY(!undo->isEnabled());
        QCOMPARE(undo->text(), QStringLiteral("&Undo"));
    }

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Supplies main() with an application object and runs the private slots. The .moc include after it
// is needed because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
