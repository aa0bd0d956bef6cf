// The output list kept, in the main frame as the program builds it: File > Save Output As...
// through the file dialog to the file on disk, a refused write told in a box, and the keys of
// the list against the Edit menu's (Ctrl+C copies the list's lines there, the field's text in
// a field).

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <vector>

#include "document/AppContext.h"
#include "form/ControlIds.h"
#include "form/CvcconfigView.h"
#include "form/OutputListModel.h"
#include "form/OutputListView.h"
#include "log/LogFile.h"
#include "qt_adapters/QtMessageBoxService.h"
#include "shell/MainFrame.h"
#include "shell/MainMenu.h"
#include "shell/OutputCommands.h"

using namespace corvane;

namespace {

struct Frame {
    Frame() {
        view = new CCvcconfigView(app);
        frame.SetForm(view);
        app.SetOutputList(view);
        boxes.SetOwner(&frame);
        commands = new COutputCommands(frame, *view, app.MessageBoxes());
        frame.resize(1000, 800);
        frame.show();
        // The focus checks need an active window. The result of the wait is ignored here; a test
        // that depends on the focus waits for it itself.
        frame.activateWindow();
        (void)QTest::qWaitForWindowActive(&frame);
    }
    // boxes is declared first and so outlives the frame it was given as owner. Shutting it down
    // here happens while that frame still exists.
    ~Frame() { boxes.Shutdown(); }

    COutputListView& List() const { return view->OutputListView(); }
    // Finds an item by the command id in its data, not by its text. Returns null when the menu has
    // no such item, so check the result before using it.
    QAction* FileItem(int id) const {
        for (QAction* action : frame.Menu().FileMenu()->actions()) {
            if (action->data().toInt() == id) return action;
        }
        return nullptr;
    }

    CQtMessageBoxService boxes;
    CAppContext app{boxes};
    CMainFrame frame;
    CCvcconfigView* view = nullptr;
    COutputCommands* commands = nullptr;
};

// Runs start, and each modal dialog that comes up meanwhile is handed to the next of ups.
void WhileModal(const std::function<void()>& start,
                std::vector<std::function<void(QDialog&)>> ups) {
    // Counts the steps begun. ups needs one step for every dialog expected: with too few, a
    // further dialog stays open and start() does not return; with too many, the comparison at the
    // end fails.
    std::size_t ran = 0;
    // The dialog handled last. It can still be the active one at a later tick, and must not be
    // taken for the next.
    QDialog* last = nullptr;
    QTimer poll;
    poll.setInterval(10);
    // start() blocks in the dialog's own event loop, but timers fire there too, and that is how
    // the steps get to run.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (ran == ups.size() || dialog == nullptr || dialog == last) return;
        last = dialog;
        // ran goes up before the step is called, so a tick during the step cannot start the same
        // one again.
        ups[ran++](*dialog);
        // A failed check returns early from its step and leaves the dialog open; rejecting it lets
        // start() return and the test end.
        if (dialog->isVisible()) dialog->reject();
    });
    poll.start();
    start();
    QCOMPARE(ran, ups.size());
}

// Works on Qt's own file dialog, whose name field is found by its object name; a native dialog has
// no such child. A failed check leaves only this helper, not the calling test.
void ChooseFile(QDialog& dialog, const QString& path) {
    QVERIFY(qobject_cast<QFileDialog*>(&dialog) != nullptr);
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(name != nullptr);
    name->setText(path);
    dialog.accept();
}

