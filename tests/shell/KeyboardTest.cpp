// The program from the keyboard, as one table: the reserved name refused once on Next, the
// background music page's first Tab stop in both of its uses, F1 in every dialog and wizard
// page, in the installer's dialogs and in the file dialogs opening that window's own topic (over
// the dialog, where the help window can be used), and Enter on a focused button of the main form
// pressing it.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QWizard>
#include <QtTest>
#include <functional>
#include <memory>

#include "dialogs/CommPropertyPage.h"
#include "dialogs/MyPropertySheet.h"
#include "dialogs/NameSetupPage.h"
#include "dialogs/SinglePageSheet.h"
#include "dialogs/SystemSetupPage.h"
#include "dialogs/UpDownEdit.h"
#include "document/AppContext.h"
#include "document/Backups.h"
#include "document/CvcconfigDoc.h"
#include "document/SetupFile.h"
#include "form/ControlIds.h"
#include "form/CvcconfigView.h"
#include "form/OutputListModel.h"
#include "installer_tools/BackupCommands.h"
#include "installer_tools/ConnectionDialog.h"
#include "lifecycle/DocumentLifecycle.h"
#include "lifecycle/FileDialogs.h"
#include "lifecycle/RecentFiles.h"
#include "log/LogFile.h"
#include "qt_adapters/QtMessageBoxService.h"
#include "shell/AboutBox.h"
#include "shell/HelpContexts.h"
#include "shell/HelpWindow.h"
#include "shell/MainFrame.h"
#include "shell/ShellCommands.h"
#include "shell/ShellParts.h"
#include "support/BoxAnswerer.h"
#include "support/HomeFolders.h"
#include "support/RecordingLinkSender.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// Both methods return a null QString, as a cancelled dialog would, so what the lifecycle asks
// through this interface opens no window. Rows that test real file dialogs build a CQtFileDialogs
// of their own or go through a command that opens one.
class NoFileDialogs : public IFileDialogs {
  public:
    QString GetOpenFileName(QWidget*) override { return {}; }
    QString GetSaveFileName(QWidget*, const QString&) override { return {}; }
};

// The frame with the shell's parts, the real message boxes (answered by BoxAnswerer) and a
// document of class B with 3 splitters.
struct Keyboard {
    // The link and the document are given to services before the view and the shell parts are
    // built from it, and the form is in the frame before CShellParts gets that frame. Class 1 with
    // 3 splitters is what the help row later reads back as CLASS_B with 3 splitters.
    explicit Keyboard(const QString& home)
        : folder(home), log(home.toStdString()), recent(home + "/recent.ini") {
        services.SetLink(&link);
        services.SetCurrentDoc(&doc);
        doc.SetAudioClass(1);
        doc.SetSplitterCount(3);
        doc.SetPathName((folder + "/site1.cvc").toStdString());
        // Music is switched on everywhere so that the music pages open with several boxes checked,
        // zone 01 among them; ExpectZoneOneFirst needs more than one.
        for (int i = 0; i < kBackgroundMusicZones; ++i) doc.SetBackgroundMusic(i, 1);
        view = new CCvcconfigView(services);
        view->SetDocument(&doc);
        frame.SetForm(view);
        services.SetOutputList(view);
        parts = new CShellParts(frame, services, log);
        frame.show();
        frame.activateWindow();
    }
    // The body runs before any member is destroyed, so services lets go of the view while the view
    // still exists, and the message boxes are shut down while the frame is still there.
    ~Keyboard() {
        services.SetOutputList(nullptr);
        boxes.Shutdown();
    }

