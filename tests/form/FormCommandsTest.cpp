// The form's commands: what reaches the link, the document and the activity log.

#include <QClipboard>
#include <QPushButton>
#include <QtTest>

#include "FormFixture.h"
#include "form/OutputListModel.h"
#include "protocol/Requests.h"

using namespace corvane;
using namespace corvane::test;

using Bytes = std::vector<std::uint8_t>;

// Runs the form's commands and compares the bytes handed to the recording link, the document
// afterwards, the message boxes and the log. A command reads the form as it stands, may ask or
// refuse through a box, and then sends or stores; it leaves its log line even when it was refused
// or declined. The log grows over the whole run, so tests count a command's name before and after
// the call instead of expecting a fixed number. An answer to a question has to be queued before
// the command that asks it.
class FormCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(m_log.IsValid()); }

    // The request has three parts: 6 leading bytes, nine zone records of 6 bytes (the zone number,
    // then its five components) and the list of music zones. Here that is 6 + 54 + 2 = 62.
    void sendCarriesTheFormAsItStands() {
        FormFixture f(1, 2);
        f.doc.SetBackgroundMusic(0, 1);
        f.doc.SetBackgroundMusic(2, 1);
        f.doc.SetBackgroundMusic(20, 1);  // beyond the 8 active zones: not examined
        f.PutZone(0, {8, 2});             // the highest zone of the installation
        f.PutZone(8, {71, 72, 1});
        const int before = LogText().count("OnSendConfig");
        f.view.OnSendConfig();
        QCOMPARE(f.boxes.Count(), std::size_t{0});
        QCOMPARE(f.link.Sent().size(), std::size_t{1});
        const Bytes p = f.link.Sent().front();
        QCOMPARE(p.size(), std::size_t{62});
        QCOMPARE(Bytes(p.begin(), p.begin() + 6), (Bytes{0x00, 0xFD, 5, 5, 1, 2}));
        QCOMPARE(Bytes(p.begin() + 6, p.begin() + 12), (Bytes{91, 8, 2, 0, 0, 0}));
        // Records start at 6 + 6 * index, so the last zone, index 8, begins at byte 54 with its
        // number 91 + 8 = 99.
        QCOMPARE(Bytes(p.begin() + 54, p.begin() + 60), (Bytes{99, 71, 72, 1, 0, 0}));
        // Music zones are sent as numbers from 1, so the flags at index 0 and 2 become 1 and 3.
        QCOMPARE(Bytes(p.begin() + 60, p.end()), (Bytes{1, 3}));
        // Send does not store the form in the document.
        QCOMPARE(f.doc.GetZoneComponents(0)[0], std::uint8_t{0});
        QCOMPARE(f.Cell(0, 0)->text(), QStringLiteral("8"));
        QCOMPARE(LogText().count("OnSendConfig"), before + 1);
    }

    // The list of music zones is the only part whose length varies. Without a document it is
    // absent, leaving 6 + 54 = 60 bytes, and the class byte still comes from the form. Class A has
    // two zones per splitter, so 2 splitters add 4 bytes, although 68 flags are set.
    void sendEdgeCases_data() {
        QTest::addColumn<int>("docClass");
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<int>("classByte");
        QTest::addColumn<int>("size");
        QTest::newRow("no current document: no music part") << 1 << false << 1 << 60;
        QTest::newRow("class A with 2 splitters: 4 music zones") << 0 << true << 0 << 64;
    }
    void sendEdgeCases() {
        QFETCH(int, docClass);
        QFETCH(bool, withDocument);
        QFETCH(int, classByte);
        QFETCH(int, size);
        FormFixture f(docClass, 2);
        for (int j = 0; j < 68; ++j) f.doc.SetBackgroundMusic(j, 1);
        // Taken away only after the fixture has filled the form, so the class and splitter count
        // are still there to send.
        if (!withDocument) f.app.SetCurrentDoc(nullptr);
        f.view.OnSendConfig();
        QCOMPARE(f.link.Sent().size(), std::size_t{1});
        const Bytes p = f.link.Sent().front();
        QCOMPARE(int(p.size()), size);
        QCOMPARE(int(p[4]), classByte);
    }

    // Without a class the setup is not sent: its own box, and the focus on the class list.
    void sendRefusesWithoutAClass() {
        FormFixture f(5, 2);  // a class the list cannot show
        const int before = LogText().count("OnSendConfig");
        f.view.OnSendConfig();
        QCOMPARE(f.link.Sent().size(), std::size_t{0});
        QCOMPARE(f.boxes.Texts(), std::vector<std::string>{kChooseClassMessage});
        QCOMPARE(f.boxes.Calls().front().type, MB_OK | MB_ICONHAND);
        QCOMPARE(QApplication::focusWidget(), f.view.Control(IDC_AUDIO_CLASS));
        QCOMPARE(LogText().count("OnSendConfig"), before + 1);
    }

    void sendWithoutLinkOrControllerStillLogs() {
        FormFixture f(1, 2);
        f.link.SetDetected(false);
        int before = LogText().count("OnSendConfig");
        f.view.OnSendConfig();
        QCOMPARE(f.boxes.Texts(),
                 std::vector<std::string>{"Command failed. The Zone Controller was not detected."});
        QCOMPARE(LogText().count("OnSendConfig"), before + 1);
        // With no link at all the command must still return normally and write its log line.
        f.app.SetLink(nullptr);
        f.view.OnSendConfig();
        QCOMPARE(LogText().count("OnSendConfig"), before + 2);
    }

    void getConfigAsksFirst() {
        FormFixture f(1, 2);
        const int before = LogText().count("OnGetConfig");
        f.boxes.QueueAnswer(IDNO);
        f.view.OnGetConfig();
        QCOMPARE(f.link.Sent().size(), std::size_t{0});
        QCOMPARE(LogText().count("OnGetConfig"), before + 1);
        QCOMPARE(f.boxes.Calls().front().text,
                 std::string("Executing this command will overwrite your current configuration. "
                             "Do you wish to proceed?"));
        QCOMPARE(f.boxes.Calls().front().type, MB_YESNO | MB_ICONEXCLAMATION);

        f.boxes.QueueAnswer(IDYES);
        f.view.OnGetConfig();
        // One request in total after both runs: the answer No left nothing behind, and Yes sent
        // exactly the query.
        QCOMPARE(f.link.Sent(), std::vector<Bytes>{BuildConfigQuery()});
        QCOMPARE(LogText().count("OnGetConfig"), before + 2);
    }

    void clearLogicalZonesReloadsFromTheDocument() {
        FormFixture f(1, 2);
        f.doc.SetZoneName("Lobby", 0);
        f.doc.SetZoneName("Bar", 1);
        f.doc.SetZoneComponent(0, 0, 1);
        f.doc.SetModifiedFlag(false);
        f.view.OnUpdate();
        f.Type(f.Edit(GetNameCtrlId(0)), "Typed since the open");
        f.Type(f.Cell(3, 2), "7");
        const int before = LogText().count("OnClearAll");
        // Clicks the real button, so the connection from button to command is tested as well.
        qobject_cast<QPushButton*>(f.view.Control(IDC_CLEAR_ALL))->click();
        // The names typed went into the document first: only the components are cleared.
        QCOMPARE(f.Edit(GetNameCtrlId(0))->text(), QStringLiteral("Typed since the open"));
        QCOMPARE(f.doc.GetZoneName(0), std::string("Typed since the open"));
        QCOMPARE(f.Edit(GetNameCtrlId(1))->text(), QStringLiteral("Bar"));
        // Covers the 7 typed into the form as well as the 1 that came from the document.
        for (int z = 0; z < 9; ++z) QCOMPARE(f.ZoneTexts(z), QStringList(5, "0"));
        QCOMPARE(f.doc.GetZoneComponents(0)[0], std::uint8_t{0});
        QVERIFY(f.doc.IsModified());
        QCOMPARE(f.boxes.Count(), std::size_t{0});
        QCOMPARE(LogText().count("OnClearAll"), before + 1);
    }

    void leavingSplittersStoresEvenAnInvalidCount() {
        FormFixture f(0, 2);
        // Put() raises no signal, so the 200 lies in the cell unnoticed. If the range check did
        // run, it would add a second box to the single one expected below.
        f.PutZone(0, {200});  // would be out of range, but the range check must not run
        QLineEdit* splitters = f.Edit(IDC_NO_SPLIT);
        splitters->setFocus();
        f.Type(splitters, "18");
        const int before = LogText().count("OnKillfocusNoSplit");
        // Moving the focus runs the handler, which stores 18, shows its box and takes the focus
        // back. That return must not start the handler again: one box and one log line are
        // expected.
        f.Cell(1, 0)->setFocus();  // leaving the field
        QCOMPARE(f.boxes.Texts(),
                 std::vector<std::string>{"Please enter an integer between 1 and 17."});
        QCOMPARE(f.boxes.Calls().front().type, MB_OK | MB_ICONEXCLAMATION);
        QCOMPARE(f.doc.GetSplitterCount(), 18);
        QCOMPARE(QApplication::focusWidget(), splitters);
        QCOMPARE(splitters->selectedText(), QStringLiteral("18"));
        QCOMPARE(LogText().count("OnKillfocusNoSplit"), before + 1);
    }

    // Going from 4 to 3 splitters in class A lowers the limits from 8 to 6 and from 74 to 73, so
    // ids that were valid until now fall out. Each bad cell gets its own box and is set to zero.
    void leavingSplittersWithValidCountChecksRanges() {
        FormFixture f(0, 4);
        f.PutZone(0, {8, 74});
        f.Put(f.Edit(IDC_NO_SPLIT), "3");
        f.view.OnKillfocusNoSplit();
        QCOMPARE(f.doc.GetSplitterCount(), 3);
        QCOMPARE(f.boxes.Count(), std::size_t{2});  // 8 > 6 and 74 > 73
        QCOMPARE(f.ZoneTexts(0), (QStringList{"0", "0", "0", "0", "0"}));
    }

    void choosingAClassStoresIt() {
        FormFixture f(0, 2);
        // The signal is not blocked here, so the form's handler runs and stores the class without
        // a separate exchange. The cells are all zero and no range box appears.
        f.ClassList()->setCurrentIndex(1);
        QCOMPARE(f.doc.GetAudioClass(), 1);
        QCOMPARE(f.boxes.Count(), std::size_t{0});
    }

    void editCommandRules() {
        FormFixture f(1, 2);
        QClipboard* clipboard = QGuiApplication::clipboard();
        QLineEdit* name = f.Edit(GetNameCtrlId(2));
        name->setFocus();
        // setText() clears the line edit's undo history, which is why Undo is still off until the
        // cut below.
        f.Put(name, "Hall");
        name->deselect();
        QVERIFY(!f.view.OnUpdateEditCopy());
        clipboard->clear();
        QVERIFY(!f.view.OnUpdateEditPaste());
        QVERIFY(!f.view.OnUpdateEditUndo());

        name->selectAll();
        QVERIFY(f.view.OnUpdateEditCopy());
        f.view.OnEditCopy();
        QCOMPARE(clipboard->text(), QStringLiteral("Hall"));
        QVERIFY(f.view.OnUpdateEditPaste());
        f.view.OnEditCut();
        QCOMPARE(name->text(), QString());
        QVERIFY(f.view.OnUpdateEditUndo());
        f.view.OnEditUndo();
        QCOMPARE(name->text(), QStringLiteral("Hall"));
        // Drops any selection and puts the cursor at the end, so the paste adds to the text
        // instead of replacing it.
        name->setCursorPosition(4);
        f.view.OnEditPaste();
        QCOMPARE(name->text(), QStringLiteral("HallHall"));

        // A read-only field can still be copied from, but whatever would change its text is off.
        name->setReadOnly(true);
        name->selectAll();
        QVERIFY(f.view.OnUpdateEditCopy());
        QVERIFY(!f.view.OnUpdateEditPaste());
        QVERIFY(!f.view.OnUpdateEditUndo());

        // A cell takes digits only, pasted or typed.
        QLineEdit* cell = f.Cell(0, 0);
        cell->setFocus();
        // The selected 0 would be replaced by an accepted paste. It stays, so the text is refused
        // whole and not cut down to 12.
        cell->selectAll();
        clipboard->setText("12x");
        f.view.OnEditPaste();
        QCOMPARE(cell->text(), QStringLiteral("0"));

        // Focus on a button or the output list: no field's command; Undo takes back the form's
        // last change, the name left above.
        for (int id : {IDC_SEND_CONFIG, IDC_OUTPUT_LIST}) {
            f.view.Control(id)->setFocus();
            QCOMPARE(QApplication::focusWidget(), f.view.Control(id));
            // The clipboard still holds text from the paste above, so it is the focus alone that
            // turns Paste off.
            QVERIFY(!f.view.OnUpdateEditCopy());
            QVERIFY(!f.view.OnUpdateEditPaste());
            QVERIFY(f.view.OnUpdateEditUndo());
            // The name has zone index 2, which is shown as 91 + 2 = 93.
            QCOMPARE(f.view.EditUndoText(), QStringLiteral("Name of Logical Zone 93"));
        }
    }

  private:
    TestLog m_log;
};

QTEST_MAIN(FormCommandsTest)
#include "FormCommandsTest.moc"