// Reads raw bytes, so encoding and line ends are compared exactly. A missing file and an empty one
// both give an empty array.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class OutputCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    // Points the global log at a folder of this test's own, which also takes the saved output
    // files.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        g_LogFile.StartLog(m_dir->path().toStdString());
    }
    void cleanup() { g_LogFile.FlushPending(); }

    void saveOutputAsWritesTheLinesAsTheyShow() {
        Frame f;
        QAction* save = f.FileItem(ID_FILE_SAVE_OUTPUT_AS);
        QVERIFY(save != nullptr);
        // Right after Save As in the File menu.
        const QList<QAction*> items = f.frame.Menu().FileMenu()->actions();
        // Compares places in the menu's list of actions, where a separator counts too, so nothing
        // at all may stand between the two items.
        QCOMPARE(items.indexOf(save), items.indexOf(f.FileItem(ID_FILE_SAVE_AS)) + 1);
        QVERIFY(!save->isEnabled());  // nothing to save yet

        // The four lines cover a leading line break, which is not saved, bytes above 127, an empty
        // line, and a percent sign, which must not be taken for a format.
        f.view->AddOutputLine("\nZone Controller: trace DBG_CODE_USB is On.");
        f.view->AddOutputLine("Site: Caf\xe9 \xc9mile");  // lines come as 8-bit text
        f.view->AddOutputLine("");
        f.view->AddOutputLine("100% done");
        QVERIFY(save->isEnabled());
        // The same item in the list's context menu.
        std::unique_ptr<QMenu> menu(f.List().CreateContextMenu());
        // contains() compares pointers: the context menu must hold the very same action, so both
        // places are enabled and disabled together.
        QVERIFY(menu->actions().contains(save));

        const QString path = m_dir->path() + "/site.txt";
        WhileModal([&] { save->trigger(); }, {[&](QDialog& d) { ChooseFile(d, path); }});
        // Saved as UTF-8: the single byte E9 becomes C3 A9, and C9 becomes C3 89. Every line ends
        // in \n, so the empty one is a lone \n.
        QCOMPARE(ReadFile(path), QByteArray("Zone Controller: trace DBG_CODE_USB is On.\n"
                                            "Site: Caf\xc3\xa9 \xc3\x89mile\n"
                                            "\n"
                                            "100% done\n"));

        f.view->OnClearOutput();
        QVERIFY(!save->isEnabled());
    }

    void refusedWriteIsToldInABox() {
        Frame f;
        f.view->AddOutputLine("Splitter 1 serial number: 0012AB0034");
        // The folder in this path does not exist, so the file cannot be created there and the
        // write fails.
        const QString path = m_dir->path() + "/no such folder/output.txt";
        const QString saved = m_dir->path() + "/saved";
        QVERIFY(QDir().mkpath(saved));
        QString shown;
        // Two dialogs follow each other inside one call, first the file dialog and then the box,
        // and the steps must stand in that order.
        WhileModal([&] { f.commands->OnSaveOutputAs(); },
                   {[&](QDialog& d) { ChooseFile(d, path); },
                    [&](QDialog& d) {
                        auto* box = qobject_cast<QMessageBox*>(&d);
                        QVERIFY(box != nullptr);
                        QCOMPARE(box->icon(), QMessageBox::Warning);
                        // Copied while the box is up, since it may be gone once the command
                        // returns.
                        shown = box->text();
                        box->accept();
                    }});
        QVERIFY2(shown.contains(path), qPrintable(shown));
        QVERIFY(!QFile::exists(path));
        // Cancelled: nothing written, no box.
        WhileModal([&] { f.commands->OnSaveOutputAs(); }, {[&](QDialog& d) {
                       // Points the dialog at an empty folder before cancelling, so that a file
                       // written there in spite of it would be found below.
                       qobject_cast<QFileDialog*>(&d)->setDirectory(saved);
                       d.reject();
                   }});
        QVERIFY(QDir(saved).isEmpty());
    }

    // Ctrl+C is also the shortcut of Edit > Copy, so the same key has to reach whichever of the
    // list and the field has the focus.
    void listKeysBeatTheEditMenusAndFieldsKeepTheirs() {
        Frame f;
        for (int i = 0; i < 6; ++i) f.view->AddOutputLine("line " + std::to_string(i));
        QApplication::processEvents();
        COutputListView& list = f.List();
        list.setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), &list);
        QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
        // Ctrl+A took all six lines. Each is copied with its own \n, the last one too.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("line 0\nline 1\nline 2\nline 3\nline 4\nline 5\n"));
        // The Edit menu as shown over the list: Copy on, the field commands off.
        f.frame.Menu().UpdateEditActions();
        QVERIFY(f.frame.Menu().Action(ID_EDIT_COPY)->isEnabled());
        QVERIFY(!f.frame.Menu().Action(ID_EDIT_CUT)->isEnabled());
        list.clearSelection();
        // visualRect() is in viewport coordinates, so the click goes to the viewport. It selects
        // row 4 alone, and the menu's Copy must then give just that line.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                          list.visualRect(f.view->OutputList().index(4)).center());
        f.frame.Menu().Action(ID_EDIT_COPY)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("line 4\n"));

        auto* name = qobject_cast<QLineEdit*>(f.view->Control(GetNameCtrlId(0)));
        name->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), name);
        QTest::keyClicks(name, "Lobby");
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(name, Qt::Key_C, Qt::ControlModifier);
        // The field copies its bare text, without the \n that the list adds to a line.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Lobby"));
        // Undo still takes back the field's typing.
        f.frame.Menu().UpdateEditActions();
        // One Undo takes back the whole typed word, not just its last letter.
        f.frame.Menu().Action(ID_EDIT_UNDO)->trigger();
        QCOMPARE(name->text(), QString());
    }

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(OutputCommandsTest)
#include "OutputCommandsTest.moc"