    // Shows a dialog as a modal one is shown, without a nested loop of the test's own.
    void ShowModal(QDialog& dialog) {
        dialog.setModal(true);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
    // A help window not yet created and one that is hidden both give a null string, so a caller
    // can poll this until the topic is on screen.
    QString HelpShown() const {
        CHelpWindow* help = parts->Commands().HelpWindow();
        return help != nullptr && help->isVisible() ? help->Browser()->source().toString()
                                                    : QString();
    }
    // Runs start, which opens modal dialogs one after the other and waits in each; once one
    // is up (and has the focus), the next of ups runs with it. A dialog that up leaves open is
    // closed.
    static void WhileModal(const std::function<void()>& start,
                           std::vector<std::function<void(QDialog&)>> ups) {
        std::size_t ran = 0;
        QDialog* last = nullptr;
        // Declared after ran and last, which its lambda holds by reference, so the timer is gone
        // before they are.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Returning here only puts the step off to the next tick, 10 ms later. The dialog must
            // be the active window because the steps send keys to the focused widget, and one
            // already served is skipped through last.
            if (ran == ups.size() || dialog == nullptr || dialog == last ||
                !dialog->isActiveWindow())
                return;
            // Set before the step runs: the steps wait with QTRY macros, which spin the event loop
            // and let this timer fire again. Without it the same dialog would be handed to the
            // next step while the first is still in progress.
            last = dialog;
            ups[ran++](*dialog);
            // A dialog that is still visible with result 0, the value of QDialog::Rejected, has
            // not been answered, so it is rejected to end its loop and let start go on. One that
            // the step accepted is left alone.
            if (dialog->isVisible() && dialog->result() == 0) dialog->reject();
        });
        poll.start();
        start();
        // Reached once start has returned; fewer dialogs than steps fails here.
        QCOMPARE(ran, ups.size());
    }
    // F1 where the focus is: the topic shows, in a window the open dialog does not block.
    void ExpectHelpFor(QDialog& dialog, const QString& page) {
        // The null test comes first because no widget has the focus while activation moves between
        // windows. Focus in another window, such as a help window left from an earlier F1, does
        // not count, so callers activate the dialog again before a second call.
        QTRY_VERIFY(QApplication::focusWidget() != nullptr &&
                    QApplication::focusWidget()->window() == &dialog);
        QWidget* focus = QApplication::focusWidget();
        // Sent to the focused widget, not to the dialog, so that F1 takes the route a real key
        // press takes.
        QTest::keyClick(focus, Qt::Key_F1);
        QTRY_COMPARE(HelpShown(), "qrc:/help/" + page);
        // A modal dialog blocks other windows but not its own child windows, so having the dialog
        // as parent is what keeps the help window usable.
        QCOMPARE(parts->Commands().HelpWindow()->parentWidget(), &dialog);
    }

    // The order of these members matters. boxes precedes link and services, which are built from
    // it, and lifecycle comes last because it takes doc, services, fileDialogs, recent and the
    // frame. Destruction runs in reverse, so the frame goes before the document and the services
    // its form was given.
    QString folder;
    CLogFile log;
    CRecentFiles recent;
    NoFileDialogs fileDialogs;
    CQtMessageBoxService boxes;
    BoxAnswerer answerer;
    RecordingLinkSender link{&boxes};
    CAppContext services{boxes};
    CCvcconfigDoc doc;
    CMainFrame frame;
    CCvcconfigView* view = nullptr;
    CShellParts* parts = nullptr;
    CDocumentLifecycle lifecycle{doc, services, fileDialogs, recent, &frame};
};

// The page must lie ahead of the current one and the pages between must let Next through, since
// reaching the id is the loop's only way out.
void WizardToPage(CMyPropertySheet& wizard, int id) {
    while (wizard.currentId() != id) wizard.next();
}

// Gives zero-based indexes in rising order, so zone 01 appears as 0 and, when checked, is the
// first entry.
std::vector<int> CheckedZones(const CCommPropertyPage& page) {
    std::vector<int> checked;
    for (int i = 0; i < kBackgroundMusicZones; ++i) {
        if (page.ZoneBox(i)->isChecked()) checked.push_back(i);
    }
    return checked;
}

// The first Tab stop of the music page is zone 01, and Space there changes that zone alone.
void ExpectZoneOneFirst(CCommPropertyPage& page) {
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page.ZoneBox(0)));
    std::vector<int> expected = CheckedZones(page);
    // With a single checked box, clearing zone 01 and clearing everything would look the same.
    QVERIFY(expected.size() > 1);
    expected.erase(expected.begin());
    QTest::keyClick(page.ZoneBox(0), Qt::Key_Space);
    QCOMPARE(CheckedZones(page), expected);
}

