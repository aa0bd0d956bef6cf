// The shell's parts of the main frame: the full menu in its order with ids, texts and prompts,
// the System Info queries, menu-selection log lines, prompts that give way to the connection
// text when the menu closes, F1 on an item and outside menus, the lock-key panes, and the
// reason the controller cannot be reached.

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "document/AppContext.h"
#include "link/ControllerLink.h"
#include "log/LogFile.h"
#include "qt_adapters/QtFramePoster.h"
#include "shell/DialogCommands.h"
#include "shell/DialogMenus.h"
#include "shell/HelpWindow.h"
#include "shell/LockIndicators.h"
#include "shell/MainFrame.h"
#include "shell/MenuTracker.h"
#include "shell/ShellCommands.h"
#include "shell/ShellMenus.h"
#include "shell/ShellParts.h"
#include "support/FakeD2xx.h"
#include "support/RecordingLinkSender.h"
#include "support/RecordingMessageBox.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// Gives the whole log as it stands now. Pending lines are flushed first, so a line logged just
// before the call is in the text, and CRLF becomes LF so the tests can match on "\n". A file that
// cannot be opened reads as empty. Tests call it before and after an action and take
// mid(before.size()) as what the action added.
QString ReadLog() {
    g_LogFile.FlushPending();
    QFile file(QString::fromStdString(g_LogFile.LogPath()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).replace("\r\n", "\n");
}

// Menu texts carry "&" before their mnemonic letter, so "&Help" becomes "Help" here. Every
// ampersand goes, a doubled one too.
QString Plain(QString text) {
    return text.remove(QLatin1Char('&'));
}

// The frame with every menu, as the program builds it.
struct Shell {
    // The link is in place before any menu can be triggered. The frame is shown last because
    // isVisible() on the status bar and its labels is true only while their window is shown.
    Shell() : sender(&boxes), dialogCommands(app, g_LogFile, &frame) {
        app.SetLink(&sender);
        new CDialogMenus(frame, dialogCommands);
        parts = new CShellParts(frame, app, g_LogFile);
        frame.show();
    }

    // The order of these members matters: they are built top to bottom and destroyed in reverse.
    // The app and the sender use the boxes, and the dialog commands use the app and the frame, so
    // each stands below what it refers to.
    RecordingMessageBox boxes;
    CAppContext app{boxes};
    RecordingLinkSender sender;
    CMainFrame frame;
    CDialogCommands dialogCommands;
    CShellParts* parts = nullptr;
};

// Finds a top-level menu by its title without the ampersand; null when no title matches. Bar
// entries that open no menu are passed over.
QMenu* MenuTitled(QMainWindow& frame, const QString& title) {
    for (QAction* top : frame.menuBar()->actions()) {
        if (top->menu() != nullptr && Plain(top->text()) == title) return top->menu();
    }
    return nullptr;
}

// Items carry their command id in the action's data. Data that was never set reads as 0, so
// separators are skipped rather than compared. Only the menu's own items are searched, not those
// of submenus.
QAction* ItemWithId(QMenu* menu, int id) {
    for (QAction* item : menu->actions()) {
        if (!item->isSeparator() && item->data().toInt() == id) return item;
    }
    return nullptr;
}

}  // namespace

// Each test builds its own Shell, so messages, sent requests and menu state do not carry over from
// one test to the next; the log is started again in a folder of its own.
class ShellPartsTest : public QObject {
    Q_OBJECT