// The mnemonic letters of a window: its menu titles, buttons and labels with a buddy.
QStringList Mnemonics(QWidget& window) {
    QStringList letters;
    const auto add = [&letters](const QString& text) {
        const QString key = QKeySequence::mnemonic(text).toString();
        if (!key.isEmpty()) letters << key;
    };
    if (auto* main = qobject_cast<QMainWindow*>(&window)) {
        // Only the titles on the bar are read: the letters of items inside a menu act while that
        // menu is open and cannot clash with the form.
        for (QAction* top : main->menuBar()->actions()) add(top->text());
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // Asks whether the button would show along with the window, which leaves out the wizard
        // pages not on display. Two pages may therefore use the same letter.
        if (button->isVisibleTo(&window)) add(button->text());
    }
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->buddy() != nullptr && label->isVisibleTo(&window)) add(label->text());
    }
    return letters;
}

// Alt+A, Alt+N, Alt+A shrinks from 3 entries to 2 once duplicates are removed, and fails.
void ExpectUniqueMnemonics(QWidget& window) {
    QStringList letters = Mnemonics(window);
    const QStringList all = letters;
    letters.removeDuplicates();
    QCOMPARE(all.size(), letters.size());
}

// Alt+letter in the window puts the focus in the field (a label's buddy).
void ExpectAltFocuses(QWidget& window, Qt::Key key, QWidget* field) {
    // The key goes to the window, not to the field, so the focus can arrive only through the
    // mnemonic. The field must not have the focus beforehand, or the check proves nothing.
    QTest::keyClick(&window, key, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), field);
}

// The name becomes the data tag of the test, and run gets a Keyboard built for that row alone.
struct Row {
    const char* name;
    std::function<void(Keyboard&)> run;
};

// A new scenario needs only an entry here, since keys_data walks the whole array. Rows may change
// the document, the link and the focus freely, because none of that carries over to the next row.
const Row kRows[] = {
    {"Next with the reserved name shows one box",
     [](Keyboard& k) {
         CMyPropertySheet wizard(k.services, &k.frame);
         k.ShowModal(wizard);
         auto* name = qobject_cast<QLineEdit*>(wizard.NameSetupPage().Control(IDC_SETUP_NAME));
         name->setFocus();
         QTRY_VERIFY(name->hasFocus());
         name->setText("fdefault");
         QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
         QTRY_COMPARE(k.answerer.Texts().size(), 1);
         // Time for a second box, if one were coming.
         QTest::qWait(200);
         QCOMPARE(k.answerer.Texts().size(), 1);
         // The refusal keeps the wizard on its first page.
         QCOMPARE(wizard.currentId(), int(CMyPropertySheet::kNameSetup));
         // Asks the wizard for its own focus widget, which is known even if the box has taken
         // activation away from the window.
         QTRY_COMPARE(wizard.focusWidget(), static_cast<QWidget*>(name));
     }},
    {"wizard's music page: zone 01 first",
     [](Keyboard& k) {
         CMyPropertySheet wizard(k.services, &k.frame);
         k.ShowModal(wizard);
         WizardToPage(wizard, CMyPropertySheet::kBackgroundMusic);
         ExpectZoneOneFirst(wizard.BackgroundMusicPage());
     }},
    {"music page alone: zone 01 first",
     [](Keyboard& k) {
         auto* page = new CCommPropertyPage(k.services);
         CSinglePageSheet sheet(page, &k.frame);
         k.ShowModal(sheet);
         ExpectZoneOneFirst(*page);
     }},
    {"F1 on each wizard page",
     [](Keyboard& k) {
         CMyPropertySheet wizard(k.services, &k.frame);
         k.ShowModal(wizard);
         k.ExpectHelpFor(wizard, "setups.html#name-setup");
         // The help window may have become active after F1; the wizard has to be active again
         // before ExpectHelpFor can find the focus in it.
         wizard.activateWindow();
         QVERIFY(QTest::qWaitForWindowActive(&wizard));
         wizard.next();
         k.ExpectHelpFor(wizard, "setups.html#system-setup");
         wizard.activateWindow();
         QVERIFY(QTest::qWaitForWindowActive(&wizard));
         wizard.next();
         // On Finish rather than a zone: the page's topic all the same.
         wizard.button(QWizard::FinishButton)->setFocus();
         k.ExpectHelpFor(wizard, "setups.html#background-music");
         // The help window outlives the wizard, back over the main window.
         wizard.reject();
         QCOMPARE(k.parts->Commands().HelpWindow()->parentWidget(), &k.frame);
         QVERIFY(k.parts->Commands().HelpWindow()->isVisible());
     }},
    {"F1 on the music page alone, on its OK button",
     [](Keyboard& k) {
         CSinglePageSheet sheet(new CCommPropertyPage(k.services), &k.frame);
         k.ShowModal(sheet);
         sheet.OkButton()->setFocus();
         k.ExpectHelpFor(sheet, "setups.html#background-music");
     }},
    {"F1 on the diagnostics page",
     [](Keyboard& k) {
         CSinglePageSheet sheet(new CDiagnosticPropertyPage(k.services, k.log), &k.frame);
         k.ShowModal(sheet);
         k.ExpectHelpFor(sheet, "diagnostics.html");
     }},
    {"F1 in the About box",
     [](Keyboard& k) {
         CAboutDlg about(&k.frame);
         k.ShowModal(about);
         k.ExpectHelpFor(about, "commands.html#help-about");
     }},
    {"F1 in Zone Setup > Connection",
     [](Keyboard& k) {
         // The port list is empty and the other callback returns an empty string, so the row does
         // not depend on serial ports of the machine.
         CConnectionDialog dialog(
             {}, [] { return std::vector<SerialPortInfo>(); },
             [](const std::string&) { return std::string(); }, &k.frame);
         k.ShowModal(dialog);
         k.ExpectHelpFor(dialog, "installer-tools.html#connection");
     }},
    {"F1 in Open Backup",
     [](Keyboard& k) {
         const std::string backups = (k.folder + "/backups").toStdString();
         QVERIFY(QDir().mkpath(QString::fromStdString(backups)));
         std::string path, error;
         // Gives Open Backup one backup to offer, in the same folder that the command's callback
         // returns.
         QVERIFY(SaveBackup(backups, "site1", k.doc.Setup(), 1767225600, path, error));
         CBackupCommands commands(k.frame, k.services, k.doc, k.lifecycle,
                                  [backups] { return backups; });
         // The step only presses F1 and leaves the dialog open, so WhileModal rejects it and no
         // backup is chosen.
         Keyboard::WhileModal([&] { commands.OnOpenBackup(); }, {[&](QDialog& dialog) {
                                  k.ExpectHelpFor(dialog, "installer-tools.html#backups");
                              }});
     }},
    {"F1 in Compare With's file dialog and in its list",
     [](Keyboard& k) {
         const QString other = k.folder + "/other.cvc";
         std::string error;
         // A second file that can be read is needed to get past the file dialog to the list; it
         // holds the same setup as the open document.
         QVERIFY(WriteSetupFile(other.toStdString(), k.doc.Setup(), error));
         CBackupCommands commands(k.frame, k.services, k.doc, k.lifecycle,
                                  [&k] { return k.folder.toStdString(); });
         Keyboard::WhileModal([&] { commands.OnCompareWith(); },
                              {[&](QDialog& files) {
                                   QVERIFY(qobject_cast<QFileDialog*>(&files) != nullptr);
                                   k.ExpectHelpFor(files, "installer-tools.html#compare");
                                   // Typed, as a user would.
                                   auto* name = files.findChild<QLineEdit*>("fileNameEdit");
                                   QVERIFY(name != nullptr);
                                   name->setText(other);
                                   // Accepting closes the dialog, so WhileModal does not reject it
                                   // and the command goes on to open the list, the second dialog.
                                   files.accept();
                               },
                               [&](QDialog& list) {
                                   // Tells the list from the file dialog before it, so the second
                                   // step cannot pass on the wrong window.
                                   QVERIFY(list.findChild<QPlainTextEdit*>() != nullptr);
                                   k.ExpectHelpFor(list, "installer-tools.html#compare");
                               }});
     }},
    {"F1 in the file dialogs of Open and Save As",
     [](Keyboard& k) {
         // The real dialogs are used here in place of the fixture's fileDialogs, which open
         // nothing.
         CQtFileDialogs dialogs;
         Keyboard::WhileModal([&] { dialogs.GetOpenFileName(&k.frame); }, {[&](QDialog& dialog) {
                                  k.ExpectHelpFor(dialog, "commands.html#file-open");
                              }});
         Keyboard::WhileModal(
             [&] { dialogs.GetSaveFileName(&k.frame, "site2.cvc"); },
             {[&](QDialog& dialog) { k.ExpectHelpFor(dialog, "commands.html#file-save-as"); }});
     }},
    {"Help > Contents shows F1, and F1 still opens the window's own topic",
     [](Keyboard& k) {
         QAction* contents = nullptr;
         for (QAction* top : k.frame.menuBar()->actions()) {
             if (top->menu() == nullptr || top->text() != "&Help") continue;
             // The item is found by the number in its data, so its wording may change without
             // breaking the row.
             for (QAction* item : top->menu()->actions())
                 if (item->data().toInt() == 57670) contents = item;
         }
         QVERIFY(contents != nullptr);
         QCOMPARE(contents->shortcut(), QKeySequence(Qt::Key_F1));
         QVERIFY(contents->shortcut().toString(QKeySequence::NativeText).contains("F1"));
         // Contents carries the F1 shortcut itself, so F1 from a cell of the form shows which of
         // the two wins: the main window's topic must appear.
         QWidget* cell = k.view->Control(GetComponentCtrlId(0, 0));
         cell->setFocus();
         QTRY_VERIFY(cell->hasFocus());
         QTest::keyClick(cell, Qt::Key_F1);
         QTRY_COMPARE(k.HelpShown(), QStringLiteral("qrc:/help/mainwindow.html"));
         // The zone id rules name those of the open setup.
         k.parts->Commands().WinHelp(kHidBaseResource + 106, HELP_CONTEXT);
         QVERIFY(k.parts->Commands().HelpWindow()->Browser()->toPlainText().contains(
             "The open setup (CLASS_B, 3 splitters) admits the zone ids 1 to 12 and 71 to 73."));
     }},
    {"Alt+letters on the main form: its four buttons and two labelled fields",
     [](Keyboard& k) {
         // Checked over the whole frame, because the menu titles and the form share one window and
         // so one set of Alt letters.
         ExpectUniqueMnemonics(k.frame);
         QStringList form = Mnemonics(*k.view);
         // Sorted so that the order in which the child widgets are found does not matter.
         form.sort();
         QCOMPARE(form, QStringList({"Alt+A", "Alt+G", "Alt+L", "Alt+N", "Alt+O", "Alt+R"}));
         ExpectAltFocuses(k.frame, Qt::Key_A, k.view->Control(IDC_AUDIO_CLASS));
         ExpectAltFocuses(k.frame, Qt::Key_N, k.view->Control(IDC_NO_SPLIT));
         k.link.SetDetected(true);
         const std::pair<Qt::Key, int> buttons[] = {{Qt::Key_R, IDC_SEND_CONFIG},
                                                    {Qt::Key_G, IDC_GET_CONFIG},
                                                    {Qt::Key_L, IDC_CLEAR_ALL},
                                                    {Qt::Key_O, IDC_CLEAR_OUTPUT}};
         for (const auto& [key, id] : buttons) {
             auto* button = qobject_cast<QAbstractButton*>(k.view->Control(id));
             QVERIFY(button != nullptr);
             // A new spy for each button, so the count of 1 belongs to this key press alone; a
             // disabled button would not emit the signal.
             QSignalSpy clicked(button, &QAbstractButton::clicked);
             // A box the command raised (Get Configuration's question) has had the focus.
             k.frame.activateWindow();
             QVERIFY(QTest::qWaitForWindowActive(&k.frame));
             QTest::keyClick(&k.frame, key, Qt::AltModifier);
             QTRY_COMPARE(clicked.count(), 1);
         }
     }},
    {"Alt+letters in the wizard's fields; System Setup opens in its first field",
     [](Keyboard& k) {
         CMyPropertySheet wizard(k.services, &k.frame);
         k.ShowModal(wizard);
         ExpectUniqueMnemonics(wizard);
         QWidget* name = wizard.NameSetupPage().Control(IDC_SETUP_NAME);
         QTRY_COMPARE(QApplication::focusWidget(), name);
         // Takes the focus out of the name field first; otherwise Alt+K would seem to work without
         // doing anything.
         wizard.button(QWizard::NextButton)->setFocus();
         ExpectAltFocuses(wizard, Qt::Key_K, name);
         qobject_cast<QLineEdit*>(name)->setText("site2");
         QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
         QTRY_COMPARE(wizard.currentId(), int(CMyPropertySheet::kSystemSetup));
         auto& system =
             static_cast<CMyPropertyPage4&>(*wizard.page(CMyPropertySheet::kSystemSetup));
         QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(system.ClassList()));
         // The same check as before, now over the letters of System Setup and the wizard's
         // buttons, as the name page is hidden.
         ExpectUniqueMnemonics(wizard);
         ExpectAltFocuses(wizard, Qt::Key_S, system.SplitterEdit());
         ExpectAltFocuses(wizard, Qt::Key_C, system.ClassList());
         // Back and Next again: the first field once more.
         wizard.back();
         wizard.next();
         QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(system.ClassList()));
     }},
    {"Tab in the music sheet: zones 01 to 68, Clear All, Set All, OK, Cancel, Apply",
     [](Keyboard& k) {
         k.doc.SetSplitterCount(17);  // class B: all 68 zones active
         auto* page = new CCommPropertyPage(k.services);
         CSinglePageSheet sheet(page, &k.frame);
         k.ShowModal(sheet);
         QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page->ZoneBox(0)));
         QTest::keyClick(page->ZoneBox(0), Qt::Key_Space);  // modified: Apply is on
         QVERIFY(sheet.ApplyButton()->isEnabled());
         // Holds the 68 zones, the five buttons and zone 01 again, 74 entries in all: the last one
         // checks that Tab wraps round to the start.
         std::vector<QWidget*> expected;
         for (int i = 0; i < kBackgroundMusicZones; ++i) expected.push_back(page->ZoneBox(i));
         expected.insert(
             expected.end(),
             {page->Control(IDC_CLEAR_ALL_ZONES), page->Control(IDC_SET_ALL_ZONES),
              sheet.OkButton(), sheet.CancelButton(), sheet.ApplyButton(), page->ZoneBox(0)});
         std::vector<QWidget*> visited;
         // Starts at 1 because the focus is already on the first entry, so 74 entries take 73
         // Tabs.
         for (std::size_t i = 1; i < expected.size(); ++i) {
             // Sent to whichever widget has the focus now, so one wrong stop shifts the rest of
             // the recorded path.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             visited.push_back(QApplication::focusWidget());
         }
         QCOMPARE(visited, std::vector<QWidget*>(expected.begin() + 1, expected.end()));
     }},
    {"Enter on a focused button of the main form presses it",
     [](Keyboard& k) {
         // Without a line in the list, the later count of 0 would hold even if Enter did nothing.
         k.view->AddOutputLine("a line");
         QWidget* clear = k.view->Control(IDC_CLEAR_OUTPUT);
         clear->setFocus();
         QTRY_VERIFY(clear->hasFocus());
         QTest::keyClick(clear, Qt::Key_Return);
         QCOMPARE(k.view->OutputList().rowCount(), 0);
         k.link.SetDetected(true);
         k.view->OnInitialUpdate();  // the form shows the setup, which may be sent
         QWidget* send = k.view->Control(IDC_SEND_CONFIG);
         send->setFocus();
         QTRY_VERIFY(send->hasFocus());
         // Key_Enter is the keypad's key and Key_Return, used above, the main one; between them
         // the two buttons cover both.
         QTest::keyClick(send, Qt::Key_Enter);
         QCOMPARE(k.link.Sent().size(), std::size_t(1));
     }},
};

}  // namespace

// Runs the table as a data-driven test: Qt Test calls keys once for each index that keys_data
// adds, so every row is reported under its own name.
class KeyboardTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before the first row, so the home folders are in place before any Keyboard is
    // built. m_home is a member so that its directory lasts as long as the test object.
    void initTestCase() { QVERIFY(UseHomeFolders(m_home)); }

    void keys_data() {
        // The column holds the index and not the function, since an int needs no metatype
        // declaration.
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kRows)); ++i) QTest::newRow(kRows[i].name) << i;
    }
    void keys() {
        QFETCH(int, row);
        // Declared before the fixture, so the directory is removed only after the Keyboard and its
        // log file have been destroyed.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Keyboard keyboard(dir.path());
        // The rows read and set the keyboard focus, which an inactive window does not have. A
        // failure here ends the test before the row runs.
        QVERIFY(QTest::qWaitForWindowActive(&keyboard.frame));
        kRows[row].run(keyboard);
    }

  private:
    QTemporaryDir m_home;
};

// Supplies main with a QApplication, which the widgets need. The moc file is included below it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