  private slots:
    // Assigning the new folder deletes the one of the test before, which is why cleanup() flushes
    // the log at the end of every test.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        g_LogFile.StartLog(m_dir->path().toStdString());
    }
    void cleanup() { g_LogFile.FlushPending(); }

    void menuBarHoldsEveryMenuInOrder() {
        Shell s;
        QStringList titles;
        // The whole list is compared, so a missing, extra or moved menu fails. The log test below
        // depends on this order too, since it expects System Info at position 4 counted from 0.
        for (QAction* top : s.frame.menuBar()->actions()) titles << Plain(top->text());
        QCOMPARE(titles, QStringList({"File", "Edit", "View", "Zone Setup", "System Info",
                                      "Diagnostics", "Help"}));
    }

    // The texts are compared with their ampersands, so a changed mnemonic fails as well. The
    // prompt is the action's status tip, which Qt shows in the status bar while the item is
    // highlighted.
    void shellItemsCarryTheirIdsTextsAndPrompts() {
        Shell s;
        struct Row {
            const char* menu;
            int id;
            const char* text;
            const char* prompt;
        };
        const Row rows[] = {
            {"View", 59393, "&Status Bar", "Show or hide the status bar"},
            {"System Info", 32774, "&Firmware",
             "Retrieves the firmware version of the Zone Controller and splitters"},
            {"System Info", 32785, "Splitter Serial &Numbers",
             "Retrieves the serial number of the splitters"},
            {"System Info", 57605, "Splitter &Status",
             "Retrieves the current state of the splitters"},
            {"Help", 57670, "&Contents", "Show Help Topics..."},
            {"Help", 57664, "&About", "Display program information, version number and copyright"},
        };
        for (const Row& row : rows) {
            QMenu* menu = MenuTitled(s.frame, row.menu);
            QVERIFY2(menu != nullptr, row.menu);
            QAction* item = ItemWithId(menu, row.id);
            QVERIFY2(item != nullptr, row.text);
            QCOMPARE(item->text(), QString::fromLatin1(row.text));
            QCOMPARE(item->statusTip(), QString::fromLatin1(row.prompt));
        }
        // Order inside System Info, and the separator after Contents.
        const QList<QAction*> info = MenuTitled(s.frame, "System Info")->actions();
        // The size is checked first: a failed check leaves the test function, so the indexes below
        // never run past a shorter list.
        QCOMPARE(info.size(), 3);
        QCOMPARE(info[0]->data().toInt(), 32774);
        QCOMPARE(info[1]->data().toInt(), 32785);
        QCOMPARE(info[2]->data().toInt(), 57605);
        const QList<QAction*> help = MenuTitled(s.frame, "Help")->actions();
        QCOMPARE(help.size(), 3);
        QVERIFY(help[1]->isSeparator());
    }

    void systemInfoItemsSendTheirQueries() {
        struct Row {
            int id;
            std::vector<std::uint8_t> payload;
            bool logs;
        };
        const Row rows[] = {{32774, {0x00, 0xFD, 6, 1}, true},
                            {32785, {0x00, 0xFD, 6, 4}, false},
                            {57605, {0x00, 0xFD, 6, 3}, false}};
        // A new Shell for each row starts with nothing sent, so exactly one request must come from
        // this row's item.
        for (const Row& row : rows) {
            Shell s;
            // Read after the Shell is built, so lines logged while building it do not count as
            // added.
            const QString before = ReadLog();
            // trigger() runs the command without opening the menu, so no menu-selection lines mix
            // with the command's own.
            s.parts->Menus().Action(row.id)->trigger();
            QCOMPARE(s.sender.Sent().size(), std::size_t{1});
            QCOMPARE(s.sender.Sent()[0], row.payload);
            const QString added = ReadLog().mid(before.size());
            QCOMPARE(added.contains("OnSysteminfoFirmware"), row.logs);
            if (row.logs) {
                // An entry is two lines: the source file with its line number, then the message.
                // The line number is left open as \d+, so edits that move code within
                // ShellCommands.cpp do not break the test.
                QVERIFY2(
                    added.contains(QRegularExpression("ShellCommands\\.cpp, line \\d+: "
                                                      "\\(next\\)\\n.* : OnSysteminfoFirmware\\n")),
                    qPrintable(added));
            } else {
                QVERIFY2(added.isEmpty(), qPrintable(added));
            }
        }
    }

    void firmwareWithoutControllerShowsTheRefusalAndStillLogs() {
        Shell s;
        s.sender.SetDetected(false);
        const QString before = ReadLog();
        // The sender was given this Shell's boxes, so its refusal is recorded there. The command
        // logs its line even though nothing is sent.
        s.parts->Commands().OnSysteminfoFirmware();
        QCOMPARE(s.boxes.Texts().size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(s.boxes.Texts()[0]),
                 QStringLiteral("Command failed. The Zone Controller was not detected."));
        QVERIFY(s.sender.Sent().empty());
        QVERIFY(ReadLog().mid(before.size()).contains(" : OnSysteminfoFirmware\n"));
    }

    void highlightedItemsAndTitlesAreLoggedAndPromptsGiveWayWhenClosed() {
        Shell s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.frame));
        QMenu* info = MenuTitled(s.frame, "System Info");
        const QString before = ReadLog();
        // Opened from the menu bar, as the user does: the prompts go to the frame's status bar.
        s.frame.menuBar()->setActiveAction(info->menuAction());
        QVERIFY(QTest::qWaitForWindowExposed(info));
        info->setActiveAction(ItemWithId(info, 32785));
        QCOMPARE(s.frame.statusBar()->currentMessage(),
                 QStringLiteral("Retrieves the serial number of the splitters"));
        QVERIFY(s.parts->Tracker().IsMenuActive());
        // A connection change while the menu is open is kept for later.
        s.frame.OnControllerConnected();
        // Highlighting goes on after the connection change, and the prompt must still win: the new
        // connection text waits until the menu is closed.
        info->setActiveAction(ItemWithId(info, 57605));
        QCOMPARE(s.frame.statusBar()->currentMessage(),
                 QStringLiteral("Retrieves the current state of the splitters"));
        info->hide();
        // The end of the menu may be noticed only once the event loop runs, so this waits instead
        // of checking once.
        QTRY_VERIFY(!s.parts->Tracker().IsMenuActive());
        // A temporary message covers the normal labels of a QStatusBar, so it must be empty before
        // the connection label can be seen again.
        QCOMPARE(s.frame.statusBar()->currentMessage(), QString());
        QVERIFY(s.frame.StatusLabel()->isVisible());
        QCOMPARE(s.frame.StatusText(), QStringLiteral("Zone controller is connected."));

        const QString added = ReadLog().mid(before.size());
        const int title = added.indexOf(" : Menu Select ID: 4\n");  // fifth title
        const int serial = added.indexOf(" : Menu Select ID: 32785\n");
        const int status = added.indexOf(" : Menu Select ID: 57605\n");
        // indexOf gives -1 for a missing line, so with title at 0 or above, the two "greater than"
        // checks prove that all three lines exist and came in the order of highlighting.
        QVERIFY2(title >= 0 && serial > title && status > serial, qPrintable(added));
    }

    void f1OnAHighlightedItemOpensItsTopic() {
        Shell s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.frame));
        QMenu* info = MenuTitled(s.frame, "System Info");
        // Opened from the menu bar, as the user does: the prompts go to the frame's status bar.
        s.frame.menuBar()->setActiveAction(info->menuAction());
        QVERIFY(QTest::qWaitForWindowExposed(info));
        info->setActiveAction(ItemWithId(info, 32774));
        // The key goes to the open menu itself, which holds the keyboard while it is a popup.
        QTest::keyClick(info, Qt::Key_F1);
        QVERIFY(!info->isVisible());
        QVERIFY(s.sender.Sent().empty());  // help, not the command
        CHelpWindow* help = s.parts->Commands().HelpWindow();
        QVERIFY(help != nullptr && help->isVisible());
        QCOMPARE(help->Browser()->source().toString(),
                 QStringLiteral("qrc:/help/commands.html#system-info-firmware"));
    }

    void f1AndContentsOpenTheirPages() {
        Shell s;
        s.parts->Menus().HelpKey()->trigger();
        CHelpWindow* help = s.parts->Commands().HelpWindow();
        QVERIFY(help != nullptr);
        QCOMPARE(help->Browser()->source().toString(), QStringLiteral("qrc:/help/mainwindow.html"));
        QCOMPARE(s.parts->Menus().HelpKey()->shortcut(), QKeySequence(Qt::Key_F1));
        // Contents must load its page into the window F1 opened, so the help pointer taken above
        // stays valid for the last check.
        s.parts->Menus().Action(ID_HELP)->trigger();
        QCOMPARE(s.parts->Commands().HelpWindow(), help);  // one window, reused
        QCOMPARE(help->Browser()->source().toString(), QStringLiteral("qrc:/help/index.html"));
    }

    void statusBarItemHidesAndShowsTheBar() {
        Shell s;
        QAction* item = s.parts->Menus().Action(ID_VIEW_STATUS_BAR);
        QVERIFY(item->isChecked());
        item->trigger();
        QVERIFY(!s.frame.statusBar()->isVisible());
        item->trigger();
        QVERIFY(s.frame.statusBar()->isVisible());
    }

    void lockPanesFollowTheReader() {
        QStatusBar bar;
        LockKeyState state;
        // The reader captures the state by reference, so changes made below are seen the next time
        // the panes read it.
        CLockIndicators locks(bar, [&state] { return state; });
        const auto texts = [&] {
            return QStringList{locks.Pane(CLockIndicators::ID_INDICATOR_CAPS)->text(),
                               locks.Pane(CLockIndicators::ID_INDICATOR_NUM)->text(),
                               locks.Pane(CLockIndicators::ID_INDICATOR_SCRL)->text()};
        };
        QCOMPARE(texts(), QStringList({"", "", ""}));
        state.caps = true;
        state.scroll = true;
        // Released lock keys make the panes read the state again; other keys do not.
        QKeyEvent other(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &other);
        QCOMPARE(texts(), QStringList({"", "", ""}));
        QKeyEvent caps(QEvent::KeyRelease, Qt::Key_CapsLock, Qt::NoModifier);
        // One Caps Lock release refreshes all the panes: SCRL appears too, although Scroll Lock
        // was not the key. sendEvent returns after delivery, so the texts can be compared at once.
        QCoreApplication::sendEvent(&bar, &caps);
        QCOMPARE(texts(), QStringList({"CAP", "", "SCRL"}));
    }

    // Where the windowing system cannot tell the locks' state the panes are left out, not
    // shown as three blank panes that would say every lock is off.
    void lockPanesAreLeftOutWithoutAReader() {
        QStatusBar bar;
        CLockIndicators locks(bar, {});
        QCOMPARE(locks.Pane(CLockIndicators::ID_INDICATOR_CAPS), nullptr);
        QCOMPARE(bar.findChildren<QLabel*>(QStringLiteral("indicator59137")).size(), 0);
        locks.Refresh();  // harmless
        QKeyEvent caps(QEvent::KeyRelease, Qt::Key_CapsLock, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &caps);
        // Offscreen there is no keyboard state to read: the program's own panes are left out.
        QVERIFY(!CLockIndicators::SystemReader());
        for (const char* other : {"offscreen", "wayland", "minimal"})
            QVERIFY2(MakeLockKeyReader(other) == nullptr, other);
        // An X11 display that cannot be opened: no reader either.
        const QByteArray display = qgetenv("DISPLAY");
        qputenv("DISPLAY", ":987654");
        QVERIFY(MakeLockKeyReader("xcb") == nullptr);
        // An unset variable comes back from qgetenv as a null array, which differs from one set to
        // empty, so DISPLAY is put back exactly as it was.
        if (display.isNull())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", display);
    }

    void reasonTheControllerCannotBeReachedFollowsTheText() {
        Shell s;
        RecordingMessageBox boxes;
        FakeD2xx device(false);
        CQtFramePoster poster;
        CControllerLink link(device, poster, boxes);
        device.SetOpenProblem("no FTDI serial port found");
        link.OnThreadTick();  // one open attempt, as the link thread makes
        s.parts->SetLink(&link);
        // The reason reaches the status text through this check, after the tick has made the
        // failed attempt. StatusText() then adds it in brackets, while ConnectionText() stays the
        // bare sentence.
        s.parts->CheckOpenProblem();
        QCOMPARE(s.frame.StatusText(),
                 QStringLiteral("Zone controller is NOT connected. (no FTDI serial port found)"));
        QCOMPARE(s.frame.ConnectionText(), QStringLiteral("Zone controller is NOT connected."));
        // Once connected, only the connection text; the reason goes when it is put right.
        s.frame.OnControllerConnected();
        QCOMPARE(s.frame.StatusText(), QStringLiteral("Zone controller is connected."));
        s.frame.OnControllerDisconnected();
        device.SetOpenProblem("");
        // Clearing the problem on the device is not enough: another open attempt and another check
        // come before the reason is expected to be gone.
        link.OnThreadTick();
        s.parts->CheckOpenProblem();
        QCOMPARE(s.frame.StatusText(), QStringLiteral("Zone controller is NOT connected."));
        // The link is a local declared after the Shell, so it is destroyed first; both pointers to
        // it are cleared before that.
        s.parts->SetLink(nullptr);
        s.frame.SetLink(nullptr);
    }

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Makes a main() with a QApplication, which the widgets need. The moc file is included because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ShellPartsTest)
#include "ShellPartsTest.moc"
